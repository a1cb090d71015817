'use strict';
// Changes to messages on the server (flags, labels, moves, copies, deletes); the cache follows.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { odmitnutiServeru } = require('../imap/chyby.cjs');
const p = require('../http/parametry.cjs');

const ZNACKY = {
  zadna: { flagged: false, hotovo: false },
  dulezite: { flagged: true, hotovo: false },
  hotovo: { flagged: false, hotovo: true },
};

// A label is an IMAP keyword: only atom characters may reach the command.
function klicStitku(v) {
  const k = p.text(v, 'key', { max: 100 });
  if (!/^[A-Za-z0-9_$.\-]+$/.test(k) || k.startsWith('\\')) throw p.spatne('key');
  return k;
}

function mnozina(uidy) {
  return uidy.join(',');
}

class Akce {
  constructor({ ucty, spojeni, sklad, slozky, synchronizace }) {
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.sklad = sklad;
    this.slozky = slozky;
    this.sync = synchronizace;
  }

  async priznak(ucetId, slozka, uidy, priznak, zapnout) {
    await this.spojeni.veSlozce(ucetId, slozka, (k) => (zapnout
      ? k.messageFlagsAdd(mnozina(uidy), [priznak], { uid: true })
      : k.messageFlagsRemove(mnozina(uidy), [priznak], { uid: true })), { uidy });
  }

  async precteno(ucetId, slozka, uidy, precteno) {
    await this.priznak(ucetId, slozka, uidy, '\\Seen', precteno);
    for (const uid of uidy) this.sklad.uprav(ucetId, slozka, uid, (z) => { z.precteno = precteno; });
  }

  async oznaceno(ucetId, slozka, uidy, oznaceno) {
    await this.priznak(ucetId, slozka, uidy, '\\Flagged', oznaceno);
    for (const uid of uidy) this.sklad.uprav(ucetId, slozka, uid, (z) => { z.oznaceno = oznaceno; });
  }

  async znacka(ucetId, slozka, uidy, stav) {
    const z = ZNACKY[stav];
    if (!z) throw p.spatne('stav');
    await this.spojeni.veSlozce(ucetId, slozka, async (k) => {
      const r = mnozina(uidy);
      await (z.flagged ? k.messageFlagsAdd(r, ['\\Flagged'], { uid: true }) : k.messageFlagsRemove(r, ['\\Flagged'], { uid: true }));
      await (z.hotovo ? k.messageFlagsAdd(r, ['$Completed'], { uid: true }) : k.messageFlagsRemove(r, ['$Completed', '$completed'], { uid: true }));
    }, { uidy });
    for (const uid of uidy) {
      this.sklad.uprav(ucetId, slozka, uid, (s) => {
        s.oznaceno = z.flagged;
        s.stitky = s.stitky.filter((x) => x.toLowerCase() !== '$completed');
        if (z.hotovo) s.stitky.push('$Completed');
      });
    }
  }

  // → {serverOk}: false when the folder does not keep keywords, so the label lives only here.
  async stitek(ucetId, slozka, uidy, klic, zapnout) {
    const serverOk = await this.spojeni.veSlozce(ucetId, slozka, async (k, mailbox) => {
      const trvale = mailbox.permanentFlags || new Set();
      if (!trvale.has('\\*') && !trvale.has(klic)) return false;
      const r = mnozina(uidy);
      await (zapnout ? k.messageFlagsAdd(r, [klic], { uid: true }) : k.messageFlagsRemove(r, [klic], { uid: true }));
      return true;
    }, { uidy });
    for (const uid of uidy) {
      this.sklad.uprav(ucetId, slozka, uid, (s) => {
        s.stitky = s.stitky.filter((x) => x !== klic);
        s.mistni = s.mistni.filter((x) => x !== klic);
        if (zapnout) (serverOk ? s.stitky : s.mistni).push(klic);
      });
    }
    return { serverOk };
  }

  zapomen(ucetId, slozka, uidy) {
    for (const uid of uidy) this.sklad.smaz(ucetId, slozka, uid);
  }

  // → Map of old uid → new uid in the target (when the server reports it).
  async presun(ucetId, slozka, uidy, cil) {
    if (cil === slozka) throw new ChybaPozadavku(400, 'zpráva už v cílové složce je', 'move.stejna');
    const vysledek = await this.spojeni.veSlozce(ucetId, slozka, (k) => k.messageMove(mnozina(uidy), cil, { uid: true }), { uidy });
    // The library answers a refused move with false: the messages are still where they were.
    if (vysledek === false) throw odmitnutiServeru(null, 'přesun');
    this.zapomen(ucetId, slozka, uidy);
    this.sync.naPozadi(ucetId, cil);
    return (vysledek && vysledek.uidMap) || new Map();
  }

  async kopiruj(ucetId, slozka, uidy, cil) {
    const vysledek = await this.spojeni.veSlozce(ucetId, slozka, (k) => k.messageCopy(mnozina(uidy), cil, { uid: true }), { uidy });
    if (vysledek === false) throw odmitnutiServeru(null, 'kopírování');
    this.sync.naPozadi(ucetId, cil);
    return (vysledek && vysledek.uidMap) || new Map();
  }

  async smazNatrvalo(ucetId, slozka, uidy) {
    await this.spojeni.veSlozce(ucetId, slozka, (k) => k.messageDelete(mnozina(uidy), { uid: true }), { uidy });
    this.zapomen(ucetId, slozka, uidy);
  }

  // Into the trash, or for good only when asked: in the trash itself, or in an account without one, a plain
  // delete is refused with delete.permanent so that the page asks the user before anything is destroyed.
  async smaz(ucetId, slozka, uidy, { natrvalo = false } = {}) {
    if (natrvalo) {
      await this.smazNatrvalo(ucetId, slozka, uidy);
      return { smazano: true };
    }
    const kos = await this.slozky.zvlastni(ucetId, '\\Trash');
    if (!kos || kos === slozka) throw new ChybaPozadavku(409, 'delete.permanent', 'delete.permanent');
    const mapa = await this.presun(ucetId, slozka, uidy, kos);
    return { movedTo: kos, mapa };
  }

  async precistSlozku(ucetId, slozka) {
    const uidy = await this.spojeni.veSlozce(ucetId, slozka, async (k) => {
      const neprectene = await k.search({ seen: false }, { uid: true });
      if (neprectene.length) await k.messageFlagsAdd(mnozina(neprectene), ['\\Seen'], { uid: true });
      return neprectene;
    });
    for (const uid of uidy) this.sklad.uprav(ucetId, slozka, uid, (z) => { z.precteno = true; });
    return { pocet: uidy.length };
  }

  async spam(ucetId, slozka, uidy) {
    const junk = await this.slozky.zvlastni(ucetId, '\\Junk');
    if (!junk) throw new ChybaPozadavku(409, 'účet nemá složku nevyžádané pošty', 'spam.bezSlozky');
    if (junk !== slozka) await this.presun(ucetId, slozka, uidy, junk);
    return { ok: true };
  }
}

module.exports = { Akce, klicStitku };
