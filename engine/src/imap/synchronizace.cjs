'use strict';
// Header sync of one folder into mail.db: new messages by UID range, changed flags, removed messages.
const protokol = require('../protokol.cjs');
const { vTransakci, odeberIndexyPoradi, doplnIndexyPoradi } = require('../uloziste.cjs');
const { bezCheckpointu } = require('../checkpointy.cjs');
const {
  stahniVeVlakne, pripravVlakno, rozdelMeziVlakna, BEZ_INDEXU_OD, PAMET_STAHOVANI, VLAKEN_STAHOVANI, VICE_VLAKEN_OD, PAMET_VLAKNA_Z_VICE,
} = require('./stahovani_hlavicek.cjs');
const { hlavickaZeZpravy, adresaText, DOTAZ_HLAVICEK } = require('./hlavicky.cjs');
const { odlozHledani, uvolniHledani } = require('../hledani/odlozene_hledani.cjs');

// A first sync stores the newest messages first: the first page answers once PRVNI_DAVKA of them are in.
// The rest follows oldest first.
const PRVNI_DAVKA = 500;
// The folder lock is given up between batches so the account's other requests get their turn.
const VELIKOST_DAVKY = 2000;
// Rows per transaction at most, and the time a transaction may take; the event loop gets a turn between them.
const RADKU_NA_TRANSAKCI = 250;
const TRANSAKCE_MS = 15;
// The download thread's FETCH commands: each one ends with a round trip before the next begins. Threads
// side by side take smaller ones, so none is left with a long last one while the others are done.
const VELIKOST_DAVKY_VLAKNA = 10000;
const VELIKOST_DAVKY_VICE_VLAKEN = 2500;
// More UIDs than this are downloaded on a worker thread (a connection of its own).
const VLAKNEM_OD = 2 * VELIKOST_DAVKY;

// What announcing a new message needs of it, from its stored row.
function hlavickaZRadku(r) {
  return { uid: r.uid, messageId: r.message_id, odAdresa: r.od_adresa, od: r.od, predmet: r.predmet, precteno: Boolean(r.precteno), velikost: r.velikost };
}

// Every UID of the selected folder. Asked as ranges (ESEARCH ALL, or imapflow packs a plain answer the
// same way): a plain SEARCH of 100,000 messages is a 600 KB line for the main thread to tokenize. The
// folder cannot hold many more UIDs than it has messages (a few may arrive meanwhile).
async function vsechnyUidy(k) {
  const { all } = (await k.search({ all: true }, { uid: true, returnOptions: ['ALL'] })) || {};
  return rozbalUidy(all || '', ((k.mailbox && k.mailbox.exists) || 0) + 10000);
}

// "1:3,7,9:8" → [1, 2, 3, 7, 8, 9]; a range may run either way. More than `nejvic` UIDs is a broken answer.
function rozbalUidy(sekvence, nejvic) {
  const uidy = [];
  for (const cast of sekvence.split(',')) {
    if (!cast) continue;
    const m = /^(\d{1,10})(?::(\d{1,10}))?$/.exec(cast);
    if (!m) throw new Error(`neplatná množina UID: ${cast.slice(0, 40)}`);
    const a = Number(m[1]);
    const b = m[2] === undefined ? a : Number(m[2]);
    if (Math.min(a, b) < 1 || uidy.length + Math.abs(a - b) + 1 > nejvic) throw new Error(`neplatná množina UID: ${cast.slice(0, 40)}`);
    for (let u = Math.min(a, b); u <= Math.max(a, b); u++) uidy.push(u);
  }
  return uidy;
}


const dalsiKolo = () => new Promise((hotovo) => setImmediate(hotovo));

// Threads started ahead and not needed after all.
function zrusVlakno(predstart) {
  if (predstart) {
    predstart.then(({ pripravena, uvolni }) => {
      for (const p of pripravena) p.zrus();
      uvolni();
    }, () => {});
  }
}

