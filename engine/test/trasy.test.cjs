'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');

// Every route of the engine with a request shape; the key decides, never the route.
const TRASY = [
  ['GET', '/api/health'],
  ['GET', '/api/volby'],
  ['PUT', '/api/volby', { klic: 'korvelin.layout', hodnota: 'side' }],
  ['GET', '/api/settings'],
  ['PUT', '/api/settings', { indexCap: 1000 }],
  ['GET', '/api/status'],
  ['GET', '/api/accounts'],
  ['POST', '/api/accounts', {}],
  ['POST', '/api/accounts/overit', {}],
  ['POST', '/api/accounts/reorder', { ids: [] }],
  ['POST', '/api/accounts/zkusit-znovu', {}],
  ['PUT', '/api/accounts/x', {}],
  ['DELETE', '/api/accounts/x'],
  ['GET', '/api/servery-adresy?adresa=a%40example.cz'],
  ['GET', '/api/folders?account=x'],
  ['GET', '/api/folders/ulozene?account=x'],
  ['POST', '/api/folder/create?account=x', { path: 'A' }],
  ['POST', '/api/folder/rename?account=x', { path: 'A', newPath: 'B' }],
  ['POST', '/api/folder/delete?account=x', { path: 'A' }],
  ['POST', '/api/folder/seen?account=x', { folder: 'INBOX' }],
  ['POST', '/api/watch?account=x', { folder: 'INBOX' }],
  ['GET', '/api/index-status?account=x&folder=INBOX'],
  ['GET', '/api/messages?account=x&folder=INBOX'],
  ['GET', '/api/unified'],
  ['GET', '/api/unified/summary'],
  ['GET', '/api/unified/members?account=x&folders=INBOX'],
  ['POST', '/api/unified/member?account=x', { folder: 'INBOX', included: true }],
  ['GET', '/api/thread?account=x&folder=INBOX&uid=1'],
  ['GET', '/api/harvest?account=x&folder=Sent'],
  ['GET', '/api/message?account=x&folder=INBOX&uid=1'],
  ['GET', '/api/message/source?account=x&folder=INBOX&uid=1'],
  ['GET', '/api/message/stahnout?account=x&folder=INBOX&uid=1'],
  ['GET', '/api/attachment?account=x&folder=INBOX&uid=1&index=0'],
  ['GET', '/api/attachment/zprava?account=x&folder=INBOX&uid=1&index=0'],
  ['GET', '/api/attachments/zip?account=x&folder=INBOX&uid=1&indexes=0,1&name=prilohy'],
  ['GET', '/api/messages/zip?account=x&items=%5B%5D&name=zpravy'],
  ['POST', '/api/attachment/save?account=x', { folder: 'INBOX', uid: 1, index: 0, dir: '/tmp' }],
  ['POST', '/api/message/eml?account=x', { items: [{ folder: 'INBOX', uid: 1 }], dir: '/tmp' }],
  ['POST', '/api/free-name', { path: '/tmp/korvelin-neexistuje.txt' }],
  ['GET', '/api/office-support'],
  ['POST', '/api/labels/vratit?account=x', { folder: 'INBOX', polozky: [] }],
  ['POST', '/api/message/seen?account=x', { folder: 'INBOX', uid: 1, seen: true }],
  ['POST', '/api/message/move?account=x', { folder: 'INBOX', uid: 1, target: 'A' }],
  ['POST', '/api/message/delete?account=x', { folder: 'INBOX', uid: 1 }],
  ['POST', '/api/message/spam?account=x', { folder: 'INBOX', uid: 1 }],
  ['POST', '/api/message/label?account=x', { folder: 'INBOX', uids: [1], key: 'kx_a', on: true }],
  ['POST', '/api/messages/seen?account=x', { folder: 'INBOX', uids: [1], seen: true }],
  ['POST', '/api/messages/flag?account=x', { folder: 'INBOX', uids: [1], flagged: true }],
  ['POST', '/api/messages/znacka?account=x', { folder: 'INBOX', uids: [1], stav: 'hotovo' }],
  ['POST', '/api/messages/move?account=x', { folder: 'INBOX', uids: [1], target: 'A' }],
  ['POST', '/api/messages/copy?account=x', { folder: 'INBOX', uids: [1], target: 'A' }],
  ['POST', '/api/messages/delete?account=x', { folder: 'INBOX', uids: [1] }],
  ['POST', '/api/messages/mezi-ucty?account=x', { folder: 'INBOX', uids: [1], cilUcet: 'y', cil: 'INBOX' }],
  ['POST', '/api/messages/snooze?account=x', { folder: 'INBOX', uids: [1], wakeAt: 1 }],
  ['POST', '/api/messages/unsnooze?account=x', { folder: 'INBOX', uids: [1] }],
  ['GET', '/api/snooze/folder?account=x'],
  ['GET', '/api/labels'],
  ['POST', '/api/labels', { name: 'Práce', color: '#f00' }],
  ['PUT', '/api/labels/kx_neni', { name: 'X' }],
  ['DELETE', '/api/labels/kx_neni'],
  ['GET', '/api/search?account=x&folder=INBOX&q=a'],
  ['GET', '/api/search/all?q=a&od=1'],
  ['GET', '/api/unified/search?q=a'],
  ['POST', '/api/send?account=x', { to: 'a@example.cz', subject: 'x', text: 'x' }],
  ['POST', '/api/draft?account=x', { subject: 'x' }],
  ['GET', '/api/koncept/volby?account=x&folder=Drafts&uid=1'],
  ['POST', '/api/schedule?account=x', { sendAt: 1, msg: {} }],
  ['GET', '/api/scheduled?account=x'],
  ['GET', '/api/odesilane'],
  ['POST', '/api/scheduled/1/cancel?account=x', {}],
  ['POST', '/api/scheduled/1/send?account=x', { znovu: false }],
  ['DELETE', '/api/scheduled/1'],
  ['GET', '/api/rules?account=x'],
  ['POST', '/api/rules?account=x', { pattern: 'a@example.cz', target: 'A' }],
  ['POST', '/api/rules/nahled?account=x', { pattern: 'a@example.cz', target: 'A' }],
  ['POST', '/api/rules/refuse?account=x', { klic: 'sender:a@example.cz', target: 'A' }],
  ['DELETE', '/api/rules/1'],
  ['GET', '/api/blocklist'],
  ['POST', '/api/blocklist', { pattern: 'spam.example.cz' }],
  ['DELETE', '/api/blocklist/x'],
  ['GET', '/api/labels/adopt'],
  ['POST', '/api/labels/adopt', { items: [] }],
  ['POST', '/api/save-file', { filename: 'x.txt', content: 'x' }],
  ['POST', '/api/protokol/uloz', { dir: 'relativni' }],
  ['POST', '/api/print-sheet', { html: '<p>x</p>' }],
  ['POST', '/api/attachment/odkaz?account=x', { folder: 'INBOX', uid: 1, index: 0 }],
  ['GET', '/api/nahled-odkazu?url=http%3A%2F%2F127.0.0.1%2F'],
  ['GET', '/api/obrazek-z-webu?url=http%3A%2F%2F127.0.0.1%2Fa.png'],
  ['POST', '/api/reaction?account=x', { to: 'a@example.cz', emoji: '👍', inReplyTo: '<a@example.cz>' }],
  ['POST', '/api/message/potvrzeni-precteni?account=x', { folder: 'INBOX', uid: 1, poslat: true }],
  ['GET', '/api/calendar?from=0&to=86400000'],
  ['GET', '/api/calendar/upcoming?limit=5'],
  ['POST', '/api/calendar', { summary: 'x', start: 0 }],
  ['DELETE', '/api/calendar/x'],
  ['GET', '/api/calendar/reminders'],
  ['POST', '/api/calendar/reminders/ack', { ids: [] }],
  ['POST', '/api/calendar/invite', { id: 'x' }],
  ['GET', '/api/invite?account=x&folder=INBOX&uid=1'],
  ['POST', '/api/invite/reply?account=x', { folder: 'INBOX', uid: 1, answer: 'accept' }],
  ['POST', '/api/invite/add?account=x', { folder: 'INBOX', uid: 1 }],
];

