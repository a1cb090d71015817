'use strict';
// How the mail servers have been answering, per account, for the page's connection indicator.

const NEDOSTUPNY_PO = 3;

class Zdravi {
  constructor() {
    this.ucty = new Map(); // ucetId → {fails, lastOk, chyba, druh}
  }

  zaznam(ucetId) {
    let z = this.ucty.get(ucetId);
    if (!z) { z = { fails: 0, lastOk: null, chyba: '', druh: null }; this.ucty.set(ucetId, z); }
    return z;
  }

  uspech(ucetId) {
    Object.assign(this.zaznam(ucetId), { fails: 0, lastOk: Date.now(), chyba: '', druh: null });
  }

  // druh: the code of the mapped failure (spojeni, prihlaseni, server.pretizeni, tls, heslo.zastaveno, …)
  selhani(ucetId, druh, text) {
    const z = this.zaznam(ucetId);
    z.fails++;
    z.druh = druh;
    z.chyba = text;
  }

  zapomen(ucetId) {
    this.ucty.delete(ucetId);
  }

  stav(ucty) {
    const zaznamy = ucty.map((u) => ({ ucet: u, ...this.zaznam(u.id) }));
    const fails = zaznamy.reduce((m, z) => Math.max(m, z.fails), 0);
    const posledni = zaznamy.map((z) => z.lastOk).filter((t) => t != null);
    const spatny = zaznamy.find((z) => z.fails > 0 || z.ucet.hesloZastaveno);
    const prihlaseni = zaznamy.find((z) => z.ucet.hesloZastaveno || z.druh === 'prihlaseni' || z.druh === 'heslo.zastaveno');
    const pretizeni = zaznamy.find((z) => z.druh === 'server.pretizeni');
    const spojeni = zaznamy.find((z) => z.druh === 'spojeni' || z.druh === 'tls');
    return {
      engine: true,
      state: fails === 0 ? 'online' : fails >= NEDOSTUPNY_PO ? 'offline' : 'degraded',
      fails,
      lastOkMs: posledni.length ? Date.now() - Math.max(...posledni) : null,
      error: spatny ? spatny.chyba : '',
      authError: prihlaseni ? prihlaseni.chyba || `Server odmítl heslo k účtu ${prihlaseni.ucet.label || prihlaseni.ucet.user}.` : null,
      connError: spojeni ? spojeni.chyba : null,
      pretizeniUcet: pretizeni ? pretizeni.ucet.label || pretizeni.ucet.user : null,
    };
  }
}

module.exports = { Zdravi };