class Synchronizace {
  // cestaDb: the store's file, which the download thread of a large sync checkpoints and where it builds
  // the list orders' indexes of a large first sync (without it they are never dropped). bezIndexuOd: how large a first sync on the thread goes
  // in without them. pametVlakna: each download thread's old generation in MB (undefined: the threads' own
  // defaults). viceVlakenOd: how many UIDs are downloaded on several threads at once. doplneniHledani:
  // indexes the headers of such a sync for search once it has stored them.
  constructor({ db, spojeni, sklad, cestaDb = null, bezIndexuOd = BEZ_INDEXU_OD, pametVlakna = undefined, viceVlakenOd = VICE_VLAKEN_OD, doplneniHledani = null }) {
    this.db = db;
    this.doplneniHledani = doplneniHledani;
    this.cestaDb = cestaDb;
    this.bezIndexuOd = bezIndexuOd;
    this.pametVlakna = pametVlakna;
    this.viceVlakenOd = viceVlakenOd;
    // Accounts with a download on several threads running: one at a time, so folders synced side by side
    // do not take the server's connections twice over.
    this.viceVlakenUctu = new Set();
    this.spojeni = spojeni;
    this.sklad = sklad;
    this.bezi = new Map(); // "ucet\0slozka" → { hotovo, prvniStrana } of the running sync
    this.doruceni = new Map(); // "ucet\0slozka" → { znovu } while new mail of a watched folder is fetched
    this.posluchaci = [];
    this.q = {
      stav: db.prepare('SELECT uidvalidity, modseq, synchronizovano FROM slozky WHERE ucet = ? AND cesta = ?'),
      uloz: db.prepare(`INSERT INTO slozky (ucet, cesta, zaznam, poradi, uidvalidity, modseq, synchronizovano)
        VALUES (?, ?, ?, 1000000, ?, ?, ?)
        ON CONFLICT(ucet, cesta) DO UPDATE SET uidvalidity = excluded.uidvalidity, modseq = excluded.modseq, synchronizovano = excluded.synchronizovano`),
      // A folder read afresh (new or changed UIDVALIDITY) counts as never synced until it is whole.
      zacni: db.prepare(`INSERT INTO slozky (ucet, cesta, zaznam, poradi, uidvalidity, modseq, synchronizovano)
        VALUES (?, ?, ?, 1000000, ?, NULL, NULL)
        ON CONFLICT(ucet, cesta) DO UPDATE SET uidvalidity = excluded.uidvalidity, modseq = NULL, synchronizovano = NULL`),
    };
  }

  klic(ucetId, slozka) {
    return `${ucetId}\0${slozka}`;
  }

  probiha(ucetId, slozka) {
    return this.bezi.has(this.klic(ucetId, slozka));
  }

  byloSynchronizovano(ucetId, slozka) {
    const s = this.q.stav.get(ucetId, slozka);
    return Boolean(s && s.synchronizovano);
  }

  // One sync per folder at a time; callers asking meanwhile share it. Answers what is new.
  synchronizuj(ucetId, slozka) {
    return this.spust(ucetId, slozka).hotovo;
  }

  // Resolves once the folder can answer its first page: at once for a folder synced before, after the
  // newest batch for a first sync (the rest streams in), or when the sync ends. Rejects when the sync
  // fails before that.
  prvniStrana(ucetId, slozka) {
    return this.spust(ucetId, slozka).prvniStrana;
  }

  spust(ucetId, slozka) {
    const k = this.klic(ucetId, slozka);
    let beh = this.bezi.get(k);
    if (!beh) {
      // A first sync cut off before (the engine stopped, the connection broke) stored the newest
      // messages first: the first page answers from them at once.
      const zUlozenych = !this.byloSynchronizovano(ucetId, slozka) && this.sklad.pocet(ucetId, slozka) > 0;
      /** @type {(value?: unknown) => void} */
      let strana;
      beh = { prvniStrana: new Promise((hotovo) => { strana = hotovo; }) };
      beh.stranaHotova = () => strana();
      beh.zUlozenych = zUlozenych;
      beh.hotovo = this.proved(ucetId, slozka, beh)
        .then((nove) => this.oznam(ucetId, slozka, nove))
        .finally(() => this.bezi.delete(k));
      // Whoever waits only for the first page learns of a failure too; nobody else has to listen.
      beh.prvniStrana = Promise.race([beh.prvniStrana, beh.hotovo.then(() => {})]);
      beh.prvniStrana.catch(() => {});
      if (zUlozenych) {
        // The page no longer waits for this sync, so its failure is logged.
        strana();
        beh.hotovo.catch((err) => protokol.chyba(`synchronizace složky účtu ${ucetId} selhala`, err));
      }
      this.bezi.set(k, beh);
    }
    return beh;
  }

