'use strict';
// Machine translation of received messages and of drafts. Two engines are known to the page:
// the built-in translator, whose language models this build cannot obtain (it answers so), and
// the model server the user runs on this computer, which does the work. Nothing leaves the computer.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');
const { KlientOllamy, adresaOllamy } = require('./klient_ollamy.cjs');
const { VSECHNY_SMERY, anglickyNazev, jeJazyk } = require('./jazyky.cjs');
const { useky, vlozPreklady, okraje } = require('./html_text.cjs');

// Pieces sent at once: small enough for the model's default context with room for the answer.
const NEJVETSI_KUS = 1500;
const NEJVIC_USEKU_NARAZ = 40;
// What a local model translates in reasonable time; longer text is refused up front, not cut.
const NEJDELSI_TEXT = 30_000;
const NEJDELSI_HTML = 2 * 1024 * 1024;
// The page asks for the state on every settings change; one look at the server serves a burst.
const PLATNOST_STAVU_MS = 3000;

const VESTAVENY = 'Vestavěný překladač v téhle verzi není — jeho jazykové modely se sem nedají stáhnout. Překládat umí místní AI model (Ollama): zapni ho v nastavení překladů.';
const vestavenyNedostupny = () => new ChybaPozadavku(503, VESTAVENY, 'preklad.nedostupne.vestaveny');

// Embedding models answer no chat: they are no translators.
const jeVkladaci = (m) => /embed|bert/i.test(m.nazev) || [m.rodina, ...m.rodiny].some((r) => /bert/i.test(r));

const BEZ_UVAHY = /<think>[\s\S]*?<\/think>/g;

const zadaniTextu = (z, na) =>
  `You translate e-mail from ${anglickyNazev(z)} to ${anglickyNazev(na)}. ` +
  'Reply with the translation of the text the user sends and nothing else: no introduction, no notes, no quotation marks around it. ' +
  'Keep the line breaks, list markers, names, e-mail and web addresses, numbers and dates as they are. ' +
  `Leave any part that is already in ${anglickyNazev(na)} unchanged.`;

const zadaniUseku = (z, na) =>
  `You translate pieces of one e-mail from ${anglickyNazev(z)} to ${anglickyNazev(na)}. ` +
  'The user sends a JSON array of text pieces in reading order; a piece may end mid-sentence where the formatting changes. ' +
  'Reply with a JSON object {"preklad": [...]} holding exactly one translated string for each piece, in the same order. ' +
  'Keep names, e-mail and web addresses, numbers and dates as they are.';

/**
 * The text cut into pieces of at most `max` characters, at paragraph, line, sentence or word
 * boundaries (the coarsest that fits); the separators are kept as pieces not to translate.
 */
function naKusy(text, max = NEJVETSI_KUS, uroven = 0) {
  if (text.length <= max) return [{ text, prelozit: true }];
  const ODDELOVACE = [/(\n[ \t]*\n\s*)/, /(\n)/, /((?<=[.!?…])\s+)/, /(\s+)/];
  for (let u = uroven; u < ODDELOVACE.length; u++) {
    const casti = text.split(ODDELOVACE[u]);
    if (casti.length < 3) continue;
    const vysledek = [];
    let bezny = '';
    const vyprazdni = () => {
      if (bezny) vysledek.push(...naKusy(bezny, max, u + 1));
    };
    for (let i = 0; i < casti.length; i += 2) {
      const pred = i > 0 ? casti[i - 1] : '';
      if (bezny && bezny.length + pred.length + casti[i].length > max) {
        vyprazdni();
        vysledek.push({ text: pred, prelozit: false });
        bezny = casti[i];
      } else {
        bezny += pred + casti[i];
      }
    }
    vyprazdni();
    return vysledek;
  }
  const vysledek = [];
  for (let i = 0; i < text.length; i += max) vysledek.push({ text: text.slice(i, i + max), prelozit: true });
  return vysledek;
}

const maPismeno = (s) => /\p{L}/u.test(s);

class Preklad {
  /**
   * `adresa`: the model server's address as configured (null: the usual one on this computer).
   * @param {{ volby?: import('../volby.cjs').Volby, adresa?: string | null, casy?: import('./klient_ollamy.cjs').CasyOllamy }} [nastaveni]
   */
  constructor({ volby, adresa = null, casy } = {}) {
    this.volby = volby;
    const platna = adresaOllamy(adresa);
    if (!platna) protokol.info(`adresa místního AI modelu „${adresa}“ nemíří na tenhle počítač — překlad přes něj je vypnutý`);
    this.klient = platna ? new KlientOllamy({ adresa: platna, casy }) : null;
    this.pohledNaServer = null;
  }

