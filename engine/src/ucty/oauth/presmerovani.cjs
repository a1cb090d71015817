'use strict';
// The loopback redirect of a browser sign-in (RFC 8252): a listener on 127.0.0.1 at a port of the
// system's choosing that takes exactly one redirect carrying the sign-in's state, then closes. A request
// without that state is answered and ignored; nothing waits past the deadline.
const http = require('node:http');
const { stejne } = require('./pkce.cjs');

const HLAVICKY = {
  'Content-Type': 'text/html; charset=utf-8',
  'Cache-Control': 'no-store',
  'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'",
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  Connection: 'close',
};

// Fixed texts only: nothing the redirect carries is shown back in the page.
function stranka(nadpis, text) {
  return `<!doctype html><html lang="cs"><head><meta charset="utf-8"><title>${nadpis}</title>`
    + '<style>body{font:16px system-ui,sans-serif;margin:4em auto;max-width:32em;padding:0 1em}</style></head>'
    + `<body><h1>${nadpis}</h1><p>${text}</p></body></html>`;
}

/** @type {Record<string, [number, string]>} */
const STRANKY = {
  hotovo: [200, stranka('Přihlášení proběhlo', 'Můžeš tohle okno zavřít a vrátit se do programu korvelin.')],
  chyba: [400, stranka('Přihlášení se nepodařilo', 'Vrať se do programu korvelin, důvod uvidíš u účtu.')],
  cizi: [400, stranka('Neznámé přihlášení', 'Tahle odpověď nepatří k žádnému probíhajícímu přihlášení programu korvelin.')],
};

class ChybaPresmerovani extends Error {
  constructor(message, kod) {
    super(message);
    this.kod = kod;
  }
}

/**
 * → {adresa, vysledek, dokonci, zavri}. `vysledek` resolves with the redirect's query (URLSearchParams)
 * once one arrives with `stav`, and rejects with ChybaPresmerovani('lhuta') at the deadline or ('zavreno')
 * when closed first. The browser waits for `dokonci(ok)` to learn how the sign-in ended.
 */
async function cekejNaPresmerovani({ stav, lhutaMs }) {
  let prijmi;
  let odmitni;
  const vysledek = new Promise((a, b) => { prijmi = a; odmitni = b; });
  // The caller may close before anyone awaits the result.
  vysledek.catch(() => {});
  let prijata = null; // the browser's response waiting for the outcome
  let hotovo = false;

  const server = http.createServer((req, res) => {
    const url = new URL(req.url || '/', 'http://127.0.0.1');
    if (hotovo || req.method !== 'GET' || url.pathname !== '/') {
      res.writeHead(404, HLAVICKY);
      res.end();
      return;
    }
    const p = url.searchParams;
    if (!p.has('state') || !stejne(p.get('state'), stav)) {
      const [status, html] = STRANKY.cizi;
      res.writeHead(status, HLAVICKY);
      res.end(html);
      return;
    }
    hotovo = true;
    prijata = res;
    server.close();
    clearTimeout(casovac);
    prijmi(p);
  });
  server.on('clientError', (err, socket) => socket.destroy());

  function zavri(duvod = new ChybaPresmerovani('přihlášení bylo zrušeno', 'zavreno')) {
    clearTimeout(casovac);
    if (!hotovo) {
      hotovo = true;
      odmitni(duvod);
    }
    if (prijata && !prijata.writableEnded) dokonci(false);
    server.close();
    server.closeAllConnections();
  }

  function dokonci(ok) {
    if (prijata && !prijata.writableEnded) {
      const [status, html] = ok ? STRANKY.hotovo : STRANKY.chyba;
      prijata.writeHead(status, HLAVICKY);
      prijata.end(html);
    }
    server.close();
    // The answered connection ends by itself (Connection: close); idle ones go now.
    server.closeIdleConnections();
  }

  const casovac = setTimeout(() => zavri(new ChybaPresmerovani('přihlášení vypršelo', 'lhuta')), lhutaMs);
  casovac.unref();
  await /** @type {Promise<void>} */ (new Promise((a, b) => {
    server.once('error', b);
    server.listen(0, '127.0.0.1', a);
  }));
  const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
  return { adresa: `http://127.0.0.1:${port}/`, vysledek, dokonci, zavri };
}

module.exports = { cekejNaPresmerovani, ChybaPresmerovani };
