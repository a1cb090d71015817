'use strict';
// The tokens of accounts signed in through Microsoft: kept in the Secret Service (`oauth:<account>`),
// never in mail.db or a log; the access token is renewed with the refresh token before it runs out.
// Each record carries the client ID and token endpoint it was issued for: a refresh token works only
// with them, and the scheduled-send pass started by the system timer has no other source of them.
const { ChybaPozadavku } = require('../../http/odpovedi.cjs');
const protokol = require('../../protokol.cjs');
const { obnov } = require('./tokeny.cjs');

const DRUH = 'oauth';
// Renewed this long before expiry, so a connection or a message never starts on a token about to lapse.
const OBNOVIT_PRED_MS = 5 * 60 * 1000;

function tajne(z) {
  protokol.pridejTajnost(z.pristup);
  protokol.pridejTajnost(z.obnova);
}

class TokenyUctu {
  constructor({ klicenka }) {
    this.klicenka = klicenka;
    this.zaznamy = new Map(); // account → {klient, token, rozsah, obnova, pristup, vyprsi}
    this.obnovy = new Map(); // account → Promise of the running refresh
    this.generace = new Map(); // bumped when the account's tokens are replaced or removed
  }

  // zaznam: a finished sign-in's {klient, token, rozsah, obnova, pristup, vyprsi}.
  async uloz(ucetId, zaznam) {
    const z = { klient: zaznam.klient, token: zaznam.token, rozsah: zaznam.rozsah, obnova: zaznam.obnova, pristup: zaznam.pristup, vyprsi: zaznam.vyprsi };
    tajne(z);
    await this.klicenka.uloz(ucetId, JSON.stringify(z), DRUH);
    this.generace.set(ucetId, (this.generace.get(ucetId) || 0) + 1);
    this.zaznamy.set(ucetId, z);
  }

  async nacti(ucet) {
    if (this.zaznamy.has(ucet.id)) return this.zaznamy.get(ucet.id);
    const text = await this.klicenka.nacti(ucet.id, DRUH);
    let z = null;
    try { z = text ? JSON.parse(text) : null; } catch { z = null; }
    if (!z || typeof z.obnova !== 'string' || typeof z.klient !== 'string' || typeof z.token !== 'string') {
      throw new ChybaPozadavku(409, `Účet ${ucet.label || ucet.user} nemá uložené přihlášení Microsoft — přihlas se znovu v nastavení účtu.`, 'prihlaseni');
    }
    tajne(z);
    this.zaznamy.set(ucet.id, z);
    return z;
  }

  // The account's access token, renewed first when it runs out within OBNOVIT_PRED_MS.
  async token(ucet) {
    const z = await this.nacti(ucet);
    if (typeof z.pristup === 'string' && z.pristup && z.vyprsi - Date.now() > OBNOVIT_PRED_MS) return z.pristup;
    let p = this.obnovy.get(ucet.id);
    if (!p) {
      p = this.obnovZaznam(ucet, z).finally(() => this.obnovy.delete(ucet.id));
      this.obnovy.set(ucet.id, p);
    }
    return p;
  }

  async obnovZaznam(ucet, z) {
    const generace = this.generace.get(ucet.id) || 0;
    let novy;
    try {
      novy = await obnov({ token: z.token, klient: z.klient, rozsah: z.rozsah }, z.obnova);
    } catch (err) {
      if (err.kod === 'nedostupny') throw new ChybaPozadavku(502, err.message, 'spojeni');
      protokol.chyba(`účet ${ucet.id}: obnovení přihlášení Microsoft odmítnuto (${err.kod})`);
      const e = new ChybaPozadavku(502, `Přihlášení účtu ${ucet.label || ucet.user} účtem Microsoft vypršelo nebo bylo odvoláno — přihlas se znovu v nastavení účtu. (${err.message})`, 'prihlaseni');
      e.prihlaseniOdmitnuto = true;
      throw e;
    }
    const zaznam = { ...z, ...novy };
    tajne(zaznam);
    // Replaced or removed while this refresh ran: the newer state stands.
    if ((this.generace.get(ucet.id) || 0) !== generace || !this.zaznamy.has(ucet.id)) return novy.pristup;
    this.zaznamy.set(ucet.id, zaznam);
    try {
      await this.klicenka.uloz(ucet.id, JSON.stringify(zaznam), DRUH);
    } catch (err) {
      // The new tokens still serve this run; the stored refresh token may be the rotated-out one.
      protokol.chyba(`účet ${ucet.id}: obnovené přihlášení Microsoft se nepodařilo uložit`, err);
    }
    protokol.info(`účet ${ucet.id}: přihlášení Microsoft obnoveno`);
    return novy.pristup;
  }

  // The server refused the access token: the next use renews it whatever its stated expiry.
  zahodPristup(ucetId) {
    const z = this.zaznamy.get(ucetId);
    if (z) z.vyprsi = 0;
  }

  async smaz(ucetId) {
    this.generace.set(ucetId, (this.generace.get(ucetId) || 0) + 1);
    this.zaznamy.delete(ucetId);
    await this.klicenka.smaz(ucetId, DRUH);
  }
}

module.exports = { TokenyUctu, OBNOVIT_PRED_MS };
