'use strict';
// One message: source fetched on demand and cached, parsed detail, attachments (also nested ones).
const { rozeber } = require('./rozbor.cjs');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { posliBajty } = require('./bezpecny_obsah.cjs');
const p = require('../http/parametry.cjs');
const { adresaText } = require('../imap/synchronizace.cjs');

const NEJVETSI_ZDROJ_K_ZOBRAZENI = 2 * 1024 * 1024;
// The text version of an HTML-only body is made from its HTML. For a long body that holds the
// engine's only thread for seconds (1.4 s for 5 MB) and adds megabytes to the answer, so past
// this length the text stays empty and whoever needs one converts the HTML it already has.
const NEJDELSI_HTML_NA_TEXT = 256 * 1024;
const VOLBY_DETAILU = { maxHtmlLengthToParse: NEJDELSI_HTML_NA_TEXT };

// Same form as the list rows: "Name <address>", or the bare address.
function adresy(pole) {
  if (!pole) return '';
  const seznam = Array.isArray(pole) ? pole : [pole];
  const jednotlive = [];
  const pridej = (v) => {
    if (v.group) { v.group.forEach(pridej); return; }
    if (v.address || v.name) jednotlive.push(adresaText(v));
  };
  for (const a of seznam) (a.value || []).forEach(pridej);
  return jednotlive.join(', ');
}

function prvniAdresa(pole) {
  const seznam = Array.isArray(pole) ? pole : pole ? [pole] : [];
  for (const a of seznam) for (const v of a.value || []) if (v.address) return v.address.toLowerCase();
  return '';
}

function jePrilozenaZprava(priloha) {
  const typ = String(priloha.contentType || '').split(';')[0].trim().toLowerCase();
  return typ === 'message/rfc822' || typ === 'message/global' || /\.eml$/i.test(priloha.filename || '');
}

function detailZParsovane(zprava) {
  return {
    messageId: zprava.messageId || null,
    subject: zprava.subject || '',
    from: adresy(zprava.from),
    fromAddress: prvniAdresa(zprava.from),
    to: adresy(zprava.to),
    cc: adresy(zprava.cc),
    bcc: adresy(zprava.bcc),
    replyTo: adresy(zprava.replyTo),
    date: zprava.date instanceof Date && !Number.isNaN(zprava.date.getTime()) ? zprava.date.getTime() : null,
    html: zprava.html || null,
    text: zprava.text || '',
    inReplyTo: zprava.inReplyTo || null,
    refs: Array.isArray(zprava.references) ? zprava.references : zprava.references ? [zprava.references] : [],
    attachments: zprava.attachments.map((a, index) => ({
      index,
      filename: a.filename || null,
      contentType: a.contentType || 'application/octet-stream',
      size: a.size ?? (a.content ? a.content.length : 0),
      cid: a.cid || null,
      inline: a.contentDisposition === 'inline',
      zprava: jePrilozenaZprava(a),
    })),
    reactions: [],
    zadostPrecteni: null,
    potvrzeni: null,
  };
}

class Zpravy {
  constructor({ ucty, spojeni, sklad, volby, hledani }) {
    this.volby = volby;
    this.hledani = hledani;
    this.ulozenoOdOrezu = 0;
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.sklad = sklad;
    // Set once the reactions service is built (it needs this one first).
    /** @type {import('../odesilani/reakce.cjs').Reakce | null} */
    this.reakce = null;
  }

