'use strict';
// Sending, drafts, scheduled sending and the outbox.
const p = require('../http/parametry.cjs');

function trasyOdesilani(s, { ucty, odesilani, fronta, reakce }) {
  const ucetZ = (dotaz) => ucty.najdi(dotaz.get('account')).id;

  s.post('/api/send', ({ dotaz, telo }) => fronta.odesliNeboZarad(ucetZ(dotaz), telo));
  s.post('/api/draft', ({ dotaz, telo }) => odesilani.ulozKoncept(ucetZ(dotaz), telo));
  s.get('/api/koncept/volby', ({ dotaz }) => odesilani.volbyKonceptu(ucetZ(dotaz), p.slozka(dotaz.get('folder')), p.uid(dotaz.get('uid'))));

  s.post('/api/schedule', ({ dotaz, telo }) => fronta.naplanujOdeslani(ucetZ(dotaz), telo.sendAt, telo.msg));
  s.get('/api/scheduled', ({ dotaz }) => fronta.seznam('planovana', ucetZ(dotaz)));
  s.get('/api/odesilane', () => fronta.seznam('odesilana'));
  s.post('/api/scheduled/:id/cancel', ({ dotaz, parametry }) => fronta.zrus(p.cele(parametry.id, 'id'), ucetZ(dotaz)));
  s.post('/api/scheduled/:id/send', ({ dotaz, parametry, telo }) => fronta.odesliHned(p.cele(parametry.id, 'id'), ucetZ(dotaz), p.pravda(telo.znovu)));
  s.post('/api/reaction', ({ dotaz, telo }) => reakce.reaguj(ucetZ(dotaz), telo));
  s.post('/api/message/potvrzeni-precteni', ({ dotaz, telo }) => reakce.potvrzeni(ucetZ(dotaz), telo));
  s.delete('/api/scheduled/:id', ({ parametry }) => fronta.odeber(p.cele(parametry.id, 'id')));
}

module.exports = { trasyOdesilani };
