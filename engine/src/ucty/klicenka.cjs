'use strict';
// Account passwords live in the desktop's Secret Service, never in mail.db or a log.
const { lina } = require('../lina.cjs');
const keyring = lina(() => require('@napi-rs/keyring'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');

const SLUZBA = 'cz.lumeka.korvelin';

// Only the desktop's Secret Service keeps a password across a restart. Left to choose, the library
// falls back to the kernel keyring, which forgets everything at the next boot: an account would
// lose its password silently. So the Secret Service is required, and its absence said plainly.
const JEN_SECRET_SERVICE = { linux: { store: 'secret-service' } };
const KERNEL = { linux: { store: 'keyutils' } };

const NEBEZI = 'Neběží žádná klíčenka (služba Secret Service), a tak heslo nejde uložit ani přečíst. '
  + 'Bez ní by se hesla po restartu počítače ztratila. Spusť klíčenku (např. GNOME Keyring nebo KWallet) a zkus to znovu.';

function textyChyby(err) {
  const texty = [];
  for (let e = err; e && texty.length < 5; e = e.cause) texty.push(String(e.message || e));
  return texty.join(' | ');
}

// No session bus, or nobody on it who owns or can start the Secret Service.
function nebeziSluzba(err) {
  return /org\.freedesktop\.secrets was not provided|ServiceUnknown|Failed to connect to socket|Unable to autolaunch|DBUS_SESSION_BUS_ADDRESS/i
    .test(textyChyby(err));
}

function nedostupna(err) {
  if (nebeziSluzba(err)) {
    protokol.chyba('neběží žádná klíčenka (Secret Service)', err);
    return new ChybaPozadavku(503, NEBEZI, 'keyring.notRunning');
  }
  protokol.chyba('úložiště hesel není dostupné', err);
  return new ChybaPozadavku(503, 'keyring.unavailable', 'keyring.unavailable');
}

class Klicenka {
  // `modul` stands in for the keyring library in tests.
  constructor({ sluzba = SLUZBA, modul = keyring } = {}) {
    this.sluzba = sluzba;
    this.modul = modul;
    this.mezipamet = new Map();
  }

  // Secrets are named "ucet:<id>" (the account password) or "<druh>:<id>" (e.g. a certificate's password).
  polozka(ucetId, druh = 'ucet', kde = JEN_SECRET_SERVICE) {
    return new (this.modul().AsyncEntry)(this.sluzba, `${druh}:${ucetId}`, kde);
  }

  // A copy an earlier version left in the kernel keyring; harmless to look for where there is none.
  async smazZJadra(ucetId, druh) {
    try {
      await this.polozka(ucetId, druh, KERNEL).deletePassword();
    } catch {
      // no kernel keyring here, or nothing in it
    }
  }

  async uloz(ucetId, heslo, druh = 'ucet') {
    try {
      await this.polozka(ucetId, druh).setPassword(heslo);
    } catch (err) {
      // A login that was not saved keeps no secret anywhere.
      await this.smazZJadra(ucetId, druh);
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
    await this.smazZJadra(ucetId, druh);
    try {
      await this.polozka(ucetId, druh).deletePassword();
    } catch (err) {
      // The account goes anyway; a stale secret is harmless and logged.
      protokol.chyba('heslo účtu se z úložiště hesel nepodařilo smazat', err);
    }
  }
}

module.exports = { Klicenka, SLUZBA };
