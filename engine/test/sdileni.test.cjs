'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const { spawn } = require('node:child_process');
const path = require('node:path');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { jeZakazana, overNazev, stahni } = require('../src/sdileni/bezpecne_stahovani.cjs');
const { zapis, zapisDoSlozky } = require('../src/posta/soubory.cjs');

describe('one-time addresses and fetching from the web', () => {
  let m;
  let mistni;
  let dotazuNaMistni = 0;

  before(async () => {
    m = await spustMotor();
    mistni = http.createServer((req, res) => { dotazuNaMistni++; res.end('<title>vnitřní</title>'); });
    await new Promise((h) => mistni.listen(0, '127.0.0.1', h));
  });

  after(async () => {
    if (m) await m.zastav();
    if (mistni) await new Promise((h) => mistni.close(h));
  });

  test('a print sheet is served once without the key, with scripts and remote loads forbidden', async () => {
    const html = '<!doctype html><p>Tisk</p><script>alert(1)</script><img src="https://example.cz/x.png">';
    const { url } = await m.api('/api/print-sheet', { metoda: 'POST', telo: { html } });
    assert.match(url, /^\/tisk\/[A-Za-z0-9_-]{20,}$/);
    const prvni = await fetch(m.zaklad + url);
    assert.equal(prvni.status, 200);
    assert.equal(await prvni.text(), html);
    const csp = prvni.headers.get('content-security-policy');
    assert.match(csp, /default-src 'none'/);
    assert.doesNotMatch(csp, /script-src|https?:|\*/);
    assert.equal((await fetch(m.zaklad + url)).status, 404);
    assert.equal((await fetch(`${m.zaklad}/tisk/vymysleny-token-0000000000`)).status, 404);
    // The one-time path gives nothing else away without the key.
    assert.equal((await fetch(`${m.zaklad}/api/accounts`)).status, 401);
  });

  // The address is on the browser's command line, readable by every local user in /proc.
  test('a one-time address is of no use to another local user, and stays valid for this one', { skip: process.getuid?.() !== 0 && 'needs root to act as another user' }, async () => {
    const { url } = await m.api('/api/print-sheet', { metoda: 'POST', telo: { html: '<p>jen pro mě</p>' } });
    const jakoNikdo = () => new Promise((hotovo, chyba) => {
      const p = spawn(process.execPath, ['-e', `fetch(process.argv[1]).then((o) => console.log(o.status), () => console.log('chyba'))`, m.zaklad + url],
        { uid: 65534, gid: 65534, cwd: '/', env: {}, stdio: ['ignore', 'pipe', 'inherit'] });
      let vystup = '';
      p.stdout.on('data', (b) => { vystup += b; });
      const t = setTimeout(() => p.kill(), 10000);
      p.on('error', chyba);
      p.on('close', () => { clearTimeout(t); hotovo(vystup.trim()); });
    });
    assert.equal(await jakoNikdo(), '404');
    assert.equal(await jakoNikdo(), '404');
    const moje = await fetch(m.zaklad + url);
    assert.equal(moje.status, 200);
    assert.equal(await moje.text(), '<p>jen pro mě</p>');
    assert.equal((await fetch(m.zaklad + url)).status, 404);
  });

  test('previews and pictures refuse loopback, private and link-local addresses, also behind a name', async () => {
    const port = mistni.address().port;
    const adresy = [
      `http://127.0.0.1:${port}/`, `http://localhost:${port}/`, 'http://10.0.0.1/', 'http://192.168.1.1/', 'http://169.254.169.254/latest/meta-data',
      `http://[::1]:${port}/`, `http://[::ffff:127.0.0.1]:${port}/`, `http://2130706433:${port}/`, `http://0x7f.1:${port}/`, 'http://[fe80::1]/',
    ];
    for (const adresa of adresy) {
      for (const cesta of ['/api/nahled-odkazu', '/api/obrazek-z-webu']) {
        const o = await m.zadost(`${cesta}?url=${encodeURIComponent(adresa)}`);
        assert.equal(o.status, 403, `${cesta} ${adresa}`);
        assert.equal(o.json.kod, 'web.mistni');
      }
    }
    for (const adresa of ['file:///etc/passwd', 'ftp://example.cz/', `http://uzivatel:heslo@127.0.0.1:${port}/`, 'nesmysl']) {
      assert.equal((await m.zadost(`/api/nahled-odkazu?url=${encodeURIComponent(adresa)}`)).status, 400, adresa);
    }
    assert.equal(dotazuNaMistni, 0);
  });

  test('address checks: private ranges, IPv4 inside IPv6, and names resolving to any private address', async () => {
    const pripady = [
      ['8.8.8.8', false], ['2001:4860:4860::8888', false], ['127.0.0.1', true], ['10.1.2.3', true], ['172.31.0.1', true],
      ['100.64.0.1', true], ['0.0.0.0', true], ['::1', true], ['::', true], ['fd12::1', true], ['fe80::1%eth0', true],
      ['::ffff:7f00:1', true], ['::ffff:10.0.0.1', true], ['64:ff9b::a00:1', true], ['::ffff:8.8.8.8', false], ['nesmysl', true],
      // every IPv6 form that carries an IPv4 address is judged by that address
      ['::127.0.0.1', true], ['::7f00:1', true], ['0:0:0:0:0:0:7F00:1', true], ['::8.8.8.8', false],
      ['::ffff:0:10.0.0.1', true], ['::ffff:0:7f00:1', true], ['::ffff:0:8.8.8.8', false],
      ['64:ff9b::808:808', false], ['64:ff9b:1::808:808', true], ['64:ff9b:1:ffff::1', true],
      ['2002:7f00:1::', true], ['2002:c0a8:101::1', true], ['2002:808:808::1', false],
      ['2001:0:4136:e378:8000:63bf:80ff:fffe', true], ['2001:0:4136:e378:8000:63bf:f7f7:f7f7', false],
      ['2606:4700::1111', false],
    ];
    for (const [adresa, zakazana] of pripady) assert.equal(jeZakazana(adresa), zakazana, adresa);
    const resolve = async (jmeno) => ({
      'verejny.test': [{ address: '93.184.216.34', family: 4 }],
      'smiseny.test': [{ address: '93.184.216.34', family: 4 }, { address: '10.0.0.1', family: 4 }],
      'vnitrni.test': [{ address: '127.0.0.1', family: 4 }],
    })[jmeno];
    assert.deepEqual(await overNazev('verejny.test', { resolve }), { address: '93.184.216.34', family: 4 });
    for (const jmeno of ['smiseny.test', 'vnitrni.test']) await assert.rejects(overNazev(jmeno, { resolve }), { kod: 'web.mistni' });
  });
});

