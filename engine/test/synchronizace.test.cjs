'use strict';
// Header sync and watching against a real Dovecot, in this process, so the store's work can be counted.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const path = require('node:path');
const { DatabaseSync } = require('node:sqlite');
const { docasnaSlozka } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { naplnMaildir, vyrobPostu } = require('./generator_posty.cjs');
const { proved } = require('../src/uloziste.cjs');
const { MIGRACE } = require('../src/migrace.cjs');
const { SkladZprav } = require('../src/posta/sklad_zprav.cjs');
const { krok: krokHledani } = require('../src/hledani/odlozene_hledani.cjs');
const { Synchronizace, rozbalUidy } = require('../src/imap/synchronizace.cjs');
const { Hlidani } = require('../src/posta/hlidani.cjs');
const protokol = require('../src/protokol.cjs');

const UCET = 'u1';
const UZIVATEL = { jmeno: 'synchro', heslo: 'heslo-synchro-5Tq' };

// The store with every statement counted, by its SQL; in a file when a download thread builds its indexes.
function pocitanaDatabaze(soubor = null) {
  const db = new DatabaseSync(soubor || ':memory:');
  if (soubor) db.exec('PRAGMA journal_mode = WAL');
  proved(db, MIGRACE);
  db.exec(`INSERT INTO ucty (id, poradi, data) VALUES ('${UCET}', 1, '{}')`);
  const pocty = new Map();
  const pripravit = db.prepare.bind(db);
  db.prepare = (sql) => {
    const s = pripravit(sql);
    const zapocti = (fn) => (...a) => { pocty.set(sql, (pocty.get(sql) || 0) + 1); return fn.apply(s, a); };
    return { run: zapocti(s.run), get: zapocti(s.get), all: zapocti(s.all), iterate: zapocti(s.iterate) };
  };
  return { db, pocty, plan: (sql) => pripravit(`EXPLAIN QUERY PLAN ${sql}`).all(...Array((sql.match(/\?/g) || []).length).fill('x')).map((r) => r.detail) };
}

// What Synchronizace and Hlidani need of the connection manager: one shared connection with the
// folder lock, new ones for watching, options for a worker's own. `selhat` makes the n-th folder step
// fail (and keeps every download on the shared connection).
// `portVlaken`: where download threads connect instead of Dovecot.
function spojeniNa(d, { selhat = null, portVlaken = null } = {}) {
  let sdilene = null;
  const otevrene = [];
  let kroku = 0;
  return {
    async veSlozce(ucetId, cesta, fn, { jenCteni = false, znovuVybrat = false } = {}) {
      if (++kroku === selhat) throw new Error('spojení spadlo');
      if (!sdilene || !sdilene.usable) { sdilene = await d.pripoj(UZIVATEL.jmeno); otevrene.push(sdilene); }
      const k = sdilene;
      const zamek = await k.getMailboxLock(cesta, { readOnly: jenCteni });
      try {
        if (znovuVybrat) await k.mailboxOpen(cesta, { readOnly: jenCteni });
        return await fn(k, k.mailbox);
      } finally {
        zamek.release();
      }
    },
    volbyProVlakno: selhat ? undefined : async () => ({ host: '127.0.0.1', port: portVlaken || d.port, secure: false, doSTARTTLS: false, auth: { user: UZIVATEL.jmeno, pass: UZIVATEL.heslo } }),
    async otevri() {
      const k = await d.pripoj(UZIVATEL.jmeno);
      otevrene.push(k);
      return k;
    },
    async zavri() {
      for (const k of otevrene) await k.logout().catch(() => {});
    },
  };
}

function sestav(d, volby = {}) {
  const cestaDb = volby.soubor ? path.join(docasnaSlozka('korvelin-sync-'), 'mail.db') : null;
  const { db, pocty, plan } = pocitanaDatabaze(cestaDb);
  const sklad = new SkladZprav(db);
  const spojeni = spojeniNa(d, volby);
  const sync = new Synchronizace({ db, spojeni, sklad, cestaDb, bezIndexuOd: volby.bezIndexuOd, pametVlakna: volby.pametVlakna, viceVlakenOd: volby.viceVlakenOd });
  const uplne = [];
  const proved_ = sync.proved.bind(sync);
  sync.proved = (...a) => { uplne.push(a[1]); return proved_(...a); };
  return { db, pocty, plan, sklad, spojeni, sync, uplne };
}

