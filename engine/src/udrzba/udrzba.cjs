'use strict';
// Store maintenance (statistics, compacting, dropping old cached bodies) and the automatic clean-up of
// Trash and Junk: messages there longer than the set number of days are deleted for good. The time is
// counted from when the engine first saw the message in that folder, so nothing goes early.
const fs = require('node:fs');
const path = require('node:path');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const protokol = require('../protokol.cjs');
const p = require('../http/parametry.cjs');

const DEN_MS = 24 * 3600 * 1000;
const KONTROLA_UKLIDU_MS = 6 * 3600 * 1000;
const DRUHY = { trash: '\\Trash', junk: '\\Junk' };

class Udrzba {
  constructor({ db, konfigurace, ucty, slozky, synchronizace, akce }) {
    this.db = db;
    this.soubor = path.join(konfigurace.data, 'mail.db');
    this.ucty = ucty;
    this.slozky = slozky;
    this.sync = synchronizace;
    this.akce = akce;
    this.bezi = null;
    this.q = {
      nastaveni: db.prepare('SELECT hodnota FROM nastaveni WHERE klic = ?'),
      ulozNastaveni: db.prepare('INSERT INTO nastaveni (klic, hodnota) VALUES (?, ?) ON CONFLICT(klic) DO UPDATE SET hodnota = excluded.hodnota'),
      videno: db.prepare('INSERT OR IGNORE INTO uklid_videno (ucet, slozka, uid, od) VALUES (?, ?, ?, ?)'),
      stare: db.prepare('SELECT v.uid FROM uklid_videno v JOIN zpravy z USING (ucet, slozka, uid) WHERE v.ucet = ? AND v.slozka = ? AND v.od < ?'),
      zapomen: db.prepare('DELETE FROM uklid_videno WHERE ucet = ? AND slozka = ? AND uid NOT IN (SELECT uid FROM zpravy WHERE ucet = ?1 AND slozka = ?2)'),
    };
    this.casovac = null;
    // New mail in Trash or Junk starts its clock when a sync first brings it.
    synchronizace.poSynchronizaci((ucetId, slozka, nove) => {
      if (!nove.vsechny || !nove.vsechny.length) return;
      const druh = (slozky.ulozene(ucetId).find((z) => z.path === slozka) || {}).specialUse;
      if (druh !== DRUHY.trash && druh !== DRUHY.junk) return;
      const ted = Date.now();
      for (const h of nove.vsechny) this.q.videno.run(ucetId, slozka, h.uid, ted);
    });
  }

  velikost() {
    let n = 0;
    for (const f of [this.soubor, `${this.soubor}-wal`]) { try { n += fs.statSync(f).size; } catch { /* not there */ } }
    return n;
  }

  stav() {
    const tela = this.db.prepare('SELECT COUNT(*) AS n, COALESCE(SUM(LENGTH(zdroj)), 0) AS b FROM tela').get();
    const strana = this.db.prepare('PRAGMA page_size').get().page_size;
    const volne = this.db.prepare('PRAGMA freelist_count').get().freelist_count * strana;
    const hledani = this.db.prepare("SELECT COALESCE(SUM(pgsize), 0) AS b FROM dbstat WHERE name LIKE 'hledani%'").get().b;
    return { soubor: this.velikost(), tela: tela.b, telaPocet: tela.n, volne, hledani };
  }

  // Only one of the two store actions at a time.
  async jednaNaraz(fn) {
    if (this.bezi) throw new ChybaPozadavku(409, 'Údržba už běží.', 'udrzba.bezi');
    this.bezi = true;
    try {
      return await fn();
    } finally {
      this.bezi = null;
    }
  }

  zhutni() {
    this.db.exec("INSERT INTO hledani (hledani) VALUES ('optimize')");
    this.db.exec('VACUUM');
    this.db.exec('PRAGMA wal_checkpoint(TRUNCATE)');
  }

  zrychlit() {
    return this.jednaNaraz(() => {
      const pred = this.velikost();
      this.zhutni();
      return { pred, po: this.velikost() };
    });
  }

