'use strict';
// Account records in mail.db. The password goes to the keyring and is never part of a record.
const crypto = require('node:crypto');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { vTransakci } = require('../uloziste.cjs');
const { tabulkyHledani } = require('../hledani/prestavba_hledani.cjs');
const protokol = require('../protokol.cjs');

const TEXTOVA_POLE = ['label', 'fromName', 'signature', 'barva', 'auth', 'oauthId'];

function spatne(co) {
  return new ChybaPozadavku(400, `neplatný údaj účtu: ${co}`, 'ucet.neplatny');
}

function port(v, co) {
  const n = Number(v);
  if (!Number.isInteger(n) || n < 1 || n > 65535) throw spatne(co);
  return n;
}

/**
 * An account as stored (without its id).
 * @typedef {object} UdajeUctu
 * @property {string} user
 * @property {string} host
 * @property {number} port
 * @property {boolean} secure
 * @property {string} [smtpHost]
 * @property {number} [smtpPort]
 * @property {boolean} [smtpSecure]
 * @property {string} [label]
 * @property {string} [fromName]
 * @property {string} [signature]
 * @property {string} [barva]
 * @property {string} [auth] 'microsoft' for an account signed in through Microsoft
 * @property {string} [oauthId] the finished sign-in a form names; never stored
 * @property {boolean} [hesloZastaveno] the server refused the password: no more tries until the user retries
 */

// The fields of the account form that the engine keeps; everything checked, nothing else taken.
/** @param {Partial<UdajeUctu>} [predchozi] */
function zkontrolujFormular(f, predchozi = {}) {
  if (!f || typeof f !== 'object') throw spatne('formulář');
  /** @type {Partial<UdajeUctu>} */
  const u = { ...predchozi };
  if ('user' in f || !predchozi.user) {
    if (typeof f.user !== 'string' || !f.user.trim()) throw spatne('adresa');
    u.user = f.user.trim();
  }
  if ('host' in f || !predchozi.host) {
    if (typeof f.host !== 'string' || !/^[A-Za-z0-9.\-:[\]]+$/.test(f.host.trim())) throw spatne('server');
    u.host = f.host.trim();
  }
  if ('port' in f || !predchozi.port) u.port = port(f.port ?? 993, 'port');
  if ('secure' in f) u.secure = f.secure !== false;
  else if (!('secure' in u)) u.secure = true;
  if ('smtpHost' in f) {
    if (f.smtpHost == null || f.smtpHost === '') delete u.smtpHost;
    else if (typeof f.smtpHost !== 'string' || !/^[A-Za-z0-9.\-:[\]]+$/.test(f.smtpHost.trim())) throw spatne('odchozí server');
    else u.smtpHost = f.smtpHost.trim();
  }
  if ('smtpPort' in f) {
    if (f.smtpPort == null || f.smtpPort === '') delete u.smtpPort;
    else u.smtpPort = port(f.smtpPort, 'odchozí port');
  }
  if ('smtpSecure' in f) u.smtpSecure = Boolean(f.smtpSecure);
  for (const pole of TEXTOVA_POLE) {
    if (!(pole in f)) continue;
    if (f[pole] == null) delete u[pole];
    else if (typeof f[pole] !== 'string') throw spatne(pole);
    else u[pole] = f[pole];
  }
  if ('hesloZastaveno' in predchozi) u.hesloZastaveno = predchozi.hesloZastaveno;
  return u;
}

class Ucty {
  // oauth: {prihlaseni, tokeny} for accounts signed in through Microsoft (ucty/oauth/).
  constructor(db, klicenka, oauth = null) {
    this.db = db;
    this.klicenka = klicenka;
    this.oauth = oauth;
    this.q = {
      vsechny: db.prepare('SELECT id, data FROM ucty ORDER BY poradi, id'),
      jeden: db.prepare('SELECT id, data FROM ucty WHERE id = ?'),
      vloz: db.prepare('INSERT INTO ucty (id, poradi, data) VALUES (?, (SELECT COALESCE(MAX(poradi), 0) + 1 FROM ucty), ?)'),
      zmen: db.prepare('UPDATE ucty SET data = ? WHERE id = ?'),
      poradi: db.prepare('UPDATE ucty SET poradi = ? WHERE id = ?'),
      smaz: db.prepare('DELETE FROM ucty WHERE id = ?'),
      // Rows keyed by the account without a foreign key to it; the rest goes with the account's row.
      smazMistaIndexu: db.prepare('DELETE FROM hledani_mista WHERE ucet = ?'),
      smazOdlozene: db.prepare('DELETE FROM hledani_odlozene WHERE ucet = ?'),
      smazTela: db.prepare('DELETE FROM tela WHERE ucet = ?'),
      smazPocty: db.prepare('DELETE FROM pocty_slozek WHERE ucet = ?'),
    };
    this.posluchaci = new Set();
    this.uklizeci = [];
  }

  static zaznam(radek) {
    return { id: radek.id, hesloZastaveno: false, ...JSON.parse(radek.data) };
  }

  seznam() {
    return this.q.vsechny.all().map(Ucty.zaznam);
  }

