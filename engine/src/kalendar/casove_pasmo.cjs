'use strict';
// The computer's time zone as iCalendar writes it: a TZID and its VTIMEZONE, so a guest's calendar keeps
// a repeating meeting at the same wall-clock time across the zone's clock changes.
const { lina } = require('../lina.cjs');
const ical = lina(() => require('ical.js'));
const tzlib = lina(() => require('timezones-ical-library'));

let ulozene;

// → {tzid, vtimezone() (a fresh VTIMEZONE for one calendar), pasmo (ical.js Timezone)}, or null when the
// zone has no definition.
function mistniPasmo() {
  const jmeno = Intl.DateTimeFormat().resolvedOptions().timeZone;
  if (ulozene && ulozene.jmeno === jmeno) return ulozene.vysledek;
  let vysledek = null;
  const blok = jmeno ? tzlib().tzlib_get_ical_block(jmeno) : null;
  if (Array.isArray(blok) && typeof blok[0] === 'string') {
    const cal = new (ical().Component)(ical().parse(`BEGIN:VCALENDAR\r\n${blok[0]}\r\nEND:VCALENDAR`));
    const komponenta = cal.getFirstSubcomponent('vtimezone');
    if (komponenta) {
      const pasmo = new (ical().Timezone)(komponenta);
      vysledek = { tzid: pasmo.tzid, vtimezone: () => new (ical().Component)(komponenta.toJSON()), pasmo };
    }
  }
  ulozene = { jmeno, vysledek };
  return vysledek;
}

// The instant as the computer's wall-clock time in the zone.
function casVPasmu(ms, pasmo) {
  const d = new Date(ms);
  return ical().Time.fromData({
    year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate(),
    hour: d.getHours(), minute: d.getMinutes(), second: d.getSeconds(),
  }, pasmo);
}

const UNTIL = /(^|;)UNTIL=(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2}))?(Z?)(?=;|$)/i;

// With a TZID start, UNTIL must be UTC: a local end (read as local time, a date as the end of that day)
// is turned into its instant.
function pravidloSUtcKoncem(rrule) {
  const m = UNTIL.exec(rrule);
  if (!m || m[8]) return rrule;
  const [r, mo, d] = [m[2], m[3], m[4]].map(Number);
  const konec = m[5] ? new Date(r, mo - 1, d, Number(m[5]), Number(m[6]), Number(m[7])) : new Date(r, mo - 1, d, 23, 59, 59);
  const utc = konec.toISOString().replace(/[-:]/g, '').replace(/\.\d{3}/, '');
  return rrule.replace(UNTIL, `$1UNTIL=${utc}`);
}

module.exports = { mistniPasmo, casVPasmu, pravidloSUtcKoncem };