  // Cached bodies of messages older than `dni` days go; opening such a message fetches it again.
  uvolnit(dni) {
    const dnu = p.cele(dni, 'dni', { min: 1, max: 100000 });
    return this.jednaNaraz(() => {
      const pred = this.velikost();
      const zahozeno = Number(this.db.prepare(`DELETE FROM tela WHERE rowid IN (SELECT t.rowid FROM tela t JOIN zpravy z USING (ucet, slozka, uid) WHERE z.datum < ?)`).run(Date.now() - dnu * DEN_MS).changes);
      this.zhutni();
      return { pred, po: this.velikost(), zahozeno };
    });
  }

  dnyUklidu(ucetId) {
    const r = this.q.nastaveni.get(`uklid:${ucetId}`);
    const dny = { trash: 0, junk: 0 };
    try { Object.assign(dny, r ? JSON.parse(r.hodnota) : {}); } catch { /* defaults */ }
    return dny;
  }

  async uklid(ucetId) {
    this.ucty.najdi(ucetId);
    return {
      trash: (await this.slozky.zvlastni(ucetId, DRUHY.trash)) || '',
      junk: (await this.slozky.zvlastni(ucetId, DRUHY.junk)) || '',
      dny: this.dnyUklidu(ucetId),
    };
  }

  nastav(telo) {
    const ucet = this.ucty.najdi(telo.account);
    if (!DRUHY[telo.kde]) throw p.spatne('kde');
    const dny = this.dnyUklidu(ucet.id);
    dny[telo.kde] = p.cele(telo.dny, 'dny', { min: 0, max: 9999 });
    this.q.ulozNastaveni.run(`uklid:${ucet.id}`, JSON.stringify(dny));
    return { dny: dny[telo.kde] };
  }

  async ted(ucetId) {
    const dny = this.dnyUklidu(ucetId);
    let smazano = 0;
    for (const kde of Object.keys(DRUHY)) {
      const slozka = await this.slozky.zvlastni(ucetId, DRUHY[kde]);
      if (!slozka) continue;
      await this.sync.synchronizuj(ucetId, slozka);
      const ted = Date.now();
      for (const uid of this.db.prepare('SELECT uid FROM zpravy WHERE ucet = ? AND slozka = ?').all(ucetId, slozka)) this.q.videno.run(ucetId, slozka, uid.uid, ted);
      this.q.zapomen.run(ucetId, slozka);
      if (!dny[kde]) continue;
      const stare = this.q.stare.all(ucetId, slozka, ted - dny[kde] * DEN_MS).map((r) => r.uid);
      if (!stare.length) continue;
      await this.akce.smazNatrvalo(ucetId, slozka, stare);
      smazano += stare.length;
    }
    return { smazano };
  }

  // Background: every few hours, each account; failures are logged and the next round tries again.
  naplanuj() {
    clearTimeout(this.casovac);
    this.casovac = setTimeout(async () => {
      for (const u of this.ucty.seznam()) {
        const dny = this.dnyUklidu(u.id);
        if (!dny.trash && !dny.junk) continue;
        try { await this.ted(u.id); } catch (err) { protokol.chyba(`automatický úklid účtu ${u.id} selhal`, err); }
      }
      this.naplanuj();
    }, KONTROLA_UKLIDU_MS);
    this.casovac.unref();
  }

  zastav() {
    clearTimeout(this.casovac);
  }
}

function trasyUdrzby(s, { ucty, udrzba }) {
  s.get('/api/udrzba/stav', () => udrzba.stav());
  s.post('/api/udrzba/zrychlit', () => udrzba.zrychlit());
  s.post('/api/udrzba/uvolnit', ({ telo }) => udrzba.uvolnit(telo.dni));
  s.get('/api/uklid', ({ dotaz }) => udrzba.uklid(ucty.najdi(dotaz.get('account')).id));
  s.put('/api/uklid', ({ telo }) => udrzba.nastav(telo));
  s.post('/api/uklid/ted', ({ telo }) => udrzba.ted(ucty.najdi(telo.account).id));
}

module.exports = { Udrzba, trasyUdrzby };
