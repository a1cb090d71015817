'use strict';
// All mail's counters as the home page reads them, from real messages on Dovecot.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { vyrobZpravu, zalozZvlastni } = require('./seminko.cjs');

const UZIVATELE = [{ jmeno: 'alena', heslo: 'heslo-souhrn-1Qa' }, { jmeno: 'bohous', heslo: 'heslo-souhrn-2Wb' }];

describe('the All-mail summary', () => {
  let d;
  let m;
  const ucty = {};
  const q = (o) => new URLSearchParams(o).toString();
  const dnes = new Date();
  dnes.setHours(0, 30, 0, 0);
  const vcera = new Date(dnes.getTime() - 24 * 3600 * 1000);

  // Messages: [subject, date, flags]. Only Inbox counts; Archive holds a flagged, labelled one that must not.
  const SCHRANKY = {
    alena: {
      INBOX: [
        ['Dnes neprectena', dnes, ['kx_prace']],
        ['Dnes prectena s hvezdou', dnes, ['\\Seen', '\\Flagged', 'kx_prace']],
        ['Vcera s hvezdou', vcera, ['\\Flagged', 'kx_osobni']],
        ['Vcera prectena', vcera, ['\\Seen', 'kx_nepouzity_jinde']],
      ],
      Archive: [['Archivni', dnes, ['\\Flagged', 'kx_prace', 'kx_jen_archiv']]],
    },
    bohous: {
      INBOX: [
        ['Bohous dnes', dnes, ['kx_prace']],
        ['Bohous vcera', vcera, ['\\Seen']],
      ],
    },
  };

  const cekejNa = async (podminka, co) => {
    const konec = Date.now() + 15000;
    for (;;) {
      const v = await m.api('/api/unified/summary');
      if (podminka(v)) return v;
      if (Date.now() > konec) throw new Error(`${co}: ${JSON.stringify(v)}`);
      await new Promise((h) => setTimeout(h, 200));
    }
  };

  before(async () => {
    d = await spustDovecot({ uzivatele: UZIVATELE.map((u) => ({ ...u })) });
    let i = 0;
    for (const [jmeno, slozky] of Object.entries(SCHRANKY)) {
      await d.sNim(jmeno, async (k) => {
        await zalozZvlastni(k);
        for (const [slozka, zpravy] of Object.entries(slozky)) {
          for (const [predmet, datum, priznaky] of zpravy) await k.append(slozka, vyrobZpravu(i++, { predmet, datum }), priznaky);
        }
      });
    }
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    for (const u of UZIVATELE) {
      ucty[u.jmeno] = (await m.api('/api/accounts', { metoda: 'POST', telo: { user: `${u.jmeno}@example.cz`, pass: u.heslo, host: '127.0.0.1', port: d.portTls, secure: true } })).id;
    }
    for (const [key, name, color] of [['kx_prace', 'Práce', '#2563eb'], ['kx_osobni', 'Osobní', '#16a34a'], ['kx_nikde', 'Nikde', '#dc2626'], ['kx_jen_archiv', 'Archiv', '#000000']]) {
      await m.api('/api/labels', { metoda: 'POST', telo: { key, name, color } });
    }
    // The list loads sync the folders, as opening All mail and Archive does.
    await m.api('/api/unified?limit=50');
    for (const id of Object.values(ucty)) await m.api(`/api/messages?${q({ account: id, folder: 'INBOX' })}`);
    await m.api(`/api/messages?${q({ account: ucty.alena, folder: 'Archive' })}`);
  });

  after(async () => {
    if (m) await m.zastav();
    if (d) await d.zastav();
  });

  test('counts unread, arrived today, starred and labels in use across accounts, All-mail folders only', async () => {
    const souhrn = await cekejNa((s) => s.unread === 3, 'both Inboxes synced');
    assert.deepEqual(
      { ...souhrn, byAccount: [...souhrn.byAccount].sort((a, b) => a.account.localeCompare(b.account)) },
      {
        unread: 3,
        today: 3,
        flagged: 2,
        byAccount: [{ account: ucty.alena, unread: 2 }, { account: ucty.bohous, unread: 1 }].sort((a, b) => a.account.localeCompare(b.account)),
        // Label order, defined labels only, none without a message in All mail.
        byLabel: [{ key: 'kx_prace', name: 'Práce', color: '#2563eb', n: 3 }, { key: 'kx_osobni', name: 'Osobní', color: '#16a34a', n: 1 }],
      },
    );
  });

  test('follows a star, a label and a folder joining All mail', async () => {
    const seznam = (await m.api(`/api/messages?${q({ account: ucty.bohous, folder: 'INBOX' })}`)).messages;
    const vcera = seznam.find((z) => z.subject === 'Bohous vcera');
    await m.api(`/api/messages/flag?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [vcera.uid], flagged: true } });
    await m.api(`/api/message/label?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [vcera.uid], key: 'kx_osobni', on: true } });
    let souhrn = await m.api('/api/unified/summary');
    assert.deepEqual([souhrn.flagged, souhrn.byLabel.find((s) => s.key === 'kx_osobni').n], [3, 2]);

    await m.api(`/api/unified/member?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'Archive', included: true } });
    souhrn = await m.api('/api/unified/summary');
    assert.deepEqual([souhrn.today, souhrn.flagged, souhrn.byLabel.map((s) => [s.key, s.n])], [4, 4, [['kx_prace', 4], ['kx_osobni', 2], ['kx_jen_archiv', 1]]]);
    await m.api(`/api/unified/member?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'Archive', included: false } });
  });
});
