'use strict';
// Account passwords live in the desktop's Secret Service, never in mail.db or a log.
const { lina } = require('../lina.cjs');
const keyring = lina(() => require('@napi-rs/keyring'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');

const SLUZBA = 'cz.lumeka.korvelin';

function nedostupna(err) {
  protokol.chyba('úložiště hesel není dostupné', err);
  return new ChybaPozadavku(503, 'keyring.unavailable', 'keyring.unavailable');
}

class Klicenka {
  constructor({ sluzba = SLUZBA } = {}) {
    this.sluzba = sluzba;
    this.mezipamet = new Map();
  }

  // Secrets are named "ucet:<id>" (the account password) or "<druh>:<id>" (e.g. a certificate's password).
  polozka(ucetId, druh = 'ucet') {
    return new (keyring().AsyncEntry)(this.sluzba, `${druh}:${ucetId}`);
  }

  async uloz(ucetId, heslo, druh = 'ucet') {
    try {
      await this.polozka(ucetId, druh).setPassword(heslo);
    } catch (err) {
      throw nedostupna(err);
    }
    protokol.pridejTajnost(heslo);
    this.mezipamet.set(`${druh}:${ucetId}`, heslo);
  }

  // null when the keyring holds no password for the account.
  async nacti(ucetId, druh = 'ucet') {
    const klic = `${druh}:${ucetId}`;
    if (this.mezipamet.has(klic)) return this.mezipamet.get(klic);
    let heslo;
    try {
      heslo = await this.polozka(ucetId, druh).getPassword();
    } catch (err) {
      throw nedostupna(err);
    }
    if (heslo != null) {
      protokol.pridejTajnost(heslo);
      this.mezipamet.set(klic, heslo);
    }
    return heslo ?? null;
  }

  async smaz(ucetId, druh = 'ucet') {
    this.mezipamet.delete(`${druh}:${ucetId}`);
    try {
      await this.polozka(ucetId, druh).deletePassword();
    } catch (err) {
      // The account goes anyway; a stale secret is harmless and logged.
      protokol.chyba('heslo účtu se z úložiště hesel nepodařilo smazat', err);
    }
  }
}

module.exports = { Klicenka, SLUZBA };
