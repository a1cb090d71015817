// The message list at 2,000, 10,000 and 100,000 rows in Chromium: first paint, load more, quiet
// refresh (time and payload), a Shift range over 1,000 rows and removing 1,000 rows, each as a
// ratio to drawing the same visible rows as plain static HTML in the same run.
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';

const TADY = dirname(fileURLToPath(import.meta.url));
const UI = join(TADY, '../../ui');
const require = createRequire(join(UI, 'package.json'));
const { build } = await import(require.resolve('vite'));
const { svelte } = await import(require.resolve('@sveltejs/vite-plugin-svelte'));
const { chromium } = require('playwright-core');
const CHROMIUM = process.env.KORVELIN_CHROMIUM ?? '/usr/bin/chromium';
const VELIKOSTI = (process.argv[2] ?? '2000,10000,100000').split(',').map(Number);

// The page imports the front end's components; they and this page share the front end's packages.
const moduly = join(TADY, 'node_modules');
const odkaz = !existsSync(moduly);
if (odkaz) symlinkSync(join(UI, 'node_modules'), moduly, 'dir');
const vystup = mkdtempSync(join(tmpdir(), 'korvelin-bench-seznam-'));
try {
  await build({
    root: TADY,
    logLevel: 'error',
    configFile: false,
    plugins: [svelte()],
    build: { outDir: vystup, emptyOutDir: true, target: 'es2022' },
  });
} finally {
  if (odkaz) rmSync(moduly);
}

const server = createServer(async (req, res) => {
  const cesta = new URL(req.url ?? '/', 'http://x').pathname;
  try {
    const telo = await readFile(join(vystup, cesta === '/' ? 'index.html' : cesta));
    const typ = cesta.endsWith('.js') ? 'text/javascript' : cesta.endsWith('.css') ? 'text/css' : 'text/html';
    res.writeHead(200, { 'Content-Type': typ }).end(telo);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const adresa = `http://127.0.0.1:${server.address().port}/`;

const prohlizec = await chromium.launch({ executablePath: CHROMIUM, args: ['--headless', '--no-sandbox', '--disable-gpu'] });
try {
  const page = await prohlizec.newPage({ viewport: { width: 900, height: 800 } });
  await page.goto(adresa);
  await page.waitForFunction(() => typeof window.__mer === 'function');
  const f = (x) => x.toFixed(1).padStart(7);
  console.log('list bench: ratio = time / static HTML of the same visible rows (lower is better)');
  console.log('    rows  first paint  load more  quiet refresh  refresh payload  shift 1000  remove 1000');
  for (const n of VELIKOSTI) {
    const m = await page.evaluate((n) => window.__mer(n), n);
    const r = (x) => x / Math.max(m.reference, 0.1);
    console.log(`${String(n).padStart(8)}  ${f(r(m.prvni))}x    ${f(r(m.nacteniDalsich))}x  ${f(r(m.tichaObnova))}x      ${String(Math.round(m.payload / 1024)).padStart(7)} kB     ${f(r(m.rozsah))}x   ${f(r(m.odebrani))}x`);
  }
} finally {
  await prohlizec.close();
  server.close();
  rmSync(vystup, { recursive: true, force: true });
}
