'use strict';
// What the message list reads beyond headers: reactions, attachment hits, folder sizes, pending folders.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { zalozZvlastni } = require('./seminko.cjs');
const { malePdf } = require('./male_pdf.cjs');

const HESLO = 'heslo-radky-5Qe';

function sPrilohou({ id, predmet, datum, priloha, typ, jmeno }) {
  return Buffer.from([
    'From: Petr <petr@example.cz>', 'To: alena@example.cz', `Subject: ${predmet}`, `Date: ${datum.toUTCString()}`,
    `Message-ID: <${id}>`, 'MIME-Version: 1.0', 'Content-Type: multipart/mixed; boundary="h"', '',
    '--h', 'Content-Type: text/plain; charset=utf-8', '', 'V priloze posilam podklady.',
    '--h', `Content-Type: ${typ}; name="${jmeno}"`, `Content-Disposition: attachment; filename="${jmeno}"`, 'Content-Transfer-Encoding: base64', '',
    priloha.toString('base64').replace(/.{76}/g, '$&\r\n'), '--h--', '',
  ].join('\r\n'));
}

function reakce({ naCo, emoji, datum }) {
  return Buffer.from([
    'From: Petr <petr@example.cz>', 'To: alena@example.cz', 'Subject: Re: Objednavka', `Date: ${datum.toUTCString()}`,
    `Message-ID: <reakce-${Date.now()}@example.cz>`, `In-Reply-To: <${naCo}>`, 'MIME-Version: 1.0', 'Content-Type: multipart/mixed; boundary="r"', '',
    '--r', 'Content-Type: text/plain; charset=utf-8', '', emoji, '--r', 'Content-Type: text/plain; charset=utf-8', 'Content-Disposition: reaction', '', emoji, '--r--', '',
  ].join('\r\n'));
}

describe('what list rows carry', () => {
  let d;
  let m;
  let ucet;
  const q = (o) => new URLSearchParams(o).toString();
  const hledej = (o) => m.api(`/api/search?${q({ account: ucet, folder: 'INBOX', limit: 50, ...o })}`);
  const dnes = new Date();

  before(async () => {
    d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO }] });
    await d.sNim('alena', async (k) => {
      await zalozZvlastni(k);
      await k.append('INBOX', sPrilohou({ id: 'objednavka@example.cz', predmet: 'Objednavka', datum: dnes, priloha: malePdf('Faktura kvetakova polevka'), typ: 'application/pdf', jmeno: 'faktura.pdf' }));
      await k.append('INBOX', sPrilohou({ id: 'seznam@example.cz', predmet: 'Seznam', datum: dnes, priloha: Buffer.from('mrkev, celer, petrzel'), typ: 'text/plain', jmeno: 'nakup.txt' }));
      await k.append('INBOX', reakce({ naCo: 'objednavka@example.cz', emoji: '🎉', datum: dnes }));
    });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    ucet = (await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena', pass: HESLO, host: '127.0.0.1', port: d.portTls, secure: true } })).id;
    await m.api(`/api/folders?${q({ account: ucet })}`);
    await m.api(`/api/messages?${q({ account: ucet, folder: 'INBOX' })}`);
    for (let i = 0; ; i++) {
      const s = await m.api(`/api/index-status?${q({ account: ucet, folder: 'INBOX' })}`);
      if (!s.syncing && s.bodies === 3) break;
      if (i > 300) throw new Error('INBOX se nezaindexovala');
      await new Promise((h) => setTimeout(h, 100));
    }
  });

  after(async () => {
    if (m) await m.zastav();
    if (d) await d.zastav();
  });

  test('a row shows the reactions its message received, grouped by emoji', async () => {
    const { messages } = await m.api(`/api/messages?${q({ account: ucet, folder: 'INBOX' })}`);
    const objednavka = messages.find((z) => z.subject === 'Objednavka');
    assert.deepEqual(objednavka.reactions, [{ emoji: '🎉', pocet: 1, moje: false, kdo: ['Petr'] }]);
    assert.equal(messages.find((z) => z.subject === 'Seznam').reactions, undefined);
  });

  test('words inside a PDF or a text attachment are found and the hit is marked', async () => {
    const pdf = await hledej({ q: 'kvetakova' });
    assert.deepEqual(pdf.map((z) => [z.subject, z.vPriloze]), [['Objednavka', true]]);
    const txt = await m.api(`/api/search?${q({ account: ucet, folder: 'INBOX', scope: 'account', q: 'celer', limit: 50 })}`);
    assert.deepEqual(txt.messages.map((z) => [z.subject, z.vPriloze]), [['Seznam', true]]);
    // A hit in the body alone is not marked.
    assert.deepEqual((await hledej({ q: 'podklady' })).map((z) => z.vPriloze ?? false), [false, false]);
    // Outside the period of the message, the attachment hit is left out as well.
    assert.deepEqual(await hledej({ q: 'kvetakova', do: Date.UTC(2020, 0, 1) }), []);
  });

  test('with attachments left out of search, their words find nothing', async () => {
    await m.api('/api/settings', { metoda: 'PUT', telo: { prilohyDoHledani: false } });
    try {
      assert.deepEqual(await hledej({ q: 'kvetakova' }), []);
    } finally {
      await m.api('/api/settings', { metoda: 'PUT', telo: { prilohyDoHledani: true } });
    }
  });

  test('folders carry their size; the index status names the folders not caught up yet', async () => {
    await d.sNim('alena', (k) => k.mailboxCreate('Nova'));
    const slozky = await m.api(`/api/folders?${q({ account: ucet })}`);
    const inbox = slozky.find((s) => s.path === 'INBOX');
    assert.ok(inbox.bytes > 1000, `INBOX bytes ${inbox.bytes}`);
    const stav = await m.api(`/api/index-status?${q({ account: ucet, folder: 'INBOX' })}`);
    const cekajici = stav.pending.map((p) => p.folder);
    assert.ok(cekajici.includes('Nova'), JSON.stringify(stav.pending));
    assert.ok(!cekajici.includes('INBOX'));
    assert.ok(stav.pending.every((p) => p.account === ucet));
  });
});

