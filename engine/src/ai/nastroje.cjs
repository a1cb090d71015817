'use strict';
// What an approved AI client may do. Every call names a tool; the tool's scope and the client's
// account are checked on every call, and the work goes through the same handlers the page uses.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const nesmi = (text) => new ChybaPozadavku(403, text, 'mcp.rozsah');

// tool → the scopes of which the client needs one
const ROZSAHY_NASTROJU = {
  ucty: ['read'],
  slozky: ['read'],
  seznam_zprav: ['read'],
  hledej: ['read'],
  precti_zpravu: ['read'],
  uloz_koncept: ['draft'],
  kontakty: ['contacts', 'contacts_navrh', 'contacts_auto'],
  zmen_kontakt: ['contacts_navrh', 'contacts_auto'],
  kabatky: ['kabatky'],
  presun_zpravy: ['mail_navrh', 'mail_auto'],
  odesli_zpravu: ['mail_odeslat'],
};

// The tools a client holding these scopes can reach.
const nastrojeProRozsahy = (scopes) => Object.keys(ROZSAHY_NASTROJU)
  .filter((n) => ROZSAHY_NASTROJU[n].some((r) => Array.isArray(scopes) && scopes.includes(r)));

const POPIS_ROZSAHU = {
  read: 'čtení pošty', draft: 'ukládání konceptů', contacts: 'čtení adresáře', contacts_navrh: 'návrhy změn adresáře', kabatky: 'kabátky',
  mail_navrh: 'návrhy přesunů', mail_auto: 'přesuny', mail_odeslat: 'odesílání',
};

// Addresses arrive as a list; the message builder reads one comma-separated text.
const adresy = (v) => (Array.isArray(v) ? v.map(String).join(', ') : v);

const text = (v, nazev, max = 1000) => {
  if (typeof v !== 'string' || !v || v.length > max) throw new ChybaPozadavku(400, `chybí nebo je neplatné: ${nazev}`, 'parametr');
  return v;
};

class Nastroje {
  constructor(k, smerovac) {
    this.k = k;
    this.smerovac = smerovac;
  }

  // The page's own handler for a path, with the account fixed by the client's grant.
  async volej(metoda, cesta, dotaz = {}, telo = {}) {
    const nalez = this.smerovac.najdi(metoda, cesta);
    if (!nalez || !nalez.obsluha) throw new Error(`chybí obsluha ${metoda} ${cesta}`);
    const params = new URLSearchParams();
    for (const [klic, hodnota] of Object.entries(dotaz)) if (hodnota !== undefined && hodnota !== null) params.set(klic, String(hodnota));
    return nalez.obsluha({ dotaz: params, telo, parametry: nalez.parametry, url: new URL(`http://127.0.0.1${cesta}`) });
  }

  // The account a call may touch: the granted one, or any named one for a client allowed all.
  ucet(klient, zadany) {
    if (klient.account) {
      if (zadany && zadany !== klient.account) throw nesmi('Tenhle klient smí jen do jednoho účtu a tohle není on.');
      return klient.account;
    }
    if (zadany) return this.k.ucty.najdi(String(zadany)).id;
    const vse = this.k.ucty.seznam();
    if (vse.length === 1) return vse[0].id;
    throw new ChybaPozadavku(400, 'Řekni, ve kterém účtu (account; seznam dá nástroj ucty).', 'parametr');
  }

  async zavolej(klient, nastroj, a = {}) {
    // The name comes from outside: `__proto__` or `constructor` must not find the object's own machinery.
    const potreba = Object.hasOwn(ROZSAHY_NASTROJU, nastroj) ? ROZSAHY_NASTROJU[nastroj] : null;
    if (!potreba) throw new ChybaPozadavku(404, `Neznámý nástroj ${nastroj}.`, 'mcp.nastroj');
    if (!potreba.some((r) => klient.scopes.includes(r))) {
      throw nesmi(`Na tohle klient nemá oprávnění (${POPIS_ROZSAHU[potreba[0]] || potreba[0]}); uživatel mu ho může dát v nastavení AI.`);
    }
    // The arguments are the client's JSON: each is checked where it is used.
    const args = /** @type {Record<string, unknown>} */ (a && typeof a === 'object' ? a : {});
    switch (nastroj) {
      case 'ucty':
        return this.k.ucty.seznam()
          .filter((u) => !klient.account || u.id === klient.account)
          .map((u) => ({ id: u.id, nazev: this.k.ucty.nazev(u), adresa: u.user }));
      case 'slozky':
        return (await this.volej('GET', '/api/folders', { account: this.ucet(klient, args.account) }))
          .map((s) => ({ path: s.path, name: s.name, specialUse: s.specialUse || null }));
      case 'seznam_zprav':
        return this.volej('GET', '/api/messages', {
          account: this.ucet(klient, args.account), folder: text(args.folder, 'folder'),
          limit: Math.min(Math.max(Number(args.limit) || 50, 1), 200), offset: Math.max(Number(args.offset) || 0, 0),
        });
      case 'hledej':
        return this.volej('GET', '/api/search', {
          account: this.ucet(klient, args.account), q: text(args.text, 'text'),
          ...(args.folder ? { folder: text(args.folder, 'folder') } : { scope: 'account' }),
        });
      case 'precti_zpravu':
        return this.volej('GET', '/api/message', {
          account: this.ucet(klient, args.account), folder: text(args.folder, 'folder'), uid: args.uid, peek: 1,
        });
      case 'uloz_koncept':
        return this.volej('POST', '/api/draft', { account: this.ucet(klient, args.account) }, {
          to: adresy(args.to), cc: adresy(args.cc), subject: args.subject, text: args.text,
        });
      case 'kontakty':
        return this.k.kontakty.seznam();
      case 'zmen_kontakt': {
        const pozadavek = { druh: args.druh, id: args.id, cile: args.cile, kontakt: args.kontakt, duvod: args.duvod };
        if (klient.scopes.includes('contacts_auto')) return { provedeno: true, ...this.k.navrhyKontaktu.provedHned(pozadavek) };
        return { provedeno: false, ...this.k.navrhyKontaktu.navrhni(klient, pozadavek) };
      }
      case 'kabatky':
        return this.k.zaznamy.seznam('kabatek');
      case 'presun_zpravy': {
        const pozadavek = {
          ucetId: this.ucet(klient, args.account), slozka: args.folder, uidy: Array.isArray(args.uids) ? args.uids.map(Number) : args.uids,
          akce: args.akce, cil: args.cil, duvod: args.duvod,
        };
        if (klient.scopes.includes('mail_auto')) return { provedeno: true, ...(await this.k.uklidAi.provedHned(klient, pozadavek)) };
        return { provedeno: false, ceka: true, ...(await this.k.uklidAi.navrhni(klient, pozadavek)) };
      }
      case 'odesli_zpravu':
        return this.volej('POST', '/api/send', { account: this.ucet(klient, args.account) }, {
          to: text(adresy(args.to), 'to', 100000), cc: adresy(args.cc), subject: args.subject, text: args.text,
        });
      default:
        throw new ChybaPozadavku(404, `Neznámý nástroj ${nastroj}.`, 'mcp.nastroj');
    }
  }
}

module.exports = { Nastroje, ROZSAHY_NASTROJU, nastrojeProRozsahy };
