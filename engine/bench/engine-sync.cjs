'use strict';
// bench/engine-sync: the engine at a large INBOX of a local Dovecot over TLS, each figure against a floor
// measured in the same run:
// - first sync until the whole folder is stored (and until every header is searchable), and its peak
//   memory, against a bare imapflow fetch of the same headers in its own process;
// - the first page of the never-synced folder, and other requests while the sync runs (absolute);
// - every list order at three offsets against the same query on the engine's store;
// - a message appended from outside until the engine has stored it (its new-mail event) against a
//   bare IDLE client that sees EXISTS and fetches the envelope.
// The mailbox comes from test/generator_posty.cjs (seeded). Run: sh bench/spust.sh [messages]
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { DatabaseSync } = require('node:sqlite');
const { ImapFlow } = require('imapflow');
const { spustDovecot } = require('../test/dovecot.cjs');
const { spustMotor } = require('../test/pomocnik.cjs');
const { naplnMaildir, vyrobPostu } = require('../test/generator_posty.cjs');

const POCET = Number(process.argv[2] || 100000);
const UZIVATEL = { jmeno: 'bench', heslo: 'heslo-bench-1' };
const SLOZKA = 'INBOX';
const NOVYCH = 7;

const ms = (od) => Number(process.hrtime.bigint() - od) / 1e6;
const cekej = (t) => new Promise((h) => setTimeout(h, t));

