'use strict';
// /api/accounts and the address-to-servers guess.
const { overUcet } = require('./overeni.cjs');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

function hadejServery(adresa) {
  const m = /^[^@\s]+@([A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)$/.exec(String(adresa || '').trim());
  if (!m) return null;
  const domena = m[1].toLowerCase();
  return { imap: `imap.${domena}`, imapPort: 993, smtp: `smtp.${domena}`, smtpPort: 465 };
}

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
  smerovac.get('/api/servery-adresy', ({ dotaz }) => {
    const adresa = dotaz.get('adresa');
    if (!adresa) throw new ChybaPozadavku(400, 'chybí adresa', 'adresa');
    return { servery: hadejServery(adresa) };
  });
}

module.exports = { trasyUctu, hadejServery };
