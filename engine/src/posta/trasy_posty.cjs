'use strict';
// The mail routes: folders, lists, messages, actions, snooze, attachments, labels.
const p = require('../http/parametry.cjs');
const { klicStitku } = require('./akce.cjs');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { posliBajty } = require('./bezpecny_obsah.cjs');
const { najdiPrevadec, prevedNaPdf } = require('./prevod_office.cjs');

function trasyPosty(s, kontext) {
  const { ucty, slozky, seznamy, zpravy, akce, odkladani, meziUcty, hlidani, stitky, soubory, spojeni, pravidla, blokovani, ozdoba } = kontext;
  // List rows carry their reactions and receipts.
  const sOzdobou = (ucetId) => (odpoved) => { if (ozdoba) ozdoba.dopln(odpoved.messages, ucetId); return odpoved; };
  const ucetZ = (dotaz) => ucty.najdi(dotaz.get('account')).id;

  // Connection indicator
  s.get('/api/status', ({ dotaz }) => spojeni.stav(dotaz.get('account') || null));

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
  s.get('/api/messages', ({ dotaz }) => seznamy.slozka(dotaz).then(sOzdobou(ucetZ(dotaz))));
  s.get('/api/unified', ({ dotaz }) => seznamy.unified(dotaz).then(sOzdobou(null)));
  s.get('/api/unified/summary', () => seznamy.souhrn());
  s.get('/api/unified/members', ({ dotaz }) => seznamy.clenove(dotaz));
  s.post('/api/unified/member', ({ dotaz, telo }) => seznamy.nastavClena(dotaz, telo));
  s.get('/api/thread', ({ dotaz }) => seznamy.vlakno(dotaz));
  s.get('/api/harvest', ({ dotaz }) => seznamy.sklizen(dotaz));

  // One message
  s.get('/api/message', ({ dotaz }) => zpravy.detail(dotaz));
  s.get('/api/message/source', ({ dotaz }) => zpravy.zdrojovyText(dotaz));
  s.get('/api/message/stahnout', ({ dotaz, res }) => zpravy.stahnout(dotaz, res));
  s.get('/api/attachment', ({ dotaz, res }) => zpravy.priloha(dotaz, res));
  s.get('/api/attachment/zprava', ({ dotaz }) => zpravy.prilozenaZprava(dotaz));
  s.get('/api/attachments/zip', ({ dotaz, res }) => soubory.zipPriloh(dotaz, res));
  s.get('/api/messages/zip', ({ dotaz, res }) => soubory.zipZprav(dotaz, res));
  s.post('/api/attachment/save', ({ dotaz, telo }) => soubory.ulozPrilohu(dotaz, telo));
  s.post('/api/message/eml', ({ dotaz, telo }) => soubory.ulozEml(dotaz, telo));
  s.post('/api/free-name', ({ telo }) => soubory.volneJmeno(telo));
  s.post('/api/save-file', ({ telo }) => soubory.ulozSoubor(telo));
  s.post('/api/protokol/uloz', ({ telo }) => soubory.ulozProtokol(telo));
  // Office documents become PDF where the machine has an office suite; elsewhere the answer says so.
  const prevadec = kontext.prevadecOffice === undefined ? najdiPrevadec() : kontext.prevadecOffice;
  s.get('/api/office-support', () => ({ available: Boolean(prevadec) }));
  s.get('/api/office-pdf', async ({ dotaz, res }) => {
    if (!prevadec) throw new ChybaPozadavku(503, 'Převod dokumentů do PDF potřebuje nainstalovaný LibreOffice.', 'office.nedostupne');
    const { ucet, slozka, uid } = zpravy.misto(dotaz);
    const cesta = [p.cele(dotaz.get('index'), 'index'), ...p.vnorena(dotaz.get('vnorena'))];
    const { priloha } = await zpravy.vnorena(await zpravy.zdroj(ucet.id, slozka, uid), cesta);
    let pdf;
    try {
      pdf = await prevedNaPdf(prevadec, priloha.content, priloha.filename);
    } catch (e) {
      throw new ChybaPozadavku(422, e.message, 'office.prevod');
    }
    const jmeno = `${String(priloha.filename || 'dokument').replace(/\.[^.]*$/, '')}.pdf`;
    posliBajty(res, pdf, { deklarovanyTyp: 'application/pdf', jmeno });
  });
  s.post('/api/message/seen', async ({ dotaz, telo }) => {
    await akce.precteno(ucetZ(dotaz), p.slozka(telo.folder), [p.uid(telo.uid)], p.pravda(telo.seen));
  });
  s.post('/api/message/move', ({ dotaz, telo }) => pravidla.presun(ucetZ(dotaz), p.slozka(telo.folder), [p.uid(telo.uid)], p.slozka(telo.target, 'target')));
  s.post('/api/message/delete', async ({ dotaz, telo }) => {
    const uid = p.uid(telo.uid);
    const v = await akce.smaz(ucetZ(dotaz), p.slozka(telo.folder), [uid], { natrvalo: p.pravda(telo.permanent) });
    if (v.movedTo && p.pravda(telo.jenDoKose)) return { movedTo: v.movedTo, uid: v.mapa.get(uid) ?? null };
    return { ok: true };
  });
  s.post('/api/message/spam', ({ dotaz, telo }) => {
    // The sender is blocked first: should the move fail, the next copy still goes to Junk.
    if (telo.blockPattern) blokovani.pridej(telo.blockPattern, telo.blockKind === 'domain' ? 'domain' : 'sender');
    return akce.spam(ucetZ(dotaz), p.slozka(telo.folder), [p.uid(telo.uid)]);
  });
  s.post('/api/message/label', ({ dotaz, telo }) => akce.stitek(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), klicStitku(telo.key), p.pravda(telo.on)));

  // Many messages of one folder
  s.post('/api/messages/seen', async ({ dotaz, telo }) => { await akce.precteno(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.pravda(telo.seen)); });
  s.post('/api/messages/flag', async ({ dotaz, telo }) => { await akce.oznaceno(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.pravda(telo.flagged)); });
  s.post('/api/messages/znacka', async ({ dotaz, telo }) => { await akce.znacka(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), telo.stav); });
  s.post('/api/messages/move', ({ dotaz, telo }) => pravidla.presun(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.slozka(telo.target, 'target')));
  s.post('/api/messages/copy', async ({ dotaz, telo }) => { await akce.kopiruj(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.slozka(telo.target, 'target')); });
  s.post('/api/messages/delete', async ({ dotaz, telo }) => { await akce.smaz(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), { natrvalo: p.pravda(telo.permanent) }); });
  s.post('/api/messages/mezi-ucty', ({ dotaz, telo }) => meziUcty.prenes(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), p.text(telo.cilUcet, 'cilUcet'), p.slozka(telo.cil, 'cil'), p.pravda(telo.kopie)));
  s.post('/api/messages/snooze', ({ dotaz, telo }) => odkladani.odloz(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids), telo.wakeAt));
  s.post('/api/messages/unsnooze', ({ dotaz, telo }) => odkladani.vrat(ucetZ(dotaz), p.slozka(telo.folder), p.uidy(telo.uids)));
  s.post('/api/labels/vratit', async ({ dotaz, telo }) => {
    const ucet = ucetZ(dotaz);
    const slozka = p.slozka(telo.folder);
    if (!Array.isArray(telo.polozky)) throw p.spatne('polozky');
    for (const polozka of telo.polozky) {
      const klice = Array.isArray(polozka.klice) ? polozka.klice.map(klicStitku) : [];
      for (const klic of klice) await akce.stitek(ucet, slozka, [p.uid(polozka.uid)], klic, true);
    }
  });
  s.get('/api/snooze/folder', async ({ dotaz }) => ({ folder: await slozky.odkladaci(ucetZ(dotaz)) }));

  // Label definitions
  s.get('/api/labels', () => stitky.seznam());
  s.post('/api/labels', ({ telo }) => stitky.pridej(telo));
  s.put('/api/labels/:key', ({ parametry, telo }) => stitky.zmen(parametry.key, telo));
  s.delete('/api/labels/:key', ({ parametry }) => stitky.smaz(parametry.key));
  s.get('/api/labels/adopt', ({ dotaz }) => stitky.kPrevzeti(dotaz.get('account') ? ucetZ(dotaz) : null));
  s.post('/api/labels/adopt', ({ telo }) => stitky.prevezmi(telo.items));
}

module.exports = { trasyPosty };
