'use strict';
// /api/isds/…: data-box logins, messages, documents, search and sending.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { posliBajty } = require('../posta/bezpecny_obsah.cjs');
const { zapis, zapisDoSlozky, cilovaCesta } = require('../posta/soubory.cjs');

function trasyDatovek(s, { datovky }) {
  const telo = (t) => (t && typeof t === 'object' ? t : {});
  s.get('/api/isds/accounts', () => datovky.seznam());
  s.post('/api/isds/accounts', ({ telo: t }) => datovky.pridej(telo(t)));
  s.put('/api/isds/accounts/:login', ({ parametry, telo: t }) => datovky.zmen(parametry.login, telo(t)));
  s.delete('/api/isds/accounts/:login', ({ parametry }) => datovky.odeber(parametry.login));
  s.post('/api/isds/check', ({ telo: t }) => datovky.over(telo(t).login));
  s.get('/api/isds/messages', ({ dotaz }) => datovky.zpravy(dotaz.get('login')));
  s.post('/api/isds/fetch', ({ telo: t }) => datovky.stahni(telo(t).login));
  s.post('/api/isds/message', ({ telo: t }) => datovky.detail(telo(t).login, telo(t).id));
  s.post('/api/isds/zfo', ({ telo: t }) => datovky.stahniZfo(telo(t).login, telo(t).id));
  s.get('/api/isds/search', ({ dotaz }) => datovky.hledej(dotaz.get('login'), dotaz.get('q')));
  s.post('/api/isds/send', ({ telo: t }) => datovky.odesli(telo(t).login, telo(t)));
  s.post('/api/isds/save', ({ telo: t }) => {
    const b = telo(t);
    const soubor = datovky.soubor(b.login, b.id, b.index);
    const bajty = datovky.bajty(soubor);
    if (b.path) {
      const cil = cilovaCesta(b.path, 'path');
      zapis(cil, bajty);
      return { path: cil };
    }
    if (b.dir) return { path: zapisDoSlozky(b.dir, soubor.jmeno, bajty) };
    throw new ChybaPozadavku(400, 'Chybí, kam soubor uložit.', 'isds.neplatne');
  });
  s.get('/api/isds/dokument', ({ dotaz, res }) => {
    const soubor = datovky.soubor(dotaz.get('login'), dotaz.get('id'), dotaz.get('index'));
    posliBajty(res, datovky.bajty(soubor), { deklarovanyTyp: soubor.typ, jmeno: soubor.jmeno, vzdyStahnout: true });
  });
}

module.exports = { trasyDatovek };
