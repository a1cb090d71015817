'use strict';
// Watching folders for new mail: IDLE where the server has it (imapflow polls otherwise). New mail is
// fetched on the watching connection itself; every message new to the store of a watched folder is
// announced once, whichever sync or delivery stored it.
const protokol = require('../protokol.cjs');

const OBNOVA_PO_VYPADKU_MS = 10000;
const ODKLAD_SYNCHRONIZACE_MS = 300;
const KONCICI_KODY = new Set(['prihlaseni', 'heslo.zastaveno', 'heslo.chybi', 'ucet.nenalezen']);

class Hlidani {
  constructor({ ucty, spojeni, synchronizace, udalosti }) {
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.sync = synchronizace;
    this.udalosti = udalosti;
    this.hlidace = new Map(); // ucetId → Map(slozka → hlidac)
    this.zastaveno = false;
    ucty.priZmene((id) => this.zapomenUcet(id));
    synchronizace.poSynchronizaci((ucetId, slozka, nove) => this.ohlas(ucetId, slozka, nove));
  }

  hlida(ucetId, slozka) {
    const uctu = this.hlidace.get(ucetId);
    return Boolean(uctu && uctu.has(slozka));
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
    const h = { klient: null, konec: false, casovac: null, odkladUpravy: null, doruceni: 0 };
    h.zastav = () => {
      h.konec = true;
      clearTimeout(h.casovac);
      clearTimeout(h.odkladUpravy);
      if (h.klient) h.klient.logout().catch(() => h.klient && h.klient.close());
    };
    const priZmene = () => {
      if (!h.klient || h.konec) return;
      h.doruceni++;
      this.sync.dorucene(ucetId, slozka, h.klient);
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
        // Mail and changes that came while no one watched.
        this.sync.naPozadi(ucetId, slozka);
        while (!h.konec && k.usable) {
          const zacatek = Date.now();
          const doruceni = h.doruceni;
          // Waits for a delivery's fetch on this connection to finish before idling again.
          await k.idle({ whenFree: true });
          // An IDLE that ends at once by itself must not turn into a busy loop; one ended by fetching
          // new mail goes straight back to waiting.
          if (Date.now() - zacatek < 50 && h.doruceni === doruceni) await new Promise((hotovo) => setTimeout(hotovo, 1000));
        }
      } catch (err) {
        protokol.chyba(`hlídání složky účtu ${ucetId} selhalo`, err);
        // A refused password or a missing folder will not mend itself: the next watch request starts again.
        if (KONCICI_KODY.has(err && err.kod) || (err && err.responseStatus === 'NO')) {
          h.konec = true;
          const uctu = this.hlidace.get(ucetId);
          if (uctu && uctu.get(slozka) === h) uctu.delete(slozka);
        }
        if (h.klient) h.klient.close();
        else if (!h.konec) h.casovac = setTimeout(spust, OBNOVA_PO_VYPADKU_MS);
      }
    };
    spust();
    return h;
  }

  // One new-mail per sync or delivery that stored mail, one mail-notice per unread new message.
  // A folder's first sync brings nothing new to announce.
  ohlas(ucetId, slozka, nove) {
    if (nove.prvni || !nove.pocet || !this.hlida(ucetId, slozka)) return;
    let ucet;
    try {
      ucet = this.ucty.najdi(ucetId);
    } catch {
      return;
    }
    this.udalosti.publikuj(ucetId, 'new-mail', { account: ucetId, folder: slozka, pocet: nove.pocet });
    for (const m of nove.vsechny) {
      if (!m.precteno) this.udalosti.publikuj(ucetId, 'mail-notice', { account: this.ucty.nazev(ucet), from: m.od, subject: m.predmet });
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
