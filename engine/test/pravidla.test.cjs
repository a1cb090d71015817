'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spustMotor } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { zalozZvlastni } = require('./seminko.cjs');

const HESLO = 'heslo-pravidla-2Lp';

function zprava(predmet, od) {
  return Buffer.from([
    `From: ${od}`, 'To: alena@example.cz', `Subject: ${predmet}`, `Date: ${new Date().toUTCString()}`,
    `Message-ID: <${Math.random().toString(36).slice(2)}@example.cz>`, 'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8', '', `Tělo: ${predmet}`, '',
  ].join('\r\n'));
}

// On a timeout the engine's own log goes with the failure: it says which step of the delivery stalled.
async function cekej(podminka, co, casMs = 15000, log = () => '') {
  const konec = Date.now() + casMs;
  while (!(await podminka())) {
    if (Date.now() > konec) throw new Error(`nesplněno včas: ${co}\n${log().slice(-4000)}`);
    await new Promise((h) => setTimeout(h, 200));
  }
}

describe('rules and the block list on incoming mail', () => {
  let d;
  let m;
  let ucet;
  const q = (o) => new URLSearchParams(o).toString();
  const predmetyVeSlozce = async (slozka) => (await m.api(`/api/messages?${q({ account: ucet, folder: slozka, limit: 500 })}`)).messages.map((z) => z.subject).sort();
  const naServeru = (slozka) => d.sNim('alena', async (k) => {
    const zamek = await k.getMailboxLock(slozka);
    try {
      const vysledek = [];
      for await (const z of k.fetch('1:*', { envelope: true })) vysledek.push(z.envelope.subject);
      return vysledek.sort();
    } catch {
      return [];
    } finally {
      zamek.release();
    }
  });
  const dorucit = (predmet, od) => d.sNim('alena', (k) => k.append('INBOX', zprava(predmet, od)));

  before(async () => {
    d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO }] });
    await d.sNim('alena', async (k) => {
      await zalozZvlastni(k);
      await k.mailboxCreate('Obchod');
      await k.append('INBOX', zprava('Sleva 1', 'Novinky <novinky@obchod.cz>'));
      await k.append('INBOX', zprava('Sleva 2', 'Akce <akce@mail.obchod.cz>'));
      await k.append('INBOX', zprava('Od mámy', 'Máma <mama@example.cz>'));
    });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    ucet = (await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'alena', pass: HESLO, host: '127.0.0.1', port: d.portTls, secure: true } })).id;
    await m.api(`/api/folders?${q({ account: ucet })}`);
    await predmetyVeSlozce('INBOX');
    // New mail arrives as it would: the engine watches the Inbox and syncs what comes.
    await m.api(`/api/watch?${q({ account: ucet })}`, { metoda: 'POST', telo: { folder: 'INBOX' } });
  });

  after(async () => {
    if (m) await m.zastav();
    if (d) await d.zastav();
  });

  test('an invalid rule is refused with the code the page translates', async () => {
    const pripady = [
      [{ pattern: '', subject: '', target: 'Obchod' }, 'prazdne'],
      [{ pattern: 'tohle neni adresa', target: 'Obchod' }, 'od'],
      [{ pattern: '', text: 'sleva', target: 'Obchod' }, 'textBezOd'],
      [{ pattern: '', subject: 'x'.repeat(201), target: 'Obchod' }, 'znaky'],
      [{ pattern: 'a@example.cz', text: 'řádek\u0007', target: 'Obchod' }, 'znaky'],
    ];
    for (const [telo, kod] of pripady) {
      const o = await m.zadost(`/api/rules?${q({ account: ucet })}`, { metoda: 'POST', telo });
      assert.equal(o.status, 400, JSON.stringify(telo));
      assert.equal(o.json.kod, kod, JSON.stringify(telo));
    }
    assert.deepEqual(await m.api(`/api/rules?${q({ account: ucet })}`), []);
  });

  test('a domain rule moves what the Inbox holds and then a matching incoming message', async () => {
    const nahled = await m.api(`/api/rules/nahled?${q({ account: ucet })}`, { metoda: 'POST', telo: { pattern: '@Obchod.cz', subject: '', target: 'Obchod' } });
    assert.equal(nahled.vDorucene, 2);
    const pridano = await m.api(`/api/rules?${q({ account: ucet })}`, { metoda: 'POST', telo: { pattern: '@Obchod.cz', subject: '', target: 'Obchod' } });
    assert.equal(pridano.moved, 2);
    assert.deepEqual(pridano.rules.map((r) => [r.kind, r.pattern, r.target]), [['domain', 'obchod.cz', 'Obchod']]);
    assert.deepEqual(await predmetyVeSlozce('INBOX'), ['Od mámy']);

    // Once the move's own resync is over, the engine's connection holds the Inbox as it was before the
    // delivery: the rule's move must still find the new message.
    await new Promise((h) => setTimeout(h, 1500));
    await dorucit('Sleva 3', 'Novinky <novinky@obchod.cz>');
    await dorucit('Ahoj', 'Jirka <jirka@example.cz>');
    await cekej(async () => (await naServeru('Obchod')).length === 3, 'Sleva 3 in Obchod', 15000, () => m.vystup());
    assert.deepEqual(await naServeru('Obchod'), ['Sleva 1', 'Sleva 2', 'Sleva 3']);
    assert.deepEqual(await naServeru('INBOX'), ['Ahoj', 'Od mámy']);
  });

  test('a subject rule ignores case and diacritics', async () => {
    await m.api(`/api/rules?${q({ account: ucet })}`, { metoda: 'POST', telo: { pattern: '', subject: 'faktura', target: 'Archive' } });
    await dorucit('FAKTÚRA č. 12', 'Úřad <urad@example.cz>');
    await cekej(async () => (await naServeru('Archive')).length === 1, 'invoice in Archive', 15000, () => m.vystup());
    assert.deepEqual(await naServeru('INBOX'), ['Ahoj', 'Od mámy']);
  });

  test('a blocked sender goes to Junk; taking the message out of Junk unblocks them', async () => {
    const { blocks } = await m.api('/api/blocklist', { metoda: 'POST', telo: { pattern: ' Otrava@Spam.example ' } });
    assert.deepEqual(blocks, [{ pattern: 'otrava@spam.example', kind: 'sender' }]);
    assert.deepEqual((await m.api('/api/blocklist', { metoda: 'POST', telo: { pattern: '@reklama.example' } })).blocks.map((b) => b.kind), ['sender', 'domain']);
    assert.equal((await m.zadost('/api/blocklist', { metoda: 'POST', telo: { pattern: 'nesmysl' } })).status, 400);
    await dorucit('Kupte si', 'Otrava <otrava@spam.example>');
    await cekej(async () => (await naServeru('Junk')).length === 1, 'blocked mail in Junk');
    assert.deepEqual(await naServeru('INBOX'), ['Ahoj', 'Od mámy']);
    const [vJunk] = (await m.api(`/api/messages?${q({ account: ucet, folder: 'Junk' })}`)).messages;
    assert.equal(vJunk.subject, 'Kupte si');
    const vysledek = await m.api(`/api/message/move?${q({ account: ucet })}`, { metoda: 'POST', telo: { folder: 'Junk', uid: vJunk.uid, target: 'INBOX' } });
    assert.deepEqual(vysledek.odblokovano, ['otrava@spam.example']);
    assert.deepEqual((await m.api('/api/blocklist')).map((b) => b.pattern), ['reklama.example']);
    await m.api(`/api/blocklist/${encodeURIComponent('reklama.example')}`, { metoda: 'DELETE' });
    assert.deepEqual(await m.api('/api/blocklist'), []);
  });

  test('a move out of the Inbox takes status labels off (with their undo) and suggests a rule for the sender', async () => {
    const { key } = await m.api('/api/labels', { metoda: 'POST', telo: { name: 'K vyřízení', color: '#ef4444', druh: 'stav' } });
    await dorucit('Kamarad 1', 'Kamarád <kamarad@example.cz>');
    await dorucit('Kamarad 2', 'Kamarád <kamarad@example.cz>');
    await cekej(async () => (await predmetyVeSlozce('INBOX')).includes('Kamarad 2'), 'friend mail in the Inbox');
    const { messages } = await m.api(`/api/messages?${q({ account: ucet, folder: 'INBOX' })}`);
    const uidy = messages.filter((z) => z.subject.startsWith('Kamarad')).map((z) => z.uid);
    await m.api(`/api/message/label?${q({ account: ucet })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [uidy[0]], key, on: true } });
    const vysledek = await m.api(`/api/messages/move?${q({ account: ucet })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: uidy, target: 'Archive' } });
    assert.deepEqual(vysledek.stitky.klice, [key]);
    assert.equal(vysledek.stitky.vratit.length, 1);
    const naServeru = await d.sNim('alena', async (k) => {
      const zamek = await k.getMailboxLock('Archive');
      try {
        const z = await k.fetchOne(String(vysledek.stitky.vratit[0].uid), { flags: true }, { uid: true });
        return [...z.flags];
      } finally {
        zamek.release();
      }
    });
    assert.ok(!naServeru.includes(key), naServeru.join(' '));
    assert.deepEqual([vysledek.suggest.kind, vysledek.suggest.pattern, vysledek.suggest.pocet, vysledek.suggest.target], ['sender', 'kamarad@example.cz', 2, 'Archive']);
    const { tichoDo } = await m.api(`/api/rules/refuse?${q({ account: ucet })}`, { metoda: 'POST', telo: { klic: vysledek.suggest.klic, target: 'Archive', zdroj: 'INBOX' } });
    assert.ok(tichoDo > Date.now());
  });

  test('keywords found on messages can be taken over as labels', async () => {
    await d.sNim('alena', (k) => k.append('INBOX', zprava('Se stitkem', 'Eva <eva@example.cz>'), ['$label1', 'projekt_x', '$Forwarded']));
    await cekej(async () => (await predmetyVeSlozce('INBOX')).includes('Se stitkem'), 'labelled mail in the Inbox');
    const nalezene = await m.api(`/api/labels/adopt?${q({ account: ucet })}`);
    const podleKlice = Object.fromEntries(nalezene.map((l) => [l.key, l]));
    assert.equal(podleKlice.$Forwarded, undefined);
    assert.deepEqual([podleKlice.$label1.name, podleKlice.$label1.odhad, podleKlice.$label1.count], ['Důležité', true, 1]);
    assert.deepEqual([podleKlice.projekt_x.name, podleKlice.projekt_x.ukazky], ['projekt x', ['Eva <eva@example.cz> — Se stitkem']]);
    const { labels } = await m.api('/api/labels/adopt', { metoda: 'POST', telo: { items: [{ key: 'projekt_x', name: 'Projekt X' }] } });
    assert.ok(labels.some((l) => l.key === 'projekt_x' && l.name === 'Projekt X'));
    assert.ok(!(await m.api(`/api/labels/adopt?${q({ account: ucet })}`)).some((l) => l.key === 'projekt_x'));
  });
});
