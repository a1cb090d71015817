import { createHmac } from 'node:crypto';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

export interface Pozadavek {
  metoda: string;
  cesta: string;
  hlavicky: IncomingMessage['headers'];
  telo: string;
}

export type Obsluha = (p: Pozadavek, res: ServerResponse) => void;

/** The engine's proof that it knows `klic`, for a page's challenge on `port`. */
export function dukazKlice(klic: string, port: number | string, vyzva: string): string {
  return createHmac('sha256', klic).update(`korvelin-motor|${port}|${vyzva}`).digest('hex');
}

/** The challenge of a `/api/health?vyzva=…` request, or null for any other request. */
export function vyzvaZCesty(cesta: string): string | null {
  const url = new URL(cesta, 'http://127.0.0.1');
  return url.pathname === '/api/health' ? url.searchParams.get('vyzva') : null;
}

/**
 * A stand-in engine on 127.0.0.1 that records every request and answers through `obsluha`.
 * With `klic` it answers a page's key challenge itself, as the engine does, without recording it.
 */
export async function spustDvojnikaMotoru(obsluha: Obsluha, port = 0, klic: string | null = null) {
  const pozadavky: Pozadavek[] = [];
  const otevrene = new Set<ServerResponse>();
  const server = createServer((req, res) => {
    let telo = '';
    req.setEncoding('utf8');
    req.on('data', (d) => (telo += d));
    req.on('end', () => {
      const p = { metoda: req.method ?? '', cesta: req.url ?? '', hlavicky: req.headers, telo };
      const vyzva = klic === null ? null : vyzvaZCesty(p.cesta);
      if (vyzva !== null) {
        json(res, 200, { ok: true, dukaz: dukazKlice(klic!, (server.address() as AddressInfo).port, vyzva) });
        return;
      }
      pozadavky.push(p);
      otevrene.add(res);
      res.on('close', () => otevrene.delete(res));
      obsluha(p, res);
    });
  });
  await new Promise<void>((r) => server.listen(port, '127.0.0.1', r));
  return {
    port: (server.address() as AddressInfo).port,
    pozadavky,
    zavri: () =>
      new Promise<void>((r) => {
        for (const res of otevrene) res.destroy();
        server.closeAllConnections?.();
        server.close(() => r());
      }),
  };
}

export function json(res: ServerResponse, status: number, data: unknown) {
  res.writeHead(status, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify(data));
}

/** A port on 127.0.0.1 where nothing listens. */
export async function volnyPort(): Promise<number> {
  const d = await spustDvojnikaMotoru(() => {});
  await d.zavri();
  return d.port;
}
