'use strict';
// Large header downloads run off the main thread. imapflow parses a big FETCH answer in long synchronous
// stretches (hundreds of ms at a time) and storing 100,000 rows with their search index costs seconds:
// a download thread with an IMAP connection of its own parses, and a writing thread with a connection
// of its own to mail.db stores, each beside the other, while the main thread keeps answering requests.
// Without a database file (a store in memory) the main thread stores the rows itself.
// Rows travel in chunks; the download waits when too many are not yet stored.
const path = require('node:path');
const { Worker, MessageChannel, isMainThread, parentPort, workerData } = require('node:worker_threads');

// Chunks sent and not yet stored: as many rows in flight as before chunks matched the transactions.
const NEJVIC_NEULOZENYCH = 2;
// The writing thread's transactions: each row dirties pages of a dozen trees, and a page dirtied by many
// rows of one transaction is written to the WAL once. The main thread's rare writes wait for one.
const RADKU_NA_TRANSAKCI = 1000;
// A first sync of at least this many rows, and more than twice what the store holds, goes in without
// the list orders' indexes and builds them afterwards.
const BEZ_INDEXU_OD = 20000;
// The download thread's old generation, MB. Parsing leaves most of its garbage there; unbounded, V8 lets
// it grow to several times the 16-20 MB that is alive before collecting. A download that needs more (a
// huge envelope) ends with ERR_WORKER_OUT_OF_MEMORY and is repeated without the bound.
const PAMET_STAHOVANI = 32;
const SOUBOR = path.join(__dirname, 'stahovani_hlavicek.cjs');

// Main thread. `vlozeno(hlavicky)` gets the rows new to the store (of a first sync only their UIDs);
// with `ulozRadky` instead of `cestaDb` the main thread stores them. `hotovaDavka` runs after each batch
// of `velikostDavky` UIDs is stored. `bezIndexuOd`: how large a first sync goes in without the order
// indexes; `pamet`: the download thread's old generation in MB (null: V8's own). Resolves when all is stored.
function stahniVeVlakne({ volby, slozka, uidvalidity, uidy, velikostDavky, radku, cestaDb, ucetId, prvni, bezIndexuOd = BEZ_INDEXU_OD, pamet = PAMET_STAHOVANI, ulozRadky, vlozeno = () => {}, hotovaDavka = () => {} }) {
  return new Promise((hotovo, selhalo) => {
    const vlakna = [];
    let konec = false;
    let fronta = Promise.resolve();
    // A failure is reported once both threads have stopped, so what the store holds no longer changes;
    // a thread's own error wins over the other thread ending because its partner is gone.
    let chybaVlakna = null;
    const skonci = (err) => {
      if (konec) return;
      konec = true;
      const zastaveno = Promise.all(vlakna.map((v) => v.terminate().catch(() => {})));
      if (err) zastaveno.then(() => selhalo(chybaVlakna || err)); else hotovo();
    };
    let zapis = null;
    const kanal = cestaDb ? new MessageChannel() : null;
    // With a writing thread, chunks match its transactions.
    const radkuNaZpravu = cestaDb ? RADKU_NA_TRANSAKCI : radku;
    // Parsing makes much short-lived garbage; a bounded young generation keeps it from growing the
    // thread's memory to V8's default, at the cost of a few more quick scavenges.
    const stahovani = new Worker(SOUBOR, {
      workerData: { role: 'stahovani', volby, slozka, uidvalidity, uidy, velikostDavky, radku: radkuNaZpravu, port: kanal ? kanal.port1 : null },
      transferList: kanal ? [kanal.port1] : [],
      resourceLimits: { maxYoungGenerationSizeMb: 16, ...(pamet ? { maxOldGenerationSizeMb: pamet } : {}) },
    });
    vlakna.push(stahovani);
    if (cestaDb) {
      // Its garbage is short-lived rows: a small young generation keeps the thread's memory small.
      zapis = new Worker(SOUBOR, {
        workerData: { role: 'zapis', cestaDb, ucetId, slozka, prvni, ocekavano: uidy.length, bezIndexuOd, port: kanal.port2 },
        transferList: [kanal.port2],
        resourceLimits: { maxYoungGenerationSizeMb: 8 },
      });
      vlakna.push(zapis);
    }
    // In order: what the writing thread (or, without one, the download thread) reports.
    const zprava = (z) => {
      fronta = fronta.then(async () => {
        if (konec) return;
        if (z.druh === 'radky') {
          await ulozRadky(z.radky);
          stahovani.postMessage('ulozeno');
        } else if (z.druh === 'vlozeno') vlozeno(z.vlozene);
        else if (z.druh === 'davka') hotovaDavka();
        else if (z.druh === 'konec') skonci();
        else if (z.druh === 'chyba') skonci(Object.assign(new Error(z.zprava), z.udaje));
      }).catch((err) => skonci(err));
    };
    (zapis || stahovani).on('message', zprava);
    for (const v of vlakna) {
      v.on('error', (err) => { chybaVlakna = chybaVlakna || err; skonci(err); });
      v.on('exit', (kod) => { fronta.then(() => skonci(new Error(`vlákno synchronizace skončilo s kódem ${kod}`))); });
    }
  });
}