  // fn(ucetId, slozka, nove) runs once for every sync or delivery that stored messages or found none,
  // before the sync's callers get their answer. Every message new to the store is in exactly one `nove`.
  poSynchronizaci(fn) {
    this.posluchaci.push(fn);
  }

  async oznam(ucetId, slozka, nove) {
    for (const fn of this.posluchaci) {
      try {
        await fn(ucetId, slozka, nove);
      } catch (err) {
        protokol.chyba(`zpracování nové pošty účtu ${ucetId} selhalo`, err);
      }
    }
    return nove;
  }

  // Stores fetched headers in short transactions. Only rows new to the store count as new mail;
  // of a first sync (nothing there is news) only the UIDs are kept.
  async vlozHlavicky(ucetId, slozka, hlavicky, nove) {
    for (let i = 0; i < hlavicky.length;) {
      // Chunks can come one after another as microtasks (from the download thread): every
      // transaction waits for a turn of the event loop, so requests are answered in between.
      await dalsiKolo();
      // A transaction ends after RADKU_NA_TRANSAKCI rows or TRANSAKCE_MS, whichever comes first: some
      // rows cost many times their share, and a request waits for the whole transaction.
      const od = process.hrtime.bigint();
      const konec = od + BigInt(TRANSAKCE_MS * 1e6);
      const vlozene = vTransakci(this.db, () => {
        const v = [];
        const mez = Math.min(hlavicky.length, i + RADKU_NA_TRANSAKCI);
        while (i < mez) {
          const h = hlavicky[i++];
          if (this.sklad.vloz(ucetId, slozka, h)) v.push(h);
          if (process.hrtime.bigint() >= konec) break;
        }
        return v;
      });
      this.zapocti(nove, vlozene);
    }
  }

  zapocti(nove, vlozene) {
    nove.pocet += vlozene.length;
    for (const h of vlozene) {
      nove.vsechny.push(nove.prvni ? { uid: h.uid } : {
        uid: h.uid, messageId: h.messageId, odAdresa: h.odAdresa, od: h.od, predmet: h.predmet, precteno: h.precteno, velikost: h.velikost,
      });
    }
  }

