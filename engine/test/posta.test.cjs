'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spustMotor, cekejNaUdalost, PUVOD } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { fixtura, vyrobZpravu, zalozZvlastni } = require('./seminko.cjs');

const UZIVATELE = [
  { jmeno: 'alena', heslo: 'heslo-alena-7Qx' },
  { jmeno: 'bohous', heslo: 'heslo-bohous-3Zk' },
  { jmeno: 'bezkose', heslo: 'heslo-bezkose-9Wm' },
];

describe('mail over a real IMAP server', () => {
  let d;
  let m;
  const ucty = {};

  const q = (o) => new URLSearchParams(o).toString();
  const formular = (jmeno, heslo) => ({ user: jmeno, pass: heslo, host: '127.0.0.1', port: d.portTls, secure: true, label: `Účet ${jmeno}` });
  const naServeru = (jmeno, slozka, fn) => d.sNim(jmeno, async (k) => {
    const zamek = await k.getMailboxLock(slozka);
    try { return await fn(k); } finally { zamek.release(); }
  });
  const hledejPredmet = (jmeno, slozka, predmet) => naServeru(jmeno, slozka, async (k) => {
    const uidy = await k.search({ header: { subject: predmet } }, { uid: true });
    if (!uidy.length) return [];
    const vysledek = [];
    for await (const z of k.fetch(uidy, { uid: true, flags: true, envelope: true }, { uid: true })) vysledek.push(z);
    return vysledek;
  });
  async function uidPodlePredmetu(ucet, slozka, predmet) {
    const { messages } = await m.api(`/api/messages?${q({ account: ucet, folder: slozka, limit: 500 })}`);
    const z = messages.find((x) => x.subject === predmet);
    assert.ok(z, `${predmet} in ${slozka}`);
    return z.uid;
  }

  before(async () => {
    d = await spustDovecot({ uzivatele: UZIVATELE.map((u) => ({ ...u })) });
    await d.sNim('alena', async (k) => {
      await zalozZvlastni(k);
      for (const f of ['prilohy.eml', 'html.eml', 'cestina.eml', 'vnorena.eml']) await k.append('INBOX', fixtura(f));
      for (let i = 0; i < 6; i++) await k.append('INBOX', vyrobZpravu(i, { predmet: `Akce ${i}` }));
      await k.mailboxCreate('Velka');
      for (let i = 0; i < 120; i++) await k.append('Velka', vyrobZpravu(i), ['\\Seen']);
    });
    await d.sNim('bohous', (k) => zalozZvlastni(k));
    await d.sNim('bezkose', async (k) => {
      await zalozZvlastni(k, { sKosem: false });
      await k.append('INBOX', vyrobZpravu(1, { predmet: 'Bez kose' }));
    });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
  });

  after(async () => {
    if (m) await m.zastav();
    if (d) await d.zastav();
  });

  test('adding an account: verified first, a wrong password gives the reason, the password stays out of the store', async () => {
    const spatne = await m.api('/api/accounts/overit', { metoda: 'POST', telo: { ...formular('alena', 'spatne-heslo') } });
    assert.equal(spatne.ok, false);
    assert.equal(spatne.duvod, 'heslo');
    const mimo = await m.api('/api/accounts/overit', { metoda: 'POST', telo: { ...formular('alena', 'x'), port: 1 } });
    assert.deepEqual([mimo.ok, mimo.duvod, mimo.server], [false, 'nedostupny', '127.0.0.1']);
    // Without implicit TLS the sign-in still goes over STARTTLS.
    const starttls = await m.api('/api/accounts/overit', { metoda: 'POST', telo: { ...formular('alena', UZIVATELE[0].heslo), port: d.port, secure: false } });
    assert.equal(starttls.ok, true);
    for (const u of UZIVATELE) {
      const dobre = await m.api('/api/accounts/overit', { metoda: 'POST', telo: formular(u.jmeno, u.heslo) });
      assert.equal(dobre.ok, true, u.jmeno);
      ucty[u.jmeno] = (await m.api('/api/accounts', { metoda: 'POST', telo: formular(u.jmeno, u.heslo) })).id;
    }
    const serazene = await m.api('/api/accounts/reorder', { metoda: 'POST', telo: { ids: [ucty.bezkose, ucty.alena] } });
    assert.deepEqual(serazene.map((u) => u.user), ['bezkose', 'alena', 'bohous']);
    await m.api('/api/accounts/reorder', { metoda: 'POST', telo: { ids: [ucty.alena, ucty.bohous, ucty.bezkose] } });
    const seznam = await m.api('/api/accounts');
    assert.deepEqual(seznam.map((u) => u.user), ['alena', 'bohous', 'bezkose']);
    assert.ok(seznam.every((u) => !('pass' in u) && u.hesloZastaveno === false));
    // Editing without a password verifies with the stored one.
    const znovu = await m.api('/api/accounts/overit', { metoda: 'POST', telo: { id: ucty.alena, user: 'alena', host: '127.0.0.1', port: d.portTls } });
    assert.equal(znovu.ok, true);
    const { DatabaseSync } = require('node:sqlite');
    const db = new DatabaseSync(require('node:path').join(m.data, 'mail.db'), { readOnly: true });
    const vse = JSON.stringify(db.prepare('SELECT * FROM ucty').all());
    db.close();
    for (const u of UZIVATELE) assert.ok(!vse.includes(u.heslo), 'password in mail.db');
  });

  test('folders with special use, and the stored list', async () => {
    const slozky = await m.api(`/api/folders?${q({ account: ucty.alena, odkud: 'prepnuti' })}`);
    const podle = Object.fromEntries(slozky.map((s) => [s.path, s]));
    assert.equal(slozky[0].path, 'INBOX');
    for (const [cesta, pouziti] of [['Sent', '\\Sent'], ['Trash', '\\Trash'], ['Junk', '\\Junk'], ['Drafts', '\\Drafts'], ['Archive', '\\Archive']]) {
      assert.equal(podle[cesta].specialUse, pouziti, cesta);
    }
    assert.equal(podle.Velka.messages, 120);
    assert.equal(podle.INBOX.unseen, 10);
    assert.equal(podle.Velka.delimiter, '/');
    assert.deepEqual(await m.api(`/api/folders/ulozene?${q({ account: ucty.alena })}`), slozky);
  });

  test('a 120-message folder pages by 50 and sorts both ways', async () => {
    const stranka = (o) => m.api(`/api/messages?${q({ account: ucty.alena, folder: 'Velka', ...o })}`);
    const prvni = await stranka({ limit: 50, offset: 0, sort: 'date', dir: 'desc' });
    assert.equal(prvni.total, 120);
    assert.equal(prvni.messages.length, 50);
    assert.equal(prvni.messages[0].subject, 'Zprava 119');
    const posledni = await stranka({ limit: 50, offset: 100, sort: 'date', dir: 'desc' });
    assert.equal(posledni.messages.length, 20);
    assert.equal(posledni.messages.at(-1).subject, 'Zprava 000');
    const vzestupne = await stranka({ sort: 'date', dir: 'asc' });
    assert.equal(vzestupne.messages[0].subject, 'Zprava 000');
    const dohromady = [...prvni.messages, ...(await stranka({ offset: 50 })).messages, ...posledni.messages];
    assert.equal(new Set(dohromady.map((z) => z.uid)).size, 120, 'pages overlap or leave gaps');
    const podlePredmetu = await stranka({ sort: 'subject', dir: 'asc', limit: 3 });
    assert.deepEqual(podlePredmetu.messages.map((z) => z.subject), ['Zprava 000', 'Zprava 001', 'Zprava 002']);
    const z = prvni.messages[0];
    assert.deepEqual([typeof z.uid, z.seen, z.flagged, z.hasAttachments, z.fromAddress], ['number', true, false, false, 'odesilatel0@example.cz']);
    assert.match(z.from, /^Odesilatel 0 <odesilatel0@example\.cz>$/);
  });

  test('a message with attachments, Czech charsets, an attached message', async () => {
    const uid = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Faktura a obrazek');
    const radek = (await m.api(`/api/messages?${q({ account: ucty.alena, folder: 'INBOX' })}`)).messages.find((x) => x.uid === uid);
    assert.equal(radek.hasAttachments, true);
    const nahled = await m.api(`/api/message?${q({ account: ucty.alena, folder: 'INBOX', uid, peek: 1 })}`);
    assert.deepEqual(nahled.attachments.map((a) => [a.index, a.filename, a.contentType]), [
      [0, 'faktura.pdf', 'application/pdf'], [1, 'tecka.png', 'image/png'], [2, 'podvrh.pdf', 'application/pdf'],
    ]);
    assert.equal(nahled.fromAddress, 'jana@example.cz');
    let [naSrv] = await hledejPredmet('alena', 'INBOX', 'Faktura a obrazek');
    assert.equal(naSrv.flags.has('\\Seen'), false, 'peek must not mark seen');
    await m.api(`/api/message?${q({ account: ucty.alena, folder: 'INBOX', uid })}`);
    [naSrv] = await hledejPredmet('alena', 'INBOX', 'Faktura a obrazek');
    assert.equal(naSrv.flags.has('\\Seen'), true);

    const cz = await m.api(`/api/message?${q({ account: ucty.alena, folder: 'INBOX', uid: await uidPodlePredmetu(ucty.alena, 'INBOX', 'Dobrý den, účet č. 5'), peek: 1 })}`);
    assert.equal(cz.from, 'Řehoř Šťastný <rehor@example.cz>');
    assert.match(cz.text, /Příliš žluťoučký kůň úpěl ďábelské ódy\./);
    const html = await m.api(`/api/message?${q({ account: ucty.alena, folder: 'INBOX', uid: await uidPodlePredmetu(ucty.alena, 'INBOX', 'Novinky'), peek: 1 })}`);
    assert.match(html.html, /<b>týdne<\/b>/);

    const vUid = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Fwd: Puvodni zprava');
    const vnejsi = await m.api(`/api/message?${q({ account: ucty.alena, folder: 'INBOX', uid: vUid, peek: 1 })}`);
    assert.equal(vnejsi.attachments[0].zprava, true);
    const vnitrni = await m.api(`/api/attachment/zprava?${q({ account: ucty.alena, folder: 'INBOX', uid: vUid, index: 0 })}`);
    assert.equal(vnitrni.subject, 'Puvodni zprava');
    assert.deepEqual(vnitrni.attachments.map((a) => a.filename), ['poznamka.txt']);
    const poznamka = await m.zadost(`/api/attachment?${q({ account: ucty.alena, folder: 'INBOX', uid: vUid, index: 0, vnorena: '0' })}`);
    assert.equal(poznamka.text.trim(), 'Vnorena poznamka.');
  });

  test('an HTML-only body gets a text version only while short: a long one is not converted on the engine\'s thread', async () => {
    const { NEJDELSI_HTML_NA_TEXT } = require('../src/posta/zprava.cjs');
    const odstavec = '<p>Lorem <b>ipsum</b> dolor sit amet.</p>\n';
    const pripady = [
      { predmet: 'Kratke HTML', html: `<html><body>${odstavec}</body></html>`, text: /Lorem ipsum dolor sit amet\./ },
      { predmet: 'Dlouhe HTML', html: `<html><body>${odstavec.repeat(Math.ceil((NEJDELSI_HTML_NA_TEXT + 1) / odstavec.length))}</body></html>`, text: /^$/ },
    ];
    await d.sNim('alena', async (k) => {
      await k.mailboxCreate('Dlouhe');
      for (const { predmet, html } of pripady) {
        await k.append('Dlouhe', Buffer.from([
          'From: news@example.cz', 'To: alena@example.cz', `Subject: ${predmet}`, 'MIME-Version: 1.0',
          'Content-Type: text/html; charset=utf-8', 'Content-Transfer-Encoding: base64', '',
          Buffer.from(html).toString('base64').replace(/.{76}/g, '$&\r\n'), '',
        ].join('\r\n')));
      }
    });
    for (const { predmet, html, text } of pripady) {
      const detail = await m.api(`/api/message?${q({ account: ucty.alena, folder: 'Dlouhe', uid: await uidPodlePredmetu(ucty.alena, 'Dlouhe', predmet), peek: 1 })}`);
      assert.equal(detail.html, html, predmet);
      assert.match(detail.text, text, predmet);
    }
  });

  test('attachment bytes are served inline only when they are what they claim', async () => {
    const uid = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Faktura a obrazek');
    const pripady = [
      { index: 0, typ: 'application/pdf', dispozice: /^inline; filename="faktura\.pdf"/ },
      { index: 1, typ: 'image/png', dispozice: /^inline; filename="tecka\.png"/ },
      { index: 2, typ: 'application/octet-stream', dispozice: /^attachment; filename="podvrh\.pdf"/ },
    ];
    for (const p of pripady) {
      // The page's elements carry the key in the address.
      const o = await fetch(`${m.zaklad}/api/attachment?${q({ account: ucty.alena, folder: 'INBOX', uid, index: p.index, klic: m.klic })}`, { headers: { Origin: PUVOD } });
      assert.equal(o.status, 200, String(p.index));
      assert.equal(o.headers.get('content-type'), p.typ, String(p.index));
      assert.match(o.headers.get('content-disposition'), p.dispozice);
      assert.equal(o.headers.get('x-content-type-options'), 'nosniff');
      assert.equal(o.headers.get('referrer-policy'), 'no-referrer');
      await o.arrayBuffer();
    }
    const chybi = await m.zadost(`/api/attachment?${q({ account: ucty.alena, folder: 'INBOX', uid, index: 9 })}`);
    assert.equal(chybi.status, 404);
  });

  test('attachments and messages saved to disk and packed as ZIP', async () => {
    const fs = require('node:fs');
    const path = require('node:path');
    const { unzipSync } = require('fflate');
    const { docasnaSlozka } = require('./pomocnik.cjs');
    const uid = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Faktura a obrazek');
    const dir = docasnaSlozka('korvelin-ulozeni-');
    const ulozit = () => m.api(`/api/attachment/save?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid, index: 0, dir } });
    assert.deepEqual([(await ulozit()).path, (await ulozit()).path], [path.join(dir, 'faktura.pdf'), path.join(dir, 'faktura (2).pdf')]);
    assert.match(fs.readFileSync(path.join(dir, 'faktura.pdf'), 'latin1'), /^%PDF-/);
    const relativni = await m.zadost(`/api/attachment/save?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid, index: 0, path: '../ven.pdf' } });
    assert.equal(relativni.status, 400);
    const eml = await m.api(`/api/message/eml?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { items: [{ folder: 'INBOX', uid, name: 'faktura.eml' }, { folder: 'INBOX', uid: 999999 }], dir } });
    assert.deepEqual([eml.pocet, eml.path, eml.chyby.length], [1, path.join(dir, 'faktura.eml'), 1]);
    assert.match(fs.readFileSync(eml.path, 'utf8'), /Message-ID: <prilohy-1@example\.cz>/);

    const zip = await fetch(`${m.zaklad}/api/attachments/zip?${q({ account: ucty.alena, folder: 'INBOX', uid, indexes: '0,1,2', name: 'prilohy', klic: m.klic })}`);
    assert.equal(zip.headers.get('content-type'), 'application/octet-stream');
    assert.match(zip.headers.get('content-disposition'), /^attachment; filename="prilohy\.zip"/);
    const obsah = unzipSync(new Uint8Array(await zip.arrayBuffer()));
    assert.deepEqual(Object.keys(obsah).sort(), ['faktura.pdf', 'podvrh.pdf', 'tecka.png']);

    const sklizen = await m.api(`/api/harvest?${q({ account: ucty.alena, folder: 'Velka', limit: 100, offset: 0 })}`);
    assert.deepEqual([sklizen.total, sklizen.addresses], [120, ['alena@example.cz']]);
  });

  test('flags, labels and the three-state mark reach the server', async () => {
    const uidy = [];
    for (const i of [0, 1]) uidy.push(await uidPodlePredmetu(ucty.alena, 'INBOX', `Akce ${i}`));
    const akce = [
      ['/api/messages/seen', { uids: uidy, seen: true }, (f) => f.has('\\Seen')],
      ['/api/messages/flag', { uids: uidy, flagged: true }, (f) => f.has('\\Flagged')],
      ['/api/message/label', { uids: uidy, key: 'kx_prace', on: true }, (f) => f.has('kx_prace')],
      ['/api/messages/znacka', { uids: uidy, stav: 'hotovo' }, (f) => !f.has('\\Flagged') && [...f].some((x) => x.toLowerCase() === '$completed')],
      ['/api/messages/seen', { uids: uidy, seen: false }, (f) => !f.has('\\Seen')],
    ];
    for (const [cesta, telo, plati] of akce) {
      const o = await m.api(`${cesta}?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', ...telo } });
      if (cesta === '/api/message/label') assert.equal(o.serverOk, true);
      for (const i of [0, 1]) {
        const [z] = await hledejPredmet('alena', 'INBOX', `Akce ${i}`);
        assert.ok(plati(z.flags), `${cesta} ${JSON.stringify(telo)} → ${[...z.flags]}`);
      }
    }
    const seznam = (await m.api(`/api/messages?${q({ account: ucty.alena, folder: 'INBOX', label: 'kx_prace' })}`)).messages;
    assert.deepEqual(seznam.map((z) => z.uid).sort(), [...uidy].sort());
    assert.equal(seznam[0].seen, false);
    const spatnyKlic = await m.zadost(`/api/message/label?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: uidy, key: 'a b) \\Deleted', on: true } });
    assert.equal(spatnyKlic.status, 400);
  });

  test('move, copy and delete with and without a trash', async () => {
    const uMove = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Akce 2');
    const presun = await m.api(`/api/message/move?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid: uMove, target: 'Archive' } });
    assert.deepEqual(presun.stitky, { klice: [], vratit: [] });
    assert.equal((await hledejPredmet('alena', 'INBOX', 'Akce 2')).length, 0);
    assert.equal((await hledejPredmet('alena', 'Archive', 'Akce 2')).length, 1);
    // A move the server refuses is an error, and the message stays listed where it still is.
    const uZustane = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Akce 4');
    const odmitnutyPresun = await m.zadost(`/api/message/move?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid: uZustane, target: 'Neexistuje' } });
    assert.equal(odmitnutyPresun.status, 409);
    assert.equal(odmitnutyPresun.json.kod, 'serverOdmitl');
    assert.equal(await uidPodlePredmetu(ucty.alena, 'INBOX', 'Akce 4'), uZustane);

    const uCopy = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Akce 3');
    await m.api(`/api/messages/copy?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [uCopy], target: 'Archive' } });
    assert.equal((await hledejPredmet('alena', 'INBOX', 'Akce 3')).length, 1);
    assert.equal((await hledejPredmet('alena', 'Archive', 'Akce 3')).length, 1);

    const uDel = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Akce 3');
    const doKose = await m.api(`/api/message/delete?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid: uDel, jenDoKose: true } });
    assert.equal(doKose.movedTo, 'Trash');
    const [vKosi] = await hledejPredmet('alena', 'Trash', 'Akce 3');
    assert.equal(doKose.uid, vKosi.uid);
    assert.equal((await hledejPredmet('alena', 'INBOX', 'Akce 3')).length, 0);
    // In the trash only deleting for good is possible: every plain form is refused and the message stays.
    for (const [cesta, telo] of [
      ['/api/messages/delete', { folder: 'Trash', uids: [vKosi.uid] }],
      ['/api/message/delete', { folder: 'Trash', uid: vKosi.uid }],
      ['/api/message/delete', { folder: 'Trash', uid: vKosi.uid, jenDoKose: true }],
    ]) {
      const r = await m.zadost(`${cesta}?${q({ account: ucty.alena })}`, { metoda: 'POST', telo });
      assert.equal(r.status, 409, `${cesta} ${JSON.stringify(telo)}`);
      assert.equal(r.json.error, 'delete.permanent');
      assert.equal((await hledejPredmet('alena', 'Trash', 'Akce 3')).length, 1, 'refused delete must keep the message');
    }
    await m.api(`/api/messages/delete?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'Trash', uids: [vKosi.uid], permanent: true } });
    assert.equal((await hledejPredmet('alena', 'Trash', 'Akce 3')).length, 0);

    const uBez = await uidPodlePredmetu(ucty.bezkose, 'INBOX', 'Bez kose');
    const odmitnuto = await m.zadost(`/api/message/delete?${q({ account: ucty.bezkose })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid: uBez } });
    assert.equal(odmitnuto.status, 409);
    assert.equal(odmitnuto.json.error, 'delete.permanent');
    assert.equal((await hledejPredmet('bezkose', 'INBOX', 'Bez kose')).length, 1, 'refused delete must keep the message');
    await m.api(`/api/message/delete?${q({ account: ucty.bezkose })}`, { metoda: 'POST', telo: { folder: 'INBOX', uid: uBez, permanent: true } });
    assert.equal((await hledejPredmet('bezkose', 'INBOX', 'Bez kose')).length, 0);
    const poSmazani = await m.api(`/api/messages?${q({ account: ucty.bezkose, folder: 'INBOX' })}`);
    assert.equal(poSmazani.total, 0);
  });

  test('snooze moves to the snooze folder, unsnooze and the wake time bring it back', async () => {
    const uid = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Akce 4');
    const zaHodinu = Date.now() + 3600 * 1000;
    assert.deepEqual(await m.api(`/api/messages/snooze?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [uid], wakeAt: zaHodinu } }), { count: 1 });
    assert.equal((await hledejPredmet('alena', 'INBOX', 'Akce 4')).length, 0);
    assert.equal((await hledejPredmet('alena', 'Odložené', 'Akce 4')).length, 1);
    const slozky = await m.api(`/api/folders?${q({ account: ucty.alena })}`);
    assert.equal(slozky.find((s) => s.path === 'Odložené').odkladaci, true);
    const odlozena = (await m.api(`/api/messages?${q({ account: ucty.alena, folder: 'Odložené' })}`)).messages.find((z) => z.subject === 'Akce 4');
    assert.equal(odlozena.snoozeUntil, zaHodinu);
    assert.deepEqual(await m.api(`/api/messages/unsnooze?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'Odložené', uids: [odlozena.uid] } }), { count: 1 });
    assert.equal((await hledejPredmet('alena', 'INBOX', 'Akce 4')).length, 1);
    assert.equal((await hledejPredmet('alena', 'Odložené', 'Akce 4')).length, 0);

    const uid5 = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Akce 5');
    await m.api(`/api/messages/snooze?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [uid5], wakeAt: Date.now() + 1000 } });
    assert.equal((await hledejPredmet('alena', 'Odložené', 'Akce 5')).length, 1);
    const konec = Date.now() + 8000;
    while (Date.now() < konec && !(await hledejPredmet('alena', 'INBOX', 'Akce 5')).length) await new Promise((h) => setTimeout(h, 250));
    assert.equal((await hledejPredmet('alena', 'INBOX', 'Akce 5')).length, 1, 'woken on time');
  });

  test('cross-account move and copy', async () => {
    const uid = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Novinky');
    const presun = await m.api(`/api/messages/mezi-ucty?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [uid], cilUcet: ucty.bohous, cil: 'INBOX', kopie: false } });
    assert.deepEqual(presun.vysledky, [{ uid, uzTamByla: false, originalZustal: false }]);
    assert.equal((await hledejPredmet('alena', 'INBOX', 'Novinky')).length, 0);
    const [uBohouse] = await hledejPredmet('bohous', 'INBOX', 'Novinky');
    assert.ok(uBohouse, 'message in the target account');
    assert.equal(uBohouse.envelope.messageId, '<html-1@obchod.example>');
    // Copying the same message back and forth: already there the second time.
    const uZpet = await uidPodlePredmetu(ucty.bohous, 'INBOX', 'Novinky');
    const kopie = await m.api(`/api/messages/mezi-ucty?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [uZpet], cilUcet: ucty.alena, cil: 'Archive', kopie: true } });
    assert.deepEqual(kopie.vysledky, [{ uid: uZpet, uzTamByla: false, originalZustal: false }]);
    const znovu = await m.api(`/api/messages/mezi-ucty?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [uZpet], cilUcet: ucty.alena, cil: 'Archive', kopie: true } });
    assert.equal(znovu.vysledky[0].uzTamByla, true);
    assert.equal((await hledejPredmet('alena', 'Archive', 'Novinky')).length, 1);
    assert.equal((await hledejPredmet('bohous', 'INBOX', 'Novinky')).length, 1);
    const spatnyCil = await m.zadost(`/api/messages/mezi-ucty?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { folder: 'INBOX', uids: [uZpet], cilUcet: ucty.alena, cil: 'Neexistuje', kopie: false } });
    assert.match(spatnyCil.json.kod, /^prenos\./);
    assert.equal((await hledejPredmet('bohous', 'INBOX', 'Novinky')).length, 1, 'a failed transfer keeps the original');

    // Out of spam into another account: the sender is no longer blocked, and the answer says so.
    await naServeru('alena', 'Junk', (k) => k.append('Junk', vyrobZpravu(9, { predmet: 'Ze spamu', od: 'omyl@spam.example' })));
    const uSpam = await uidPodlePredmetu(ucty.alena, 'Junk', 'Ze spamu');
    await m.api('/api/blocklist', { metoda: 'POST', telo: { pattern: 'omyl@spam.example', kind: 'sender' } });
    const zeSpamu = await m.api(`/api/messages/mezi-ucty?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'Junk', uids: [uSpam], cilUcet: ucty.bohous, cil: 'INBOX', kopie: false } });
    assert.deepEqual(zeSpamu.odblokovano, ['omyl@spam.example']);
    assert.ok(!(await m.api('/api/blocklist')).some((b) => b.pattern === 'omyl@spam.example'));
  });

  test('mail delivered to the server is pushed as new-mail', async () => {
    await m.api(`/api/watch?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { folder: 'INBOX' } });
    await new Promise((h) => setTimeout(h, 500));
    const prisle = [];
    const udalost = await cekejNaUdalost(`${m.zaklad}/api/events?${q({ account: ucty.bohous, folder: 'INBOX', klic: m.klic })}`, (u) => {
      if (u.event) prisle.push(u);
      return u.event === 'mail-notice';
    }, {
      casMs: 10000,
      priOtevreni: async () => {
        await d.sNim('bohous', (k) => k.append('INBOX', vyrobZpravu(7, { predmet: 'Čerstvá pošta' })));
      },
    });
    assert.ok(udalost, `no notice arrived: ${JSON.stringify(prisle)}`);
    const novaPosta = prisle.find((u) => u.event === 'new-mail');
    assert.ok(novaPosta, 'new-mail before the notice');
    assert.deepEqual(JSON.parse(novaPosta.data), { account: ucty.bohous, folder: 'INBOX', pocet: 1 });
    assert.deepEqual(JSON.parse(udalost.data), { account: 'Účet bohous', from: 'Odesilatel 0 <odesilatel0@example.cz>', subject: 'Čerstvá pošta' });
    const seznam = await m.api(`/api/messages?${q({ account: ucty.bohous, folder: 'INBOX' })}`);
    assert.ok(seznam.messages.some((z) => z.subject === 'Čerstvá pošta'));
  });

  test('changes made by another client reach the cache of a watched folder', async () => {
    await m.api(`/api/messages?${q({ account: ucty.alena, folder: 'Velka' })}`);
    await m.api(`/api/watch?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'Velka' } });
    await new Promise((h) => setTimeout(h, 500));
    await naServeru('alena', 'Velka', async (k) => {
      const [prvni] = await k.search({ header: { subject: 'Zprava 005' } }, { uid: true });
      const [druha] = await k.search({ header: { subject: 'Zprava 006' } }, { uid: true });
      await k.messageFlagsAdd(String(prvni), ['\\Flagged', 'kx_odjinud'], { uid: true });
      await k.messageDelete(String(druha), { uid: true });
    });
    const konec = Date.now() + 8000;
    let seznam;
    for (;;) {
      seznam = (await m.api(`/api/messages?${q({ account: ucty.alena, folder: 'Velka', limit: 500 })}`)).messages;
      const z = seznam.find((x) => x.subject === 'Zprava 005');
      if ((z.flagged && !seznam.some((x) => x.subject === 'Zprava 006')) || Date.now() > konec) break;
      await new Promise((h) => setTimeout(h, 250));
    }
    const z = seznam.find((x) => x.subject === 'Zprava 005');
    assert.deepEqual([z.flagged, z.labels], [true, ['kx_odjinud']]);
    assert.equal(seznam.some((x) => x.subject === 'Zprava 006'), false);
    assert.equal(seznam.length, 119);
  });

  test('a folder recreated on the server (new UIDVALIDITY) is read afresh', async () => {
    await d.sNim('bohous', async (k) => {
      await k.mailboxCreate('Docasna');
      for (let i = 0; i < 3; i++) await k.append('Docasna', vyrobZpravu(i, { predmet: `Stara ${i}` }));
    });
    const pred = await m.api(`/api/messages?${q({ account: ucty.bohous, folder: 'Docasna' })}`);
    assert.equal(pred.total, 3);
    await d.sNim('bohous', async (k) => {
      await k.mailboxDelete('Docasna');
      await k.mailboxCreate('Docasna');
      for (let i = 0; i < 2; i++) await k.append('Docasna', vyrobZpravu(i, { predmet: `Nova ${i}` }));
    });
    await new Promise((h) => setTimeout(h, 5100));
    // The list answers from the store at once; the refresh it starts reads the folder afresh.
    const konec = Date.now() + 8000;
    let po;
    do {
      po = await m.api(`/api/messages?${q({ account: ucty.bohous, folder: 'Docasna' })}`);
      if (po.messages.some((z) => z.subject.startsWith('Nova'))) break;
      await new Promise((h) => setTimeout(h, 200));
    } while (Date.now() < konec);
    assert.deepEqual(po.messages.map((z) => z.subject).sort(), ['Nova 0', 'Nova 1'], m.vystup());
    assert.equal(po.total, 2);
  });

  test('unified inbox, its counters and a conversation', async () => {
    const u = await m.api('/api/unified?limit=50');
    assert.ok(Array.isArray(u.pending));
    assert.ok(u.messages.every((z) => z.account && z.folder === 'INBOX'));
    assert.equal(u.total, u.messages.length);
    const souhrn = await m.api('/api/unified/summary');
    assert.equal(souhrn.byAccount.length, 3);
    assert.equal(souhrn.unread, souhrn.byAccount.reduce((s, x) => s + x.unread, 0));
    const uid = await uidPodlePredmetu(ucty.alena, 'INBOX', 'Faktura a obrazek');
    const vlakno = await m.api(`/api/thread?${q({ account: ucty.alena, folder: 'INBOX', uid })}`);
    assert.deepEqual(vlakno.messages.map((z) => z.uid), [uid]);
    assert.deepEqual(await m.api(`/api/unified/members?${q({ account: ucty.alena, folders: 'INBOX\nArchive' })}`), [{ folder: 'INBOX', included: true }, { folder: 'Archive', included: false }]);
    await m.api(`/api/unified/member?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'Archive', included: true } });
    const vArchivu = (await m.api(`/api/messages?${q({ account: ucty.alena, folder: 'Archive' })}`)).total;
    const sArchivem = await m.api('/api/unified?limit=500');
    assert.deepEqual(sArchivem.pending, []);
    assert.ok(sArchivem.messages.some((z) => z.folder === 'Archive' && z.account === ucty.alena));
    assert.equal(sArchivem.total, u.total + vArchivu);
    await m.api(`/api/unified/member?${q({ account: ucty.alena })}`, { metoda: 'POST', telo: { folder: 'Archive', included: false } });
  });

  test('folder operations and the server refusing one', async () => {
    const zalozena = await m.api(`/api/folder/create?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { path: 'Projekty' } });
    assert.deepEqual(zalozena, { created: true, path: 'Projekty' });
    const znovu = await m.api(`/api/folder/create?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { path: 'Projekty' } });
    assert.equal(znovu.created, false);
    await m.api(`/api/folder/rename?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { path: 'Projekty', newPath: 'Projekty 2026' } });
    const cesty = (await m.api(`/api/folders?${q({ account: ucty.bohous })}`)).map((s) => s.path);
    assert.ok(cesty.includes('Projekty 2026') && !cesty.includes('Projekty'));
    await m.api(`/api/folder/delete?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { path: 'Projekty 2026' } });
    const odmitnuto = await m.zadost(`/api/folder/delete?${q({ account: ucty.bohous })}`, { metoda: 'POST', telo: { path: 'Neni' } });
    assert.equal(odmitnuto.json.kod, 'serverOdmitl');
  });

  test('nothing secret reaches the output', async () => {
    const vystup = m.vystup();
    assert.ok(!vystup.includes(m.klic), 'engine key in output');
    for (const u of UZIVATELE) assert.ok(!vystup.includes(u.heslo), `password of ${u.jmeno} in output`);
  });
});