  najdi(id) {
    const r = this.q.jeden.get(String(id ?? ''));
    if (!r) throw new ChybaPozadavku(404, 'účet neexistuje', 'ucet.nenalezen');
    return Ucty.zaznam(r);
  }

  nazev(ucet) {
    return ucet.label || ucet.user;
  }

  // prevzaty: an account from a settings file; a Microsoft one comes without its tokens (they never leave
  // the Secret Service) and waits for a new sign-in in the account form.
  async pridej(formular, { prevzaty = false } = {}) {
    const data = zkontrolujFormular(formular);
    const microsoft = data.auth === 'microsoft';
    if (!microsoft && (typeof formular.pass !== 'string' || !formular.pass)) throw spatne('heslo');
    const id = crypto.randomBytes(8).toString('hex');
    // The secret first: an account whose secret could not be kept is not created.
    if (microsoft && !prevzaty) await this.ulozPrihlaseni(id, data);
    else if (!microsoft) await this.klicenka.uloz(id, formular.pass);
    delete data.oauthId;
    try {
      this.q.vloz.run(id, JSON.stringify({ ...data, hesloZastaveno: false }));
    } catch (err) {
      if (microsoft) await this.oauth?.tokeny.smaz(id);
      else await this.klicenka.smaz(id);
      throw err;
    }
    return { id };
  }

  // The tokens of the finished sign-in the form names go to the Secret Service under the account;
  // the sign-in's id is spent and not kept in the record.
  async ulozPrihlaseni(id, data) {
    if (!this.oauth) throw new ChybaPozadavku(503, 'Přihlášení účtem Microsoft tu není k dispozici.', 'oauth.nedostupne');
    const oauthId = data.oauthId;
    await this.oauth.tokeny.uloz(id, this.oauth.prihlaseni.tokeny(oauthId));
    this.oauth.prihlaseni.zapomen(oauthId);
    delete data.oauthId;
  }

  async zmen(id, zmeny) {
    const ucet = this.najdi(id);
    const { id: _, ...predchozi } = ucet;
    const data = zkontrolujFormular(zmeny, predchozi);
    if (data.auth === 'microsoft' && typeof zmeny.oauthId === 'string') {
      await this.ulozPrihlaseni(id, data);
      data.hesloZastaveno = false;
    } else if (typeof zmeny.pass === 'string' && zmeny.pass) {
      await this.klicenka.uloz(id, zmeny.pass);
      data.hesloZastaveno = false;
    }
    delete data.oauthId;
    if (predchozi.auth === 'microsoft' && data.auth !== 'microsoft' && this.oauth) await this.oauth.tokeny.smaz(id);
    this.q.zmen.run(JSON.stringify(data), id);
    this.oznam(id);
    return { id, ...data };
  }

  nastavZastaveno(id, zastaveno) {
    const ucet = this.najdi(id);
    const { id: _, ...data } = ucet;
    data.hesloZastaveno = zastaveno;
    this.q.zmen.run(JSON.stringify(data), id);
  }

  // The signing certificate's description (never its key) kept with the account; null removes it.
  nastavPodpis(id, signing) {
    const { id: _, ...data } = this.najdi(id);
    if (signing) data.signing = signing;
    else delete data.signing;
    this.q.zmen.run(JSON.stringify(data), id);
    return { id, ...data };
  }

  // The account and everything kept of it: mail, bodies, index and rules in one transaction, then
  // its secrets and files. Connections and background work are told first, so nothing they still
  // hold writes it back.
  async odeber(id) {
    this.najdi(id);
    this.oznam(id);
    vTransakci(this.db, () => {
      this.q.smaz.run(id);
      this.q.smazTela.run(id);
      for (const t of tabulkyHledani(this.db)) this.db.prepare(`DELETE FROM ${t} WHERE ucet = ?`).run(id);
      this.q.smazMistaIndexu.run(id);
      this.q.smazOdlozene.run(id);
      // last: the counts are kept by triggers while the rows above go
      this.q.smazPocty.run(id);
    });
    await this.klicenka.smaz(id);
    for (const uklid of this.uklizeci) {
      try {
        await uklid(id);
      } catch (err) {
        protokol.chyba(`data odebraného účtu ${id} se nepodařilo úplně uklidit`, err);
      }
    }
  }

  // What a service keeps of an account outside mail.db (files, further secrets) goes with it.
  priOdebrani(fn) {
    this.uklizeci.push(fn);
  }

  serad(ids) {
    if (!Array.isArray(ids)) throw spatne('pořadí');
    const znama = new Set(this.seznam().map((u) => u.id));
    let i = 1;
    this.db.exec('BEGIN');
    try {
      for (const id of ids) if (znama.has(id)) { this.q.poradi.run(i++, id); znama.delete(id); }
      for (const id of znama) this.q.poradi.run(i++, id);
      this.db.exec('COMMIT');
    } catch (err) {
      this.db.exec('ROLLBACK');
      throw err;
    }
    return this.seznam();
  }

  // Connections drop what they hold when an account changes or goes.
  priZmene(fn) {
    this.posluchaci.add(fn);
  }

  oznam(id) {
    for (const fn of this.posluchaci) fn(id);
  }
}

module.exports = { Ucty, zkontrolujFormular };
