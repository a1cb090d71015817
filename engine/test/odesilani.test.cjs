'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { spustSink } = require('./smtp_sink.cjs');
const { zalozZvlastni, fixtura } = require('./seminko.cjs');

const HESLO = 'heslo-alena-5Tq';

async function cekej(podminka, { casMs = 15000, krokMs = 100, co = 'podmínka' } = {}) {
  const konec = Date.now() + casMs;
  for (;;) {
    const v = await podminka();
    if (v) return v;
    if (Date.now() > konec) throw new Error(`nesplněno včas: ${co}`);
    await new Promise((h) => setTimeout(h, krokMs));
  }
}

describe('sending, drafts and the outgoing queues against Dovecot and an SMTP sink', () => {
  let d;
  let sink;
  let m;
  let ucet;
  const q = (o) => new URLSearchParams(o).toString();
  const zprava = (predmet, navic = {}) => ({ to: 'Jana <jana@example.cz>', subject: predmet, text: `Tělo zprávy ${predmet}`, ...navic });
  const veSlozce = (slozka, predmet) => d.sNim('alena', async (k) => {
    const zamek = await k.getMailboxLock(slozka);
    try {
      const uidy = await k.search({ header: { subject: predmet } }, { uid: true });
      const vysledek = [];
      if (uidy.length) for await (const z of k.fetch(uidy, { uid: true, flags: true, source: true }, { uid: true })) vysledek.push(z);
      return vysledek;
    } finally {
      zamek.release();
    }
  });
  // A message just put on the server shows once a list load syncs again (a fresh list is not resynced).
  const vDorucene = (podminka) => cekej(async () => (await m.api(`/api/messages?${q({ account: ucet, folder: 'INBOX' })}`)).messages.find(podminka), { co: 'message in the Inbox list', krokMs: 500 });
  const motor = (data) => spustMotor({ data, env: { NODE_EXTRA_CA_CERTS: d.certifikat } });

  before(async () => {
    d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO }] });
    await d.sNim('alena', (k) => zalozZvlastni(k));
    sink = await spustSink({ uzivatel: 'alena@example.cz', heslo: HESLO });
    m = await motor();
    ucet = (await m.api('/api/accounts', {
      metoda: 'POST',
      telo: { user: 'alena@example.cz', pass: HESLO, host: '127.0.0.1', port: d.portTls, secure: true, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false },
    })).id;
  });

  after(async () => {
    if (m) await m.zastav();
    if (sink) await sink.zastav();
    if (d) await d.zastav();
  });

  test('a sent message reaches the sink over STARTTLS and a copy lands in Sent, Bcc only in the copy', async () => {
    const odpoved = await m.api(`/api/send?${q({ account: ucet })}`, { metoda: 'POST', telo: zprava('Odeslana 1', { bcc: 'skryta@example.cz', potvrzeni: true, html: '<p>Ahoj <img src="https://example.cz/a.png"></p>' }) });
    assert.equal(odpoved.queued, false);
    assert.equal(odpoved.obrazkyOdkazem, 1);
    const [prijata] = sink.sPredmetem('Odeslana 1');
    assert.ok(prijata, 'the sink got the message');
    assert.deepEqual(prijata.komu.sort(), ['jana@example.cz', 'skryta@example.cz']);
    assert.doesNotMatch(prijata.raw, /^Bcc:/m);
    assert.match(prijata.raw, /^Disposition-Notification-To: alena@example.cz/m);
    const vOdeslanych = await cekej(async () => (await veSlozce('Sent', 'Odeslana 1')).length && veSlozce('Sent', 'Odeslana 1'), { co: 'copy in Sent' });
    assert.equal(vOdeslanych.length, 1);
    assert.ok(vOdeslanych[0].flags.has('\\Seen'));
    assert.match(vOdeslanych[0].source.toString(), /^Bcc: skryta@example.cz/m);
  });

  test('a read report that comes back marks the sent message read by that recipient', async () => {
    const [odeslana] = await veSlozce('Sent', 'Odeslana 1');
    const messageId = /^Message-ID: (<[^>]+>)/mi.exec(odeslana.source.toString())[1];
    await d.sNim('alena', (k) => k.append('INBOX', Buffer.from([
      'From: Jana <jana@example.cz>', 'To: alena@example.cz', 'Subject: Precteno: Odeslana 1', `Date: ${new Date().toUTCString()}`,
      'MIME-Version: 1.0', 'Content-Type: multipart/report; report-type=disposition-notification; boundary="b"', '',
      '--b', 'Content-Type: text/plain', '', 'Zprava byla zobrazena.', '--b', 'Content-Type: message/disposition-notification', '',
      'Reporting-UA: test', 'Final-Recipient: rfc822;jana@example.cz', `Original-Message-ID: ${messageId}`, 'Disposition: manual-action/MDN-sent-manually; displayed', '', '--b--', '',
    ].join('\r\n'))));
    await vDorucene((z) => z.subject === 'Precteno: Odeslana 1');
    const { uid } = (await m.api(`/api/messages?${q({ account: ucet, folder: 'Sent' })}`)).messages.find((z) => z.subject === 'Odeslana 1');
    const potvrzeni = await cekej(async () => {
      const detail = await m.api(`/api/message?${q({ account: ucet, folder: 'Sent', uid, peek: 1 })}`);
      return detail.potvrzeni && detail.potvrzeni.prijemci.length ? detail.potvrzeni : null;
    }, { co: 'read report recorded' });
    assert.equal(potvrzeni.stav, 'precteno');
    assert.deepEqual(potvrzeni.prijemci.map((r) => [r.prijemce, r.druh]), [['jana@example.cz', 'precteno']]);
  });

  test('a message without a recipient is refused before anything is sent', async () => {
    const o = await m.zadost(`/api/send?${q({ account: ucet })}`, { metoda: 'POST', telo: { subject: 'Nikomu', text: 'x' } });
    assert.equal(o.status, 400);
    assert.equal(sink.sPredmetem('Nikomu').length, 0);
  });

  test('a connection dropped after the data answers moznaOdeslana and nothing is sent again', async () => {
    sink.stav.zahazovat = true;
    try {
      const o = await m.zadost(`/api/send?${q({ account: ucet })}`, { metoda: 'POST', telo: zprava('Mozna odesla') });
      assert.equal(o.status, 502);
      assert.equal(o.json.moznaOdeslana, true);
    } finally {
      sink.stav.zahazovat = false;
    }
    assert.deepEqual(await m.api('/api/odesilane'), []);
    await new Promise((h) => setTimeout(h, 1500));
    assert.equal(sink.sPredmetem('Mozna odesla').length, 1);
  });

  test('a draft saved twice leaves one copy in Drafts and keeps its compose options', async () => {
    const volby = { priority: 'high', kabatek: 'modry', withSignature: false, quoteMarker: 'Dne … napsal:' };
    const prvni = await m.api(`/api/draft?${q({ account: ucet })}`, { metoda: 'POST', telo: zprava('Koncept A', volby) });
    assert.equal(prvni.folder, 'Drafts');
    assert.ok(prvni.uid > 0);
    const druhy = await m.api(`/api/draft?${q({ account: ucet })}`, { metoda: 'POST', telo: { ...zprava('Koncept A', volby), text: 'novější', koncept: { folder: prvni.folder, uid: prvni.uid, account: ucet } } });
    assert.notEqual(druhy.uid, prvni.uid);
    const vKonceptech = await veSlozce('Drafts', 'Koncept A');
    assert.equal(vKonceptech.length, 1);
    assert.ok(vKonceptech[0].flags.has('\\Draft'));
    const ulozene = await m.api(`/api/koncept/volby?${q({ account: ucet, folder: druhy.folder, uid: druhy.uid })}`);
    assert.deepEqual(ulozene.volby, volby);
  });

  test('a reply saved as a draft opens again with its threading headers', async () => {
    const telo = { ...zprava('Re: Porada', {}), inReplyTo: '<b@example.cz>', references: '<a@example.cz> <b@example.cz>' };
    const k = await m.api(`/api/draft?${q({ account: ucet })}`, { metoda: 'POST', telo });
    const detail = await m.api(`/api/message?${q({ account: ucet, folder: k.folder, uid: k.uid })}`);
    assert.equal(detail.inReplyTo, '<b@example.cz>');
    assert.deepEqual(detail.refs, ['<a@example.cz>', '<b@example.cz>']);
  });

  test('a read receipt is sent once when asked for, and a reaction goes out and shows on the message', async () => {
    await d.sNim('alena', (k) => k.append('INBOX', Buffer.from([
      'From: Petr <petr@example.cz>', 'To: alena@example.cz', 'Subject: Prosim o potvrzeni', 'Message-ID: <zadost-1@example.cz>',
      'Disposition-Notification-To: Petr <petr@example.cz>', `Date: ${new Date().toUTCString()}`, '', 'Ahoj.', '',
    ].join('\r\n'))));
    const { uid } = await vDorucene((z) => z.subject === 'Prosim o potvrzeni');
    const detail = () => m.api(`/api/message?${q({ account: ucet, folder: 'INBOX', uid })}`);
    assert.deepEqual((await detail()).zadostPrecteni, { komu: ['petr@example.cz'] });
    const odpoved = await m.api(`/api/message/potvrzeni-precteni?${q({ account: ucet })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid, poslat: true, predmet: 'Precteno: Prosim o potvrzeni', text: 'Zpráva byla otevřena.' } });
    assert.equal(odpoved.odeslano, true);
    const [mdn] = sink.sPredmetem('Precteno: Prosim o potvrzeni');
    assert.deepEqual(mdn.komu, ['petr@example.cz']);
    assert.match(mdn.raw, /report-type=disposition-notification/);
    assert.match(mdn.raw, /^Original-Message-ID: <zadost-1@example.cz>/m);
    assert.equal((await detail()).zadostPrecteni, null);

    const reakce = await m.api(`/api/reaction?${q({ account: ucet })}`, { metoda: 'POST', telo: { to: 'Petr <petr@example.cz>', subject: 'Prosim o potvrzeni', emoji: '👍', inReplyTo: '<zadost-1@example.cz>', references: '' } });
    assert.deepEqual(reakce.reactions.map((r) => [r.emoji, r.mine]), [['👍', true]]);
    const [odeslana] = sink.sPredmetem('Re: Prosim o potvrzeni');
    assert.match(odeslana.raw, /^Content-Disposition: reaction/m);
    assert.match(odeslana.raw, /^In-Reply-To: <zadost-1@example.cz>/m);
    assert.deepEqual((await detail()).reactions.map((r) => r.emoji), ['👍']);

    // A reaction someone else sends arrives as a message and shows on the message reacted to.
    await d.sNim('alena', (k) => k.append('INBOX', Buffer.from([
      'From: Petr <petr@example.cz>', 'To: alena@example.cz', 'Subject: Re: Prosim o potvrzeni', 'In-Reply-To: <zadost-1@example.cz>',
      `Date: ${new Date().toUTCString()}`, 'MIME-Version: 1.0', 'Content-Type: multipart/mixed; boundary="r"', '',
      '--r', 'Content-Type: text/plain; charset=utf-8', '', 'Petr reagoval.', '--r', 'Content-Type: text/plain; charset=utf-8', 'Content-Disposition: reaction', '', '🎉', '--r--', '',
    ].join('\r\n'))));
    await vDorucene((z) => z.subject === 'Re: Prosim o potvrzeni');
    await cekej(async () => (await detail()).reactions.length === 2, { co: 'received reaction' });
    assert.deepEqual((await detail()).reactions.map((r) => [r.emoji, r.mine, r.fromText]).sort(), [['👍', true, 'alena@example.cz'], ['🎉', false, 'Petr']].sort());
  });

  test('a received invitation is read, answered to the organiser and put in the calendar', async () => {
    const ical = [
      'BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//test//CZ', 'METHOD:REQUEST', 'BEGIN:VEVENT', 'UID:pozvanka-1@example.cz', 'SEQUENCE:0',
      'DTSTAMP:20260101T080000Z', 'DTSTART:20260615T120000Z', 'DTEND:20260615T130000Z', 'SUMMARY:Oběd', 'LOCATION:Jídelna',
      'ORGANIZER;CN=Petr:mailto:petr@example.cz', 'ATTENDEE;PARTSTAT=NEEDS-ACTION;RSVP=TRUE:mailto:alena@example.cz', 'END:VEVENT', 'END:VCALENDAR', '',
    ].join('\r\n');
    await d.sNim('alena', (k) => k.append('INBOX', Buffer.from([
      'From: Petr <petr@example.cz>', 'To: alena@example.cz', 'Subject: Pozvanka na obed', 'Message-ID: <pozvanka-zprava@example.cz>',
      `Date: ${new Date().toUTCString()}`, 'MIME-Version: 1.0', 'Content-Type: text/calendar; charset=utf-8; method=REQUEST', 'Content-Transfer-Encoding: 8bit', '', ical,
    ].join('\r\n'))));
    const { uid } = await vDorucene((z) => z.subject === 'Pozvanka na obed');
    const pozvanka = await m.api(`/api/invite?${q({ account: ucet, folder: 'INBOX', uid })}`);
    assert.deepEqual([pozvanka.method, pozvanka.organizer, pozvanka.summary, pozvanka.start], ['REQUEST', 'petr@example.cz', 'Oběd', Date.UTC(2026, 5, 15, 12)]);
    await m.api(`/api/invite/reply?${q({ account: ucet })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid, answer: 'accept' } });
    const odpoved = sink.stav.zpravy.find((z) => /method=REPLY/i.test(z.raw));
    assert.deepEqual(odpoved.komu, ['petr@example.cz']);
    const udalosti = await m.api(`/api/calendar?${q({ from: Date.UTC(2026, 5, 1), to: Date.UTC(2026, 6, 1) })}`);
    const obed = udalosti.find((u) => u.summary === 'Oběd');
    assert.deepEqual([obed.source, obed.msgUid, obed.organizer, obed.myStatus], ['invite', uid, 'petr@example.cz', 'ACCEPTED']);
  });

  test('an attachment link works once without the key', async () => {
    await d.sNim('alena', (k) => k.append('INBOX', fixtura('prilohy.eml')));
    const { uid } = await vDorucene((z) => z.hasAttachments);
    const detail = await m.api(`/api/message?${q({ account: ucet, folder: 'INBOX', uid, peek: 1 })}`);
    const index = detail.attachments[0].index;
    const primo = await m.zadost(`/api/attachment?${q({ account: ucet, folder: 'INBOX', uid, index })}`);
    const { url } = await m.api(`/api/attachment/odkaz?${q({ account: ucet })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid, index } });
    assert.doesNotMatch(url, new RegExp(m.klic));
    const prvni = await fetch(m.zaklad + url);
    assert.equal(prvni.status, 200);
    assert.equal(await prvni.text(), primo.text);
    assert.equal((await fetch(m.zaklad + url)).status, 404);
  });

  test('a scheduled message can be taken back into Drafts', async () => {
    await m.api(`/api/schedule?${q({ account: ucet })}`, { metoda: 'POST', telo: { sendAt: Date.now() + 3600000, msg: zprava('Pozdeji zrusena') } });
    const [polozka] = await m.api(`/api/scheduled?${q({ account: ucet })}`);
    assert.equal(polozka.subject, 'Pozdeji zrusena');
    await m.api(`/api/scheduled/${polozka.id}/cancel?${q({ account: ucet })}`, { metoda: 'POST', telo: {} });
    assert.deepEqual(await m.api(`/api/scheduled?${q({ account: ucet })}`), []);
    assert.equal((await veSlozce('Drafts', 'Pozdeji zrusena')).length, 1);
    const spatne = await m.zadost(`/api/schedule?${q({ account: ucet })}`, { metoda: 'POST', telo: { sendAt: 'zitra', msg: zprava('x') } });
    assert.equal(spatne.status, 400);
  });

  test('a scheduled message is sent once after an engine restart', async () => {
    await m.api(`/api/schedule?${q({ account: ucet })}`, { metoda: 'POST', telo: { sendAt: Date.now() + 1500, msg: zprava('Naplanovana') } });
    await m.zastav();
    m = await motor(m.data);
    await cekej(() => sink.sPredmetem('Naplanovana').length, { co: 'scheduled message at the sink' });
    await cekej(async () => (await m.api(`/api/scheduled?${q({ account: ucet })}`)).length === 0, { co: 'queue emptied' });
    // A second restart finds nothing left to send.
    await m.zastav();
    m = await motor(m.data);
    await new Promise((h) => setTimeout(h, 1500));
    assert.equal(sink.sPredmetem('Naplanovana').length, 1);
    assert.equal((await veSlozce('Sent', 'Naplanovana')).length, 1);
  });

  test('with the server away the message is queued, and goes out once when it is back', async () => {
    await sink.zastav();
    let odpoved;
    try {
      odpoved = await m.api(`/api/send?${q({ account: ucet })}`, { metoda: 'POST', telo: zprava('Ve fronte') });
    } finally {
      await sink.spust();
    }
    assert.equal(odpoved.queued, true);
    const [polozka] = await m.api('/api/odesilane');
    assert.equal(polozka.subject, 'Ve fronte');
    assert.equal(polozka.account, ucet);
    assert.ok(polozka.chyba);
    // The outbox retries on its own every 30 s.
    await cekej(() => sink.sPredmetem('Ve fronte').length, { casMs: 45000, krokMs: 250, co: 'queued message at the sink' });
    await cekej(async () => (await m.api('/api/odesilane')).length === 0, { co: 'outbox emptied' });
    assert.equal(sink.sPredmetem('Ve fronte').length, 1);
  });
});
