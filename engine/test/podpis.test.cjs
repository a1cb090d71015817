'use strict';
// Signed mail as it travels: OpenSSL checks the message the SMTP server received, the engine checks
// the copy Dovecot keeps in Sent.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { vyrobPfx } = require('./certifikat_pfx.cjs');
const { simpleParser } = require('mailparser');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { spustSink } = require('./smtp_sink.cjs');
const { zalozZvlastni } = require('./seminko.cjs');

const HESLO = 'heslo-podpis-8Kq';

const dlouhy = `${'Velmi dlouhý řádek bez zalomení, '.repeat(8)}konec.`;
const PRIPADY = [
  { jmeno: 'ascii-radky', telo: { text: 'Hello Jana,\nthe second line.\n\nA new paragraph.\n' } },
  { jmeno: 'cesky', telo: { text: 'Příliš žluťoučký kůň\núpěl ďábelské ódy.\n\nS pozdravem\nAlena' } },
  { jmeno: 'html', telo: { text: 'Ahoj\nsvěte', html: '<p>Ahoj</p>\n<p>světe, <b>tučně</b></p>\n' } },
  {
    jmeno: 'prilohy',
    telo: {
      text: 'V příloze\ndva soubory.\n',
      attachments: [
        { filename: 'poznamky.txt', contentType: 'text/plain', content: Buffer.from('první\ndruhý\n').toString('base64') },
        { filename: 'data.bin', contentType: 'application/octet-stream', content: Buffer.from([0, 10, 13, 10, 255, 10]).toString('base64') },
      ],
    },
  },
  { jmeno: 'dlouhe-radky', telo: { text: `${'x'.repeat(200)}\n${dlouhy}\n${dlouhy}` } },
  { jmeno: 's-podpisem', telo: { text: 'Tělo\nzprávy', withSignature: true, signature: '<p>Alena<br>Testová</p>' } },
];

describe('S/MIME-signed mail verifies where it arrives and in Sent', () => {
  let d;
  let sink;
  let m;
  let ucet;
  let certPem;
  let slozka;
  const q = (o) => new URLSearchParams(o).toString();

  async function vOdeslanych(predmet) {
    const konec = Date.now() + 15000;
    for (;;) {
      const nalez = await d.sNim('alena', async (k) => {
        const zamek = await k.getMailboxLock('Sent');
        try {
          const [uid] = await k.search({ header: { subject: predmet } }, { uid: true });
          return uid && { uid, zdroj: (await k.fetchOne(String(uid), { source: true }, { uid: true })).source };
        } finally {
          zamek.release();
        }
      });
      if (nalez) return nalez;
      if (Date.now() > konec) throw new Error(`no copy in Sent: ${predmet}`);
      await new Promise((h) => setTimeout(h, 100));
    }
  }

  function overOpenssl(raw, jmeno) {
    const soubor = path.join(slozka, `${jmeno}.eml`);
    fs.writeFileSync(soubor, raw);
    const cert = path.join(slozka, 'cert.pem');
    // -noverify: the self-signed chain is not judged, only the signature over the signed part.
    return execFileSync('openssl', ['smime', '-verify', '-noverify', '-in', soubor, '-certfile', cert], { stdio: 'pipe' });
  }

  before(async () => {
    slozka = docasnaSlozka();
    d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO }] });
    await d.sNim('alena', (k) => zalozZvlastni(k));
    sink = await spustSink({ uzivatel: 'alena@example.cz', heslo: HESLO });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    ucet = (await m.api('/api/accounts', {
      metoda: 'POST',
      telo: { user: 'alena@example.cz', pass: HESLO, host: '127.0.0.1', port: d.portTls, secure: true, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false },
    })).id;
    const vyrobeny = vyrobPfx('alena@example.cz', 'heslo-pfx-3');
    certPem = vyrobeny.certPem;
    fs.writeFileSync(path.join(slozka, 'cert.pem'), certPem);
    await m.api('/api/signing/pfx', { metoda: 'POST', telo: { account: ucet, pfx: vyrobeny.pfx.toString('base64'), password: 'heslo-pfx-3' } });
  });

  after(async () => {
    if (m) await m.zastav();
    if (sink) await sink.zastav();
    if (d) await d.zastav();
  });

  for (const { jmeno, telo } of PRIPADY) {
    test(`${jmeno}: the received message and the Sent copy verify`, async () => {
      const predmet = `Podepsana ${jmeno}`;
      await m.api(`/api/send?${q({ account: ucet })}`, { metoda: 'POST', telo: { to: 'jana@example.cz', subject: predmet, podepsat: true, ...telo } });
      const [prijata] = sink.sPredmetem(predmet);
      assert.ok(prijata, 'the sink got the message');
      const obsah = overOpenssl(prijata.raw, jmeno).toString('utf8');
      // What the signature covers is the body the user wrote.
      const prvni = (telo.text || '').split('\n')[0];
      const rozebrany = await simpleParser(obsah);
      assert.ok(rozebrany.text.includes(prvni), `signed content carries "${prvni}"`);

      const { uid, zdroj } = await vOdeslanych(predmet);
      overOpenssl(zdroj, `${jmeno}-odeslane`);
      const index = (await simpleParser(zdroj)).attachments.findIndex((a) => a.filename === 'smime.p7s');
      assert.ok(index >= 0, 'the Sent copy carries smime.p7s');
      const stav = await m.api(`/api/message/signature?${q({ account: ucet, folder: 'Sent', uid, index })}`);
      assert.deepEqual([stav.signer.email, stav.matchesFrom], ['alena@example.cz', true]);
    });
  }

  test('a body changed after signing fails both checks', async () => {
    const [prijata] = sink.sPredmetem('Podepsana cesky');
    const zmenena = prijata.raw.replace('S pozdravem', 'S pozdravem!');
    assert.notEqual(zmenena, prijata.raw);
    assert.throws(() => overOpenssl(zmenena, 'zmenena'));
    const uid = await d.sNim('alena', async (k) => {
      await k.append('INBOX', Buffer.from(zmenena));
      const zamek = await k.getMailboxLock('INBOX');
      try { return (await k.search({ header: { subject: 'Podepsana cesky' } }, { uid: true }))[0]; } finally { zamek.release(); }
    });
    const index = (await simpleParser(zmenena)).attachments.findIndex((a) => a.filename === 'smime.p7s');
    const o = await m.zadost(`/api/message/signature?${q({ account: ucet, folder: 'INBOX', uid, index })}`);
    assert.equal(o.status, 422);
    assert.equal(o.json.kod, 'podpis.nesedi');
  });
});
