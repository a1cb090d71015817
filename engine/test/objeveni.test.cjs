'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { objevServery } = require('../src/ucty/objeveni.cjs');
const { stahni } = require('../src/sdileni/bezpecne_stahovani.cjs');

// A provider's configuration document as providers publish it.
const dokument = ({ imap = ['STARTTLS', 'mail.%EMAILDOMAIN%', 143], smtp = ['STARTTLS', 'mail.%EMAILDOMAIN%', 587] } = {}) => `<?xml version="1.0"?>
<clientConfig version="1.1">
  <emailProvider id="firma.test">
    <domain>firma.test</domain>
    <incomingServer type="pop3"><hostname>pop.firma.test</hostname><port>995</port><socketType>SSL</socketType></incomingServer>
    <incomingServer type="imap"><hostname>${imap[1]}</hostname><port>${imap[2]}</port><socketType>${imap[0]}</socketType><username>%EMAILADDRESS%</username></incomingServer>
    <outgoingServer type="smtp"><hostname>${smtp[1]}</hostname><port>${smtp[2]}</port><socketType>${smtp[0]}</socketType></outgoingServer>
  </emailProvider>
</clientConfig>`;

// DNS answers by name; a missing name fails as a real resolver would.
function resolver({ srv = {}, mx = {}, visi = false } = {}) {
  const nenalezeno = (jmeno) => Object.assign(new Error(`queryX ENOTFOUND ${jmeno}`), { code: 'ENOTFOUND' });
  const odpoved = (tabulka, jmeno) => (visi ? new Promise(() => {}) : tabulka[jmeno] ? Promise.resolve(tabulka[jmeno]) : Promise.reject(nenalezeno(jmeno)));
  return { resolveSrv: (j) => odpoved(srv, j), resolveMx: (j) => odpoved(mx, j) };
}

describe('finding the servers of an address', () => {
  let server;
  let port;
  const stranky = new Map(); // "host/path" → [status, body]
  const dotazy = [];

  before(async () => {
    server = http.createServer((req, res) => {
      const klic = `${req.headers.host.split(':')[0]}${req.url.split('?')[0]}`;
      dotazy.push(`${req.headers.host.split(':')[0]}${req.url}`);
      const [status, telo] = stranky.get(klic) || [404, 'nic'];
      res.writeHead(status, { 'Content-Type': 'text/xml' }).end(telo);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    port = server.address().port;
  });
  after(() => new Promise((r) => server.close(r)));

  // Every name leads to the fake document server; https becomes http on its port.
  const resolve = async () => [{ address: '127.0.0.1', family: 4 }];
  const naMistni = (url) => { const u = new URL(url); return `http://${u.hostname}:${port}${u.pathname}${u.search}`; };
  const pres = (volbyStazeni) => (url, o) => stahni(naMistni(url), { ...o, resolve, ...volbyStazeni });
  const zdroje = (dns = resolver()) => ({ stahni: pres({ zakazana: () => false }), resolver: dns, casDokumentuMs: 1500, casDnsMs: 300 });

  test('the provider document fills host, port and security, placeholders resolved', async () => {
    stranky.clear();
    stranky.set('autoconfig.firma.test/mail/config-v1.1.xml', [200, dokument()]);
    const s = await objevServery('jana@firma.test', zdroje());
    assert.deepEqual(s, { imap: 'mail.firma.test', imapPort: 143, imapSecure: false, smtp: 'mail.firma.test', smtpPort: 587, smtpSecure: false, zdroj: 'autoconfig' });
    assert.ok(dotazy.includes('autoconfig.firma.test/mail/config-v1.1.xml?emailaddress=jana%40firma.test'));
  });

  test('the well-known place is asked when the autoconfig host has nothing', async () => {
    stranky.clear();
    stranky.set('firma.test/.well-known/autoconfig/mail/config-v1.1.xml', [200, dokument({ imap: ['SSL', 'imap.firma.test', 993], smtp: ['SSL', 'smtp.firma.test', 465] })]);
    const s = await objevServery('jana@firma.test', zdroje());
    assert.deepEqual([s.imap, s.imapPort, s.smtp, s.smtpPort, s.smtpSecure, s.zdroj], ['imap.firma.test', 993, 'smtp.firma.test', 465, true, 'autoconfig']);
  });


  for (const [nazev, telo] of [
    ['offers only unencrypted IMAP', dokument({ imap: ['plain', 'mail.firma.test', 143] })],
    ['is not XML', '<<< nope'],
    ['names a host that is no host name', dokument({ imap: ['SSL', 'mail firma;rm', 993] })],
  ]) {
    test(`a document that ${nazev} is passed over`, async () => {
      stranky.clear();
      stranky.set('autoconfig.firma.test/mail/config-v1.1.xml', [200, telo]);
      const s = await objevServery('jana@firma.test', zdroje());
      assert.equal(s.zdroj, 'odhad');
    });
  }

  test('without the test bypass the guarded fetch refuses the local document server', async () => {
    stranky.clear();
    stranky.set('autoconfig.firma.test/mail/config-v1.1.xml', [200, dokument()]);
    const s = await objevServery('jana@firma.test', { stahni: pres({}), resolver: resolver(), casDokumentuMs: 1500, casDnsMs: 300 });
    assert.equal(s.zdroj, 'odhad');
  });

  test('with only service records, the servers come from them', async () => {
    stranky.clear();
    const dns = resolver({ srv: {
      '_imaps._tcp.firma.test': [{ name: 'imap2.firma.test', port: 993, priority: 20, weight: 0 }, { name: 'imap1.firma.test', port: 993, priority: 10, weight: 0 }],
      '_imap._tcp.firma.test': [{ name: 'imap.firma.test', port: 143, priority: 0, weight: 0 }],
      '_submissions._tcp.firma.test': [{ name: '.', port: 0, priority: 0, weight: 0 }],
      '_submission._tcp.firma.test': [{ name: 'smtp.firma.test.', port: 587, priority: 0, weight: 0 }],
    } });
    const s = await objevServery('jana@firma.test', zdroje(dns));
    assert.deepEqual(s, { imap: 'imap1.firma.test', imapPort: 993, imapSecure: true, smtp: 'smtp.firma.test', smtpPort: 587, smtpSecure: false, zdroj: 'srv' });
  });

  test("a domain whose mail goes through a known provider gets the provider's servers", async () => {
    stranky.clear();
    const dns = resolver({ mx: { 'firma.test': [{ exchange: 'alt1.aspmx.l.google.com', priority: 5 }, { exchange: 'mx.jinde.test', priority: 10 }] } });
    const s = await objevServery('jana@firma.test', zdroje(dns));
    assert.deepEqual([s.imap, s.imapPort, s.smtp, s.smtpPort, s.zdroj], ['imap.gmail.com', 993, 'smtp.gmail.com', 465, 'mx']);
  });

  // A resolver that hangs must not hang the answer: the step limits end it.
  test('a resolver that never answers ends in the usual names', { timeout: 20000 }, async () => {
    stranky.clear();
    const s = await objevServery('jana@Firma.Test', zdroje(resolver({ visi: true })));
    assert.deepEqual([s.imap, s.imapPort, s.smtp, s.smtpPort, s.zdroj], ['imap.firma.test', 993, 'smtp.firma.test', 465, 'odhad']);
  });

  test('an address without a usable domain has no servers', async () => {
    for (const a of ['jana', 'jana@localhost', 'jana@-x.cz', 'a@b@c.cz']) assert.equal(await objevServery(a, zdroje()), null, a);
  });
});