const soucet = (pocty) => [...pocty.values()].reduce((s, n) => s + n, 0);
const cekej = (ms) => new Promise((h) => setTimeout(h, ms));
async function dokud(podminka, casMs, popis) {
  const konec = Date.now() + casMs;
  while (!(await podminka())) {
    if (Date.now() > konec) throw new Error(`nedočkal jsem se: ${popis}`);
    await cekej(50);
  }
}

test('UID ranges from the server expand to UIDs; a broken or oversized answer is refused', () => {
  for (const [sekvence, uidy] of [['', []], ['7', [7]], ['1:3,7,9:8', [1, 2, 3, 7, 8, 9]], ['4:4', [4]]]) {
    assert.deepEqual(rozbalUidy(sekvence, 10), uidy, sekvence);
  }
  for (const sekvence of ['1:*', '0:3', 'a', '1:3;5', '1:11', '1:4294967295', '12345678901']) {
    assert.throws(() => rozbalUidy(sekvence, 10), /neplatná množina UID/, sekvence);
  }
});

test('one download of an account at a time runs on several threads, the others on one each', () => {
  const { db } = pocitanaDatabaze();
  const sync = new Synchronizace({ db, spojeni: {}, sklad: new SkladZprav(db), viceVlakenOd: 1000 });
  const vlaken = (ucet, uidu) => sync.vlaknaProStazeni(ucet, uidu);
  const velka = vlaken('a', 5000);
  const soubezna = vlaken('a', 5000);
  assert.deepEqual([velka.vlaken, soubezna.vlaken, vlaken('b', 5000).vlaken, vlaken('c', 999).vlaken], [2, 1, 2, 1]);
  soubezna.uvolni();
  assert.equal(vlaken('a', 5000).vlaken, 1, 'the large one still runs');
  velka.uvolni();
  const dalsi = vlaken('a', 5000);
  assert.equal(dalsi.vlaken, 2);
  // Released twice, an ended download does not free the next one's place.
  velka.uvolni();
  assert.equal(vlaken('a', 5000).vlaken, 1);
});