  // What the server offers now: {bezi, modely, model}; looked up at most once per few seconds.
  async #server() {
    const nastaveni = this.volby.nastaveni();
    if (!nastaveni.prekladOllamaZapnut || !this.klient) return { bezi: false, modely: [], model: null };
    const ted = Date.now();
    if (!this.pohledNaServer || ted - this.pohledNaServer.kdy > PLATNOST_STAVU_MS) {
      /** @type {Promise<{ bezi: boolean, modely: string[], chyba?: Error }>} */
      const dotaz = this.klient.modely().then(
        (modely) => ({ bezi: true, modely: modely.filter((m) => !jeVkladaci(m)).map((m) => m.nazev) }),
        (err) => ({ bezi: false, modely: [], chyba: err }),
      );
      this.pohledNaServer = { kdy: ted, dotaz };
    }
    const { bezi, modely, chyba } = await this.pohledNaServer.dotaz;
    const chteny = nastaveni.prekladOllamaModel;
    // A chosen model that was removed from the server gives way to the first one there.
    const model = chteny && modely.includes(chteny) ? chteny : (modely[0] ?? null);
    return { bezi, modely, model, chyba };
  }

  async stav() {
    const nastaveni = this.volby.nastaveni();
    const server = await this.#server();
    const pripraven = server.bezi && !!server.model;
    const smeryOllamy = pripraven ? [...VSECHNY_SMERY] : [];
    const ollama = { klic: 'ollama', smery: smeryOllamy, pripraven, prekladac: pripraven };
    if (pripraven) ollama.podrobnost = server.model;
    return {
      kDispozici: true,
      zapnuto: nastaveni.prekladZapnut !== false,
      pohon: nastaveni.prekladPohon,
      // What the chosen engine can translate now: the built-in one has no models here.
      smery: nastaveni.prekladPohon === 'bergamot' ? [] : smeryOllamy,
      stazene: [],
      varovani: [],
      celkemB: 0,
      pohony: [{ klic: 'bergamot', smery: [], pripraven: false, prekladac: false }, ollama],
      ollamaModely: server.modely,
      stahuje: null,
    };
  }

  /** {text, z, do, html} → {text, jeHtml, pohon}. */
  async preloz(telo, signal) {
    const { text, z, html = false } = telo || {};
    const na = telo?.do;
    if (typeof text !== 'string') throw new ChybaPozadavku(400, 'chybí text k překladu', 'preklad.text');
    if (!jeJazyk(z) || !jeJazyk(na) || z === na) throw new ChybaPozadavku(400, `tenhle směr překladu neznám: ${String(z)} → ${String(na)}`, 'preklad.smer');
    const nastaveni = this.volby.nastaveni();
    if (nastaveni.prekladPohon === 'bergamot') throw vestavenyNedostupny();
    if (!this.klient) throw new ChybaPozadavku(503, 'Adresa místního AI modelu nemíří na tenhle počítač — text zpráv jinam neposílám.', 'preklad.nedostupne.adresa');
    if (!nastaveni.prekladOllamaZapnut) throw new ChybaPozadavku(503, 'Místní AI model (Ollama) je v nastavení překladů vypnutý.', 'preklad.nedostupne.vypnuto');
    if (html === true && text.length > NEJDELSI_HTML) throw prilisDlouhy();

    const server = await this.#server();
    if (!server.bezi) {
      this.pohledNaServer = null;
      throw server.chyba instanceof ChybaPozadavku ? server.chyba : new ChybaPozadavku(503, 'Místní AI model (Ollama) neodpovídá.', 'preklad.nedostupne.nebezi');
    }
    if (!server.model) throw new ChybaPozadavku(503, 'V Ollamě není žádný model na překlad — stáhni si nějaký (třeba „ollama pull gemma3“).', 'preklad.nedostupne.bezModelu');

    const ctx = { model: server.model, z, na, signal };
    try {
      if (html === true) return { text: await this.#prelozHtml(text, ctx), jeHtml: true, pohon: 'ollama' };
      if (text.length > NEJDELSI_TEXT) throw prilisDlouhy();
      return { text: await this.#prelozText(text, ctx), jeHtml: false, pohon: 'ollama' };
    } catch (err) {
      // The next look at the server sees whether it is still there.
      this.pohledNaServer = null;
      throw err;
    }
  }

  async #prelozText(text, ctx) {
    let vysledek = '';
    for (const kus of naKusy(text)) {
      if (!kus.prelozit || !maPismeno(kus.text)) {
        vysledek += kus.text;
        continue;
      }
      const { pred, jadro, za } = okraje(kus.text);
      const odpoved = await this.klient.chat({ model: ctx.model, system: zadaniTextu(ctx.z, ctx.na), text: jadro, signal: ctx.signal });
      const preklad = odpoved.replace(BEZ_UVAHY, '').trim();
      if (!preklad) throw new ChybaPozadavku(502, 'Ollama vrátila prázdný překlad.', 'preklad.ollamaPrazdny');
      vysledek += pred + preklad + za;
    }
    return vysledek;
  }

  async #prelozHtml(html, ctx) {
    const seznam = useky(html);
    // Line breaks of the source only wrap the text, except in preformatted blocks.
    const jadra = seznam.map((u) => (u.pre ? okraje(u.text).jadro : okraje(u.text).jadro.replace(/\s+/g, ' ')));
    if (jadra.reduce((s, j) => s + j.length, 0) > NEJDELSI_TEXT) throw prilisDlouhy();
    const preklady = new Array(seznam.length).fill(null);
    let davka = [];
    const prelozDavku = async () => {
      if (!davka.length) return;
      const indexy = davka;
      davka = [];
      const odpoved = await this.klient.chat({
        model: ctx.model, system: zadaniUseku(ctx.z, ctx.na), text: JSON.stringify(indexy.map((i) => jadra[i])), format: 'json', signal: ctx.signal,
      });
      const prelozene = ctiUseky(odpoved.replace(BEZ_UVAHY, ''), indexy.length);
      if (prelozene) {
        indexy.forEach((i, n) => { preklady[i] = prelozene[n]; });
        return;
      }
      // The model did not keep to one string per piece: each piece on its own then.
      for (const i of indexy) preklady[i] = await this.#prelozText(jadra[i], ctx);
    };
    let znaku = 0;
    for (let i = 0; i < seznam.length; i++) {
      if (jadra[i].length > NEJVETSI_KUS) {
        preklady[i] = await this.#prelozText(jadra[i], ctx);
        continue;
      }
      if (davka.length >= NEJVIC_USEKU_NARAZ || znaku + jadra[i].length > NEJVETSI_KUS) {
        await prelozDavku();
        znaku = 0;
      }
      davka.push(i);
      znaku += jadra[i].length;
    }
    await prelozDavku();
    return vlozPreklady(html, seznam, preklady);
  }
}

