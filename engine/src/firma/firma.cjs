'use strict';
// Company look-up by the Czech company ID (IČO) in the public register of economic subjects.
// The number is checked before anything leaves the computer; the register is asked through the
// guarded fetch with a time limit, and its record is reduced to what the address book fills in.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { stahni, jeZakazana } = require('../sdileni/bezpecne_stahovani.cjs');

const VYCHOZI_REJSTRIK = 'https://ares.gov.cz/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/';
const CAS_MS = 8000;
const NAZEV_REJSTRIKU = 'ARES';
// Legal forms of natural persons in business (sole traders and the like).
const FYZICKE_OSOBY = new Set(['101', '102', '103', '104', '105', '106', '107', '108']);
const TITUL = /^(?:[A-Za-zÀ-ž]{1,6}\.)+,?$/u;

// → the eight-digit form, or null when the check digit does not match.
function platneIco(text) {
  const t = String(text ?? '').replace(/\s+/g, '');
  if (!/^\d{1,8}$/.test(t)) return null;
  const ico = t.padStart(8, '0');
  let s = 0;
  for (let i = 0; i < 7; i++) s += Number(ico[i]) * (8 - i);
  const r = s % 11;
  const kontrolni = r === 0 ? 1 : r === 1 ? 0 : 11 - r;
  return kontrolni === Number(ico[7]) ? ico : null;
}

function chyba(status, text, kod) {
  // The address book tells the cases apart by the words in the message, so the code is spelled out.
  return new ChybaPozadavku(status, `${text} (${kod})`, kod);
}

function ulice(sidlo) {
  let cislo = '';
  if (sidlo.cisloDomovni) cislo = String(sidlo.cisloDomovni);
  if (sidlo.cisloOrientacni) cislo += `/${sidlo.cisloOrientacni}${sidlo.cisloOrientacniPismeno || ''}`;
  const nazev = sidlo.nazevUlice || sidlo.nazevCastiObce || '';
  return [nazev, cislo].filter(Boolean).join(' ');
}

function adresa(sidlo) {
  if (!sidlo || typeof sidlo !== 'object') return {};
  const a = {
    ulice: ulice(sidlo),
    mesto: sidlo.nazevObce || '',
    psc: sidlo.psc ? String(sidlo.psc) : '',
    zeme: sidlo.nazevStatu || '',
  };
  if (!a.ulice && !a.mesto && sidlo.textovaAdresa) a.ulice = String(sidlo.textovaAdresa);
  for (const k of Object.keys(a)) if (!a[k]) delete a[k];
  return a;
}

// A sole trader's business name is their name, often followed by a trade name after a dash or comma.
function rozdelJmeno(obchodniJmeno) {
  const [osoba, ...zbytek] = obchodniJmeno.split(/\s+[-–]\s+|,\s+/);
  const slova = osoba.trim().split(/\s+/).filter((w) => w && !TITUL.test(w));
  const prijmeni = slova.length > 1 ? slova.pop() : '';
  return { jmeno: slova.join(' '), prijmeni, oznaceni: zbytek.join(', ').trim() };
}

function zaznamFirmy(data) {
  const nazev = String(data.obchodniJmeno || '').trim();
  const fyzickaOsoba = FYZICKE_OSOBY.has(String(data.pravniForma || ''));
  const zaznam = { fyzickaOsoba, nazev, adresa: adresa(data.sidlo), rejstrik: NAZEV_REJSTRIKU };
  if (fyzickaOsoba) Object.assign(zaznam, rozdelJmeno(nazev));
  return zaznam;
}

class Firma {
  // `adresa`: the register's base address. When it is given by whoever starts the engine (tests give
  // a local fake), that one address may be local; everything else keeps the guarded fetch's policy.
  constructor({ adresa = VYCHOZI_REJSTRIK, casMs = CAS_MS } = {}) {
    this.zaklad = adresa.endsWith('/') ? adresa : `${adresa}/`;
    this.casMs = casMs;
    const host = new URL(this.zaklad).hostname.replace(/^\[|\]$/g, '');
    this.zakazana = adresa === VYCHOZI_REJSTRIK ? jeZakazana : (a) => a !== host && jeZakazana(a);
  }

  async najdi(text) {
    const ico = platneIco(text);
    if (!ico) throw chyba(400, 'Tohle IČO nemá správnou kontrolní číslici', 'firma.neplatne');
    let o;
    try {
      o = await stahni(this.zaklad + ico, { nejvic: 512 * 1024, celkemMs: this.casMs, zakazana: this.zakazana });
    } catch (err) {
      const text = err.kod === 'web.cas' ? 'Rejstřík neodpověděl včas' : 'Rejstřík není k zastižení';
      throw chyba(503, text, 'firma.nedostupne');
    }
    if (o.status === 404) throw chyba(404, `IČO ${ico} v rejstříku nenalezeno`, 'firma.nenalezeno');
    if (o.status !== 200) throw chyba(503, `Rejstřík odpověděl chybou ${o.status}`, 'firma.nedostupne');
    let data;
    try {
      data = JSON.parse(o.telo.toString('utf8'));
    } catch {
      throw chyba(503, 'Rejstřík poslal nečitelnou odpověď', 'firma.nedostupne');
    }
    if (!data || typeof data !== 'object' || !data.obchodniJmeno) throw chyba(404, `IČO ${ico} v rejstříku nenalezeno`, 'firma.nenalezeno');
    return zaznamFirmy(data);
  }
}

function trasyFirmy(s, { firma }) {
  s.get('/api/firma/:ico', ({ parametry }) => firma.najdi(parametry.ico));
}

module.exports = { Firma, trasyFirmy, platneIco, zaznamFirmy, VYCHOZI_REJSTRIK };