  // Headers of the given UIDs, batch by batch; `hotovaDavka` runs after each batch is stored. A long
  // list goes to a worker thread, when the connection manager can give one; the newest batch of a first
  // sync is fetched here for the first page meanwhile, while the thread starts and takes the rest.
  // celeVeVlakne: no page waits for a first batch (it answers from what is stored), so the main thread
  // parses none of it.
  // predstart: the threads `predstartVlakna` started for this download, if any.
  async stahni(ucetId, slozka, uidvalidity, uidy, nove, hotovaDavka = () => {}, { celeVeVlakne = false, predstart = null } = {}) {
    const zde = nove.prvni && !celeVeVlakne ? PRVNI_DAVKA : 0;
    if (!this.spojeni.volbyProVlakno || uidy.length - zde <= VLAKNEM_OD) {
      zrusVlakno(predstart);
      return this.stahniZde(ucetId, slozka, uidvalidity, uidy, nove, hotovaDavka);
    }
    // A first sync far larger than the store goes in without the list orders' indexes, and its headers
    // are indexed for search after it.
    const veSkladu = this.db.prepare('SELECT COALESCE(SUM(zprav), 0) AS n FROM pocty_slozek').get().n;
    const bezIndexu = Boolean(this.cestaDb) && nove.prvni && uidy.length - zde >= this.bezIndexuOd && uidy.length > 2 * veSkladu;
    if (bezIndexu) {
      odeberIndexyPoradi(this.db);
      odlozHledani(this.db, ucetId, slozka);
    }
    // The thread takes the checkpoints meanwhile, so no commit here waits for one.
    const checkpointyZpet = this.cestaDb ? bezCheckpointu(this.db) : () => {};
    const vlakno = (async () => {
      try {
        // Only the batch fetched here makes the first page ready: the thread starts with the oldest.
        await this.stahniVlaknem(ucetId, slozka, uidvalidity, uidy.slice(zde), nove, zde ? () => {} : hotovaDavka, bezIndexu, predstart);
      } finally {
        checkpointyZpet();
        // A thread that died before it rebuilt the order indexes left them missing.
        try {
          if (this.cestaDb) doplnIndexyPoradi(this.db);
        } catch (err) {
          protokol.chyba('indexy řazení seznamu se nepodařilo obnovit', err);
        }
      }
    })();
    const vysledky = await Promise.allSettled([this.stahniZde(ucetId, slozka, uidvalidity, uidy.slice(0, zde), nove, hotovaDavka), vlakno]);
    if (bezIndexu) {
      // Whatever was stored, failed or not, is indexed now; later rows by the trigger.
      try {
        uvolniHledani(this.db, ucetId, slozka);
        if (this.doplneniHledani) this.doplneniHledani.spust();
      } catch (err) {
        protokol.chyba('hlavičky synchronizace se nepodařilo předat indexu hledání', err);
      }
    }
    for (const v of vysledky) if (v.status === 'rejected') throw v.reason;
  }

  // Headers downloaded on the account's shared connection, the folder lock taken per batch.
  async stahniZde(ucetId, slozka, uidvalidity, uidy, nove, hotovaDavka) {
    for (let i = 0; i < uidy.length;) {
      const velikost = i === 0 && nove.prvni ? PRVNI_DAVKA : VELIKOST_DAVKY;
      const uidyDavky = uidy.slice(i, i + velikost);
      i += velikost;
      await this.spojeni.veSlozce(ucetId, slozka, async (k, mailbox) => {
        if (String(mailbox.uidValidity) !== uidvalidity) throw new Error('UIDVALIDITY se během synchronizace změnila');
        let cekajici = [];
        for await (const m of k.fetch(uidyDavky, DOTAZ_HLAVICEK, { uid: true })) {
          if (!m.uid) continue;
          cekajici.push(hlavickaZeZpravy(m));
          if (cekajici.length >= RADKU_NA_TRANSAKCI) {
            const davka = cekajici;
            cekajici = [];
            await this.vlozHlavicky(ucetId, slozka, davka, nove);
          }
        }
        await this.vlozHlavicky(ucetId, slozka, cekajici, nove);
      });
      hotovaDavka();
    }
  }

  // The download on threads with connections of their own, the rows stored here; a large one on several
  // at once. A thread that fails while another one finishes (say a server that allows fewer connections)
  // leaves what it did not store to one more thread afterwards; a thread whose bounded memory ran out is
  // followed by one without the bound. Anything stored and not yet announced is announced from the store.
  async stahniVlaknem(ucetId, slozka, uidvalidity, uidy, nove, hotovaDavka, bezIndexu = false, predstart = null) {
    const odOhlasenych = nove.vsechny.length;
    const vysledky = await this.stahniVlakny(ucetId, slozka, uidvalidity, uidy, nove, hotovaDavka, bezIndexu, predstart);
    const chyby = vysledky.filter((v) => v.status === 'rejected').map((v) => v.reason);
    if (!chyby.length) return;
    const bezPameti = chyby.find((err) => err && err.code === 'ERR_WORKER_OUT_OF_MEMORY');
    const pamet = bezPameti ? null : this.pametVlakna;
    if (chyby.length === vysledky.length && !(bezPameti && this.pametVlakna !== null)) throw chyby[0];
    if (bezPameti) protokol.info(`stahování hlaviček účtu ${ucetId} potřebovalo víc paměti, pokračuje bez omezení`);
    else protokol.info(`jedno z vláken stahování hlaviček účtu ${ucetId} selhalo (${chyby[0] && chyby[0].message}), zbytek stáhne další`);
    const ulozene = new Set(this.sklad.uidy(ucetId, slozka));
    const ohlasene = new Set(nove.vsechny.slice(odOhlasenych).map((h) => h.uid));
    this.zapocti(nove, uidy.filter((u) => ulozene.has(u) && !ohlasene.has(u)).map((u) => hlavickaZRadku(this.sklad.jedna(ucetId, slozka, u))));
    const zbyva = uidy.filter((u) => !ulozene.has(u));
    if (!zbyva.length) return;
    const [znovu] = await this.stahniVlakny(ucetId, slozka, uidvalidity, zbyva, nove, hotovaDavka, bezIndexu, null, { vlaken: 1, pamet });
    if (znovu.status === 'rejected') throw znovu.reason;
  }

