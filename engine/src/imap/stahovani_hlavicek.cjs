'use strict';
// Large header downloads run off the main thread. imapflow parses a big FETCH answer in long synchronous
// stretches (hundreds of ms at a time): a download thread with an IMAP connection of its own parses, and
// the main thread stores the rows it sends in short transactions, answering requests in between. A thread
// of its own for storing would hold another heap and page cache while the main thread mostly waits.
// Rows travel in chunks; the download waits when too many are not yet stored. A large download runs
// on several such threads at once, each with its own connection: one thread's parsing is what limits it.
const path = require('node:path');
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');

// Chunks sent and not yet stored.
const NEJVIC_NEULOZENYCH = 4;
// Rows a chunk, about one of the main thread's transactions: a chunk's rows die within a turn or two of
// the main thread's event loop instead of surviving into its old generation, which grows by their size
// until a full collection.
const RADKU_NA_ZPRAVU = 200;
// A first sync of at least this many rows, and more than twice what the store holds, goes in without
// the list orders' indexes and builds them afterwards.
const BEZ_INDEXU_OD = 20000;
// The download thread's old generation, MB. Parsing leaves most of its garbage there; unbounded, V8 lets
// it grow to several times the 16-20 MB that is alive before collecting. A download that needs more (a
// huge envelope) ends with ERR_WORKER_OUT_OF_MEMORY and is repeated without the bound.
const PAMET_STAHOVANI = 32;
// Threads of a large download, from how many UIDs, and each one's old generation then: the engine's peak
// memory stays about where one thread with the larger bound leaves it.
const VLAKEN_STAHOVANI = 2;
const VICE_VLAKEN_OD = 20000;
const PAMET_VLAKNA_Z_VICE = 20;
// Chunks stored between the download thread's checkpoints of the store's WAL (4,000 rows).
const CHECKPOINT_PO = 20;
const SOUBOR = path.join(__dirname, 'stahovani_hlavicek.cjs');

// Main thread. `ulozRadky(hlavicky)` stores a chunk (and counts what was new); `hotovaDavka` runs after
// each batch of `velikostDavky` UIDs is stored. `cestaDb`: the store's file: the thread copies the WAL
// into it as the rows come (the main connection's own checkpoints, each with its sync, are off meanwhile)
// and, with `indexy`, builds the list orders' indexes dropped for this download once every row is stored,
// so the main thread is not held up by either. `indexy` may be a promise, asked once this thread's rows
// are stored (whether the other threads of the download stored theirs). `pamet`: the download thread's
// old generation in MB (null: V8's own). Resolves when all is stored (and the indexes built).
// `pripraveno`: a thread started before the UIDs were known (`pripravVlakno`), with the same volby,
// slozka, uidvalidity, cestaDb and pamet; it is given the UIDs now.
function stahniVeVlakne({ volby, slozka, uidvalidity, uidy, velikostDavky, cestaDb = null, indexy = false, pamet = PAMET_STAHOVANI, ulozRadky, hotovaDavka = () => {}, pripraveno = null }) {
  return new Promise((hotovo, selhalo) => {
    let konec = false;
    let fronta = Promise.resolve();
    // A failure is reported once the thread has stopped, so what the store holds no longer changes.
    let chybaVlakna = null;
    const skonci = (err) => {
      if (konec) return;
      konec = true;
      const zastaveno = stahovani.terminate().catch(() => {});
      if (err) zastaveno.then(() => selhalo(chybaVlakna || err)); else hotovo();
    };
    const stahovani = pripraveno ? pripraveno.vlakno : novyWorker({ volby, slozka, uidvalidity, uidy, velikostDavky, cestaDb, pamet });
    // In order: each chunk is stored before the next message is looked at.
    stahovani.on('message', (z) => {
      if (z.druh === 'tah') { stahovani.postMessage('tahni'); return; }
      fronta = fronta.then(async () => {
        if (konec) return;
        if (z.druh === 'radky') {
          await ulozRadky(z.radky);
          stahovani.postMessage('ulozeno');
        } else if (z.druh === 'davka') hotovaDavka();
        else if (z.druh === 'stazeno') {
          // Every row is stored: the thread may build the indexes and take the last checkpoint now.
          if (!cestaDb) { skonci(); return; }
          const sIndexy = Boolean(await indexy);
          if (!konec) stahovani.postMessage({ druh: 'dokonci', indexy: sIndexy });
        } else if (z.druh === 'konec') skonci();
        else if (z.druh === 'chyba') skonci(Object.assign(new Error(z.zprava), z.udaje));
      }).catch((err) => skonci(err));
    });
    stahovani.on('error', (err) => { chybaVlakna = chybaVlakna || err; skonci(err); });
    stahovani.on('exit', (kod) => { fronta.then(() => skonci(new Error(`vlákno synchronizace skončilo s kódem ${kod}`))); });
    if (pripraveno) {
      for (const [udalost, x] of pripraveno.prevezmi()) stahovani.emit(udalost, x);
      stahovani.postMessage({ druh: 'zacni', uidy, velikostDavky });
    }
  });
}