  misto(dotaz) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    return { ucet, slozka: p.slozka(dotaz.get('folder')), uid: p.uid(dotaz.get('uid')) };
  }

  async zdroj(ucetId, slozka, uid) {
    const ulozeny = this.sklad.telo(ucetId, slozka, uid);
    if (ulozeny) return ulozeny;
    const m = await this.spojeni.veSlozce(ucetId, slozka, (k) => k.fetchOne(String(uid), { uid: true, source: true }, { uid: true }), { uidy: [Number(uid)] });
    if (!m || !m.source) throw new ChybaPozadavku(404, 'zpráva na serveru už není', 'zprava.nenalezena');
    this.sklad.ulozTelo(ucetId, slozka, uid, m.source);
    if (this.hledani) this.hledani.zaznamenejZdroj(ucetId, slozka, uid, m.source);
    if (++this.ulozenoOdOrezu >= 20) {
      this.ulozenoOdOrezu = 0;
      this.sklad.orezTela(this.volby.nastaveni().bodyCap);
    }
    return m.source;
  }

  // Follows the attachment path into attached messages: [1, 2] is attachment 2 of the message attached as 1.
  async vnorena(zdroj, cesta) {
    let zprava = await rozeber(zdroj);
    for (let i = 0; i < cesta.length; i++) {
      const a = zprava.attachments[cesta[i]];
      if (!a) throw new ChybaPozadavku(404, 'příloha neexistuje', 'priloha.nenalezena');
      if (i === cesta.length - 1) return { zprava, priloha: a };
      if (!jePrilozenaZprava(a)) throw new ChybaPozadavku(404, 'příloha není zpráva', 'priloha.nenalezena');
      zprava = await rozeber(a.content);
    }
    return { zprava, priloha: null };
  }

  async detail(dotaz) {
    const { ucet, slozka, uid } = this.misto(dotaz);
    const zdroj = await this.zdroj(ucet.id, slozka, uid);
    const parsovana = await rozeber(zdroj, VOLBY_DETAILU);
    const detail = detailZParsovane(parsovana);
    if (!p.pravda(dotaz.get('peek'))) {
      const radek = this.sklad.jedna(ucet.id, slozka, uid);
      if (!radek || !radek.precteno) {
        await this.spojeni.veSlozce(ucet.id, slozka, (k) => k.messageFlagsAdd(String(uid), ['\\Seen'], { uid: true }), { uidy: [Number(uid)] });
        this.sklad.uprav(ucet.id, slozka, uid, (z) => { z.precteno = true; });
      }
    }
    const radek = this.sklad.jedna(ucet.id, slozka, uid);
    const vysledek = {
      uid,
      folder: slozka,
      account: ucet.id,
      ...detail,
      seen: radek ? Boolean(radek.precteno) : true,
      flagged: radek ? Boolean(radek.oznaceno) : false,
      labels: radek ? JSON.parse(radek.stitky) : [],
      hasAttachments: detail.attachments.some((a) => !a.inline),
    };
    return this.reakce ? this.reakce.doplnDetail(ucet.id, vysledek, parsovana.headers) : vysledek;
  }

  async prilozenaZprava(dotaz) {
    const { ucet, slozka, uid } = this.misto(dotaz);
    const cesta = [p.cele(dotaz.get('index'), 'index'), ...p.vnorena(dotaz.get('vnorena'))];
    const { priloha } = await this.vnorena(await this.zdroj(ucet.id, slozka, uid), cesta);
    if (!jePrilozenaZprava(priloha)) throw new ChybaPozadavku(404, 'příloha není zpráva', 'priloha.nenalezena');
    const detail = detailZParsovane(await rozeber(priloha.content, VOLBY_DETAILU));
    // The same record as a message of the folder: the message view reads the list's flags too.
    return { uid, folder: slozka, account: ucet.id, ...detail, seen: true, flagged: false, labels: [], hasAttachments: detail.attachments.some((a) => !a.inline) };
  }

  async priloha(dotaz, res) {
    const { ucet, slozka, uid } = this.misto(dotaz);
    const cesta = [p.cele(dotaz.get('index'), 'index'), ...p.vnorena(dotaz.get('vnorena'))];
    const { priloha } = await this.vnorena(await this.zdroj(ucet.id, slozka, uid), cesta);
    posliBajty(res, priloha.content, { deklarovanyTyp: priloha.contentType, jmeno: priloha.filename || `priloha-${cesta.join('-')}` });
  }

  async zdrojovyText(dotaz) {
    const { ucet, slozka, uid } = this.misto(dotaz);
    const zdroj = await this.zdroj(ucet.id, slozka, uid);
    const useknuto = zdroj.length > NEJVETSI_ZDROJ_K_ZOBRAZENI;
    return { text: zdroj.subarray(0, NEJVETSI_ZDROJ_K_ZOBRAZENI).toString('utf8'), bajtu: zdroj.length, useknuto };
  }

  async stahnout(dotaz, res) {
    const { ucet, slozka, uid } = this.misto(dotaz);
    const zdroj = await this.zdroj(ucet.id, slozka, uid);
    const jmeno = (dotaz.get('name') || `zprava-${uid}`).replace(/\.eml$/i, '') + '.eml';
    posliBajty(res, zdroj, { deklarovanyTyp: 'message/rfc822', jmeno, vzdyStahnout: true });
  }
}

module.exports = { Zpravy, jePrilozenaZprava, detailZParsovane, NEJDELSI_HTML_NA_TEXT };