test('every redirect is checked again: a public page that redirects inside is refused', async () => {
  // Stand-ins: "verejny.test" is a public server (here on loopback, allowed by the test policy),
  // "vnitrni.test" resolves to an address the policy forbids.
  let dotazuVnitrnich = 0;
  const vnitrni = http.createServer((req, res) => { dotazuVnitrnich++; res.end('tajné'); });
  await new Promise((h) => vnitrni.listen(0, '127.0.0.2', h));
  const verejny = http.createServer((req, res) => {
    const kam = { '/na-vnitrni': `http://vnitrni.test:${vnitrni.address().port}/`, '/na-ip': 'http://10.0.0.1/', '/dobre': '/cil' }[req.url];
    if (kam) { res.writeHead(302, { Location: kam }); res.end(); return; }
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end('<title>Cíl</title>');
  });
  await new Promise((h) => verejny.listen(0, '127.0.0.1', h));
  const resolve = async (jmeno) => ({ 'verejny.test': [{ address: '127.0.0.1', family: 4 }], 'vnitrni.test': [{ address: '127.0.0.2', family: 4 }] })[jmeno];
  const zakazana = (adresa) => adresa !== '127.0.0.1';
  const zaklad = `http://verejny.test:${verejny.address().port}`;
  try {
    const dobre = await stahni(`${zaklad}/dobre`, { resolve, zakazana });
    assert.deepEqual([dobre.status, dobre.url, dobre.telo.toString()], [200, `${zaklad}/cil`, '<title>Cíl</title>']);
    for (const cesta of ['/na-vnitrni', '/na-ip']) await assert.rejects(stahni(zaklad + cesta, { resolve, zakazana }), { kod: 'web.mistni' }, cesta);
    assert.equal(dotazuVnitrnich, 0);
  } finally {
    await new Promise((h) => verejny.close(h));
    await new Promise((h) => vnitrni.close(h));
  }
});

