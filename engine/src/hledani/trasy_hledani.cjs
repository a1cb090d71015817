'use strict';
// Search in one folder, one account, all accounts or the unified inbox.
const p = require('../http/parametry.cjs');
const { spojSPrilohami } = require('./prilohy_hledani.cjs');
const { radekNaZaznam } = require('../posta/sklad_zprav.cjs');

function rozsah(dotaz) {
  const cas = (co) => (dotaz.has(co) && dotaz.get(co) !== '' ? p.cele(dotaz.get(co), co, { min: -8640000000000000 }) : null);
  return { od: cas('od'), do: cas('do') };
}

function spolecne(dotaz) {
  return {
    text: p.text(dotaz.get('q'), 'q', { max: 500 }),
    limit: p.cele(dotaz.get('limit'), 'limit', { min: 1, max: 500, vychozi: 50 }),
    ...rozsah(dotaz),
  };
}

function trasyHledani(s, { db, ucty, seznamy, hledani, synchronizace, slozky, prilohyHledani, ozdoba }) {
  const radek = db && db.prepare(`SELECT z.*, o.probudit FROM zpravy z LEFT JOIN odlozene o USING (ucet, slozka, uid)
    WHERE z.ucet = ? AND z.slozka = ? AND z.uid = ?`);
  // The message index's hits, joined with hits inside attachments, with reactions and receipts.
  function najdi(volby, misto, ucetId = null) {
    let zpravy = hledani.hledej({ ...volby, ...misto });
    if (prilohyHledani) {
      const zasahy = prilohyHledani.zasahy({ ...volby, ...misto });
      zpravy = spojSPrilohami(zpravy, zasahy, {
        limit: volby.limit,
        ucetId,
        nactiRadek: (u, f, uid) => { const r = radek.get(u, f, uid); return r ? radekNaZaznam(r, { sUctem: true }) : null; },
      });
    }
    return ozdoba ? ozdoba.dopln(zpravy, ucetId) : zpravy;
  }

  // Folders of the account the index knows, each synced in the background when it was not yet.
  function slozkyUctu(ucetId) {
    const cesty = slozky.ulozene(ucetId).filter((z) => !z.noselect).map((z) => z.path);
    for (const c of cesty) if (!synchronizace.byloSynchronizovano(ucetId, c)) synchronizace.naPozadi(ucetId, c);
    return cesty.filter((c) => synchronizace.byloSynchronizovano(ucetId, c));
  }

  s.get('/api/search', async ({ dotaz }) => {
    const ucet = ucty.najdi(dotaz.get('account'));
    const volby = spolecne(dotaz);
    if (dotaz.get('scope') === 'account') {
      const cesty = slozkyUctu(ucet.id);
      return { messages: najdi(volby, { ucet: ucet.id }, ucet.id), slozky: cesty.length };
    }
    const slozka = p.slozka(dotaz.get('folder'));
    const maObdobi = volby.od != null || volby.do != null;
    // Without a period a folder not yet synced is synced first, as its list would be.
    if (!maObdobi) await seznamy.cerstve(ucet.id, slozka);
    hledani.over(ucet.id, slozka, volby, synchronizace.byloSynchronizovano(ucet.id, slozka));
    return najdi(volby, { mista: [{ ucet: ucet.id, slozka }] }, ucet.id).map(({ account, ...z }) => z);
  });

  s.get('/api/search/all', ({ dotaz }) => {
    const volby = spolecne(dotaz);
    let pocet = 0;
    for (const u of ucty.seznam()) pocet += slozkyUctu(u.id).length;
    return { messages: najdi(volby, { mista: null }), slozky: pocet };
  });

  s.get('/api/unified/search', async ({ dotaz }) => {
    const volby = spolecne(dotaz);
    const { mista, pending } = await seznamy.pripravMista();
    return { messages: najdi(volby, { mista }), pending };
  });
}

module.exports = { trasyHledani };
