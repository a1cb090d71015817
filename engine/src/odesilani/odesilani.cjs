'use strict';
// Sending one message now: SMTP, then a copy in Sent. Drafts: appended to Drafts with their compose options.
const { lina } = require('../lina.cjs');
const mailparser = lina(() => require('mailparser'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');
const { sestavZpravu, volbyZHlavicky, HLAVICKA_VOLEB } = require('./sestaveni.cjs');
const { odesliSmtp, ChybaOdeslani } = require('./smtp.cjs');
const p = require('../http/parametry.cjs');

const VYCHOZI_SLOZKY = { '\\Sent': 'Sent', '\\Drafts': 'Drafts' };

// The page's error for a failed send; `moznaOdeslana` tells it the message may have left.
function chybaProStranku(err) {
  if (!(err instanceof ChybaOdeslani)) return err;
  if (err.druh === 'mozna') return new ChybaPozadavku(502, err.message, 'odeslani.mozna', { moznaOdeslana: true });
  return new ChybaPozadavku(502, err.message, err.druh === 'odmitnuto' ? 'odeslani.odmitnuto' : 'odeslani.nedostupny');
}

// {folder, uid} of a draft being replaced, when the page names one.
function mistoKonceptu(v) {
  if (!v || typeof v !== 'object' || v.uid == null || !v.folder) return null;
  return { folder: p.slozka(v.folder), uid: p.uid(v.uid) };
}

class Odesilani {
  constructor({ ucty, spojeni, slozky, synchronizace, zpravy, akce, podpis }) {
    this.podpis = podpis;
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.slozky = slozky;
    this.sync = synchronizace;
    this.zpravy = zpravy;
    this.akce = akce;
  }

  async slozka(ucetId, druh) {
    const nalez = await this.slozky.zvlastni(ucetId, druh);
    if (nalez) return nalez;
    const { path } = await this.slozky.zaloz(ucetId, VYCHOZI_SLOZKY[druh]);
    await this.slozky.seznam(ucetId);
    return path;
  }

  async pripoj(ucetId, druh, zprava, priznaky) {
    const slozka = await this.slozka(ucetId, druh);
    const vysledek = await this.spojeni.sKlientem(ucetId, (k) => k.append(slozka, zprava, priznaky));
    this.sync.naPozadi(ucetId, slozka);
    return { folder: slozka, uid: vysledek && vysledek.uid ? vysledek.uid : null };
  }

  /**
   * Sends a message of the account. Throws ChybaOdeslani; what the caller does with each kind
   * (queue, stop, report) is its own choice.
   */
  async odesli(ucetId, msg, /** @type {{ messageId?: string, datum?: Date }} */ { messageId, datum } = {}) {
    const ucet = this.ucty.najdi(ucetId);
    let zprava = await sestavZpravu(msg, ucet, { messageId, datum });
    // Asked to be signed: signed, or not sent at all.
    if (msg.podepsat === true) zprava = await this.podpis.podepisZpravu(ucetId, zprava);
    await this.posliSmtp(ucet, zprava);
    // Sent: the message has left; a failed copy is logged, never reported as a failed send.
    try {
      await this.pripoj(ucetId, '\\Sent', zprava.kopie, ['\\Seen']);
    } catch (err) {
      protokol.chyba(`kopii odeslané zprávy účtu ${ucetId} se nepodařilo uložit do Odeslaných`, err);
    }
    const koncept = mistoKonceptu(msg.koncept);
    if (koncept) this.akce.smazNatrvalo(ucetId, koncept.folder, [koncept.uid]).catch(() => {});
    return { messageId: zprava.messageId, obrazkyOdkazem: zprava.obrazkyOdkazem };
  }

  async posliSmtp(ucet, zprava) {
    if (ucet.auth !== 'microsoft') return odesliSmtp(ucet, await this.spojeni.heslo(ucet), zprava);
    const sTokenem = async () => {
      let token;
      try {
        token = await this.spojeni.heslo(ucet);
      } catch (err) {
        // Not renewed: later when the sign-in server is away, never when it refused the sign-in.
        if (err instanceof ChybaPozadavku && err.kod === 'spojeni') throw new ChybaOdeslani('nedostupny', err.message, err);
        if (err instanceof ChybaPozadavku && err.kod === 'prihlaseni') throw new ChybaOdeslani('odmitnuto', err.message, err);
        throw err;
      }
      return odesliSmtp(ucet, token, zprava);
    };
    try {
      return await sTokenem();
    } catch (err) {
      // A token refused before its stated expiry is renewed once; the refusal came before any data went out.
      if (!(err instanceof ChybaOdeslani) || err.druh !== 'odmitnuto' || !err.pricina || err.pricina.code !== 'EAUTH') throw err;
      this.spojeni.tokeny.zahodPristup(ucet.id);
      return sTokenem();
    }
  }

  // A check before queueing: a message that can never be built is refused now, not in the outbox.
  async over(ucetId, msg) {
    const ucet = this.ucty.najdi(ucetId);
    const zprava = await sestavZpravu(msg, ucet);
    return zprava;
  }

  async ulozKoncept(ucetId, msg) {
    const ucet = this.ucty.najdi(ucetId);
    const zprava = await sestavZpravu(msg, ucet, { koncept: true });
    const vysledek = await this.pripoj(ucetId, '\\Drafts', zprava.kopie, ['\\Draft', '\\Seen']);
    // Saving again replaces the draft it was opened from, so Drafts keeps one copy.
    const stary = mistoKonceptu(msg.koncept);
    if (stary && !(stary.folder === vysledek.folder && stary.uid === vysledek.uid)) {
      await this.akce.smazNatrvalo(ucetId, stary.folder, [stary.uid]).catch((err) => protokol.chyba(`starý koncept účtu ${ucetId} se nepodařilo smazat`, err));
    }
    return vysledek;
  }

  async volbyKonceptu(ucetId, slozka, uid) {
    const zdroj = await this.zpravy.zdroj(ucetId, slozka, uid);
    const z = await mailparser().simpleParser(zdroj, { skipHtmlToText: true, skipTextToHtml: true });
    return { volby: volbyZHlavicky(z.headers.get(HLAVICKA_VOLEB.toLowerCase())) };
  }
}

module.exports = { Odesilani, chybaProStranku, mistoKonceptu };
