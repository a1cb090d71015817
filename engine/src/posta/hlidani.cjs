'use strict';
// Watching folders for new mail: IDLE where the server has it (imapflow polls otherwise), then sync and push.
const protokol = require('../protokol.cjs');

const OBNOVA_PO_VYPADKU_MS = 10000;
const ODKLAD_SYNCHRONIZACE_MS = 300;
const NEJVIC_OZNAMENI = 3;

class Hlidani {
  constructor({ ucty, spojeni, synchronizace, udalosti }) {
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.sync = synchronizace;
    this.udalosti = udalosti;
    this.hlidace = new Map(); // ucetId → Map(slozka → hlidac)
    this.zastaveno = false;
    ucty.priZmene((id) => this.zapomenUcet(id));
  }

  // INBOX stays watched; of the other folders only the one asked for last.
  hlidej(ucetId, slozka) {
    this.ucty.najdi(ucetId);
    let uctu = this.hlidace.get(ucetId);
    if (!uctu) { uctu = new Map(); this.hlidace.set(ucetId, uctu); }
    if (uctu.has(slozka)) return;
    for (const [cesta, h] of uctu) {
      if (cesta.toUpperCase() !== 'INBOX') { h.zastav(); uctu.delete(cesta); }
    }
    const h = this.vytvor(ucetId, slozka);
    uctu.set(slozka, h);
  }

  vytvor(ucetId, slozka) {
    const h = { klient: null, konec: false, casovac: null, odklad: null };
    h.zastav = () => {
      h.konec = true;
      clearTimeout(h.casovac);
      clearTimeout(h.odklad);
      clearTimeout(h.odkladUpravy);
      if (h.klient) h.klient.logout().catch(() => h.klient && h.klient.close());
    };
    const priZmene = () => {
      clearTimeout(h.odklad);
      h.odklad = setTimeout(() => this.zpracujNove(ucetId, slozka), ODKLAD_SYNCHRONIZACE_MS);
    };
    // Flag changes and removals only refresh the cache; the page learns of them at its next load.
    const priUprave = () => {
      clearTimeout(h.odkladUpravy);
      h.odkladUpravy = setTimeout(() => this.sync.naPozadi(ucetId, slozka), ODKLAD_SYNCHRONIZACE_MS);
    };
    const spust = async () => {
      if (h.konec || this.zastaveno) return;
      try {
        const k = await this.spojeni.otevri(ucetId);
        if (h.konec) { k.logout().catch(() => k.close()); return; }
        h.klient = k;
        k.on('exists', priZmene);
        k.on('expunge', priUprave);
        k.on('flags', priUprave);
        k.on('close', () => {
          h.klient = null;
          if (!h.konec) h.casovac = setTimeout(spust, OBNOVA_PO_VYPADKU_MS);
        });
        await k.mailboxOpen(slozka);
        // Mail that came while no one watched.
        priZmene();
        while (!h.konec && k.usable) await k.idle();
      } catch (err) {
        protokol.chyba(`hlídání složky účtu ${ucetId} selhalo`, err);
        if (h.klient) h.klient.close();
        else if (!h.konec) h.casovac = setTimeout(spust, OBNOVA_PO_VYPADKU_MS);
      }
    };
    spust();
    return h;
  }

  async zpracujNove(ucetId, slozka) {
    let ucet;
    try {
      ucet = this.ucty.najdi(ucetId);
    } catch {
      return;
    }
    const nove = await this.sync.naPozadi(ucetId, slozka);
    if (!nove.pocet) return;
    this.udalosti.publikuj(ucetId, 'new-mail', { account: ucetId, folder: slozka, pocet: nove.pocet });
    const neprectene = nove.posledni.filter((m) => !m.precteno);
    for (const m of neprectene.slice(-NEJVIC_OZNAMENI)) {
      this.udalosti.publikuj(ucetId, 'mail-notice', { account: this.ucty.nazev(ucet), from: m.od, subject: m.predmet });
    }
  }

  zapomenUcet(ucetId) {
    const uctu = this.hlidace.get(ucetId);
    if (!uctu) return;
    for (const h of uctu.values()) h.zastav();
    this.hlidace.delete(ucetId);
  }

  zastav() {
    this.zastaveno = true;
    for (const id of [...this.hlidace.keys()]) this.zapomenUcet(id);
  }
}

module.exports = { Hlidani };