  // How many threads download these UIDs, and each one's old generation in MB (null: V8's own);
  // `uvolni` once the download has ended.
  vlaknaProStazeni(ucetId, uidu) {
    const vice = uidu >= this.viceVlakenOd && !this.viceVlakenUctu.has(ucetId);
    let uvolni = () => {};
    if (vice) {
      this.viceVlakenUctu.add(ucetId);
      let drzi = true;
      uvolni = () => {
        if (drzi) this.viceVlakenUctu.delete(ucetId);
        drzi = false;
      };
    }
    const vlaken = vice ? VLAKEN_STAHOVANI : 1;
    if (this.pametVlakna !== undefined) return { vlaken, pamet: this.pametVlakna, uvolni };
    return { vlaken, pamet: vlaken > 1 ? PAMET_VLAKNA_Z_VICE : PAMET_STAHOVANI, uvolni };
  }

  // Download threads for the folder, connecting ahead.
  predstartVlakna(ucetId, slozka, uidvalidity, uidu) {
    return this.pripravStazeni(ucetId, this.vlaknaProStazeni(ucetId, uidu), { slozka, uidvalidity });
  }

  // Resolves to `stahovani` (vlaknaProStazeni's answer) with the threads' connection options, and with
  // `predem` ({ slozka, uidvalidity }) the threads themselves, started now.
  pripravStazeni(ucetId, stahovani, predem = null) {
    const p = this.spojeni.volbyProVlakno(ucetId).then((volby) => ({
      ...stahovani,
      volby,
      pripravena: predem ? Array.from({ length: stahovani.vlaken }, () => pripravVlakno({ volby, ...predem, cestaDb: this.cestaDb, pamet: stahovani.pamet })) : [],
    }));
    p.catch(stahovani.uvolni);
    return p;
  }

  // Each thread's outcome (Promise.allSettled). Only the first builds the order indexes, once the others
  // have stored all theirs; with one of them failed, whoever downloads the rest builds them. `pevne`:
  // { vlaken, pamet } as given, not as vlaknaProStazeni would choose.
  /** @returns {Promise<PromiseSettledResult<unknown>[]>} */
  async stahniVlakny(ucetId, slozka, uidvalidity, uidy, nove, hotovaDavka, bezIndexu, predstart = null, pevne = null) {
    let start;
    try {
      start = await (predstart || this.pripravStazeni(ucetId, pevne ? { uvolni: () => {}, ...pevne } : this.vlaknaProStazeni(ucetId, uidy.length)));
    } catch (err) {
      return [{ status: 'rejected', reason: err }];
    }
    const { volby, pripravena, pamet, vlaken } = start;
    const velikostDavky = vlaken > 1 ? VELIKOST_DAVKY_VICE_VLAKEN : VELIKOST_DAVKY_VLAKNA;
    const casti = rozdelMeziVlakna(uidy, vlaken, velikostDavky);
    for (const p of pripravena.slice(casti.length)) p.zrus();
    const stahniCast = (cast, i, indexy) => stahniVeVlakne({
      pripraveno: pripravena[i] || null,
      volby,
      slozka,
      uidvalidity,
      uidy: cast,
      velikostDavky,
      cestaDb: this.cestaDb,
      indexy,
      pamet,
      ulozRadky: (radky) => this.vlozHlavicky(ucetId, slozka, radky, nove),
      hotovaDavka,
    });
    const ostatni = casti.slice(1).map((cast, i) => stahniCast(cast, i + 1, false));
    const ostatniUlozili = Promise.allSettled(ostatni).then((v) => v.every((x) => x.status === 'fulfilled'));
    const prvni = stahniCast(casti[0], 0, bezIndexu && ostatniUlozili);
    const vysledky = await Promise.allSettled([prvni, ...ostatni]);
    start.uvolni();
    return vysledky;
  }

