'use strict';
// Print sheets and attachment links served by one-time address; link previews and web pictures.
const { lina } = require('../lina.cjs');
const entities = lina(() => require('entities'));
const { ChybaPozadavku, ZAKLADNI_HLAVICKY } = require('../http/odpovedi.cjs');
const { posliBajty, typProZobrazeni } = require('../posta/bezpecny_obsah.cjs');
const { stahni } = require('./bezpecne_stahovani.cjs');
const p = require('../http/parametry.cjs');
const protokol = require('../protokol.cjs');
const { jeTentyzUzivatel } = require('../http/vlastnik_spojeni.cjs');

const PLATNOST_TISKU_MS = 2 * 60 * 1000;
const PLATNOST_ODKAZU_MS = 5 * 60 * 1000;
const NEJVETSI_TISK = 30 * 1024 * 1024;
const NEJVETSI_OBRAZEK = 5 * 1024 * 1024;
// Nothing in a printed message may run or load from outside.
const CSP_TISKU = "default-src 'none'; img-src 'self' data: cid:; style-src 'unsafe-inline'; font-src data:; base-uri 'none'; form-action 'none'";

function meta(html, jmena) {
  for (const jmeno of jmena) {
    const re = new RegExp(`<meta\\b[^>]*(?:property|name)\\s*=\\s*["']${jmeno}["'][^>]*>`, 'i');
    const tag = re.exec(html);
    if (!tag) continue;
    const obsah = /\bcontent\s*=\s*("([^"]*)"|'([^']*)')/i.exec(tag[0]);
    if (obsah) return entities().decodeHTML(obsah[2] ?? obsah[3]).trim();
  }
  return null;
}

function nahledZHtml(html, url) {
  const titulek = meta(html, ['og:title', 'twitter:title']) || (/<title[^>]*>([^<]*)<\/title>/i.exec(html) || [])[1];
  const obrazek = meta(html, ['og:image', 'og:image:url', 'twitter:image']);
  let obrazekUrl = null;
  try {
    if (obrazek) obrazekUrl = new URL(obrazek, url).href;
  } catch { /* an unusable picture address is left out */ }
  if (obrazekUrl && !/^https?:/.test(obrazekUrl)) obrazekUrl = null;
  return {
    url,
    titulek: titulek ? entities().decodeHTML(String(titulek)).trim().slice(0, 300) : null,
    popis: (meta(html, ['og:description', 'description', 'twitter:description']) || '').slice(0, 500) || null,
    obrazek: obrazekUrl,
    web: meta(html, ['og:site_name']) || new URL(url).hostname,
  };
}

function trasySdileni(s, verejne, { ucty, zpravy, jednorazove }) {
  s.post('/api/print-sheet', ({ telo }) => {
    const html = p.text(telo.html, 'html', { max: NEJVETSI_TISK });
    const bajty = Buffer.from(html, 'utf8');
    const token = jednorazove.vydej((res) => {
      res.writeHead(200, {
        ...ZAKLADNI_HLAVICKY,
        'Content-Type': 'text/html; charset=utf-8',
        'Content-Length': bajty.length,
        'Content-Security-Policy': CSP_TISKU,
      });
      res.end(bajty);
    }, PLATNOST_TISKU_MS);
    return { url: `/tisk/${token}` };
  });

  s.post('/api/attachment/odkaz', async ({ dotaz, telo }) => {
    const ucet = ucty.najdi(dotaz.get('account'));
    const slozka = p.slozka(telo.folder);
    const uid = p.uid(telo.uid);
    const cesta = [p.cele(telo.index, 'index'), ...p.vnorena(telo.vnorena)];
    // The attachment is checked now, so the link does not lead to an error page.
    const { priloha } = await zpravy.vnorena(await zpravy.zdroj(ucet.id, slozka, uid), cesta);
    const jmeno = priloha.filename || `priloha-${cesta.join('-')}`;
    const token = jednorazove.vydej((res) => posliBajty(res, priloha.content, { deklarovanyTyp: priloha.contentType, jmeno }), PLATNOST_ODKAZU_MS);
    return { url: `/odkaz/${token}` };
  });

  // The address is on the opening program's command line, which every local user can read: only a
  // process of this user redeems it, and anyone else's attempt leaves it valid.
  const jednou = async ({ parametry, req, res }) => {
    if (!(await jeTentyzUzivatel(req.socket))) {
      protokol.info('jednorázovou adresu chtěl proces jiného uživatele; odmítnuto');
      throw new ChybaPozadavku(404, 'odkaz už neplatí', 'odkaz.neplatny');
    }
    const obsluha = jednorazove.vezmi(parametry.token);
    if (!obsluha) throw new ChybaPozadavku(404, 'odkaz už neplatí', 'odkaz.neplatny');
    return obsluha(res);
  };
  verejne.get('/tisk/:token', jednou);
  verejne.get('/odkaz/:token', jednou);

  s.get('/api/nahled-odkazu', async ({ req, res, dotaz }) => {
    const o = await stahni(dotaz.get('url'), { signal: zrusenoStrankou(req, res) });
    if (o.status < 200 || o.status > 299) throw new ChybaPozadavku(502, `Stránka odpověděla ${o.status}.`, 'web.status');
    const typ = String(o.hlavicky['content-type'] || '');
    if (!/html/i.test(typ)) return { url: o.url, titulek: null, popis: null, obrazek: null, web: new URL(o.url).hostname };
    return nahledZHtml(o.telo.toString('utf8'), o.url);
  });

  s.get('/api/obrazek-z-webu', async ({ req, res, dotaz }) => {
    const o = await stahni(dotaz.get('url'), { nejvic: NEJVETSI_OBRAZEK, signal: zrusenoStrankou(req, res) });
    if (o.status < 200 || o.status > 299 || o.useknuto) throw new ChybaPozadavku(502, 'Obrázek se nepodařilo načíst.', 'web.obrazek');
    // Only pictures whose bytes prove their type; never markup such as SVG.
    const typ = typProZobrazeni(o.hlavicky['content-type'], o.telo);
    if (!typ || !typ.startsWith('image/')) throw new ChybaPozadavku(415, 'Na adrese není obrázek.', 'web.neniObrazek');
    return { data: `data:${typ};base64,${o.telo.toString('base64')}` };
  });
}

// Aborts when the page's request goes away before we answered it.
function zrusenoStrankou(req, res) {
  const ovladac = new AbortController();
  res.once('close', () => {
    if (!res.writableFinished) ovladac.abort();
  });
  return ovladac.signal;
}

module.exports = { trasySdileni, nahledZHtml, CSP_TISKU };
