import { createServer, request, type IncomingMessage, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { createReadStream, existsSync, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';
import { dukazKlice, vyzvaZCesty } from '../motor_dvojnik';

// The test's own servers on 127.0.0.1: the built page, and a relay in front of the engine.

const TYPY: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.json': 'application/json',
};

async function naslouchej(server: Server, port = 0): Promise<number> {
  await new Promise<void>((r) => server.listen(port, '127.0.0.1', r));
  return (server.address() as AddressInfo).port;
}

function zavri(server: Server): Promise<void> {
  server.closeAllConnections();
  return new Promise((r) => server.close(() => r()));
}

/** Serves the built front end; the page itself for `/`, nothing outside the folder. */
/** `hlavicky` are the response headers for every file, or for the file at a path. */
export async function spustStranku(dist: string, hlavicky: Record<string, string> | ((cesta: string) => Record<string, string>) = {}) {
  const server = createServer((req, res) => {
    const cesta = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    const soubor = normalize(join(dist, cesta === '/' ? 'index.html' : cesta));
    if (!soubor.startsWith(dist + sep) || !existsSync(soubor) || !statSync(soubor).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPY[extname(soubor)] ?? 'application/octet-stream', 'Cache-Control': 'no-store', ...(typeof hlavicky === 'function' ? hlavicky(cesta) : hlavicky) });
    createReadStream(soubor).pipe(res);
  });
  const port = await naslouchej(server);
  return { adresa: `http://127.0.0.1:${port}`, zavri: () => zavri(server) };
}

export interface Preneseno {
  metoda: string;
  cesta: string;
  telo: string;
  cas: number;
}

/**
 * The engine answers CORS for the program's own origin only. The page under test is served from
 * 127.0.0.1, so this relay presents the program's origin to the engine and the page's origin back
 * to the browser; everything else (preflights, the key, the event stream) passes unchanged.
 * While the engine is down the page's connection is dropped, as a missing engine would.
 */
export async function spustPrevadec(portMotoru: number, puvodProgramu = 'korvelin://app.localhost', klic: string | null = null) {
  const zaznam: Preneseno[] = [];
  const server = createServer((req: IncomingMessage, res) => {
    // The engine proves the key for its own port; a relay the test trusts proves it for its port.
    const vyzva = klic === null ? null : vyzvaZCesty(req.url ?? '');
    if (vyzva !== null) {
      zaznam.push({ metoda: req.method ?? '', cesta: req.url ?? '', telo: '', cas: Date.now() });
      const ven = request({ host: '127.0.0.1', port: portMotoru, path: req.url, headers: { host: `127.0.0.1:${portMotoru}` } }, (odp) => {
        odp.resume();
        if (odp.statusCode !== 200) return void res.writeHead(odp.statusCode ?? 502).end();
        res.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': req.headers.origin ?? '*' });
        res.end(JSON.stringify({ ok: true, dukaz: dukazKlice(klic!, (server.address() as AddressInfo).port, vyzva) }));
      });
      ven.on('error', () => res.destroy());
      ven.end();
      return;
    }
    const kusy: Buffer[] = [];
    req.on('data', (d: Buffer) => kusy.push(d));
    req.on('end', () => {
      const telo = Buffer.concat(kusy);
      zaznam.push({ metoda: req.method ?? '', cesta: req.url ?? '', telo: telo.toString('utf8'), cas: Date.now() });
      const puvodStranky = req.headers.origin;
      const hlavicky = { ...req.headers, host: `127.0.0.1:${portMotoru}` };
      if (puvodStranky) hlavicky.origin = puvodProgramu;
      const ven = request({ host: '127.0.0.1', port: portMotoru, method: req.method, path: req.url, headers: hlavicky }, (odp) => {
        const zpet = { ...odp.headers };
        if (zpet['access-control-allow-origin'] === puvodProgramu && puvodStranky) zpet['access-control-allow-origin'] = puvodStranky;
        res.writeHead(odp.statusCode ?? 502, zpet);
        res.flushHeaders();
        odp.pipe(res);
        odp.on('error', () => res.destroy());
        odp.on('aborted', () => res.destroy());
        odp.on('close', () => {
          if (!odp.complete) res.destroy();
        });
      });
      ven.on('error', () => res.destroy());
      res.on('close', () => ven.destroy());
      ven.end(telo);
    });
  });
  const port = await naslouchej(server);
  return { port, zaznam, zavri: () => zavri(server) };
}
