'use strict';
// The engine as a hostile local process or page meets it.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');

// A raw request, so the test chooses every header (fetch sets Host itself).
function syrovyPozadavek(port, cesta, hlavicky) {
  return new Promise((hotovo, chyba) => {
    const req = http.request({ host: '127.0.0.1', port, path: cesta, headers: hlavicky, setHost: false }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => hotovo({ status: res.statusCode, text }));
    });
    req.on('error', chyba);
    req.end();
  });
}

describe('key and host', () => {
  let m;
  before(async () => { m = await spustMotor(); });
  after(async () => { await m.zastav(); });

  test('health proves knowledge of the key for a chosen challenge, bound to the port', async () => {
    const vyzva = crypto.randomBytes(24).toString('base64url');
    const o = await m.zadost(`/api/health?vyzva=${vyzva}`, { bezKlice: true });
    assert.equal(o.status, 200);
    const ocekavany = crypto.createHmac('sha256', m.klic).update(`korvelin-motor|${m.port}|${vyzva}`).digest('hex');
    assert.equal(o.json.dukaz, ocekavany);
    assert.ok(!o.text.includes(m.klic));
    // The same challenge signed for another port must not match: a relay cannot pass it on.
    const jinyPort = crypto.createHmac('sha256', m.klic).update(`korvelin-motor|${m.port + 1}|${vyzva}`).digest('hex');
    assert.notEqual(o.json.dukaz, jinyPort);
  });

  test('a challenge that is too short or odd is refused, and opens no other route', async () => {
    for (const vyzva of ['kratka', 'a'.repeat(129), 'ab%20cdefghijklmnopq']) {
      const o = await m.zadost(`/api/health?vyzva=${vyzva}`, { bezKlice: true });
      assert.equal(o.status, 400, vyzva);
      assert.equal(o.json.dukaz, undefined);
    }
    const o = await m.zadost(`/api/accounts?vyzva=${'a'.repeat(20)}`, { bezKlice: true });
    assert.equal(o.status, 401);
  });

  test('only our two host names on our port pass', async () => {
    const pripady = [
      [`127.0.0.1:${m.port}`, 200],
      [`localhost:${m.port}`, 200],
      [`LOCALHOST:${m.port}`, 200],
      ['127.0.0.1', 421],
      [`127.0.0.1:${m.port + 1}`, 421],
      [`evil.example:${m.port}`, 421],
      [`127.0.0.1.evil.example:${m.port}`, 421],
      [undefined, 400],
    ];
    for (const [host, status] of pripady) {
      const h = { Authorization: `Bearer ${m.klic}` };
      if (host !== undefined) h.Host = host;
      const o = await syrovyPozadavek(m.port, '/api/health', h);
      assert.equal(o.status, status, String(host));
    }
  });
});

describe('port hand-off', () => {
  test('a squatted port does not end the engine: it takes another and says which', async () => {
    const squatter = net.createServer();
    await new Promise((h) => squatter.listen(0, '127.0.0.1', h));
    const obsazeny = squatter.address().port;
    try {
      const m = await spustMotor({ env: { PORT: String(obsazeny) } });
      try {
        assert.notEqual(m.port, obsazeny);
        assert.equal((await m.zadost('/api/health')).status, 200);
      } finally {
        await m.zastav();
      }
    } finally {
      squatter.close();
    }
  });
});

describe('data folder', () => {
  test('folder 0700 and the database files 0600, whatever the umask; an old open folder is repaired', async () => {
    const data = path.join(docasnaSlozka(), 'korvelin');
    fs.mkdirSync(path.join(data, 'ocr', 'x'), { recursive: true, mode: 0o755 });
    fs.chmodSync(data, 0o755);
    fs.writeFileSync(path.join(data, 'ocr', 'x', 'strany.json'), '[]', { mode: 0o644 });
    const puvodni = docasnaSlozka();
    fs.chmodSync(puvodni, 0o755);
    fs.writeFileSync(path.join(puvodni, 'stary.json'), '{}', { mode: 0o644 });
    const predchozi = process.umask(0o022);
    let m;
    try {
      m = await spustMotor({ data, env: { KORVELIN_DATA_PUVODNI: puvodni } });
    } finally {
      process.umask(predchozi);
    }
    await m.api('/api/volby', { metoda: 'PUT', telo: { klic: 'korvelin.threads', hodnota: '1' } });
    const mod = (p) => fs.statSync(p).mode & 0o777;
    try {
      assert.equal(mod(data), 0o700);
      for (const soubor of ['mail.db', 'mail.db-wal', 'mail.db-shm']) assert.equal(mod(path.join(data, soubor)), 0o600, soubor);
      assert.equal(mod(path.join(data, 'ocr')), 0o700);
      assert.equal(mod(path.join(data, 'ocr', 'x', 'strany.json')), 0o600);
      assert.equal(mod(puvodni), 0o700);
      assert.equal(mod(path.join(puvodni, 'stary.json')), 0o600);
    } finally {
      await m.zastav();
    }
  });
});

describe('connection flood', () => {
  test('thousands of idle connections without the key do not stop the program\'s own requests', async () => {
    // A tight descriptor limit stands in for the system's: the flood is several times larger.
    const m = await spustMotor({ limitDeskriptoru: 512 });
    const zaplava = [];
    try {
      await Promise.all(Array.from({ length: 3000 }, () => new Promise((hotovo) => {
        const s = net.connect(m.port, '127.0.0.1');
        s.on('error', () => {});
        s.on('connect', hotovo);
        s.on('close', hotovo);
        zaplava.push(s);
      })));
      const vysledky = [];
      for (let i = 0; i < 20; i++) {
        vysledky.push(await m.zadost('/api/health').then((o) => o.status, (e) => e.cause?.code || e.message));
      }
      assert.deepEqual(vysledky, Array(20).fill(200));
    } finally {
      for (const s of zaplava) s.destroy();
      await m.zastav();
    }
  });
});

describe('special files at a path the page names', () => {
  let m;
  before(async () => { m = await spustMotor(); });
  after(async () => { await m.zastav(); });

  test('a FIFO, /dev/zero and a folder are refused without holding the engine or its memory', async () => {
    const fifo = path.join(docasnaSlozka(), 'roura');
    require('node:child_process').execFileSync('mkfifo', [fifo]);
    const pripady = [
      ['read a FIFO', '/api/prenos/nahled', { odkud: fifo }],
      ['read /dev/zero', '/api/prenos/nahled', { odkud: '/dev/zero' }],
      ['read a folder', '/api/prenos/nahled', { odkud: docasnaSlozka() }],
      ['write into a FIFO', '/api/prenos/vyvez', { kam: fifo, heslo: 'dlouhe heslo souboru 123' }],
    ];
    for (const [jmeno, cesta, telo] of pripady) {
      const zdravi = (async () => {
        await new Promise((h) => setTimeout(h, 50));
        return m.zadost('/api/health');
      })();
      const o = await Promise.race([
        m.zadost(cesta, { metoda: 'POST', telo }),
        new Promise((h) => setTimeout(() => h('visí'), 10000)),
      ]);
      assert.notEqual(o, 'visí', `${jmeno}: no answer`);
      assert.ok(o.json.chyba === 'nelzeCist' || o.status === 409, `${jmeno}: ${o.status} ${o.text}`);
      assert.equal((await zdravi).status, 200, jmeno);
    }
    const pamet = Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${m.dite.pid}/status`, 'utf8'))[1]);
    assert.ok(pamet < 400 * 1024, `peak memory ${pamet} kB`);
  });
});

