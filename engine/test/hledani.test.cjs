'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { vyrobZpravu, zalozZvlastni } = require('./seminko.cjs');

const HESLO = 'heslo-hledani-8Rv';

function zprava({ predmet, telo, datum, od = 'Petr <petr@example.cz>' }) {
  return Buffer.from([
    `From: ${od}`, 'To: alena@example.cz', `Subject: ${predmet}`, `Date: ${datum.toUTCString()}`,
    `Message-ID: <${Math.random().toString(36).slice(2)}@example.cz>`, 'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8', 'Content-Transfer-Encoding: 8bit', '', telo, '',
  ].join('\r\n'));
}

describe('search in the local index', () => {
  let d;
  let m;
  let ucet;
  const q = (o) => new URLSearchParams(o).toString();
  const hledej = (o) => m.zadost(`/api/search?${q({ account: ucet, limit: 50, ...o })}`);
  async function zaindexuj(slozka) {
    await m.api(`/api/messages?${q({ account: ucet, folder: slozka })}`);
    for (let i = 0; i < 200; i++) {
      const s = await m.api(`/api/index-status?${q({ account: ucet, folder: slozka })}`);
      if (!s.syncing) return s;
      await new Promise((h) => setTimeout(h, 100));
    }
    throw new Error(`${slozka} se nezaindexovala`);
  }

  before(async () => {
    d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO }] });
    await d.sNim('alena', async (k) => {
      await zalozZvlastni(k);
      await k.append('INBOX', zprava({ predmet: 'Zpráva o koni', telo: 'Příliš žluťoučký kůň úpěl ďábelské ódy.', datum: new Date(Date.UTC(2025, 2, 10, 9)) }));
      await k.append('INBOX', zprava({ predmet: 'Obyčejná', telo: 'Nic zvláštního.', datum: new Date(Date.UTC(2025, 2, 11, 9)) }));
      await k.append('Archive', zprava({ predmet: 'Příliš staré', telo: 'Loňská věc.', datum: new Date(Date.UTC(2024, 5, 1, 9)) }));
      await k.mailboxCreate('Velka');
      for (let i = 0; i < 120; i++) await k.append('Velka', vyrobZpravu(i), ['\\Seen']);
    });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    ucet = (await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena', pass: HESLO, host: '127.0.0.1', port: d.portTls, secure: true } })).id;
    await m.api(`/api/folders?${q({ account: ucet })}`);
    await m.api('/api/settings', { metoda: 'PUT', telo: { indexCap: 100 } });
    for (const s of ['INBOX', 'Archive', 'Velka']) await zaindexuj(s);
  });

  after(async () => {
    if (m) await m.zastav();
    if (d) await d.zastav();
  });

  test('a body word is found without and with diacritics, in any case, all words required', async () => {
    for (const slovo of ['prilis', 'Příliš', 'PŘÍLIŠ kůň', 'zlutoucky', 'upe']) {
      const o = await hledej({ folder: 'INBOX', q: slovo });
      assert.equal(o.status, 200, slovo);
      assert.deepEqual(o.json.map((z) => z.subject), ['Zpráva o koni'], slovo);
    }
    assert.deepEqual((await hledej({ folder: 'INBOX', q: 'prilis obycejna' })).json, []);
    // Query syntax typed by the user is only words.
    for (const divne of ['"prilis" OR x*', 'NEAR(a b)', 'prilis)', '-', '*']) {
      assert.equal((await hledej({ folder: 'INBOX', q: divne })).status, 200, divne);
    }
  });

  test('a long HTML body opened is found by the words of its beginning', async () => {
    const odstavec = '<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\n';
    const html = `<html><body><p>Slovo kvetakrokodyl hned na zacatku.</p>${odstavec.repeat(Math.ceil((1024 * 1024) / odstavec.length))}</body></html>`;
    await d.sNim('alena', async (k) => {
      await k.mailboxCreate('Obri');
      await k.append('Obri', Buffer.from([
        'From: news@example.cz', 'To: alena@example.cz', 'Subject: Obri newsletter', `Date: ${new Date(Date.UTC(2025, 2, 12, 9)).toUTCString()}`,
        'MIME-Version: 1.0', 'Content-Type: text/html; charset=utf-8', '', html, '',
      ].join('\r\n')));
    });
    await zaindexuj('Obri');
    const [{ uid }] = (await m.api(`/api/messages?${q({ account: ucet, folder: 'Obri' })}`)).messages;
    const detail = await m.api(`/api/message?${q({ account: ucet, folder: 'Obri', uid, peek: 1 })}`);
    assert.match(detail.html, /kvetakrokodyl/);
    for (let i = 0; i < 50 && !(await hledej({ folder: 'Obri', q: 'kvetakrokodyl' })).json.length; i++) await new Promise((h) => setTimeout(h, 100));
    assert.deepEqual((await hledej({ folder: 'Obri', q: 'kvetakrokodyl' })).json.map((z) => z.subject), ['Obri newsletter']);
  });

  test('periods and scopes', async () => {
    const brezen = { od: Date.UTC(2025, 2, 1), do: Date.UTC(2025, 2, 31) };
    assert.equal((await hledej({ folder: 'INBOX', q: 'prilis', ...brezen })).json.length, 1);
    assert.equal((await hledej({ folder: 'INBOX', q: 'prilis', od: Date.UTC(2025, 2, 10, 10) })).json.length, 0);
    const ucetem = (await hledej({ folder: 'INBOX', scope: 'account', q: 'prilis' })).json;
    assert.deepEqual(ucetem.messages.map((z) => z.folder).sort(), ['Archive', 'INBOX']);
    assert.ok(ucetem.slozky >= 3);
    const ucetemVBreznu = (await hledej({ folder: 'INBOX', scope: 'account', q: 'prilis', ...brezen })).json;
    assert.deepEqual(ucetemVBreznu.messages.map((z) => z.folder), ['INBOX']);
    const vse = await m.api(`/api/search/all?${q({ q: 'příliš', limit: 50 })}`);
    assert.equal(vse.messages.length, 2);
    assert.ok(vse.messages.every((z) => z.account === ucet));
    const unified = await m.api(`/api/unified/search?${q({ q: 'prilis', limit: 50 })}`);
    assert.deepEqual(unified.messages.map((z) => z.subject), ['Zpráva o koni']);
    assert.deepEqual(unified.pending, []);
  });

  test('a period the folder index does not cover answers obdobi-mimo-index', async () => {
    // Velka holds 120 messages an hour apart; with the cap at 100 the oldest 20 have no indexed body.
    const stav = await m.api(`/api/index-status?${q({ account: ucet, folder: 'Velka' })}`);
    assert.deepEqual([stav.indexed, stav.bodies], [120, 100]);
    const davno = await hledej({ folder: 'Velka', q: 'zpravy', do: Date.UTC(2025, 0, 1, 5) });
    assert.equal(davno.status, 409);
    assert.match(davno.json.error, /obdobi-mimo-index/);
    const nedavno = await hledej({ folder: 'Velka', q: 'zpravy', od: Date.UTC(2025, 0, 2) });
    assert.equal(nedavno.status, 200);
    assert.equal(nedavno.json.length, 50);
    await d.sNim('alena', (k) => k.mailboxCreate('Nikdy'));
    const neindexovana = await hledej({ folder: 'Nikdy', q: 'cokoli', od: Date.UTC(2025, 0, 1) });
    assert.equal(neindexovana.status, 409);
    assert.match(neindexovana.json.error, /obdobi-mimo-index/);
    // Without a period the folder is synced first and searched.
    assert.deepEqual((await hledej({ folder: 'Nikdy', q: 'cokoli' })).json, []);
  });
});