const prilisDlouhy = () =>
  new ChybaPozadavku(413, `Zpráva je na překlad místním modelem příliš dlouhá (nejvýš ${NEJDELSI_TEXT.toLocaleString('cs-CZ')} znaků textu).`, 'preklad.dlouhy');

// The model's JSON answer → exactly `pocet` strings, or null.
function ctiUseky(odpoved, pocet) {
  let data;
  try {
    data = JSON.parse(odpoved);
  } catch {
    return null;
  }
  const pole = Array.isArray(data) ? data : Array.isArray(data?.preklad) ? data.preklad : null;
  if (!pole || pole.length !== pocet || !pole.every((s) => typeof s === 'string')) return null;
  return pole;
}

function trasyPrekladu(s, { preklad }) {
  s.get('/api/preklad/stav', () => preklad.stav());
  s.post('/api/preklad', ({ telo, res }) => {
    // A page that went away (another message opened) stops the model's work too.
    const preruseni = new AbortController();
    res?.on('close', () => { if (!res.writableFinished) preruseni.abort(); });
    return preklad.preloz(telo, preruseni.signal);
  });
  s.post('/api/preklad/stahni', () => { throw vestavenyNedostupny(); });
  s.post('/api/preklad/rejstrik', () => { throw vestavenyNedostupny(); });
  // Nothing is ever downloaded here, so nothing is left to delete.
  s.post('/api/preklad/smaz', () => ({ ok: true }));
}

module.exports = { Preklad, trasyPrekladu, naKusy, ctiUseky, NEJDELSI_TEXT };
