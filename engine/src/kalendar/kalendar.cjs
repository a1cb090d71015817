'use strict';
// The local calendar: events with repeat rules (expanded with ical.js), removed occurrences, reminders.
const crypto = require('node:crypto');
const { lina } = require('../lina.cjs');
const ical = lina(() => require('ical.js'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { adresy } = require('../odesilani/sestaveni.cjs');
const p = require('../http/parametry.cjs');

const DEN_MS = 24 * 3600 * 1000;
const NEJVIC_VYSKYTU = 5000;
const DRUHY_OPAKOVANI = new Set(['DAILY', 'WEEKLY', 'MONTHLY', 'YEARLY']);

function cas(v, co) {
  const n = Number(v);
  if (!Number.isFinite(n) || Math.abs(n) > 8.64e15) throw p.spatne(co);
  return Math.round(n);
}

// The rule subset the editor writes and the calendar reads; anything else is refused, not guessed at.
function pravidlo(text) {
  if (text == null || text === '') return null;
  const t = String(text).replace(/^RRULE:/i, '').trim();
  let recur;
  try {
    recur = ical().Recur.fromString(t);
  } catch {
    throw new ChybaPozadavku(400, 'neplatné pravidlo opakování', 'kalendar.opakovani');
  }
  if (!DRUHY_OPAKOVANI.has(recur.freq)) throw new ChybaPozadavku(400, 'neplatné pravidlo opakování', 'kalendar.opakovani');
  return t;
}

function ucastnici(seznam) {
  if (seznam == null) return [];
  if (!Array.isArray(seznam) || seznam.length > 500) throw p.spatne('attendees');
  return seznam.map((a) => {
    const [adresa] = adresy(String((a && a.email) || ''), 'attendees');
    if (!adresa) throw p.spatne('attendees');
    return { email: adresa.address.toLowerCase(), ...(a.name ? { name: String(a.name).slice(0, 200) } : {}) };
  });
}

// Occurrence starts are computed in local wall-clock time, so a weekly 9:00 stays 9:00 across DST.
function mistniCas(ms, celodenni) {
  const t = ical().Time.fromJSDate(new Date(ms), false);
  if (celodenni) t.isDate = false;
  return t;
}

function vyskyty(u, od, doKdy) {
  const delka = u.end != null ? u.end - u.start : 0;
  if (!u.rrule) return u.start < doKdy && Math.max(u.start + delka, u.start + 1) > od ? [{ ...u, end: u.end }] : [];
  const recur = ical().Recur.fromString(u.rrule);
  const iterator = recur.iterator(mistniCas(u.start, u.allDay));
  const vynechane = new Set(u.exdates || []);
  const vysledek = [];
  for (let i = 0; i < NEJVIC_VYSKYTU; i++) {
    const dalsi = iterator.next();
    if (!dalsi) break;
    const zacatek = dalsi.toJSDate().getTime();
    if (zacatek >= doKdy) break;
    if (vynechane.has(zacatek) || zacatek + Math.max(delka, 1) <= od) continue;
    vysledek.push({ ...u, start: zacatek, end: u.end != null ? zacatek + delka : undefined, occurrence: zacatek });
  }
  return vysledek;
}

function verejny(u) {
  const { exdates, sequence, uid, ...zbytek } = u;
  return zbytek;
}

class Kalendar {
  constructor({ db }) {
    this.db = db;
    this.q = {
      vse: db.prepare('SELECT data FROM kalendar'),
      jedna: db.prepare('SELECT data FROM kalendar WHERE id = ?'),
      uloz: db.prepare('INSERT INTO kalendar (id, data, zmeneno) VALUES (?, ?, ?) ON CONFLICT(id) DO UPDATE SET data = excluded.data, zmeneno = excluded.zmeneno'),
      smaz: db.prepare('DELETE FROM kalendar WHERE id = ?'),
      potvrzena: db.prepare('SELECT 1 FROM pripominky_potvrzene WHERE id = ?'),
      potvrd: db.prepare('INSERT OR IGNORE INTO pripominky_potvrzene (id, ts) VALUES (?, ?)'),
    };
  }

  udalost(id) {
    const r = this.q.jedna.get(String(id));
    if (!r) throw new ChybaPozadavku(404, 'událost neexistuje', 'kalendar.nenalezena');
    return JSON.parse(r.data);
  }

  vse() {
    return this.q.vse.all().map((r) => JSON.parse(r.data));
  }

  rozsah(od, doKdy) {
    const vysledek = [];
    for (const u of this.vse()) for (const v of vyskyty(u, od, doKdy)) vysledek.push(verejny(v));
    return vysledek.sort((a, b) => a.start - b.start);
  }

  nadchazejici(limit) {
    const ted = Date.now();
    return this.rozsah(ted - DEN_MS, ted + 366 * DEN_MS)
      .filter((u) => (u.end != null ? u.end : u.start) >= ted && !u.cancelled)
      .slice(0, limit);
  }

  // → the saved event with `removedAttendees` (guests this save took away, for their cancellation).
  uloz(telo) {
    const puvodni = telo.id ? this.udalost(telo.id) : null;
    const start = cas(telo.start, 'start');
    const end = telo.end == null ? undefined : cas(telo.end, 'end');
    if (end != null && end < start) throw new ChybaPozadavku(400, 'konec události je před začátkem', 'kalendar.cas');
    const summary = p.text(String(telo.summary ?? '').trim(), 'summary', { max: 1000 });
    const remind = telo.remindMin == null || telo.remindMin === '' ? null : p.cele(telo.remindMin, 'remindMin', { min: 0, max: 40320 });
    const u = {
      ...(puvodni || {}),
      id: puvodni ? puvodni.id : crypto.randomBytes(8).toString('hex'),
      uid: puvodni ? puvodni.uid : `${crypto.randomUUID()}@korvelin`,
      sequence: puvodni ? (puvodni.sequence || 0) + 1 : 0,
      summary,
      location: typeof telo.location === 'string' ? telo.location.slice(0, 2000) : '',
      description: typeof telo.description === 'string' ? telo.description.slice(0, 100000) : '',
      start,
      end,
      allDay: Boolean(telo.allDay),
      remindMin: remind,
      attendees: ucastnici(telo.attendees),
      account: typeof telo.account === 'string' ? telo.account : puvodni ? puvodni.account : undefined,
      rrule: pravidlo(telo.rrule),
      source: puvodni ? puvodni.source : 'local',
    };
    // A changed rule or start makes the removed occurrences meaningless.
    if (!puvodni || puvodni.rrule !== u.rrule || puvodni.start !== u.start) u.exdates = [];
    const nove = new Set(u.attendees.map((a) => a.email));
    const removedAttendees = puvodni ? (puvodni.attendees || []).filter((a) => !nove.has(a.email)) : [];
    if (removedAttendees.length) u.odebrani = removedAttendees;
    this.q.uloz.run(u.id, JSON.stringify(u), Date.now());
    return { ...verejny(u), removedAttendees };
  }

  ulozSurove(u) {
    this.q.uloz.run(u.id, JSON.stringify(u), Date.now());
  }

  smaz(id, occurrence) {
    const u = this.udalost(id);
    if (occurrence == null || occurrence === '' || !u.rrule) {
      this.q.smaz.run(u.id);
      return { ok: true };
    }
    u.exdates = [...new Set([...(u.exdates || []), cas(occurrence, 'occurrence')])];
    this.ulozSurove(u);
    return { ok: true };
  }

  // Reminders whose time has come, for occurrences that have not ended a day ago, each until acknowledged.
  splatnePripominky(ted = Date.now()) {
    const vysledek = [];
    for (const u of this.rozsah(ted - DEN_MS, ted + 29 * DEN_MS)) {
      if (u.remindMin == null || u.cancelled) continue;
      if (u.start - u.remindMin * 60000 > ted) continue;
      const id = `${u.id}:${u.occurrence ?? u.start}`;
      if (this.q.potvrzena.get(id)) continue;
      vysledek.push({ id, eventId: u.id, summary: u.summary, start: u.start, allDay: u.allDay, location: u.location, ...(u.occurrence != null ? { occurrence: u.occurrence } : {}) });
    }
    return vysledek;
  }

  potvrd(ids) {
    if (!Array.isArray(ids) || ids.length > 10000) throw p.spatne('ids');
    for (const id of ids) this.q.potvrd.run(String(id).slice(0, 300), Date.now());
    return { ok: true };
  }
}

module.exports = { Kalendar, vyskyty, pravidlo };