  // The folder lock is taken per step, so a long first sync does not hold up the account's other requests.
  async proved(ucetId, slozka, beh = { stranaHotova() {} }) {
    const ulozeno = this.q.stav.get(ucetId, slozka) || {};
    let prvni = !ulozeno.synchronizovano;
    // A large first sync's download thread, started while the UIDs are asked for here.
    let predstart = null;
    const uvod = await this.spojeni.veSlozce(ucetId, slozka, async (k, mailbox) => {
      const uidvalidity = String(mailbox.uidValidity);
      if (ulozeno.uidvalidity != null && String(ulozeno.uidvalidity) !== uidvalidity) {
        // UIDs mean other messages now: start the folder afresh.
        this.sklad.smazSlozku(ucetId, slozka);
        ulozeno.modseq = null;
        prvni = true;
      }
      if (prvni) this.q.zacni.run(ucetId, slozka, JSON.stringify({ path: slozka, name: slozka }), uidvalidity);
      const { maxUid } = this.sklad.stav(ucetId, slozka);
      // Flags of what we have: only the changes when the server keeps mod-sequences.
      if (mailbox.exists > 0 && maxUid > 0) await this.obnovPriznaky(k, ucetId, slozka, maxUid, ulozeno.modseq);
      if (prvni) {
        // A first sync (perhaps one cut off before) takes whatever the store lacks: the newest batch
        // first for the first page, then the rest oldest first, so nearly every reply finds the
        // message it answers already stored (a reply stored before it is moved into its thread then,
        // which stays cheap only while such replies are few).
        if (!mailbox.exists) return { uidvalidity, noveUidy: [] };
        const zbyva = mailbox.exists - this.sklad.pocet(ucetId, slozka) - PRVNI_DAVKA;
        if (this.spojeni.volbyProVlakno && zbyva > VLAKNEM_OD) predstart = this.predstartVlakna(ucetId, slozka, uidvalidity, zbyva);
        const ma = new Set(this.sklad.uidy(ucetId, slozka));
        const chybi = (await vsechnyUidy(k)).filter((u) => !ma.has(u)).sort((x, y) => x - y);
        const nejnovejsi = chybi.splice(Math.max(0, chybi.length - PRVNI_DAVKA)).reverse();
        return { uidvalidity, noveUidy: [...nejnovejsi, ...chybi] };
      }
      // The UIDs that are new, oldest first, so a sync cut off half-way leaves no gap below the highest UID.
      const noveUidy = mailbox.exists > 0 ? (await k.search({ uid: `${maxUid + 1}:*` }, { uid: true })).filter((u) => u > maxUid) : [];
      return { uidvalidity, noveUidy: noveUidy.sort((x, y) => x - y) };
    }, { znovuVybrat: true }).catch((err) => {
      zrusVlakno(predstart);
      throw err;
    });
    // `vsechny`: what rules and notices need of every new message; `prvni`: the folder's first sync.
    const nove = { pocet: 0, vsechny: [], prvni };
    if (!prvni) beh.stranaHotova();
    await this.stahni(ucetId, slozka, uvod.uidvalidity, uvod.noveUidy, nove, () => beh.stranaHotova(), { celeVeVlakne: Boolean(beh.zUlozenych), predstart });
    await this.spojeni.veSlozce(ucetId, slozka, async (k, mailbox) => {
      // Removed messages: only when the counts disagree is the full UID list worth asking for.
      const { pocet } = this.sklad.stav(ucetId, slozka);
      if (pocet !== mailbox.exists) {
        const naServeru = mailbox.exists > 0 ? new Set(await vsechnyUidy(k)) : new Set();
        vTransakci(this.db, () => {
          for (const uid of this.sklad.uidy(ucetId, slozka)) if (!naServeru.has(uid)) this.sklad.smaz(ucetId, slozka, uid);
        });
      }
      const modseq = mailbox.highestModseq != null ? String(mailbox.highestModseq) : null;
      this.q.uloz.run(ucetId, slozka, JSON.stringify({ path: slozka, name: slozka }), uvod.uidvalidity, modseq, Date.now());
    });
    return nove;
  }

