'use strict';
// /api/accounts and finding the servers of an address.
const { overUcet } = require('./overeni.cjs');
const { objevServery } = require('./objeveni.cjs');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

function trasyUctu(smerovac, kontext) {
  const { ucty, klicenka, spojeni } = kontext;
  smerovac.get('/api/accounts', () => ucty.seznam());
  smerovac.post('/api/accounts', ({ telo }) => ucty.pridej(telo));
  smerovac.post('/api/accounts/overit', ({ telo }) => overUcet(telo || {}, { ucty, klicenka }));
  smerovac.post('/api/accounts/reorder', ({ telo }) => ucty.serad(telo && telo.ids));
  smerovac.post('/api/accounts/zkusit-znovu', ({ telo }) => {
    const ids = telo && telo.id ? [ucty.najdi(telo.id).id] : ucty.seznam().map((u) => u.id);
    for (const id of ids) {
      ucty.nastavZastaveno(id, false);
      spojeni.zahod(id);
    }
    if (kontext.fronta) kontext.fronta.popohnat();
    return { ok: true };
  });
  smerovac.put('/api/accounts/:id', ({ parametry, telo }) => ucty.zmen(parametry.id, telo || {}));
  smerovac.delete('/api/accounts/:id', async ({ parametry }) => {
    await ucty.odeber(parametry.id);
    return { ok: true };
  });
  smerovac.get('/api/servery-adresy', async ({ dotaz }) => {
    const adresa = dotaz.get('adresa');
    if (!adresa) throw new ChybaPozadavku(400, 'chybí adresa', 'adresa');
    return { servery: await objevServery(adresa) };
  });
}

module.exports = { trasyUctu };