describe('header sync at size', () => {
  let d;
  const vlakna = new Map(); // Message-ID → Message-ID of the message it answers

  before(async () => {
    d = await spustDovecot({ uzivatele: [{ ...UZIVATEL }] });
    naplnMaildir(d, UZIVATEL.jmeno, 'Pul', 2500);
    naplnMaildir(d, UZIVATEL.jmeno, 'Cela', 5000);
    naplnMaildir(d, UZIVATEL.jmeno, 'Sledovana', 300, { seminko: 7, domena: 'sledovana.example' });
    for (const z of vyrobPostu(5000)) if (z.odpovedNa) vlakna.set(z.messageId, z.odpovedNa);
  });

  after(async () => {
    if (d) await d.zastav();
  });

  test('a first sync of 5,000 messages with replies does store work that grows linearly, each step an index lookup', async () => {
    const prace = {};
    for (const [slozka, pocet] of [['Pul', 2500], ['Cela', 5000]]) {
      const s = sestav(d);
      try {
        await s.sync.synchronizuj(UCET, slozka);
        assert.equal(s.sklad.stav(UCET, slozka).pocet, pocet);
        prace[slozka] = soucet(s.pocty);
        // Statements run once per message must find their rows through an index, never by walking
        // the account's or the folder's rows.
        for (const [sql, n] of s.pocty) {
          if (n < pocet / 10 || /^(BEGIN|COMMIT)/.test(sql)) continue;
          for (const krok of s.plan(sql)) assert.doesNotMatch(krok, /\bSCAN\b|\((ucet=\?|ucet=\? AND slozka=\?)\)$/, `${sql}\n→ ${krok}`);
        }
        if (slozka === 'Cela') {
          // Synced newest first, so most replies arrive before what they answer: each still joins its thread.
          const radky = s.db.prepare('SELECT message_id, vlakno FROM zpravy WHERE ucet = ? AND slozka = ?').all(UCET, slozka);
          const vlakno = new Map(radky.map((r) => [r.message_id, r.vlakno]));
          let odpovedi = 0;
          for (const [id, rodic] of vlakna) {
            odpovedi++;
            assert.equal(vlakno.get(id), vlakno.get(rodic), `${id} answers ${rodic}`);
          }
          assert.ok(odpovedi > 1500);
        }
      } finally {
        await s.spojeni.zavri();
      }
    }
    assert.ok(prace.Cela <= prace.Pul * 2.2, `store statements: ${prace.Pul} for 2,500 messages, ${prace.Cela} for 5,000`);
  });

  for (const [vlaken, viceVlakenOd] of [['one thread', undefined], ['two threads side by side', 1000]]) {
    test(`a large sync downloaded by ${vlaken}: every row stored once, threads joined, order indexes built after, a second sync finds nothing new, one cut off resumes`, async () => {
      const s = sestav(d, { soubor: true, bezIndexuOd: 1000, viceVlakenOd });
      const indexuPoradi = s.db.prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'index' AND name GLOB 'zpravy_*upne'");
      const videno = new Set();
      const hlidac = setInterval(() => videno.add(indexuPoradi.get().n), 5);
      try {
        // The newest batch is stored while the thread starts: the first page answers before the rest is in.
        await s.sync.prvniStrana(UCET, 'Cela');
        const ulozeno = s.db.prepare("SELECT COUNT(*) AS n, MAX(uid) AS nejvyssi FROM zpravy WHERE slozka = 'Cela'").get();
        assert.ok(ulozeno.n >= 50 && ulozeno.n < 5000, `${ulozeno.n} stored when the first page answers`);
        assert.equal(ulozeno.nejvyssi, 5000);
        const nove = await s.sync.synchronizuj(UCET, 'Cela');
        clearInterval(hlidac);
        // Far larger than the store, the folder went in without the order indexes; they are whole again.
        assert.ok(videno.has(0), `order indexes seen during the sync: ${[...videno]}`);
        assert.equal(indexuPoradi.get().n, 6);
        for (const [sort, poradi] of [['from', 'od COLLATE NOCASE ASC, datum DESC, uid DESC'], ['subject', 'predmet COLLATE NOCASE ASC, datum DESC, uid DESC']]) {
          const strana = s.sklad.stranka(UCET, 'Cela', { limit: 50, offset: 2500, sort, dir: 'asc' }).messages.map((z) => z.uid);
          const bezIndexu = s.db.prepare(`SELECT uid FROM zpravy NOT INDEXED WHERE ucet = ? AND slozka = ? ORDER BY ${poradi} LIMIT 50 OFFSET 2500`).all(UCET, 'Cela').map((r) => r.uid);
          assert.deepEqual(strana, bezIndexu, sort);
        }
        assert.deepEqual([nove.prvni, nove.pocet, nove.vsechny.length], [true, 5000, 5000]);
        assert.equal(s.sklad.stav(UCET, 'Cela').pocet, 5000);
        // Its headers are indexed for search after it, by a walk that takes each once.
        const indexovano = () => s.db.prepare("SELECT COUNT(*) AS n FROM hledani_mista WHERE slozka = 'Cela'").get().n;
        assert.ok(indexovano() < 5000, `${indexovano()} indexed with the sync`);
        while (krokHledani(s.db, 1000) !== true);
        assert.equal(indexovano(), 5000);
        const vlozeni = () => [...s.pocty].filter(([sql]) => sql.startsWith('INSERT INTO zpravy')).reduce((n, [, k]) => n + k, 0);
        assert.equal(vlozeni(), 5000, 'rows stored');
        const vlakno = new Map(s.db.prepare('SELECT message_id, vlakno FROM zpravy').all().map((r) => [r.message_id, r.vlakno]));
        for (const [id, rodic] of vlakna) assert.equal(vlakno.get(id), vlakno.get(rodic), `${id} answers ${rodic}`);
        // A second sync finds nothing new.
        assert.equal((await s.sync.synchronizuj(UCET, 'Cela')).pocet, 0);

        // Cut off half-way (the engine stopped): the first page answers at once from what is stored and
        // the thread brings the rest, each missing row stored once.
        s.db.exec("UPDATE slozky SET synchronizovano = NULL WHERE cesta = 'Cela'");
        s.db.exec("DELETE FROM zpravy WHERE slozka = 'Cela' AND uid IN (SELECT uid FROM zpravy WHERE slozka = 'Cela' ORDER BY uid LIMIT 4400 OFFSET 300)");
        s.pocty.clear();
        await s.sync.prvniStrana(UCET, 'Cela');
        assert.equal(s.sync.probiha(UCET, 'Cela'), true);
        assert.equal((await s.sync.synchronizuj(UCET, 'Cela')).pocet, 4400);
        assert.equal(s.sklad.stav(UCET, 'Cela').pocet, 5000);
        assert.equal(vlozeni(), 4400, 'rows stored');
      } finally {
        clearInterval(hlidac);
        await s.spojeni.zavri();
      }
    });
  }

  test('a download thread that runs out of its bounded memory is followed by one without the bound: every message stored and announced once', async () => {
    for (const [pametVlakna, viceVlakenOd] of [[6, undefined], [12, undefined], [6, 1000]]) {
      const s = sestav(d, { soubor: true, bezIndexuOd: 1000, pametVlakna, viceVlakenOd });
      try {
        const nove = await s.sync.synchronizuj(UCET, 'Cela');
        assert.equal(s.sklad.stav(UCET, 'Cela').pocet, 5000, `${pametVlakna} MB, from ${viceVlakenOd} on several threads`);
        assert.equal(nove.pocet, 5000);
        assert.equal(new Set(nove.vsechny.map((h) => h.uid)).size, 5000);
        assert.equal(s.db.prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'index' AND name GLOB 'zpravy_*upne'").get().n, 6);
      } finally {
        await s.spojeni.zavri();
      }
    }
  });

  test('the first page is ready before the rest is in; a sync cut off half-way answers from the store and is completed without gaps', async () => {
    const s = sestav(d, { selhat: 4 });
    try {
      await s.sync.prvniStrana(UCET, 'Cela');
      const { messages, total } = s.sklad.stranka(UCET, 'Cela', { limit: 50, offset: 0, sort: 'date', dir: 'desc' });
      assert.ok(total >= 50 && total < 5000, `${total} stored when the first page answers`);
      const nejnovejsi = s.db.prepare('SELECT MAX(uid) AS uid FROM zpravy').get().uid;
      assert.equal(messages[0].uid, nejnovejsi);
      // The third batch fails: what came before stays, and the folder is not marked whole.
      await assert.rejects(s.sync.synchronizuj(UCET, 'Cela'), /spojení spadlo/);
      assert.equal(s.sync.byloSynchronizovano(UCET, 'Cela'), false);
      const predtim = s.sklad.stav(UCET, 'Cela').pocet;
      assert.ok(predtim > 0 && predtim < 5000);
      // Asked again, the first page answers from what is stored while the sync carries on.
      await s.sync.prvniStrana(UCET, 'Cela');
      assert.equal(s.sklad.stav(UCET, 'Cela').pocet, predtim);
      assert.equal(s.sync.probiha(UCET, 'Cela'), true);
      await s.sync.synchronizuj(UCET, 'Cela');
      assert.equal(s.sklad.stav(UCET, 'Cela').pocet, 5000);
      assert.equal(s.sync.byloSynchronizovano(UCET, 'Cela'), true);
    } finally {
      await s.spojeni.zavri();
    }
  });

  test('new mail of a watched folder is fetched without a full sync and announced once per message', async () => {
    const s = sestav(d);
    const udalosti = [];
    const hlidani = new Hlidani({
      ucty: { najdi: (id) => ({ id }), nazev: () => 'Účet synchro', priZmene() {} },
      spojeni: s.spojeni,
      synchronizace: s.sync,
      udalosti: { publikuj: (ucet, nazev, data) => udalosti.push({ nazev, data }) },
    });
    const dorucovatel = await d.pripoj(UZIVATEL.jmeno);
    try {
      await s.sync.synchronizuj(UCET, 'Sledovana');
      hlidani.hlidej(UCET, 'Sledovana');
      // The watcher catches up once when it starts; after that it only waits.
      await dokud(() => s.uplne.length === 2 && !s.sync.probiha(UCET, 'Sledovana'), 10000, 'the watcher started');
      await cekej(300);
      const pred = s.uplne.length;
      const [jedna, ...dalsi] = [...vyrobPostu(101, { seminko: 11, domena: 'nova.example', zacatek: Date.now() })];
      await dorucovatel.append('Sledovana', jedna.zdroj);
      await dokud(() => udalosti.some((u) => u.nazev === 'mail-notice'), 10000, 'a notice of one message');
      assert.equal(s.uplne.length, pred, 'one new message started a full sync');
      assert.equal(s.sklad.stav(UCET, 'Sledovana').pocet, 301);

      udalosti.length = 0;
      for (const z of dalsi) await dorucovatel.append('Sledovana', z.zdroj);
      await dokud(() => s.sklad.stav(UCET, 'Sledovana').pocet === 401, 20000, 'a hundred messages stored');
      await cekej(1500);
      const oznameni = udalosti.filter((u) => u.nazev === 'mail-notice');
      assert.equal(oznameni.length, 100);
      assert.equal(udalosti.filter((u) => u.nazev === 'new-mail').reduce((n, u) => n + u.data.pocet, 0), 100);
      assert.equal(s.uplne.length, pred, 'new mail started a full sync');
    } finally {
      hlidani.zastav();
      await dorucovatel.logout();
      await s.spojeni.zavri();
    }
  });
});

// Passes connections through to Dovecot, but turns the n-th away the way a server at its connection
// limit does. (Dovecot's own limit lets logins that come at the same moment all in.)
async function omezenyServer(d, odmitnout) {
  let spojeni = 0;
  const server = net.createServer((klient) => {
    if (++spojeni === odmitnout) {
      klient.end('* BYE [UNAVAILABLE] Maximum number of connections from user+IP exceeded\r\n');
      return;
    }
    const k = net.connect(d.port, '127.0.0.1');
    klient.pipe(k).pipe(klient);
    for (const s of [k, klient]) s.on('error', () => { k.destroy(); klient.destroy(); });
  });
  await new Promise((h) => server.listen(0, '127.0.0.1', h));
  return { port: server.address().port, zavri: () => new Promise((h) => server.close(h)) };
}

describe('a large download on two threads where the server lets one of them in', () => {
  test('the other thread\'s part comes on one more thread afterwards: every row stored and announced once, order indexes built', async (t) => {
    const d = await spustDovecot({ uzivatele: [{ ...UZIVATEL }] });
    const server = await omezenyServer(d, 2);
    const zapsano = [];
    t.mock.method(protokol, 'info', (text) => zapsano.push(text));
    const s = sestav(d, { soubor: true, bezIndexuOd: 1000, viceVlakenOd: 1000, portVlaken: server.port });
    try {
      naplnMaildir(d, UZIVATEL.jmeno, 'Omezena', 5000);
      const nove = await s.sync.synchronizuj(UCET, 'Omezena');
      assert.ok(zapsano.some((r) => /jedno z vláken stahování hlaviček účtu u1 selhalo/.test(r)), zapsano.join('\n'));
      assert.deepEqual([nove.pocet, new Set(nove.vsechny.map((h) => h.uid)).size], [5000, 5000]);
      assert.equal(s.sklad.stav(UCET, 'Omezena').pocet, 5000);
      const vlozeni = [...s.pocty].filter(([sql]) => sql.startsWith('INSERT INTO zpravy')).reduce((n, [, k]) => n + k, 0);
      assert.equal(vlozeni, 5000, 'rows stored');
      assert.equal(s.db.prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'index' AND name GLOB 'zpravy_*upne'").get().n, 6);
    } finally {
      await s.spojeni.zavri();
      await server.zavri();
      await d.zastav();
    }
  });
});