describe('a password the server refuses', () => {
  test('stops the account until it is retried or the password is changed', async () => {
    const d = await spustDovecot({ uzivatele: [{ jmeno: 'cyril', heslo: 'heslo-cyril-5Tn' }] });
    const m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    try {
      const q = (o) => new URLSearchParams(o).toString();
      const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'cyril', pass: 'stare-heslo-1Ab', host: '127.0.0.1', port: d.portTls } });
      const prvni = await m.zadost(`/api/folders?${q({ account: id })}`);
      assert.equal(prvni.json.kod, 'prihlaseni');
      assert.equal((await m.api('/api/accounts'))[0].hesloZastaveno, true);
      const druhy = await m.zadost(`/api/folders?${q({ account: id })}`);
      assert.equal(druhy.json.kod, 'heslo.zastaveno');
      const stav = await m.api(`/api/status?${q({ account: id })}`);
      assert.deepEqual([stav.engine, stav.state, stav.fails], [true, 'degraded', 2]);
      assert.match(stav.authError, /heslo/);
      await m.api(`/api/accounts/${id}`, { metoda: 'PUT', telo: { pass: 'heslo-cyril-5Tn' } });
      assert.equal((await m.api('/api/accounts'))[0].hesloZastaveno, false);
      assert.ok((await m.api(`/api/folders?${q({ account: id })}`)).some((s) => s.path === 'INBOX'));
      const poOprave = await m.api(`/api/status?${q({ account: id })}`);
      assert.deepEqual([poOprave.state, poOprave.fails, poOprave.authError], ['online', 0, null]);
      assert.ok(poOprave.lastOkMs >= 0 && poOprave.lastOkMs < 5000);
      await m.api(`/api/accounts/${id}`, { metoda: 'DELETE' });
      assert.deepEqual(await m.api('/api/accounts'), []);
      assert.ok(!m.vystup().includes('heslo-cyril-5Tn') && !m.vystup().includes('stare-heslo-1Ab'));
    } finally {
      await m.zastav();
      await d.zastav();
    }
  });
});

