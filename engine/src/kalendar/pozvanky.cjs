'use strict';
// Invitations over e-mail (iMIP): REQUEST and CANCEL to guests, REPLY to an organiser, received
// invitations read from a message and taken into the calendar.
const crypto = require('node:crypto');
const { lina } = require('../lina.cjs');
const ical = lina(() => require('ical.js'));
const mailComposer = lina(() => require('nodemailer/lib/mail-composer'));
const { rozeber } = require('../posta/rozbor.cjs');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { odesliSmtp } = require('../odesilani/smtp.cjs');
const { chybaProStranku } = require('../odesilani/odesilani.cjs');
const p = require('../http/parametry.cjs');
const { mistniPasmo, casVPasmu, pravidloSUtcKoncem } = require('./casove_pasmo.cjs');

const ODPOVEDI = { accept: 'ACCEPTED', accepted: 'ACCEPTED', decline: 'DECLINED', declined: 'DECLINED', tentative: 'TENTATIVE' };

function casIcal(ms, celodenni) {
  if (celodenni) {
    const d = new Date(ms);
    return ical().Time.fromData({ year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate(), isDate: true });
  }
  return ical().Time.fromJSDate(new Date(ms), true);
}

// Timed events are written in the computer's zone (TZID), so repeats keep their wall-clock time for guests.
function casovaVlastnost(jmeno, ms, celodenni, pasmo) {
  const prop = new (ical().Property)(jmeno);
  if (celodenni || !pasmo) {
    prop.setValue(casIcal(ms, celodenni));
  } else {
    prop.setValue(casVPasmu(ms, pasmo.pasmo));
    prop.setParameter('tzid', pasmo.tzid);
  }
  return prop;
}

function kalendarText(u, { method, organizer, ucastnici }) {
  const cal = new (ical().Component)(['vcalendar', [], []]);
  cal.updatePropertyWithValue('prodid', '-//korvelin//CZ');
  cal.updatePropertyWithValue('version', '2.0');
  cal.updatePropertyWithValue('method', method);
  const pasmo = u.allDay ? null : mistniPasmo();
  if (pasmo) cal.addSubcomponent(pasmo.vtimezone());
  const ev = new (ical().Component)('vevent');
  ev.updatePropertyWithValue('uid', u.uid);
  ev.updatePropertyWithValue('dtstamp', ical().Time.fromJSDate(new Date(), true));
  ev.updatePropertyWithValue('sequence', u.sequence || 0);
  ev.addProperty(casovaVlastnost('dtstart', u.start, u.allDay, pasmo));
  if (u.end != null) ev.addProperty(casovaVlastnost('dtend', u.end, u.allDay, pasmo));
  ev.updatePropertyWithValue('summary', u.summary || '');
  if (u.location) ev.updatePropertyWithValue('location', u.location);
  if (u.description) ev.updatePropertyWithValue('description', u.description);
  if (u.rrule) {
    ev.updatePropertyWithValue('rrule', ical().Recur.fromString(pasmo ? pravidloSUtcKoncem(u.rrule) : u.rrule));
    // Occurrences removed here are removed for the guests too.
    for (const vynechany of u.exdates || []) ev.addProperty(casovaVlastnost('exdate', vynechany, u.allDay, pasmo));
  }
  if (method === 'CANCEL') ev.updatePropertyWithValue('status', 'CANCELLED');
  const org = ev.addPropertyWithValue('organizer', `mailto:${organizer}`);
  org.setParameter('cn', organizer);
  for (const a of ucastnici) {
    const prop = ev.addPropertyWithValue('attendee', `mailto:${a.email}`);
    if (a.name) prop.setParameter('cn', a.name);
    if (a.partstat) prop.setParameter('partstat', a.partstat);
    else {
      prop.setParameter('partstat', 'NEEDS-ACTION');
      prop.setParameter('rsvp', 'TRUE');
    }
    prop.setParameter('role', 'REQ-PARTICIPANT');
  }
  cal.addSubcomponent(ev);
  return cal.toString();
}

function postav(data) {
  return new Promise((hotovo, chyba) => new (mailComposer())(data).compile().build((err, zprava) => (err ? chyba(err) : hotovo(zprava))));
}

// The first VEVENT of the message's text/calendar part.
function prectiPozvanku(zprava) {
  const cast = zprava.attachments.find((a) => /^text\/calendar/i.test(a.contentType || '')) || null;
  const text = cast ? cast.content.toString('utf8') : null;
  if (!text) return null;
  let cal;
  try {
    cal = new (ical().Component)(ical().parse(text));
  } catch {
    return null;
  }
  const ev = cal.getFirstSubcomponent('vevent');
  if (!ev) return null;
  const udalost = new (ical().Event)(ev);
  const adresa = (v) => String(v || '').replace(/^mailto:/i, '').toLowerCase();
  const start = udalost.startDate;
  return {
    method: String(cal.getFirstPropertyValue('method') || 'PUBLISH').toUpperCase(),
    uid: udalost.uid,
    sequence: udalost.sequence || 0,
    summary: udalost.summary || '',
    location: udalost.location || '',
    description: udalost.description || '',
    start: start ? start.toJSDate().getTime() : null,
    end: udalost.endDate ? udalost.endDate.toJSDate().getTime() : undefined,
    allDay: Boolean(start && start.isDate),
    organizer: adresa(ev.getFirstPropertyValue('organizer')),
    attendees: ev.getAllProperties('attendee').map((a) => ({ email: adresa(a.getFirstValue()), name: a.getParameter('cn') || undefined, partstat: a.getParameter('partstat') || undefined })),
    recurring: Boolean(ev.getFirstPropertyValue('rrule')),
    cancelled: String(cal.getFirstPropertyValue('method') || '').toUpperCase() === 'CANCEL' || String(ev.getFirstPropertyValue('status') || '').toUpperCase() === 'CANCELLED',
  };
}