// Parsing makes much short-lived garbage; a bounded young generation keeps it from growing the thread's
// memory to V8's default, at the cost of a few more quick scavenges.
function novyWorker({ volby, slozka, uidvalidity, uidy = null, velikostDavky = null, cestaDb, pamet }) {
  return new Worker(SOUBOR, {
    workerData: { role: 'stahovani', volby, slozka, uidvalidity, uidy, velikostDavky, radku: RADKU_NA_ZPRAVU, cestaDb },
    resourceLimits: { maxYoungGenerationSizeMb: 16, ...(pamet ? { maxOldGenerationSizeMb: pamet } : {}) },
  });
}

// A download thread started while the main thread still asks the server for the folder's UIDs: it
// connects and selects the folder meanwhile, then waits for them (`stahniVeVlakne` with `pripraveno`).
// What it says before that is kept for the download; `zrus` ends a thread that is not needed after all.
function pripravVlakno({ volby, slozka, uidvalidity, cestaDb = null, pamet = PAMET_STAHOVANI }) {
  const vlakno = novyWorker({ volby, slozka, uidvalidity, cestaDb, pamet });
  const drive = [];
  const posluchaci = Object.fromEntries(['message', 'error', 'exit'].map((u) => [u, (x) => drive.push([u, x])]));
  for (const [u, fn] of Object.entries(posluchaci)) vlakno.on(u, fn);
  return {
    vlakno,
    prevezmi() {
      for (const [u, fn] of Object.entries(posluchaci)) vlakno.off(u, fn);
      return drive.splice(0);
    },
    zrus() {
      vlakno.terminate().catch(() => {});
    },
  };
}

function popisChyby(err) {
  const udaje = {};
  for (const klic of ['code', 'responseStatus', 'authenticationFailed', 'mailboxMissing']) if (err && err[klic] !== undefined) udaje[klic] = err[klic];
  return { druh: 'chyba', zprava: String((err && err.message) || err), udaje };
}

