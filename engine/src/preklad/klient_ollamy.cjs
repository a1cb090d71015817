'use strict';
// Talks to the model server the user runs on this computer (its HTTP API on the loopback).
// Every wait has a deadline: a server that is not running answers at once, one that stops or
// stalls in the middle of a translation ends it with a clear error instead of a hang.
const http = require('node:http');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const VYCHOZI_ADRESA = 'http://127.0.0.1:11434';
const NEJVETSI_SEZNAM = 4 * 1024 * 1024;
const NEJVETSI_RADEK = 1024 * 1024;

const VYCHOZI_CASY = Object.freeze({
  // The model list is small and the server local: anything slower means it is not usable now.
  seznam: 3000,
  // Until the first piece of the answer: covers loading the model from disk.
  prvniKus: 180_000,
  // Between two pieces of a streamed answer.
  meziKusy: 60_000,
  // One request in all.
  celkem: 600_000,
});

const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]', '::1']);

// Text of messages and drafts goes to this address: only this computer qualifies.
function adresaOllamy(text) {
  if (!text) return VYCHOZI_ADRESA;
  let url;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' || !LOOPBACK.has(url.hostname) || url.username || url.password) return null;
  return url.origin;
}

const nebezi = () => new ChybaPozadavku(503, 'Místní AI model (Ollama) na tomhle počítači neběží — spusť ho a zkus to znovu.', 'preklad.nedostupne.nebezi');
const preruseno = () => new ChybaPozadavku(502, 'Ollama přestala uprostřed překladu odpovídat — překlad se nedokončil. Zkus to znovu.', 'preklad.ollamaPreruseno');
const vyprselo = (s) => new ChybaPozadavku(504, `Ollama nepřekládá: ${s} s nepřišla žádná odpověď. Zkus to znovu, případně menší model.`, 'preklad.ollamaCas');
const chybaServeru = (text) => new ChybaPozadavku(502, `Ollama odpověděla chybou: ${String(text).slice(0, 300)}`, 'preklad.ollamaChyba');

/** @typedef {{ seznam?: number, prvniKus?: number, meziKusy?: number, celkem?: number }} CasyOllamy */

class KlientOllamy {
  /** @param {{ adresa?: string, casy?: CasyOllamy }} [nastaveni] */
  constructor({ adresa = VYCHOZI_ADRESA, casy = {} } = {}) {
    this.adresa = adresa;
    this.casy = { ...VYCHOZI_CASY, ...casy };
  }

  /** The models the server has, as listed by it. */
  async modely() {
    const text = await this.#cely('GET', '/api/tags', null, this.casy.seznam);
    let data;
    try {
      data = JSON.parse(text);
    } catch {
      throw chybaServeru('nečitelný seznam modelů');
    }
    const modely = Array.isArray(data?.models) ? data.models : [];
    return modely
      .filter((m) => m && typeof m.name === 'string' && m.name)
      .map((m) => ({ nazev: m.name, rodina: String(m.details?.family ?? ''), rodiny: Array.isArray(m.details?.families) ? m.details.families.map(String) : [] }));
  }