function median(hodnoty) {
  const s = [...hodnoty].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

function hwmKb(pid) {
  return Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
}

function holyFetch(d, rozsah) {
  const vystup = execFileSync(process.execPath, ['--disable-warning=ExperimentalWarning', path.join(__dirname, 'holy_fetch.cjs'), String(d.portTls), UZIVATEL.jmeno, UZIVATEL.heslo, SLOZKA, rozsah],
    { encoding: 'utf8', maxBuffer: 1 << 20, env: { ...process.env, NODE_EXTRA_CA_CERTS: d.certifikat } });
  return JSON.parse(vystup.trim().split('\n').pop());
}

// Reads server-sent events of the engine and hands them to whoever waits for one.
function proudUdalosti(m, ucet) {
  const ovladac = new AbortController();
  const cekajici = [];
  const udalosti = [];
  (async () => {
    const odpoved = await fetch(`${m.zaklad}/api/events?account=${ucet}&klic=${m.klic}`, { signal: ovladac.signal });
    const cteni = odpoved.body.getReader();
    const dekoder = new TextDecoder();
    let buf = '';
    for (;;) {
      const { value, done } = await cteni.read();
      if (done) return;
      buf += dekoder.decode(value, { stream: true });
      let i;
      while ((i = buf.indexOf('\n\n')) >= 0) {
        const blok = buf.slice(0, i);
        buf = buf.slice(i + 2);
        const u = { event: /^event: (.*)$/m.exec(blok)?.[1], data: /^data: (.*)$/m.exec(blok)?.[1], cas: process.hrtime.bigint() };
        if (!u.event) continue;
        udalosti.push(u);
        for (const c of cekajici.splice(0)) if (!c(u)) cekajici.push(c);
      }
    }
  })().catch(() => {});
  return {
    udalosti,
    dalsi: (nazev) => new Promise((hotovo) => cekajici.push((u) => (u.event === nazev ? (hotovo(u), true) : false))),
    zavri: () => ovladac.abort(),
  };
}

async function hlavni() {
  const d = await spustDovecot({ uzivatele: [{ ...UZIVATEL }] });
  let m;
  const radky = [];
  const radek = (nazev, motor, floor, jednotka = 'ms') => radky.push([nazev, motor, floor, jednotka]);
  try {
    process.stdout.write(`seeding ${POCET} messages…\n`);
    const souhrn = naplnMaildir(d, UZIVATEL.jmeno, SLOZKA, POCET, { precteno: false });
    process.stdout.write(`${souhrn.pocet} messages, ${souhrn.odpovedi} replies, ${(souhrn.bajtu / 1048576).toFixed(0)} MiB\n`);
    // Warm Dovecot's index and cache so neither side pays for building them.
    holyFetch(d, 'all');
    const floorSync = [];
    for (let i = 0; i < 3; i++) floorSync.push(holyFetch(d, 'all'));
    if (floorSync[0].pocet !== POCET) throw new Error(`server has ${floorSync[0].pocet} messages, expected ${POCET}`);

    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    // Body indexing starts after the sync; kept small here so it does not blur the sync's figures.
    await m.api('/api/settings', { metoda: 'PUT', telo: { indexCap: 100 } });
    const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: UZIVATEL.jmeno, pass: UZIVATEL.heslo, host: '127.0.0.1', port: d.portTls } });
    const q = (o) => new URLSearchParams({ account: id, folder: SLOZKA, limit: 50, ...o }).toString();

    // First sync: the first page, then other requests while the rest streams in, until all is stored
    // and every list order has its index again (a large first sync builds them after its rows).
    const pohled = new DatabaseSync(path.join(m.data, 'mail.db'), { readOnly: true });
    const indexuPoradi = pohled.prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'index' AND name GLOB 'zpravy_*upne'");
    // Headers of a large first sync are indexed for search after it, in the background.
    const hledatelne = pohled.prepare('SELECT COUNT(*) AS n FROM hledani_mista WHERE ucet = ? AND slozka = ?');
    let hledatelneMs = null;
    const start = process.hrtime.bigint();
    const prvni = await m.api(`/api/messages?${q({ offset: 0 })}`);
    const prvniStranaMs = ms(start);
    if (prvni.messages.length !== 50) throw new Error(`first page has ${prvni.messages.length} rows`);
    const behem = [];
    let syncMs = null;
    for (;;) {
      for (const cesta of ['/api/health', '/api/accounts', `/api/messages?${q({ offset: 0 })}`, `/api/index-status?${q({})}`]) {
        const t = process.hrtime.bigint();
        const o = await m.api(cesta);
        behem.push(ms(t));
        if (process.env.BENCH_PODROBNE && behem[behem.length - 1] > 100) process.stdout.write(`slow during sync: ${cesta.split('?')[0]} ${behem[behem.length - 1].toFixed(0)} ms at ${ms(start).toFixed(0)} ms\n`);
        if (cesta.startsWith('/api/index-status') && o.indexed === POCET && syncMs == null && indexuPoradi.get().n === 6) syncMs = ms(start);
        if (syncMs != null && hledatelneMs == null && hledatelne.get(id, SLOZKA).n === POCET) hledatelneMs = ms(start);
      }
      if (hledatelneMs != null) break;
      await cekej(20);
    }
    pohled.close();
    const pametMotoru = hwmKb(m.dite.pid);
    const floorMs = median(floorSync.map((f) => f.ms));
    const floorKb = median(floorSync.map((f) => f.hwmKb));
    radek('first sync until all stored', syncMs, floorMs);
    radek('first sync peak RSS', pametMotoru / 1024, floorKb / 1024, 'MiB');
    radek('first sync until every header is searchable', hledatelneMs, floorMs);
    radek('first page of a never-synced folder', prvniStranaMs, null);
    radek(`other requests during the sync and its indexing (${behem.length}), median`, median(behem), null);
    radek('other requests during the sync and its indexing, worst', Math.max(...behem), null);

    // Wait for the background work after the sync (thread fix-ups, the small body index) to settle.
    for (let i = 0; i < 600; i++) {
      const s = await m.api(`/api/index-status?${q({})}`);
      if (!s.syncing) break;
      await cekej(100);
    }

    // List pages: every order at three offsets, against the same query on the store itself.
    const db = new DatabaseSync(path.join(m.data, 'mail.db'), { readOnly: true });
    const PORADI = {
      date: { desc: 'datum DESC, uid DESC', asc: 'datum ASC, uid ASC' },
      from: { desc: 'od COLLATE NOCASE DESC, datum DESC, uid DESC', asc: 'od COLLATE NOCASE ASC, datum DESC, uid DESC' },
      subject: { desc: 'predmet COLLATE NOCASE DESC, datum DESC, uid DESC', asc: 'predmet COLLATE NOCASE ASC, datum DESC, uid DESC' },
      seen: { desc: 'precteno DESC, datum DESC, uid DESC', asc: 'precteno ASC, datum DESC, uid DESC' },
    };
    let nejhorsiStranka = 0;
    for (const [sort, smery] of Object.entries(PORADI)) {
      for (const [dir, poradi] of Object.entries(smery)) {
        // The page walked in the order's index by its keys alone, then its 50 rows read.
        const holy = db.prepare(`SELECT z.* FROM (SELECT uid FROM zpravy WHERE ucet = ?1 AND slozka = ?2 ORDER BY ${poradi} LIMIT 50 OFFSET ?3) k
          JOIN zpravy z ON z.ucet = ?1 AND z.slozka = ?2 AND z.uid = k.uid`);
        for (const offset of [0, Math.floor(POCET / 2), POCET - 50]) {
          const casy = [];
          const floor = [];
          for (let i = 0; i < 7; i++) {
            let t = process.hrtime.bigint();
            const o = await m.api(`/api/messages?${q({ offset, sort, dir })}`);
            casy.push(ms(t));
            if (o.messages.length !== 50) throw new Error(`${sort} ${dir} offset ${offset}: ${o.messages.length} rows`);
            t = process.hrtime.bigint();
            holy.all(id, SLOZKA, offset);
            floor.push(ms(t));
          }
          nejhorsiStranka = Math.max(nejhorsiStranka, median(casy));
          radek(`list ${sort} ${dir} offset ${offset}`, median(casy), median(floor));
        }
      }
    }
    db.close();
    radek('list pages, slowest median', nejhorsiStranka, null);

    // New mail: a bare IDLE client against the engine's watcher, one append at a time.
    await m.api(`/api/watch?${q({})}`, { metoda: 'POST', telo: { folder: SLOZKA } });
    await cekej(1500);
    const proud = proudUdalosti(m, id);
    const dorucovatel = await d.pripoj(UZIVATEL.jmeno);
    const holyIdle = new ImapFlow({ host: '127.0.0.1', port: d.portTls, secure: true, tls: { ca: fs.readFileSync(d.certifikat) }, auth: { user: UZIVATEL.jmeno, pass: UZIVATEL.heslo }, logger: false });
    await holyIdle.connect();
    await holyIdle.mailboxOpen(SLOZKA);
    const zpravy = vyrobPostu(NOVYCH * 2, { seminko: 99, zacatek: Date.now(), domena: 'nova.example' });
    const motorNova = [];
    const holyNova = [];
    for (let i = 0; i < NOVYCH; i++) {
      // Floor: EXISTS seen in IDLE, then the new message's envelope fetched. IDLE reports what changed
      // while it was off as soon as it starts; only an EXISTS beyond that count is this message's.
      const idle = holyIdle.idle();
      const motorVidel = proud.dalsi('new-mail');
      await cekej(300);
      const pred = holyIdle.mailbox.exists;
      const videno = new Promise((hotovo) => {
        const priExists = (u) => { if (u.count > pred) { holyIdle.off('exists', priExists); hotovo(); } };
        holyIdle.on('exists', priExists);
      });
      let t = process.hrtime.bigint();
      await dorucovatel.append(SLOZKA, zpravy.next().value.zdroj);
      await videno;
      for await (const z of holyIdle.fetch('*', { uid: true, flags: true, envelope: true })) if (!z.envelope) throw new Error('no envelope');
      holyNova.push(ms(t));
      await idle;
      await motorVidel;
      await cekej(500);
      // The engine: until its new-mail event, sent once the message is stored.
      const ulozeno = proud.dalsi('new-mail');
      t = process.hrtime.bigint();
      await dorucovatel.append(SLOZKA, zpravy.next().value.zdroj);
      await ulozeno;
      motorNova.push(ms(t));
      await cekej(500);
    }
    await holyIdle.logout();
    await dorucovatel.logout();
    await cekej(1000);
    proud.zavri();
    radek('new message until stored', median(motorNova), median(holyNova));
    const oznameni = proud.udalosti.filter((u) => u.event === 'mail-notice').length;
    const soucet = proud.udalosti.filter((u) => u.event === 'new-mail').reduce((s, u) => s + JSON.parse(u.data).pocet, 0);
    process.stdout.write(`\nnew messages appended ${NOVYCH * 2}: mail-notice events ${oznameni}, new-mail counts add up to ${soucet}\n`);

    // A start while a big folder syncs: a second account of the same mailbox begins its first sync, the
    // engine stops half-way and starts again on its data. Its first request is the list the page asks
    // for first; then other requests while the sync carries on.
    const { id: id2 } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: UZIVATEL.jmeno, pass: UZIVATEL.heslo, host: '127.0.0.1', port: d.portTls } });
    const q2 = (o) => new URLSearchParams({ account: id2, folder: SLOZKA, limit: 50, ...o }).toString();
    await m.api(`/api/messages?${q2({ offset: 0 })}`);
    for (let i = 0; i < 300; i++) {
      if ((await m.api(`/api/index-status?${q2({})}`)).indexed >= POCET / 4) break;
      await cekej(100);
    }
    await m.zastav();
    m = await spustMotor({ data: m.data, env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    let t = process.hrtime.bigint();
    const poStartu = await m.api(`/api/messages?${q2({ offset: 0 })}`);
    const prvniPoStartu = ms(t);
    if (poStartu.messages.length !== 50) throw new Error(`first page after a start has ${poStartu.messages.length} rows`);
    const behemPoStartu = [];
    const konecMereni = Date.now() + 5000;
    while (Date.now() < konecMereni) {
      for (const cesta of ['/api/health', '/api/accounts', `/api/messages?${q2({ offset: 0 })}`, `/api/index-status?${q2({})}`]) {
        t = process.hrtime.bigint();
        await m.api(cesta);
        behemPoStartu.push(ms(t));
      }
      await cekej(20);
    }
    const stavPoStartu = await m.api(`/api/index-status?${q2({})}`);
    if (!stavPoStartu.syncing) process.stdout.write('note: the sync after the start ended within the measurement\n');
    radek('first request after a start during a big sync', prvniPoStartu, null);
    radek(`other requests after that start (${behemPoStartu.length}), median`, median(behemPoStartu), null);
    radek('other requests after that start, worst', Math.max(...behemPoStartu), null);

    process.stdout.write(`\nengine-sync, ${POCET} messages (ratio = engine ÷ floor measured in this run; medians)\n`);
    for (const [nazev, motor, floor, jednotka] of radky) {
      const f = floor == null ? ''.padStart(20) : `floor ${floor.toFixed(1).padStart(9)} ${jednotka.padEnd(3)}`;
      const pomer = floor == null ? '' : `ratio ${(motor / floor).toFixed(2)}`;
      process.stdout.write(`${nazev.padEnd(44)} engine ${motor.toFixed(1).padStart(9)} ${jednotka.padEnd(3)}  ${f}  ${pomer}\n`);
    }
  } finally {
    if (m) await m.zastav();
    await d.zastav();
  }
}

hlavni().catch((err) => { console.error(err); process.exit(1); });
