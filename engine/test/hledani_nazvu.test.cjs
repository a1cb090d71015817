'use strict';
// Name lookups of fetches on the page's behalf end at the fetch's deadline, so a name whose DNS
// servers never answer cannot hold a lookup slot that other fetches wait for.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const dgram = require('node:dgram');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { najdiAdresy } = require('../src/sdileni/hledani_nazvu.cjs');
const { overNazev, stahni } = require('../src/sdileni/bezpecne_stahovani.cjs');

const pockej = (ms) => new Promise((h) => setTimeout(h, ms));
// AbortSignal.timeout does not keep the process alive; in the engine its HTTP server does.
let drzak;
before(() => { drzak = setInterval(() => {}, 1000); });
after(() => clearInterval(drzak));

// A DNS server on 127.0.0.1: `odpovedi` maps a name to its IPv4 addresses; a name mapped to null
// does not exist; any other name is never answered.
async function dnsServer(odpovedi) {
  const sock = dgram.createSocket('udp4');
  const dotazy = [];
  sock.on('message', (zprava, odkud) => {
    let i = 12;
    const casti = [];
    while (i < zprava.length && zprava[i] !== 0) {
      casti.push(zprava.subarray(i + 1, i + 1 + zprava[i]).toString('latin1'));
      i += 1 + zprava[i];
    }
    const jmeno = casti.join('.').toLowerCase();
    const typ = zprava.readUInt16BE(i + 1);
    const otazka = zprava.subarray(12, i + 5);
    dotazy.push(jmeno);
    if (!(jmeno in odpovedi)) return;
    const adresy = typ === 1 && odpovedi[jmeno] ? odpovedi[jmeno] : [];
    const hlava = Buffer.alloc(12);
    zprava.copy(hlava, 0, 0, 2);
    hlava.writeUInt16BE(odpovedi[jmeno] ? 0x8180 : 0x8183, 2);
    hlava.writeUInt16BE(1, 4);
    hlava.writeUInt16BE(adresy.length, 6);
    const zaznamy = adresy.map((a) => {
      const z = Buffer.alloc(16);
      z.writeUInt16BE(0xc00c, 0);
      z.writeUInt16BE(1, 2);
      z.writeUInt16BE(1, 4);
      z.writeUInt32BE(60, 6);
      z.writeUInt16BE(4, 10);
      a.split('.').forEach((b, k) => z.writeUInt8(Number(b), 12 + k));
      return z;
    });
    sock.send(Buffer.concat([hlava, otazka, ...zaznamy]), odkud.port, odkud.address);
  });
  await new Promise((h) => sock.bind(0, '127.0.0.1', h));
  return { adresa: `127.0.0.1:${sock.address().port}`, dotazy, zavri: () => new Promise((h) => sock.close(h)) };
}

test('a lookup slot is given back at the deadline: a normal fetch does not wait behind names that never answer', async () => {
  // Two lookup slots, as a resolver with a small pool would have; a lookup keeps its slot until it
  // answers or is told to end.
  const fronta = [];
  let volnych = 2;
  const resolve = (jmeno, { signal } = {}) => new Promise((hotovo, chyba) => {
    const spust = () => {
      volnych--;
      const uvolni = () => { volnych++; if (fronta.length) fronta.shift()(); };
      if (jmeno === 'visi.test') {
        signal?.addEventListener('abort', () => { uvolni(); chyba(new Error('ECANCELLED')); }, { once: true });
        return;
      }
      uvolni();
      hotovo([{ address: '127.0.0.1', family: 4 }]);
    };
    if (volnych > 0) spust(); else fronta.push(spust);
  });
  const zakazana = () => false;
  for (const v of await Promise.allSettled([1, 2].map(() => stahni('http://visi.test/', { resolve, zakazana, celkemMs: 300 })))) {
    assert.equal(v.status, 'rejected');
    assert.equal(v.reason.kod, 'web.cas');
  }
  assert.equal(volnych, 2, 'the lookups that never answered gave their slots back');
  const cil = await Promise.race([overNazev('rychly.test', { resolve, zakazana }), pockej(1000).then(() => 'queued')]);
  assert.deepEqual(cil, { address: '127.0.0.1', family: 4 });
});

test('the engine\'s own lookups answer, refuse missing names and stop asking when they end', { timeout: 15000 }, async () => {
  const server = await dnsServer({ 'rychly.test': ['93.184.216.34'], 'chybi.test': null });
  const servery = [server.adresa];
  try {
    assert.deepEqual(await najdiAdresy('rychly.test', { servery }), [{ address: '93.184.216.34', family: 4 }]);
    // The hosts file first, and "localhost" never goes to a DNS server; both are then judged as usual.
    const hosts = path.join(await fs.promises.mkdtemp(path.join(os.tmpdir(), 'korvelin-hosts-')), 'hosts');
    await fs.promises.writeFile(hosts, '# komentář\n10.1.2.3   tiskarna.test  Tiskarna\n::1 ip6-localhost\n');
    assert.deepEqual(await najdiAdresy('TISKARNA.test', { servery, hosts }), [{ address: '10.1.2.3', family: 4 }]);
    for (const jmeno of ['localhost', 'app.localhost.']) {
      assert.deepEqual((await najdiAdresy(jmeno, { servery, hosts })).map((a) => a.address), ['127.0.0.1', '::1']);
    }
    await assert.rejects(overNazev('localhost', { resolve: (j, o) => najdiAdresy(j, { ...o, servery, hosts }) }), { kod: 'web.mistni', status: 403 });
    assert.ok(!server.dotazy.some((d) => d.includes('localhost') || d.includes('tiskarna')));
    await fs.promises.rm(path.dirname(hosts), { recursive: true });
    await assert.rejects(overNazev('chybi.test', { resolve: (j, o) => najdiAdresy(j, { ...o, servery }) }), { kod: 'web.nenalezen', status: 502 });

    // Six names that never answer, each asked again every 100 ms until its lookup ends.
    const zacatek = Date.now();
    const visi = await Promise.allSettled([1, 2, 3, 4, 5, 6].map((k) => najdiAdresy(`visi${k}.test`, {
      servery, signal: AbortSignal.timeout(300), casDotazuMs: 100, pokusu: 20,
    })));
    assert.ok(visi.every((v) => v.status === 'rejected' && v.reason.code === 'ECANCELLED'), JSON.stringify(visi));
    assert.ok(Date.now() - zacatek < 2000);
    const poKonci = server.dotazy.filter((d) => d.startsWith('visi')).length;
    assert.ok(poKonci > 0);
    await pockej(600);
    assert.equal(server.dotazy.filter((d) => d.startsWith('visi')).length, poKonci, 'an ended lookup asks no more');

    const znovu = Date.now();
    assert.deepEqual(await najdiAdresy('rychly.test', { servery }), [{ address: '93.184.216.34', family: 4 }]);
    assert.ok(Date.now() - znovu < 1000);
    await assert.rejects(najdiAdresy('rychly.test', { servery, signal: AbortSignal.abort() }), { code: 'ECANCELLED' });
  } finally {
    await server.zavri();
  }
});
