'use strict';
// Calendar, reminders and invitations.
const p = require('../http/parametry.cjs');

function trasyKalendare(s, { ucty, kalendar, pozvanky }) {
  const ucetZ = (dotaz) => ucty.najdi(dotaz.get('account')).id;
  const ms = (v, co) => p.cele(v, co, { min: -8640000000000000 });

  s.get('/api/calendar', ({ dotaz }) => kalendar.rozsah(ms(dotaz.get('from'), 'from'), ms(dotaz.get('to'), 'to')));
  s.get('/api/calendar/upcoming', ({ dotaz }) => kalendar.nadchazejici(p.cele(dotaz.get('limit'), 'limit', { min: 1, max: 100, vychozi: 5 })));
  s.post('/api/calendar', ({ telo }) => kalendar.uloz(telo));
  s.delete('/api/calendar/:id', ({ parametry, dotaz }) => kalendar.smaz(parametry.id, dotaz.get('occurrence')));
  s.get('/api/calendar/reminders', () => kalendar.splatnePripominky());
  s.post('/api/calendar/reminders/ack', ({ telo }) => kalendar.potvrd(telo.ids));
  s.post('/api/calendar/invite', ({ telo }) => pozvanky.pozvi(telo));
  s.get('/api/invite', ({ dotaz }) => pozvanky.nacti(ucetZ(dotaz), p.slozka(dotaz.get('folder')), p.uid(dotaz.get('uid'))));
  s.post('/api/invite/reply', ({ dotaz, telo }) => pozvanky.odpovez(ucetZ(dotaz), telo));
  s.post('/api/invite/add', ({ dotaz, telo }) => pozvanky.doKalendare(ucetZ(dotaz), telo));
}

module.exports = { trasyKalendare };