function popisChyby(err) {
  const udaje = {};
  for (const klic of ['code', 'responseStatus', 'authenticationFailed', 'mailboxMissing']) if (err && err[klic] !== undefined) udaje[klic] = err[klic];
  return { druh: 'chyba', zprava: String((err && err.message) || err), udaje };
}

async function stahovani() {
  const { ImapFlow } = require('imapflow');
  const { hlavickaZeZpravy, DOTAZ_HLAVICEK } = require('./synchronizace.cjs');
  const { volby, slozka, uidvalidity, uidy, velikostDavky, radku, port } = workerData;
  const cil = port || parentPort;
  let neulozeno = 0;
  let pockej = null;
  cil.on('message', () => {
    neulozeno--;
    if (pockej && neulozeno < NEJVIC_NEULOZENYCH) { const p = pockej; pockej = null; p(); }
  });
  const posli = async (radky) => {
    neulozeno++;
    cil.postMessage({ druh: 'radky', radky });
    if (neulozeno >= NEJVIC_NEULOZENYCH) await new Promise((h) => { pockej = h; });
  };
  const k = new ImapFlow({ ...volby, logger: false });
  k.on('error', () => {});
  try {
    await k.connect();
    const mailbox = await k.mailboxOpen(slozka, { readOnly: true });
    if (String(mailbox.uidValidity) !== uidvalidity) throw new Error('UIDVALIDITY se během synchronizace změnila');
    for (let i = 0; i < uidy.length; i += velikostDavky) {
      let cekajici = [];
      for await (const m of k.fetch(uidy.slice(i, i + velikostDavky), DOTAZ_HLAVICEK, { uid: true })) {
        if (!m.uid) continue;
        cekajici.push(hlavickaZeZpravy(m));
        if (cekajici.length >= radku) { const r = cekajici; cekajici = []; await posli(r); }
      }
      if (cekajici.length) await posli(cekajici);
      cil.postMessage({ druh: 'davka' });
    }
    await k.logout().catch(() => {});
    cil.postMessage({ druh: 'konec' });
  } catch (err) {
    k.close();
    cil.postMessage(popisChyby(err));
  }
}

// Stores what the download thread sends, in short transactions, and tells the main thread what was new.
function zapis() {
  const { DatabaseSync } = require('node:sqlite');
  const { SkladZprav } = require('../posta/sklad_zprav.cjs');
  const { odeberIndexyPoradi, doplnIndexyPoradi } = require('../uloziste.cjs');
  const { cestaDb, ucetId, slozka, prvni, ocekavano, bezIndexuOd, port } = workerData;
  const db = new DatabaseSync(cestaDb);
  db.exec('PRAGMA synchronous = NORMAL');
  db.exec('PRAGMA foreign_keys = ON');
  db.exec('PRAGMA busy_timeout = 5000');
  // Every row's insert runs triggers and so keeps a statement journal: in memory, not in a temp file.
  db.exec('PRAGMA temp_store = MEMORY');
  const sklad = new SkladZprav(db);
  const veSkladu = db.prepare('SELECT COALESCE(SUM(zprav), 0) AS n FROM pocty_slozek').get().n;
  let bezIndexu = prvni && ocekavano >= bezIndexuOd && ocekavano > 2 * veSkladu;
  if (bezIndexu) odeberIndexyPoradi(db);
  // Whatever ends the download, the order indexes are whole again before the main thread hears of it.
  const dokonci = () => {
    if (!bezIndexu) return;
    bezIndexu = false;
    doplnIndexyPoradi(db);
  };
  port.on('message', (z) => {
    if (z.druh !== 'radky') {
      if (z.druh === 'konec' || z.druh === 'chyba') {
        try {
          dokonci();
        } catch (err) {
          parentPort.postMessage(popisChyby(err));
          return;
        }
      }
      parentPort.postMessage(z);
      return;
    }
    try {
      // One transaction a chunk: the main thread's reads never wait for it, its rare writes wait for
      // one chunk at most.
      const vlozene = [];
      for (let i = 0; i < z.radky.length; i += RADKU_NA_TRANSAKCI) {
        db.exec('BEGIN IMMEDIATE');
        try {
          for (const h of z.radky.slice(i, i + RADKU_NA_TRANSAKCI)) if (sklad.vloz(ucetId, slozka, h)) vlozene.push(prvni ? { uid: h.uid } : h);
          db.exec('COMMIT');
        } catch (err) {
          db.exec('ROLLBACK');
          throw err;
        }
      }
      parentPort.postMessage({ druh: 'vlozeno', vlozene });
      port.postMessage('ulozeno');
    } catch (err) {
      try { dokonci(); } catch { /* the next start builds them */ }
      parentPort.postMessage(popisChyby(err));
    }
  });
}

if (!isMainThread && workerData && workerData.role === 'stahovani') stahovani();
if (!isMainThread && workerData && workerData.role === 'zapis') zapis();

module.exports = { stahniVeVlakne };
