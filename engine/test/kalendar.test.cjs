'use strict';
// Local wall-clock times: the engine and this test both run in a zone with a DST change in March.
process.env.TZ = 'Europe/Prague';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spustMotor } = require('./pomocnik.cjs');
const { spustSink } = require('./smtp_sink.cjs');
const { CERTIFIKAT } = require('./dovecot.cjs');
const { simpleParser } = require('mailparser');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { vyrobPfx } = require('./certifikat_pfx.cjs');
const { docasnaSlozka } = require('./pomocnik.cjs');
const { overPodpis, podepsanaCast } = require('../src/podpis/podpis.cjs');

// The iCalendar text of a sent message.
async function kalendarZ(raw) {
  const z = await simpleParser(raw);
  const cast = z.attachments.find((a) => /^text\/calendar/i.test(a.contentType));
  assert.ok(cast, 'a text/calendar part');
  return cast.content.toString('utf8').replace(/\r\n[ \t]/g, '');
}

const HESLO = 'heslo-kalendar-4Wd';

// Debian's icalendar and dateutil, readers written apart from ical.js, expand the first event of an
// invitation: each occurrence's instant by the invitation's own VTIMEZONE and by the system's tz database.
const CTI_PYTHONEM = `
import sys, json, zoneinfo, datetime, icalendar
from dateutil import rrule
cal = icalendar.Calendar.from_ical(sys.stdin.read())
pasma = {str(t['TZID']): t.to_tz() for t in cal.walk('VTIMEZONE')}
ev = cal.walk('VEVENT')[0]
start = ev['DTSTART']
tzid = str(start.params['TZID'])
stena0 = start.dt.replace(tzinfo=None)
zona = zoneinfo.ZoneInfo(tzid)
ex = ev.get('EXDATE') or []
vynechane = {d.dt.replace(tzinfo=None) for e in (ex if isinstance(ex, list) else [ex]) for d in e.dts}
utc = lambda t: t.astimezone(datetime.timezone.utc).strftime('%Y-%m-%dT%H:%M:%S.000Z')
vyskyty = []
for v in rrule.rrulestr(ev['RRULE'].to_ical().decode(), dtstart=stena0.replace(tzinfo=zona)):
    stena = v.replace(tzinfo=None)
    if stena not in vynechane:
        vyskyty.append([utc(pasma[tzid].localize(stena)), utc(stena.replace(tzinfo=zona))])
json.dump({'tzid': tzid, 'vyskyty': vyskyty}, sys.stdout)
`;