  // New mail a watcher saw on its own connection (the folder selected there): only the UIDs above what
  // the store holds, without selecting the folder again. A folder not yet whole, or with another
  // UIDVALIDITY, gets a full sync instead. Deliveries of one folder run one at a time; EXISTS that comes
  // meanwhile runs one more round.
  async dorucene(ucetId, slozka, k) {
    const klic = this.klic(ucetId, slozka);
    const bezici = this.doruceni.get(klic);
    if (bezici) { bezici.znovu = true; return; }
    const stav = { znovu: false };
    this.doruceni.set(klic, stav);
    try {
      do {
        stav.znovu = false;
        const ulozeno = this.q.stav.get(ucetId, slozka);
        if (!ulozeno || !ulozeno.synchronizovano || !k.mailbox || String(ulozeno.uidvalidity) !== String(k.mailbox.uidValidity)) {
          await this.naPozadi(ucetId, slozka);
          continue;
        }
        const { maxUid } = this.sklad.stav(ucetId, slozka);
        const hlavicky = [];
        for await (const m of k.fetch(`${maxUid + 1}:*`, DOTAZ_HLAVICEK, { uid: true })) if (m.uid > maxUid) hlavicky.push(hlavickaZeZpravy(m));
        const nove = { pocet: 0, vsechny: [], prvni: false };
        await this.vlozHlavicky(ucetId, slozka, hlavicky, nove);
        if (nove.pocet) await this.oznam(ucetId, slozka, nove);
      } while (stav.znovu && k.usable);
    } catch (err) {
      protokol.chyba(`nová pošta účtu ${ucetId} se nenačetla`, err);
    } finally {
      this.doruceni.delete(klic);
    }
  }

  // When the folder was last synced (ms), or null.
  posledni(ucetId, slozka) {
    const s = this.q.stav.get(ucetId, slozka);
    return s && s.synchronizovano ? s.synchronizovano : null;
  }

  async obnovPriznaky(k, ucetId, slozka, maxUid, modseq) {
    const volby = { uid: true };
    if (modseq && k.enabled && k.enabled.has('CONDSTORE')) volby.changedSince = BigInt(modseq);
    else if (modseq && k.capabilities && k.capabilities.has('CONDSTORE')) volby.changedSince = BigInt(modseq);
    // Stored in short transactions as they come; a flag sync cut off half-way is repeated next time.
    // Answers already received come one after another as microtasks: each transaction waits for a
    // turn of the event loop, so requests are answered in between.
    let zmeny = [];
    const uloz = async () => {
      const davka = zmeny;
      zmeny = [];
      await dalsiKolo();
      vTransakci(this.db, () => { for (const m of davka) this.sklad.nastavPriznaky(ucetId, slozka, m.uid, m.flags); });
    };
    for await (const m of k.fetch(`1:${maxUid}`, { uid: true, flags: true }, volby)) {
      if (m.uid && m.flags) zmeny.push(m);
      if (zmeny.length >= RADKU_NA_TRANSAKCI) await uloz();
    }
    await uloz();
  }

  // Background syncs log and carry on.
  naPozadi(ucetId, slozka) {
    return this.synchronizuj(ucetId, slozka).catch((err) => {
      protokol.chyba(`synchronizace složky účtu ${ucetId} selhala`, err);
      return { pocet: 0, vsechny: [], prvni: false };
    });
  }
}

module.exports = { Synchronizace, hlavickaZeZpravy, adresaText, rozbalUidy, DOTAZ_HLAVICEK };
