'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { spustMotor, cekejNaUdalost, docasnaSlozka, PUVOD, SERVER } = require('./pomocnik.cjs');

describe('engine skeleton', () => {
  let m;
  before(async () => { m = await spustMotor(); });
  after(async () => { await m.zastav(); });

  test('key table: header, query, wrong, missing, other origin', async () => {
    const spatny = 'a'.repeat(64);
    const pripady = [
      { jmeno: 'header', cesta: '/api/health', h: { Authorization: `Bearer ${m.klic}` }, status: 200, cors: false },
      { jmeno: 'header, our origin', cesta: '/api/health', h: { Authorization: `Bearer ${m.klic}`, Origin: PUVOD }, status: 200, cors: true },
      { jmeno: 'query', cesta: `/api/health?klic=${m.klic}`, h: {}, status: 200, cors: false },
      { jmeno: 'wrong header', cesta: '/api/health', h: { Authorization: `Bearer ${spatny}` }, status: 401, cors: false },
      { jmeno: 'wrong query', cesta: `/api/health?klic=${spatny}`, h: {}, status: 401, cors: false },
      { jmeno: 'prefix of the key', cesta: `/api/health?klic=${m.klic.slice(0, 63)}`, h: {}, status: 401, cors: false },
      { jmeno: 'other scheme', cesta: '/api/health', h: { Authorization: `Basic ${m.klic}` }, status: 401, cors: false },
      { jmeno: 'missing', cesta: '/api/health', h: {}, status: 401, cors: false },
      { jmeno: 'missing, our origin', cesta: '/api/health', h: { Origin: PUVOD }, status: 401, cors: true },
      { jmeno: 'other origin with key', cesta: '/api/health', h: { Authorization: `Bearer ${m.klic}`, Origin: 'http://evil.example' }, status: 200, cors: false },
      { jmeno: 'other origin without key', cesta: '/api/volby', h: { Origin: 'http://evil.example' }, status: 401, cors: false },
    ];
    for (const p of pripady) {
      const o = await m.zadost(p.cesta, { hlavicky: p.h, bezKlice: true });
      assert.equal(o.status, p.status, p.jmeno);
      assert.equal(o.hlavicky.get('access-control-allow-origin'), p.cors ? PUVOD : null, p.jmeno);
      assert.ok(o.json && typeof o.json === 'object', `${p.jmeno}: JSON body`);
      if (p.status === 401) assert.equal(o.json.kod, 'klic', p.jmeno);
    }
  });

  test('preflight is answered without the key for our origin only', async () => {
    const nase = await fetch(`${m.zaklad}/api/volby`, {
      method: 'OPTIONS',
      headers: { Origin: PUVOD, 'Access-Control-Request-Method': 'PUT', 'Access-Control-Request-Headers': 'authorization, content-type' },
    });
    assert.equal(nase.status, 204);
    assert.equal(nase.headers.get('access-control-allow-origin'), PUVOD);
    assert.match(nase.headers.get('access-control-allow-methods'), /PUT/);
    assert.match(nase.headers.get('access-control-allow-headers'), /Authorization/i);
    for (const puvod of ['http://evil.example', 'null', 'korvelin://app.localhost.evil.example']) {
      const cizi = await fetch(`${m.zaklad}/api/volby`, { method: 'OPTIONS', headers: { Origin: puvod, 'Access-Control-Request-Method': 'PUT' } });
      assert.equal(cizi.status, 403, puvod);
      assert.equal(cizi.headers.get('access-control-allow-origin'), null, puvod);
    }
  });

  test('event stream opens at once, with retry hint and CORS, for an unknown account', async () => {
    let hlavicky;
    const prvni = await cekejNaUdalost(`${m.zaklad}/api/events?account=neznamy&folder=INBOX&klic=${m.klic}`, (u) => /retry: \d+/.test(u.surove), {
      hlavicky: { Origin: PUVOD },
      priOtevreni: (o) => { hlavicky = o; },
      casMs: 3000,
    });
    assert.equal(hlavicky.status, 200);
    assert.match(hlavicky.headers.get('content-type'), /^text\/event-stream/);
    assert.equal(hlavicky.headers.get('access-control-allow-origin'), PUVOD);
    assert.ok(prvni, 'retry hint arrives');
    const bez = await m.zadost('/api/events', { bezKlice: true, hlavicky: { Origin: PUVOD } });
    assert.equal(bez.status, 401);
    assert.equal(bez.hlavicky.get('access-control-allow-origin'), PUVOD);
  });

  test('preferences mirror returns exactly the texts stored', async () => {
    const hodnoty = {
      'korvelin.layout': 'bottom',
      'korvelin.sort': '{"by":"date","dir":"asc"}',
      '{brand}.locale': 'cs',
      'korvelin.allowSenders': '["a@b.cz","ž@ř.cz"]',
      'korvelin.prazdna': '',
      'korvelin.mezery': '  1 ',
    };
    for (const [klic, hodnota] of Object.entries(hodnoty)) {
      await m.api('/api/volby', { metoda: 'PUT', telo: { klic, hodnota } });
    }
    assert.deepEqual(await m.api('/api/volby'), hodnoty);
    await m.api('/api/volby', { metoda: 'PUT', telo: { klic: '{brand}.locale', hodnota: null } });
    assert.equal('{brand}.locale' in (await m.api('/api/volby')), false);
    // The page's keepalive path sends JSON as text/plain.
    const o = await m.zadost('/api/volby', { metoda: 'PUT', hlavicky: { 'Content-Type': 'text/plain;charset=UTF-8' }, telo: { klic: 'korvelin.theme', hodnota: 'tmava' } });
    assert.equal(o.status, 200);
    assert.equal((await m.api('/api/volby'))['korvelin.theme'], 'tmava');
    for (const spatne of [{ klic: 'korvelin.x', hodnota: 3 }, { hodnota: 'x' }]) {
      const r = await m.zadost('/api/volby', { metoda: 'PUT', telo: spatne });
      assert.equal(r.status, 400);
      assert.ok(r.json.kod);
    }
  });

  test('settings: defaults, validated changes, bodyCap never above indexCap', async () => {
    const v = await m.api('/api/settings');
    assert.equal(v.prekladPohon, 'auto');
    assert.equal(typeof v.indexCap, 'number');
    const po = await m.api('/api/settings', { metoda: 'PUT', telo: { indexCap: 1000, bodyCap: 5000, suggestRules: false, neznamy: 1 } });
    assert.equal(po.indexCap, 1000);
    assert.equal(po.bodyCap, 1000);
    assert.equal(po.suggestRules, false);
    assert.equal('neznamy' in po, false);
    assert.deepEqual(await m.api('/api/settings'), po);
    const spatne = await m.zadost('/api/settings', { metoda: 'PUT', telo: { prekladPohon: 'jiny' } });
    assert.equal(spatne.status, 400);
  });

  test('settings: the translation engine takes bergamot and ollama; the old built-in word reads as bergamot', async () => {
    const pripady = [['bergamot', 'bergamot'], ['ollama', 'ollama'], ['vestaveny', 'bergamot'], ['auto', 'auto']];
    for (const [poslano, ulozeno] of pripady) {
      const po = await m.api('/api/settings', { metoda: 'PUT', telo: { prekladPohon: poslano } });
      assert.equal(po.prekladPohon, ulozeno, poslano);
      assert.equal((await m.api('/api/settings')).prekladPohon, ulozeno, poslano);
    }
  });

  test('malformed requests get JSON errors', async () => {
    const pripady = [
      { cesta: '/api/neexistuje', metoda: 'GET', status: 404 },
      { cesta: '/api/health', metoda: 'DELETE', status: 405 },
    ];
    for (const p of pripady) {
      const o = await m.zadost(p.cesta, { metoda: p.metoda });
      assert.equal(o.status, p.status);
      assert.ok(o.json.error && o.json.kod);
    }
    const r = await fetch(`${m.zaklad}/api/volby`, { method: 'PUT', headers: { Authorization: `Bearer ${m.klic}` }, body: '{nejson' });
    assert.equal(r.status, 400);
    assert.equal((await r.json()).kod, 'pozadavek.json');
  });

  test('listens on 127.0.0.1 only, and nothing secret reaches the output', async () => {
    await assert.rejects(fetch(`http://[::1]:${m.port}/api/health`));
    await m.zadost(`/api/health?klic=${m.klic}&tajne=heslo123`);
    await m.zadost('/api/neexistuje?tajne=heslo123');
    assert.ok(!m.vystup().includes(m.klic), 'key in output');
    assert.ok(!m.vystup().includes('heslo123'), 'query in output');
    assert.ok(!m.vystup().includes('ExperimentalWarning'));
  });
});