describe('calendar, reminders and invitations', () => {
  let m;
  let sink;
  let ucet;
  const q = (o) => new URLSearchParams(o).toString();
  const mesic = (rok, m0) => ({ from: new Date(rok, m0, 1).getTime(), to: new Date(rok, m0 + 1, 1).getTime() });
  const uloz = (udalost) => m.api('/api/calendar', { metoda: 'POST', telo: udalost });

  before(async () => {
    sink = await spustSink({ uzivatel: 'alena@example.cz', heslo: HESLO });
    m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: CERTIFIKAT, TZ: 'Europe/Prague' } });
    ucet = (await m.api('/api/accounts', {
      metoda: 'POST',
      telo: { user: 'alena@example.cz', pass: HESLO, host: '127.0.0.1', port: 1, secure: true, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false },
    })).id;
  });

  after(async () => {
    if (m) await m.zastav();
    if (sink) await sink.zastav();
  });

  test('a weekly event with one occurrence removed expands across a month, at the same local time over DST', async () => {
    const start = new Date(2026, 2, 2, 9, 0).getTime();
    const { id } = await uloz({ summary: 'Porada', start, end: start + 3600000, allDay: false, remindMin: null, attendees: [], rrule: 'FREQ=WEEKLY;INTERVAL=1' });
    const dny = async () => (await m.api(`/api/calendar?${q(mesic(2026, 2))}`)).filter((u) => u.id === id).map((u) => new Date(u.start));
    assert.deepEqual((await dny()).map((d) => [d.getDate(), d.getHours(), d.getMinutes()]), [[2, 9, 0], [9, 9, 0], [16, 9, 0], [23, 9, 0], [30, 9, 0]]);
    const [treti] = (await m.api(`/api/calendar?${q(mesic(2026, 2))}`)).filter((u) => u.id === id).slice(2, 3);
    assert.equal(treti.end - treti.start, 3600000);
    await m.api(`/api/calendar/${id}?${q({ occurrence: treti.occurrence })}`, { metoda: 'DELETE' });
    assert.deepEqual((await dny()).map((d) => d.getDate()), [2, 9, 23, 30]);
    // April continues the series; the next month is unaffected by the removed occurrence.
    assert.deepEqual((await m.api(`/api/calendar?${q(mesic(2026, 3))}`)).filter((u) => u.id === id).map((u) => new Date(u.start).getDate()), [6, 13, 20, 27]);
    await m.api(`/api/calendar/${id}`, { metoda: 'DELETE' });
    assert.deepEqual(await dny(), []);
  });

  test('repeat rules: interval with an end, and rules outside the supported set refused', async () => {
    const start = new Date(2026, 2, 2, 9, 0).getTime();
    const { id } = await uloz({ summary: 'Obden', start, end: start + 1800000, rrule: 'RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20260325T225900Z' });
    assert.deepEqual((await m.api(`/api/calendar?${q(mesic(2026, 2))}`)).filter((u) => u.id === id).map((u) => new Date(u.start).getDate()), [2, 16]);
    for (const rrule of ['FREQ=HOURLY', 'nesmysl']) {
      assert.equal((await m.zadost('/api/calendar', { metoda: 'POST', telo: { summary: 'x', start, rrule } })).status, 400, rrule);
    }
    await m.api(`/api/calendar/${id}`, { metoda: 'DELETE' });
  });

  test('a due reminder is answered once and not again after acknowledgement', async () => {
    const ted = Date.now();
    const brzy = await uloz({ summary: 'Za chvíli', start: ted + 5 * 60000, end: ted + 35 * 60000, remindMin: 10 });
    await uloz({ summary: 'Později', start: ted + 3 * 3600000, remindMin: 10 });
    await uloz({ summary: 'Bez připomenutí', start: ted + 60000, remindMin: null });
    const splatne = await m.api('/api/calendar/reminders');
    assert.deepEqual(splatne.map((r) => r.summary), ['Za chvíli']);
    assert.equal(splatne[0].start, ted + 5 * 60000);
    await m.api('/api/calendar/reminders/ack', { metoda: 'POST', telo: { ids: splatne.map((r) => r.id) } });
    assert.deepEqual(await m.api('/api/calendar/reminders'), []);
    assert.ok((await m.api(`/api/calendar/upcoming?${q({ limit: 5 })}`)).some((u) => u.id === brzy.id));
  });

  test('an invitation to two guests goes out as REQUEST; removing one sends that guest alone a CANCEL', async () => {
    const start = new Date(2026, 5, 10, 14, 0).getTime();
    const hoste = [{ email: 'jana@example.cz', name: 'Jana' }, { email: 'petr@example.cz' }];
    const ulozena = await uloz({ summary: 'Schůzka', location: 'Brno', start, end: start + 3600000, attendees: hoste, account: ucet });
    assert.deepEqual(ulozena.removedAttendees, []);
    const poslano = await m.api('/api/calendar/invite', { metoda: 'POST', telo: { id: ulozena.id, subject: 'Pozvánka: Schůzka', text: 'Přijď.', method: 'REQUEST' } });
    assert.deepEqual(poslano.sentTo.sort(), ['jana@example.cz', 'petr@example.cz']);
    assert.equal(sink.stav.zpravy.length, 1);
    const [pozvanka] = sink.stav.zpravy;
    assert.deepEqual(pozvanka.komu.sort(), ['jana@example.cz', 'petr@example.cz']);
    assert.match(pozvanka.raw, /text\/calendar;[^\r\n]*method=REQUEST/i);
    const ical = await kalendarZ(pozvanka.raw);
    assert.match(ical, /^METHOD:REQUEST\r?$/m);
    assert.match(ical, /^ATTENDEE;[^\r\n]*mailto:jana@example\.cz\r?$/m);
    assert.match(ical, /^ATTENDEE;[^\r\n]*mailto:petr@example\.cz\r?$/m);

    const zmenena = await uloz({ id: ulozena.id, summary: 'Schůzka', start, end: start + 3600000, attendees: [hoste[0]], account: ucet });
    assert.deepEqual(zmenena.removedAttendees.map((a) => a.email), ['petr@example.cz']);
    const zruseno = await m.api('/api/calendar/invite', { metoda: 'POST', telo: { id: ulozena.id, subject: 'Zrušeno', text: 'Už nemusíš.', method: 'CANCEL', onlyTo: zmenena.removedAttendees } });
    assert.deepEqual(zruseno.sentTo, ['petr@example.cz']);
    assert.equal(sink.stav.zpravy.length, 2);
    const zruseni = sink.stav.zpravy[1];
    assert.deepEqual(zruseni.komu, ['petr@example.cz']);
    const icalZruseni = await kalendarZ(zruseni.raw);
    assert.match(icalZruseni, /^METHOD:CANCEL\r?$/m);
    assert.match(icalZruseni, /^STATUS:CANCELLED\r?$/m);
    assert.doesNotMatch(icalZruseni, /mailto:jana@example\.cz/);
  });

  test('an invitation to a weekly meeting keeps its local time for guests across both clock changes', async () => {
    const start = new Date(2026, 2, 2, 9, 0).getTime();
    const { id } = await uloz({ summary: 'Týdenní porada', start, end: start + 3600000, attendees: [{ email: 'jana@example.cz' }], account: ucet, rrule: 'FREQ=WEEKLY;UNTIL=20261109T225900Z' });
    await m.api(`/api/calendar/${id}?${q({ occurrence: new Date(2026, 2, 16, 9, 0).getTime() })}`, { metoda: 'DELETE' });
    const pred = sink.stav.zpravy.length;
    await m.api('/api/calendar/invite', { metoda: 'POST', telo: { id, subject: 'Pozvánka: Týdenní porada', text: 'Každé pondělí.', method: 'REQUEST' } });
    const ical = await kalendarZ(sink.stav.zpravy[pred].raw);
    assert.match(ical, /^DTSTART;TZID=Europe\/Prague:20260302T090000\r?$/m);
    assert.match(ical, /^BEGIN:VTIMEZONE\r?$/m);

    const python = spawnSync('/usr/bin/python3', ['-c', CTI_PYTHONEM], { input: ical, encoding: 'utf8' });
    assert.equal(python.stderr, '');
    const { tzid, vyskyty } = JSON.parse(python.stdout);
    assert.equal(tzid, 'Europe/Prague');
    // The invitation's VTIMEZONE agrees with the tz database on every occurrence.
    for (const [vlastni, databaze] of vyskyty) assert.equal(vlastni, databaze);
    const uHosta = vyskyty.map(([v]) => v);
    // Guests get the organiser's calendar: the same occurrences, at 9:00 local before and after each change.
    const vKalendari = (await m.api(`/api/calendar?${q({ from: new Date(2026, 2, 1).getTime(), to: new Date(2026, 11, 1).getTime() })}`))
      .filter((u) => u.id === id).map((u) => new Date(u.start).toISOString());
    assert.deepEqual(uHosta, vKalendari);
    assert.ok(uHosta.every((t) => new Date(t).getHours() === 9 && new Date(t).getDay() === 1), 'every occurrence Monday 9:00 local');
    assert.equal(uHosta.length, 36);
    assert.deepEqual([uHosta[0], uHosta[2], uHosta[3], uHosta.at(-1)], ['2026-03-02T08:00:00.000Z', '2026-03-23T08:00:00.000Z', '2026-03-30T07:00:00.000Z', '2026-11-09T08:00:00.000Z']);
    assert.ok(uHosta.includes('2026-10-19T07:00:00.000Z') && uHosta.includes('2026-10-26T08:00:00.000Z'));
    await m.api(`/api/calendar/${id}`, { metoda: 'DELETE' });
  });

  test('a certificate from a .pfx signs outgoing mail; a wrong password and the system store are refused', async () => {
    const { pfx, certPem } = vyrobPfx('alena@example.cz', 'heslo-k-certifikatu');
    const spatne = await m.zadost('/api/signing/pfx', { metoda: 'POST', telo: { account: ucet, pfx: pfx.toString('base64'), password: 'jine' } });
    assert.equal(spatne.status, 400);
    const { account } = await m.api('/api/signing/pfx', { metoda: 'POST', telo: { account: ucet, pfx: pfx.toString('base64'), password: 'heslo-k-certifikatu' } });
    assert.deepEqual([account.signing.name, account.signing.emails, account.signing.enabled], ['Alena Testová', ['alena@example.cz'], true]);
    assert.match(account.signing.thumbprint, /^[0-9A-F]{40}$/);
    assert.equal((await m.api('/api/accounts')).find((u) => u.id === ucet).signing.thumbprint, account.signing.thumbprint);
    assert.equal((await m.api('/api/signing/test', { metoda: 'POST', telo: { account: ucet } })).ok, true);
    assert.deepEqual(await m.api('/api/signing/store'), { available: false, certs: [] });
    assert.equal((await m.zadost('/api/signing/store', { metoda: 'POST', telo: { account: ucet, thumbprint: 'AB' } })).status, 503);

    await m.api(`/api/send?${q({ account: ucet })}`, { metoda: 'POST', telo: { to: 'jana@example.cz', subject: 'Podepsana', text: 'Příliš žluťoučký kůň.', podepsat: true } });
    const podepsana = sink.stav.zpravy.find((z) => /^Subject: Podepsana/m.test(z.raw));
    assert.match(podepsana.raw, /multipart\/signed; protocol="application\/pkcs7-signature"/);
    const slozka = docasnaSlozka();
    fs.writeFileSync(path.join(slozka, 'zprava.eml'), podepsana.raw);
    fs.writeFileSync(path.join(slozka, 'cert.pem'), certPem);
    // OpenSSL checks the signature over the signed part (the self-signed chain itself is not judged).
    execFileSync('openssl', ['cms', '-verify', '-noverify', '-in', path.join(slozka, 'zprava.eml'), '-certfile', path.join(slozka, 'cert.pem'), '-out', path.join(slozka, 'obsah.txt')], { stdio: 'pipe' });
    assert.match(fs.readFileSync(path.join(slozka, 'obsah.txt'), 'utf8'), /Content-Type: text\/plain/);
    // The engine's own check of a received signature: the signer is read, a changed body is caught.
    const p7s = (await simpleParser(podepsana.raw)).attachments.find((a) => a.filename === 'smime.p7s').content;
    const raw = Buffer.from(podepsana.raw, 'binary');
    assert.equal(overPodpis(p7s, podepsanaCast(raw)).subject.getField('E').value, 'alena@example.cz');
    const zmenena = Buffer.from(podepsana.raw.replace('Content-Type: text/plain', 'Content-Type: text/plain ').replace(/=C5=BElu/, '=C5=BEla'), 'binary');
    assert.throws(() => overPodpis(p7s, podepsanaCast(zmenena)), { kod: 'podpis.nesedi' });

    const vypnuto = await m.api('/api/signing/toggle', { metoda: 'POST', telo: { account: ucet, enabled: false } });
    assert.equal(vypnuto.account.signing.enabled, false);
    const odebrano = await m.api('/api/signing/toggle', { metoda: 'POST', telo: { account: ucet, remove: true } });
    assert.equal(odebrano.account.signing, undefined);
    // Asked to sign without a certificate: refused, not sent unsigned.
    const bez = await m.zadost(`/api/send?${q({ account: ucet })}`, { metoda: 'POST', telo: { to: 'jana@example.cz', subject: 'Nepodepsana', text: 'x', podepsat: true } });
    assert.equal(bez.status, 409);
    assert.equal(sink.stav.zpravy.filter((z) => /^Subject: Nepodepsana/m.test(z.raw)).length, 0);
  });
});