async function stahovani() {
  const { ImapFlow } = require('imapflow');
  const { hlavickaZeZpravy, DOTAZ_HLAVICEK } = require('./hlavicky.cjs');
  const { volby, slozka, uidvalidity, radku, cestaDb } = workerData;
  let { uidy, velikostDavky } = workerData;
  // A thread started ahead gets its UIDs once the main thread has them.
  let zadani = null;
  const zadano = uidy ? null : new Promise((h) => { zadani = h; });
  let db = null;
  if (cestaDb) {
    const { DatabaseSync } = require('node:sqlite');
    db = new DatabaseSync(cestaDb);
    db.exec('PRAGMA busy_timeout = 5000');
  }
  // A passive checkpoint never waits for the main thread's writes; what it leaves is taken next time.
  const checkpoint = () => { if (db) db.exec('PRAGMA wal_checkpoint(PASSIVE)'); };
  let neulozeno = 0;
  let ulozenych = 0;
  let pockej = null;
  let dokonci = null;
  let tah = null;
  parentPort.on('message', (z) => {
    if (z === 'tahni') { tah(); return; }
    if (z && z.druh === 'dokonci') { dokonci(z.indexy); return; }
    if (z && z.druh === 'zacni') { zadani(z); return; }
    neulozeno--;
    if (++ulozenych % CHECKPOINT_PO === 0) checkpoint();
    if (pockej && neulozeno < NEJVIC_NEULOZENYCH) { const p = pockej; pockej = null; p(); }
  });
  const posli = async (radky) => {
    neulozeno++;
    parentPort.postMessage({ druh: 'radky', radky });
    if (neulozeno >= NEJVIC_NEULOZENYCH) await new Promise((h) => { pockej = h; });
  };
  const k = new ImapFlow({ ...volby, logger: false });
  k.on('error', () => {});
  try {
    await k.connect();
    const mailbox = await k.mailboxOpen(slozka, { readOnly: true });
    if (String(mailbox.uidValidity) !== uidvalidity) throw new Error('UIDVALIDITY se během synchronizace změnila');
    if (zadano) ({ uidy, velikostDavky } = await zadano);
    for (let i = 0; i < uidy.length; i += velikostDavky) {
      let cekajici = [];
      for await (const m of k.fetch(uidy.slice(i, i + velikostDavky), DOTAZ_HLAVICEK, { uid: true })) {
        if (!m.uid) continue;
        cekajici.push(hlavickaZeZpravy(m));
        if (cekajici.length >= radku) { const r = cekajici; cekajici = []; await posli(r); }
      }
      if (cekajici.length) await posli(cekajici);
      parentPort.postMessage({ druh: 'davka' });
    }
    await k.logout().catch(() => {});
  } catch (err) {
    k.close();
    parentPort.postMessage(popisChyby(err));
    return;
  }
  const konec = new Promise((h) => { dokonci = h; });
  parentPort.postMessage({ druh: 'stazeno' });
  if (!db) return;
  const indexy = await konec;
  try {
    // The parser's heap is garbage now; the sorts run on this thread's connection.
    if (indexy) {
      // Each index's sort spread over helper threads: the sync is not done until they are built. The next
      // index waits for the main thread's answer: a write of its that found the store locked by a sort
      // gets its turn before the next one instead of sleeping in SQLite's busy handler through them all.
      db.exec('PRAGMA threads = 4');
      const { chybejiciIndexyPoradi, doplnIndexPoradi } = require('../uloziste.cjs');
      for (const nazev of chybejiciIndexyPoradi(db)) {
        doplnIndexPoradi(db, nazev);
        await new Promise((hotovo) => { tah = hotovo; parentPort.postMessage({ druh: 'tah' }); });
      }
    }
    checkpoint();
    db.close();
    parentPort.postMessage({ druh: 'konec' });
  } catch (err) {
    parentPort.postMessage(popisChyby(err));
  }
}

if (!isMainThread && workerData && workerData.role === 'stahovani') stahovani();

// The UIDs of a download on `vlaken` threads: batch i of `velikost` goes to thread i mod vlaken, so the
// threads walk the folder side by side and a reply seldom comes long before what it answers.
function rozdelMeziVlakna(uidy, vlaken, velikost) {
  const casti = Array.from({ length: vlaken }, () => []);
  for (let i = 0, b = 0; i < uidy.length; i += velikost, b++) casti[b % vlaken].push(...uidy.slice(i, i + velikost));
  return casti.filter((c) => c.length);
}

module.exports = { stahniVeVlakne, pripravVlakno, rozdelMeziVlakna, BEZ_INDEXU_OD, PAMET_STAHOVANI, VLAKEN_STAHOVANI, VICE_VLAKEN_OD, PAMET_VLAKNA_Z_VICE };
