'use strict';
// Rules, the block list.
const p = require('../http/parametry.cjs');

function trasyPravidel(s, { ucty, pravidla, blokovani }) {
  const ucetZ = (dotaz) => ucty.najdi(dotaz.get('account')).id;

  s.get('/api/rules', ({ dotaz }) => pravidla.seznam(ucetZ(dotaz)));
  s.post('/api/rules', ({ dotaz, telo }) => pravidla.pridej(ucetZ(dotaz), telo));
  s.post('/api/rules/nahled', ({ dotaz, telo }) => pravidla.nahled(ucetZ(dotaz), telo));
  s.post('/api/rules/refuse', ({ dotaz, telo }) => pravidla.odmitni(ucetZ(dotaz), telo));
  s.delete('/api/rules/:id', ({ parametry }) => pravidla.odeber(p.cele(parametry.id, 'id')));

  s.get('/api/blocklist', () => blokovani.seznam());
  s.post('/api/blocklist', ({ telo }) => blokovani.pridej(telo.pattern, telo.kind));
  s.delete('/api/blocklist/:pattern', ({ parametry }) => blokovani.odeber(parametry.pattern));
}

module.exports = { trasyPravidel };