class Pozvanky {
  constructor({ ucty, spojeni, kalendar, zpravy }) {
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.kalendar = kalendar;
    this.zpravy = zpravy;
  }

  ucet(id) {
    if (id) return this.ucty.najdi(id);
    const [prvni] = this.ucty.seznam();
    if (!prvni) throw new ChybaPozadavku(409, 'pozvánky se posílají z účtu — žádný není', 'kalendar.ucet');
    return prvni;
  }

  async posli(ucet, komu, predmet, text, ical, method) {
    const raw = await postav({
      from: { name: ucet.fromName || '', address: ucet.user },
      to: komu.map((a) => ({ name: a.name || '', address: a.email })),
      subject: predmet,
      text,
      icalEvent: { method, content: ical },
      messageId: `<${crypto.randomBytes(12).toString('hex')}@${String(ucet.user).split('@')[1] || 'korvelin.local'}>`,
    });
    try {
      await odesliSmtp(ucet, await this.spojeni.heslo(ucet), { raw, envelope: { from: ucet.user, to: komu.map((a) => a.email) } });
    } catch (err) {
      throw chybaProStranku(err);
    }
  }

  // REQUEST to the guests (or `onlyTo`), CANCEL to the guests a save removed, or to `onlyTo`.
  async pozvi(telo) {
    const u = this.kalendar.udalost(p.text(telo.id, 'id', { max: 100 }));
    const method = telo.method === 'CANCEL' ? 'CANCEL' : 'REQUEST';
    const jen = Array.isArray(telo.onlyTo) ? new Set(telo.onlyTo.map((a) => String((a && a.email) || a).toLowerCase())) : null;
    let komu = method === 'CANCEL' && !jen ? [...(u.attendees || []), ...(u.odebrani || [])] : (u.attendees || []);
    if (jen) komu = [...(u.attendees || []), ...(u.odebrani || [])].filter((a) => jen.has(a.email));
    komu = [...new Map(komu.map((a) => [a.email, a])).values()];
    if (!komu.length) return { sentTo: [] };
    const ucet = this.ucet(u.account);
    const ical = kalendarText(u, { method, organizer: ucet.user, ucastnici: komu });
    await this.posli(ucet, komu, String(telo.subject || u.summary || '').slice(0, 1000), String(telo.text || '').slice(0, 100000), ical, method);
    if (method === 'CANCEL' && u.odebrani) {
      u.odebrani = u.odebrani.filter((a) => !komu.some((k) => k.email === a.email));
      this.kalendar.ulozSurove(u);
    }
    return { sentTo: komu.map((a) => a.email) };
  }

  async nacti(ucetId, slozka, uid) {
    const zprava = await rozeber(await this.zpravy.zdroj(ucetId, slozka, uid));
    const pozvanka = prectiPozvanku(zprava);
    if (!pozvanka) throw new ChybaPozadavku(404, 'zpráva nenese pozvánku', 'pozvanka.neni');
    const ucet = this.ucty.najdi(ucetId);
    const ja = pozvanka.attendees.find((a) => a.email === String(ucet.user).toLowerCase());
    const ulozena = this.kalendar.vse().find((e) => e.uid === pozvanka.uid);
    return { ...pozvanka, myStatus: (ulozena && ulozena.myStatus) || (ja && ja.partstat) || null, vKalendari: Boolean(ulozena) };
  }

  async odpovez(ucetId, telo) {
    const slozka = p.slozka(telo.folder);
    const uid = p.uid(telo.uid);
    const partstat = ODPOVEDI[String(telo.answer || '').toLowerCase()];
    if (!partstat) throw p.spatne('answer');
    const pozvanka = await this.nacti(ucetId, slozka, uid);
    if (!pozvanka.organizer) throw new ChybaPozadavku(409, 'pozvánka neuvádí organizátora', 'pozvanka.organizator');
    const ucet = this.ucty.najdi(ucetId);
    const ical = kalendarText({ ...pozvanka, rrule: null }, { method: 'REPLY', organizer: pozvanka.organizer, ucastnici: [{ email: String(ucet.user).toLowerCase(), name: ucet.fromName, partstat }] });
    await this.posli(ucet, [{ email: pozvanka.organizer }], `${partstat === 'DECLINED' ? 'Odmítnuto' : 'Přijato'}: ${pozvanka.summary}`, String(telo.text || ''), ical, 'REPLY');
    if (partstat !== 'DECLINED') this.pridej(ucetId, slozka, uid, pozvanka, partstat);
    return { ok: true };
  }

  pridej(ucetId, slozka, uid, pozvanka, myStatus = null) {
    const existujici = this.kalendar.vse().find((e) => e.uid === pozvanka.uid);
    const { method, vKalendari, ...zbytek } = pozvanka;
    this.kalendar.ulozSurove({
      ...(existujici || {}),
      ...zbytek,
      id: existujici ? existujici.id : crypto.randomBytes(8).toString('hex'),
      source: 'invite',
      account: ucetId,
      remindMin: existujici ? existujici.remindMin : 15,
      rrule: null,
      msgFolder: slozka,
      msgUid: uid,
      myStatus: myStatus || (existujici && existujici.myStatus) || null,
    });
  }

  async doKalendare(ucetId, telo) {
    const slozka = p.slozka(telo.folder);
    const uid = p.uid(telo.uid);
    this.pridej(ucetId, slozka, uid, await this.nacti(ucetId, slozka, uid));
    return { ok: true };
  }
}

module.exports = { Pozvanky, prectiPozvanku, kalendarText };
