'use strict';
// The mail routes: folders, lists, messages, actions, snooze, attachments, labels.
const p = require('../http/parametry.cjs');
const { klicStitku } = require('./akce.cjs');

function trasyPosty(s, kontext) {
  const { ucty, slozky, seznamy, zpravy, akce, odkladani, meziUcty, hlidani, stitky } = kontext;
  const ucetZ = (dotaz) => ucty.najdi(dotaz.get('account')).id;

  // Folders
  s.get('/api/folders', ({ dotaz }) => slozky.seznam(ucetZ(dotaz)));
  s.get('/api/folders/ulozene', ({ dotaz }) => slozky.ulozene(ucetZ(dotaz)));
  s.post('/api/folder/create', ({ dotaz, telo }) => slozky.zaloz(ucetZ(dotaz), p.slozka(telo.path, 'path')));
  s.post('/api/folder/rename', ({ dotaz, telo }) => slozky.prejmenuj(ucetZ(dotaz), p.slozka(telo.path, 'path'), p.slozka(telo.newPath, 'newPath')));
  s.post('/api/folder/delete', ({ dotaz, telo }) => slozky.smaz(ucetZ(dotaz), p.slozka(telo.path, 'path')));
  s.post('/api/folder/seen', ({ dotaz, telo }) => akce.precistSlozku(ucetZ(dotaz), p.slozka(telo.folder)));
  s.post('/api/watch', ({ dotaz, telo }) => { hlidani.hlidej(ucetZ(dotaz), p.slozka(telo.folder)); return { ok: true }; });
  s.get('/api/index-status', ({ dotaz }) => seznamy.stavIndexu(dotaz));

  // Lists
  s.get('/api/messages', ({ dotaz }) => seznamy.slozka(dotaz));
  s.get('/api/unified', ({ dotaz }) => seznamy.unified(dotaz));
  s.get('/api/unified/summary', () => seznamy.souhrn());
  s.get('/api/unified/members', ({ dotaz }) => seznamy.clenove(dotaz));
  s.post('/api/unified/member', ({ dotaz, telo }) => seznamy.nastavClena(dotaz, telo));
  s.get('/api/thread', ({ dotaz }) => seznamy.vlakno(dotaz));

  // One message
  s.get('/api/message', ({ dotaz }) => zpravy.detail(dotaz));
  s.get('/api/message/source', ({ dotaz }) => zpravy.zdrojovyText(dotaz));
  s.get('/api/message/stahnout', ({ dotaz, res }) => zpravy.stahnout(dotaz, res));
  s.get('/api/attachment', ({ dotaz, res }) => zpravy.priloha(dotaz, res));
  s.get('/api/attachment/zprava', ({ dotaz }) => zpravy.prilozenaZprava(dotaz));
  s.post('/api/message/seen', async ({ dotaz, telo }) => {
    await akce.precteno(ucetZ(dotaz), p.slozka(telo.folder), [p.uid(telo.uid)], p.pravda(telo.seen));
  });
  s.post('/api/message/move', async ({ dotaz, telo }) => {
    await akce.presun(ucetZ(dotaz), p.slozka(telo.folder), [p.uid(telo.uid)], p.slozka(telo.target, 'target'));
    return vysledekPresunu();
  });
  s.post('/api/message/delete', async ({ dotaz, telo }) => {
    const uid = p.uid(telo.uid);
    const v = await akce.smaz(ucetZ(dotaz), p.slozka(telo.folder), [uid], { natrvalo: p.pravda(telo.permanent) });
    if (v.movedTo && p.pravda(telo.jenDoKose)) return { movedTo: v.movedTo, uid: v.mapa.get(uid) ?? null };
    return { ok: true };
  });
  s.post('/api/message/spam', ({ dotaz, telo }) => akce.spam(ucetZ(dotaz), p.slozka(telo.folder), [p.uid(telo.uid)]));
  s.post('/api/message/label', ({ dotaz, telo }) => akce.stitek(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), klicStitku(telo.key), p.pravda(telo.on)));

  // Many messages of one folder
  s.post('/api/messages/seen', async ({ dotaz, telo }) => { await akce.precteno(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.pravda(telo.seen)); });
  s.post('/api/messages/flag', async ({ dotaz, telo }) => { await akce.oznaceno(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.pravda(telo.flagged)); });
  s.post('/api/messages/znacka', async ({ dotaz, telo }) => { await akce.znacka(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), telo.stav); });
  s.post('/api/messages/move', async ({ dotaz, telo }) => {
    await akce.presun(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.slozka(telo.target, 'target'));
    return vysledekPresunu();
  });
  s.post('/api/messages/copy', async ({ dotaz, telo }) => { await akce.kopiruj(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.slozka(telo.target, 'target')); });
  s.post('/api/messages/delete', async ({ dotaz, telo }) => { await akce.smaz(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), { natrvalo: p.pravda(telo.permanent) }); });
  s.post('/api/messages/mezi-ucty', ({ dotaz, telo }) => meziUcty.prenes(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.text(telo.cilUcet, 'cilUcet'), p.slozka(telo.cil, 'cil'), p.pravda(telo.kopie)));
  s.post('/api/messages/snooze', ({ dotaz, telo }) => odkladani.odloz(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), telo.wakeAt));
  s.post('/api/messages/unsnooze', ({ dotaz, telo }) => odkladani.vrat(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids)));
  s.get('/api/snooze/folder', async ({ dotaz }) => ({ folder: await slozky.odkladaci(ucetZ(dotaz)) }));

  // Label definitions
  s.get('/api/labels', () => stitky.seznam());
  s.post('/api/labels', ({ telo }) => stitky.pridej(telo));
  s.put('/api/labels/:key', ({ parametry, telo }) => stitky.zmen(parametry.key, telo));
  s.delete('/api/labels/:key', ({ parametry }) => stitky.smaz(parametry.key));
}

// Labels travel with the message as keywords, so a move strips none and unblocks no one.
function vysledekPresunu() {
  return { suggest: null, odblokovano: [], stitky: { klice: [], vratit: [] } };
}

module.exports = { trasyPosty };
