'use strict';
// Moves that AI clients propose or carry out. A proposal waits for the user; every move that happens
// goes into the history with the messages' Message-IDs, so undo finds them again whatever uid the
// target folder gave them.
const crypto = require('node:crypto');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const NAVRH = 'uklid-ai-navrh';
const ZASAH = 'uklid-ai-zasah';
const NEJVIC_ZPRAV = 500;
const NEJVIC_HISTORIE = 200;

const noveId = () => crypto.randomBytes(8).toString('hex');

class UklidAi {
  constructor({ zaznamy, sklad, akce, slozky, spojeni, udalosti }) {
    this.zaznamy = zaznamy;
    this.sklad = sklad;
    this.akce = akce;
    this.slozky = slozky;
    this.spojeni = spojeni;
    this.udalosti = udalosti;
  }

  async cilova(ucetId, akce, cil) {
    if (akce !== 'kos') return cil;
    const kos = await this.slozky.zvlastni(ucetId, '\\Trash');
    if (!kos) throw new ChybaPozadavku(409, 'Tenhle účet nemá koš.', 'uklidAi.bezKose');
    return kos;
  }

  // The messages as the store knows them; uids it does not know are left out.
  zpravy(ucetId, slozka, uidy) {
    const vysledek = [];
    for (const uid of uidy) {
      const r = this.sklad.jedna(ucetId, slozka, uid);
      if (r) vysledek.push({ uid, messageId: r.message_id || null, odesilatel: r.od || '', predmet: r.predmet || '' });
    }
    return vysledek;
  }

  overPozadavek({ slozka, uidy, akce, cil }) {
    if (!Array.isArray(uidy) || !uidy.length || uidy.length > NEJVIC_ZPRAV) throw new ChybaPozadavku(400, `uids: 1 až ${NEJVIC_ZPRAV} zpráv`, 'parametr');
    if (akce !== 'kos' && akce !== 'presun') throw new ChybaPozadavku(400, 'akce je „kos“ nebo „presun“', 'parametr');
    if (akce === 'presun' && (typeof cil !== 'string' || !cil)) throw new ChybaPozadavku(400, 'chybí cílová složka', 'parametr');
    if (typeof slozka !== 'string' || !slozka) throw new ChybaPozadavku(400, 'chybí složka', 'parametr');
  }

  async navrhni(klient, { ucetId, slozka, uidy, akce, cil, duvod }) {
    this.overPozadavek({ slozka, uidy, akce, cil });
    const cilova = await this.cilova(ucetId, akce, cil);
    const zpravy = this.zpravy(ucetId, slozka, uidy);
    if (!zpravy.length) throw new ChybaPozadavku(404, 'Žádnou z těch zpráv ve složce nenacházím.', 'uklidAi.zadneZpravy');
    const navrh = {
      account: ucetId, klientId: klient.id, klient: klient.name, akce, cil: cilova, slozka,
      duvod: typeof duvod === 'string' && duvod.trim() ? duvod.trim().slice(0, 500) : undefined,
      zpravy, kdy: Date.now(),
    };
    const id = noveId();
    this.zaznamy.uloz(NAVRH, id, navrh);
    return { id, navrzeno: zpravy.length };
  }

  // Moves and records the move. → {presunuto, preskoceno, zasah}
  async presun(klientJmeno, { ucetId, slozka, akce, cil, zpravy }) {
    const cilova = await this.cilova(ucetId, akce, cil);
    const mapa = await this.akce.presun(ucetId, slozka, zpravy.map((z) => z.uid), cilova);
    // The server names the messages it moved; a uid it does not list was gone already.
    const presunute = mapa.size ? zpravy.filter((z) => mapa.has(z.uid)) : zpravy;
    if (!presunute.length) return { presunuto: 0, preskoceno: zpravy.length, zasah: null };
    const zasah = {
      kdy: Date.now(), klient: klientJmeno, account: ucetId, akce, cil: cilova, slozka,
      zpravy: presunute.map(({ messageId, odesilatel, predmet }) => ({ messageId, odesilatel, predmet })),
      vraceno: false,
    };
    const id = noveId();
    this.zaznamy.uloz(ZASAH, id, zasah);
    this.orizniHistorii();
    return { presunuto: presunute.length, preskoceno: zpravy.length - presunute.length, zasah: id };
  }