describe('a server that lets no further connection in', () => {
  test('is reported as server.pretizeni with the account, without stopping the account', async () => {
    const d = await spustDovecot({ uzivatele: [{ jmeno: 'dana', heslo: 'heslo-dana-8Ur' }], maxSpojeni: 1 });
    const m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
    const obsazeno = await d.pripoj('dana');
    try {
      const { id } = await m.api('/api/accounts', { metoda: 'POST', telo: { user: 'dana', pass: 'heslo-dana-8Ur', host: '127.0.0.1', port: d.portTls, label: 'Dana' } });
      const o = await m.zadost(`/api/folders?account=${id}`);
      assert.equal(o.status, 503);
      assert.deepEqual([o.json.kod, o.json.ucet], ['server.pretizeni', 'Dana']);
      assert.equal((await m.api('/api/status')).pretizeniUcet, 'Dana');
      assert.equal((await m.api('/api/accounts'))[0].hesloZastaveno, false);
      const overeni = await m.api('/api/accounts/overit', { metoda: 'POST', telo: { id } });
      assert.deepEqual([overeni.ok, overeni.duvod], [false, 'moc-pokusu']);
      await obsazeno.logout();
      assert.ok((await m.api(`/api/folders?account=${id}`)).some((s) => s.path === 'INBOX'));
    } finally {
      await obsazeno.logout().catch(() => {});
      await m.zastav();
      await d.zastav();
    }
  });
});