test('a fetch has a total deadline and stops when the page no longer waits for it', async () => {
  const otevrene = new Set();
  const pomaly = http.createServer((req, res) => {
    otevrene.add(res);
    res.on('close', () => otevrene.delete(res));
    res.writeHead(200, { 'Content-Type': 'text/html' });
    // a byte every 100 ms: no single read ever times out
    const t = setInterval(() => res.write('x'), 100);
    res.on('close', () => clearInterval(t));
  });
  await new Promise((h) => pomaly.listen(0, '127.0.0.1', h));
  const resolve = async () => [{ address: '127.0.0.1', family: 4 }];
  const zakazana = () => false;
  const url = `http://pomaly.test:${pomaly.address().port}/`;
  try {
    const zacatek = Date.now();
    await assert.rejects(stahni(url, { resolve, zakazana, celkemMs: 600 }), { kod: 'web.cas', status: 504 });
    assert.ok(Date.now() - zacatek < 5000);

    const ovladac = new AbortController();
    const bezi = stahni(url, { resolve, zakazana, signal: ovladac.signal });
    await new Promise((h) => setTimeout(h, 300));
    assert.equal(otevrene.size, 1);
    ovladac.abort();
    await assert.rejects(bezi, { kod: 'web.zruseno' });
    await new Promise((h) => setTimeout(h, 200));
    assert.equal(otevrene.size, 0, 'the connection to the web server is closed');
  } finally {
    pomaly.closeAllConnections();
    await new Promise((h) => pomaly.close(h));
  }
});

describe('writing files where the user asked', () => {
  test('a planted symbolic link is never followed, a suggested name cannot climb out of the folder', () => {
    const slozka = docasnaSlozka();
    const jinde = docasnaSlozka();
    const tajne = path.join(jinde, 'tajne.txt');
    fs.writeFileSync(tajne, 'původní');
    const odkaz = path.join(slozka, 'priloha.pdf');
    fs.symlinkSync(tajne, odkaz);
    assert.throws(() => zapis(odkaz, Buffer.from('útok')), { kod: 'soubor.odkaz' });
    assert.equal(fs.readFileSync(tajne, 'utf8'), 'původní');
    // In a folder the name is free: the link's name is skipped, nothing is written through it.
    const cil = zapisDoSlozky(slozka, 'priloha.pdf', Buffer.from('obsah'));
    assert.equal(cil, path.join(slozka, 'priloha (2).pdf'));
    assert.equal(fs.readFileSync(tajne, 'utf8'), 'původní');
    for (const [jmeno, ocekavane] of [['../../etc/passwd', 'passwd'], ['..\\..\\win.ini', 'win.ini'], ['..', 'soubor'], ['/', 'soubor (2)'], ['.skryty', 'skryty']]) {
      assert.equal(path.basename(zapisDoSlozky(slozka, jmeno, Buffer.from('x'))), ocekavane, jmeno);
    }
    assert.deepEqual(fs.readdirSync(jinde), ['tajne.txt']);
    // The exact file chosen in a save dialog is replaced when it is an ordinary file.
    const vybrany = path.join(slozka, 'vybrany.txt');
    fs.writeFileSync(vybrany, 'starý obsah, delší');
    zapis(vybrany, Buffer.from('nový'));
    assert.equal(fs.readFileSync(vybrany, 'utf8'), 'nový');
  });

  test('the log copy lands in the chosen folder; a relative folder is refused', async () => {
    const m = await spustMotor();
    try {
      const slozka = docasnaSlozka();
      const { path: cesta } = await m.api('/api/protokol/uloz', { metoda: 'POST', telo: { dir: slozka } });
      assert.equal(path.dirname(cesta), slozka);
      assert.match(fs.readFileSync(cesta, 'utf8'), /naslouchá/);
      assert.doesNotMatch(fs.readFileSync(cesta, 'utf8'), new RegExp(m.klic));
      assert.equal((await m.zadost('/api/protokol/uloz', { metoda: 'POST', telo: { dir: 'relativni/slozka' } })).status, 400);
    } finally {
      await m.zastav();
    }
  });
});