// Concrete paths of the table → the patterns the router holds.
const VZORY = [
  [/^\/api\/accounts\/x$/, '/api/accounts/:id'],
  [/^\/api\/labels\/kx_neni$/, '/api/labels/:key'],
  [/^\/api\/scheduled\/1(\/|$)/, '/api/scheduled/:id$1'],
  [/^\/api\/rules\/1$/, '/api/rules/:id'],
  [/^\/api\/blocklist\/x$/, '/api/blocklist/:pattern'],
  [/^\/api\/calendar\/x$/, '/api/calendar/:id'],
  [/^\/tisk\/x$/, '/tisk/:token'],
];

test('the route table is complete', () => {
  const { sestavMotor } = require('../src/motor.cjs');
  const motor = sestavMotor({ data: docasnaSlozka(), klic: 'a'.repeat(64) });
  const zeServeru = motor.smerovac.seznam().map((t) => `${t.metoda} ${t.vzor}`).sort();
  const zTabulky = TRASY.map(([metoda, cesta]) => `${metoda} ${VZORY.reduce((c, [vzor, cim]) => c.replace(vzor, cim), cesta.split('?')[0])}`).sort();
  return motor.zastav().then(() => assert.deepEqual(zTabulky, zeServeru));
});

test('every route answers with the key and refuses without it', async () => {
  const m = await spustMotor();
  try {
    for (const [metoda, cesta, telo] of TRASY) {
      const bez = await m.zadost(cesta, { metoda, telo, bezKlice: true });
      assert.equal(bez.status, 401, `${metoda} ${cesta} without the key`);
      const s = await m.zadost(cesta, { metoda, telo });
      assert.ok(s.json && typeof s.json === 'object', `${metoda} ${cesta}: JSON answer`);
      assert.ok(s.status !== 401 && s.json.kod !== 'nenalezeno' && s.json.kod !== 'metoda', `${metoda} ${cesta} → ${s.status} ${s.text}`);
      assert.ok(s.status < 500, `${metoda} ${cesta} → ${s.status} ${s.text}`);
    }
  } finally {
    await m.zastav();
  }
});