  /**
   * One chat exchange, streamed; resolves with the whole answer's text. `format` asks the
   * server for JSON output.
   * @param {{ model: string, system: string, text: string, format?: string | object, signal?: AbortSignal }} zadani
   */
  async chat({ model, system, text, format, signal }) {
    const telo = {
      model,
      stream: true,
      messages: [{ role: 'system', content: system }, { role: 'user', content: text }],
      options: { temperature: 0 },
    };
    if (format) telo.format = format;
    let vysledek = '';
    let hotovo = false;
    await this.#proud('POST', '/api/chat', telo, signal, (radek) => {
      if (radek.error) throw chybaServeru(radek.error);
      if (typeof radek.message?.content === 'string') vysledek += radek.message.content;
      if (radek.done === true) hotovo = true;
    });
    // A stream that ends without its closing line was cut off, even when the socket closed cleanly.
    if (!hotovo) throw preruseno();
    return vysledek;
  }

  // A whole (small) answer.
  async #cely(metoda, cesta, telo, cas) {
    const kusy = [];
    let delka = 0;
    const res = await this.#otevri(metoda, cesta, telo, cas, null);
    await this.#cti(res, cas, cas, null, (kus) => {
      delka += kus.length;
      if (delka > NEJVETSI_SEZNAM) throw chybaServeru('příliš dlouhá odpověď');
      kusy.push(kus);
    });
    return Buffer.concat(kusy).toString('utf8');
  }

  // A streamed answer of JSON lines.
  async #proud(metoda, cesta, telo, signal, naRadek) {
    const res = await this.#otevri(metoda, cesta, telo, this.casy.prvniKus, signal);
    let zbytek = '';
    const radek = (r) => {
      if (!r.trim()) return;
      let data;
      try {
        data = JSON.parse(r);
      } catch {
        throw chybaServeru('nečitelná odpověď');
      }
      naRadek(data);
    };
    await this.#cti(res, this.casy.meziKusy, this.casy.celkem, signal, (kus) => {
      zbytek += kus.toString('utf8');
      if (zbytek.length > NEJVETSI_RADEK) throw chybaServeru('příliš dlouhý řádek odpovědi');
      const radky = zbytek.split('\n');
      zbytek = radky.pop();
      for (const r of radky) radek(r);
    });
    radek(zbytek);
  }

  // Sends the request; resolves with a 2xx response, rejects with the server's error otherwise.
  #otevri(metoda, cesta, telo, cas, signal) {
    return new Promise((hotovo, selhani) => {
      const data = telo === null ? null : Buffer.from(JSON.stringify(telo));
      const req = http.request(new URL(cesta, this.adresa), {
        method: metoda,
        agent: false,
        headers: data ? { 'Content-Type': 'application/json', 'Content-Length': data.length } : {},
      });
      let konec = false;
      const casovac = setTimeout(() => skonci(vyprselo(Math.round(cas / 1000))), cas);
      const zrus = () => skonci(new ChybaPozadavku(499, 'Překlad byl zrušen.', 'preklad.zruseno'));
      signal?.addEventListener('abort', zrus, { once: true });
      function skonci(err, res) {
        if (konec) return;
        konec = true;
        clearTimeout(casovac);
        signal?.removeEventListener('abort', zrus);
        if (err) {
          req.destroy();
          selhani(err);
        } else hotovo(res);
      }
      req.on('error', (/** @type {NodeJS.ErrnoException} */ err) => {
        skonci(['ECONNREFUSED', 'EADDRNOTAVAIL', 'ENOTFOUND', 'EHOSTUNREACH'].includes(err.code) ? nebezi() : preruseno());
      });
      req.on('response', (res) => {
        if (res.statusCode >= 200 && res.statusCode < 300) return skonci(null, res);
        // An error answer is one small JSON object: {error}.
        const kusy = [];
        res.on('data', (k) => { if (kusy.length < 64) kusy.push(k); });
        res.on('end', () => {
          let text = `HTTP ${res.statusCode}`;
          try {
            text = JSON.parse(Buffer.concat(kusy).toString('utf8')).error || text;
          } catch { /* keep the status */ }
          skonci(res.statusCode === 404 ? new ChybaPozadavku(503, `Ollama model nenašla: ${String(text).slice(0, 300)}`, 'preklad.nedostupne.model') : chybaServeru(text));
        });
        res.on('error', () => skonci(preruseno()));
      });
      if (signal?.aborted) return zrus();
      req.end(data ?? undefined);
    });
  }

  // Reads the body piece by piece under the deadlines; a cut-off connection is an error.
  #cti(res, meziKusy, celkem, signal, naKus) {
    return new Promise((hotovo, selhani) => {
      let konec = false;
      let mezi = setTimeout(() => skonci(vyprselo(Math.round(meziKusy / 1000))), meziKusy);
      const vse = setTimeout(() => skonci(vyprselo(Math.round(celkem / 1000))), celkem);
      const zrus = () => skonci(new ChybaPozadavku(499, 'Překlad byl zrušen.', 'preklad.zruseno'));
      signal?.addEventListener('abort', zrus, { once: true });
      function skonci(err) {
        if (konec) return;
        konec = true;
        clearTimeout(mezi);
        clearTimeout(vse);
        signal?.removeEventListener('abort', zrus);
        if (err) {
          res.destroy();
          selhani(err);
        } else hotovo();
      }
      res.on('data', (kus) => {
        if (konec) return;
        clearTimeout(mezi);
        mezi = setTimeout(() => skonci(vyprselo(Math.round(meziKusy / 1000))), meziKusy);
        try {
          naKus(kus);
        } catch (err) {
          skonci(err);
        }
      });
      res.on('aborted', () => skonci(preruseno()));
      res.on('error', () => skonci(preruseno()));
      res.on('close', () => skonci(res.complete ? null : preruseno()));
      res.on('end', () => skonci(null));
    });
  }
}

module.exports = { KlientOllamy, adresaOllamy, VYCHOZI_ADRESA, VYCHOZI_CASY };