  async provedHned(klient, { ucetId, slozka, uidy, akce, cil }) {
    this.overPozadavek({ slozka, uidy, akce, cil });
    const zpravy = this.zpravy(ucetId, slozka, uidy);
    if (!zpravy.length) throw new ChybaPozadavku(404, 'Žádnou z těch zpráv ve složce nenacházím.', 'uklidAi.zadneZpravy');
    const o = await this.presun(klient.name, { ucetId, slozka, akce, cil, zpravy });
    return { presunuto: o.presunuto, preskoceno: o.preskoceno + (uidy.length - zpravy.length) };
  }

  navrh(id) {
    const n = this.zaznamy.jeden(NAVRH, String(id));
    if (!n) throw new ChybaPozadavku(404, 'Návrh už neexistuje.', 'navrh.nenalezen');
    return n;
  }

  async proved(id, uidy) {
    const n = this.navrh(id);
    const vybrane = new Set((Array.isArray(uidy) ? uidy : []).map(Number));
    const zpravy = n.zpravy.filter((z) => vybrane.has(z.uid));
    if (!zpravy.length) throw new ChybaPozadavku(400, 'Nevybral jsi žádnou zprávu.', 'uklidAi.nicVybrano');
    const o = await this.presun(n.klient, { ucetId: n.account, slozka: n.slozka, akce: n.akce, cil: n.cil, zpravy });
    this.zaznamy.smaz(NAVRH, n.id);
    return { presunuto: o.presunuto, preskoceno: o.preskoceno };
  }

  zamitni(id) {
    this.zaznamy.smaz(NAVRH, String(id));
    return { ok: true };
  }

  async vrat(id) {
    const z = this.zaznamy.jeden(ZASAH, String(id));
    if (!z) throw new ChybaPozadavku(404, 'Tenhle zásah už v historii není.', 'uklidAi.nenalezen');
    if (z.vraceno) throw new ChybaPozadavku(409, 'Tenhle zásah už byl vrácen.', 'uklidAi.vraceno');
    const uidy = [];
    let nenalezeno = 0;
    await this.spojeni.veSlozce(z.account, z.cil, async (k) => {
      for (const zprava of z.zpravy) {
        const nalez = zprava.messageId ? await k.search({ header: { 'message-id': zprava.messageId } }, { uid: true }) : [];
        if (nalez && nalez.length) uidy.push(Math.max(...nalez));
        else nenalezeno++;
      }
    });
    if (uidy.length) await this.akce.presun(z.account, z.cil, uidy, z.slozka);
    this.zaznamy.uloz(ZASAH, z.id, { ...z, vraceno: true });
    return { vraceno: uidy.length, nenalezeno };
  }

  orizniHistorii() {
    const vse = this.zaznamy.seznam(ZASAH).sort((a, b) => b.kdy - a.kdy);
    for (const stary of vse.slice(NEJVIC_HISTORIE)) this.zaznamy.smaz(ZASAH, stary.id);
  }

  prehled() {
    const cekajici = this.zaznamy.seznam(NAVRH).sort((a, b) => a.kdy - b.kdy)
      .map(({ id, account, akce, cil, slozka, klient, duvod, zpravy }) => ({
        id, account, akce, cil, slozka, klient, duvod,
        zpravy: zpravy.map(({ uid, odesilatel, predmet }) => ({ uid, odesilatel, predmet })),
      }));
    const zasahy = this.zaznamy.seznam(ZASAH).sort((a, b) => b.kdy - a.kdy)
      .map(({ id, kdy, klient, account, akce, cil, slozka, zpravy, vraceno }) => ({ id, kdy, klient, account, akce, cil, slozka, zpravy, vraceno }));
    return { cekajici, zasahy };
  }

  kolik() {
    return this.zaznamy.seznam(NAVRH).length;
  }
}

module.exports = { UklidAi };