describe('engine process', () => {
  test('refuses to start without a proper key', async () => {
    for (const klic of ['', 'abc', 'A'.repeat(64)]) {
      const dite = spawn(process.execPath, [SERVER], { env: { ...process.env, KORVELIN_KLIC: klic, KORVELIN_DATA: docasnaSlozka(), PORT: '0' } });
      let vystup = '';
      dite.stderr.on('data', (d) => { vystup += d; });
      const kod = await new Promise((h) => dite.on('exit', h));
      assert.equal(kod, 2);
      assert.match(vystup, /KORVELIN_KLIC/);
    }
  });

  test('ends by itself when the parent process is gone', async () => {
    const rodic = spawn('sleep', ['30']);
    const m = await spustMotor({ rodic: rodic.pid });
    rodic.kill('SIGKILL');
    const konec = await Promise.race([m.konec, new Promise((h) => setTimeout(() => h('bezi'), 8000))]);
    if (konec === 'bezi') await m.zastav();
    assert.notEqual(konec, 'bezi', 'engine still running after its parent ended');
  });

  test('keeps the preferences in mail.db in WAL mode across restarts', async () => {
    const data = docasnaSlozka();
    const prvni = await spustMotor({ data });
    await prvni.api('/api/volby', { metoda: 'PUT', telo: { klic: 'korvelin.threads', hodnota: '0' } });
    await prvni.zastav();
    assert.ok(fs.existsSync(path.join(data, 'mail.db')));
    const druhy = await spustMotor({ data });
    assert.equal((await druhy.api('/api/volby'))['korvelin.threads'], '0');
    await druhy.zastav();
    const { DatabaseSync } = require('node:sqlite');
    const db = new DatabaseSync(path.join(data, 'mail.db'));
    assert.equal(db.prepare('PRAGMA journal_mode').get().journal_mode, 'wal');
    db.close();
  });
});

describe('engine store', () => {
  test('a damaged mail.db ends the engine with a clear line and leaves the file as it was', async () => {
    const data = docasnaSlozka();
    const poskozeny = Buffer.from('toto neni databaze '.repeat(400));
    fs.writeFileSync(path.join(data, 'mail.db'), poskozeny);
    const dite = spawn(process.execPath, [SERVER], { env: { ...process.env, KORVELIN_KLIC: 'b'.repeat(64), KORVELIN_DATA: data, PORT: '0' } });
    let vystup = '';
    dite.stderr.on('data', (d) => { vystup += d; });
    const kod = await new Promise((h) => dite.on('exit', h));
    assert.equal(kod, 4);
    assert.match(vystup, /úložiště enginu v .* nelze otevřít — engine končí/);
    assert.deepEqual(fs.readFileSync(path.join(data, 'mail.db')), poskozeny);
  });
});