describe('attachment text and joining hits', () => {
  const { textPriloh, spojSPrilohami } = require('../src/hledani/prilohy_hledani.cjs');
  const { seskupReakce } = require('../src/posta/ozdoba_radku.cjs');
  const priloha = (contentType, content, filename = '') => ({ contentType, content: Buffer.from(content), filename });

  test('hostile or unreadable attachments give no text and never fail', async () => {
    assert.equal(await textPriloh([priloha('application/pdf', '%PDF-1.4 garbage')]), '');
    assert.equal(await textPriloh([{ contentType: 'application/pdf', content: malePdf('ahoj') }], { pdftotext: '/nonexistent/pdftotext' }), '');
    assert.equal(await textPriloh([priloha('image/png', 'PNG'), priloha('text/html', '<b>x</b>')]), '');
    assert.equal(await textPriloh([priloha('application/octet-stream', 'a  b\n c', 'poznamky.TXT'), { contentType: 'application/pdf', content: malePdf('Kvetak') }]), 'a b c\nKvetak');
  });

  test('attachment hits join the index hits newest first, marked, within the limit', () => {
    const z = (uid, date) => ({ uid, folder: 'INBOX', account: 'u', date });
    const radky = { 3: z(3, 300), 9: z(9, 900) };
    const spojeno = spojSPrilohami([z(5, 500), z(1, 100)], [{ ucet: 'u', slozka: 'INBOX', uid: 5 }, { ucet: 'u', slozka: 'INBOX', uid: 9 }, { ucet: 'u', slozka: 'INBOX', uid: 3 }, { ucet: 'u', slozka: 'INBOX', uid: 404 }], {
      limit: 3, nactiRadek: (_u, _f, uid) => radky[uid] ?? null,
    });
    assert.deepEqual(spojeno.map((x) => [x.uid, x.vPriloze ?? false]), [[9, true], [5, true], [3, true]]);
  });

  test('reactions group by emoji, the user\'s own marked and not named', () => {
    assert.deepEqual(seskupReakce([
      { emoji: '👍', od: 'a@x', od_text: 'Jana', moje: 0 },
      { emoji: '👍', od: 'me@x', od_text: 'Já', moje: 1 },
      { emoji: '👍', od: 'a@x', od_text: 'Jana', moje: 0 },
      { emoji: '🎉', od: 'b@x', od_text: '', moje: 0 },
    ]), [{ emoji: '👍', pocet: 3, moje: true, kdo: ['Jana'] }, { emoji: '🎉', pocet: 1, moje: false, kdo: ['b@x'] }]);
  });
});
