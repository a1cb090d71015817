'use strict';
// Account passwords live in the desktop's Secret Service, never in mail.db or a log.
const { AsyncEntry } = require('@napi-rs/keyring');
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

  polozka(ucetId) {
    return new AsyncEntry(this.sluzba, `ucet:${ucetId}`);
  }

  async uloz(ucetId, heslo) {
    try {
      await this.polozka(ucetId).setPassword(heslo);
    } catch (err) {
      throw nedostupna(err);
    }
    protokol.pridejTajnost(heslo);
    this.mezipamet.set(ucetId, heslo);
  }

  // null when the keyring holds no password for the account.
  async nacti(ucetId) {
    if (this.mezipamet.has(ucetId)) return this.mezipamet.get(ucetId);
    let heslo;
    try {
      heslo = await this.polozka(ucetId).getPassword();
    } catch (err) {
      throw nedostupna(err);
    }
    if (heslo != null) {
      protokol.pridejTajnost(heslo);
      this.mezipamet.set(ucetId, heslo);
    }
    return heslo ?? null;
  }

  async smaz(ucetId) {
    this.mezipamet.delete(ucetId);
    try {
      await this.polozka(ucetId).deletePassword();
    } catch (err) {
      // The account goes anyway; a stale secret is harmless and logged.
      protokol.chyba('heslo účtu se z úložiště hesel nepodařilo smazat', err);
    }
  }
}

module.exports = { Klicenka, SLUZBA };
