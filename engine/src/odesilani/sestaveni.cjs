'use strict';
// Builds the RFC 5322 message from what the compose form sends, for sending, Sent and Drafts alike.
const crypto = require('node:crypto');
const { lina } = require('../lina.cjs');
const mailComposer = lina(() => require('nodemailer/lib/mail-composer'));
const addressparser = lina(() => require('nodemailer/lib/addressparser'));
const htmlToText = lina(() => require('html-to-text'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const HLAVICKA_VOLEB = 'X-Korvelin-Volby';
// Compose options kept with a draft and given back by /api/koncept/volby.
const VOLBY_KONCEPTU = ['kabatek', 'withSignature', 'signature', 'signaturePosition', 'quoteMarker', 'priority', 'potvrzeni', 'podepsat'];
const NEJVIC_PRILOH_BAJTU = 30 * 1024 * 1024;

function spatne(co) {
  return new ChybaPozadavku(400, `neplatná zpráva: ${co}`, 'zprava.neplatna');
}

function textovePole(v, co, max = 1024 * 1024) {
  if (v == null) return '';
  if (typeof v !== 'string' || v.length > max) throw spatne(co);
  return v;
}

// "A <a@x>, b@y" → parsed addresses; anything without an address is refused rather than dropped.
function adresy(text, co) {
  const t = textovePole(text, co, 100000);
  if (!t.trim()) return [];
  const seznam = [];
  const pridej = (a) => {
    if (a.group) { a.group.forEach(pridej); return; }
    if (!a.address || !/^[^@\s<>]+@[^@\s<>]+$/.test(a.address)) throw new ChybaPozadavku(400, `„${a.name || a.address || t}“ není platná adresa`, 'zprava.adresa');
    seznam.push({ name: a.name || '', address: a.address });
  };
  addressparser()(t).forEach(pridej);
  return seznam;
}

function htmlNaText(html) {
  return htmlToText().convert(html, { wordwrap: false, selectors: [{ selector: 'img', format: 'skip' }] });
}

// The signature goes above the quote when asked to and a quote exists, else at the end.
function sPodpisem(msg, ucet) {
  let { text, html } = msg;
  if (!msg.withSignature) return { text, html };
  const podpis = typeof msg.signature === 'string' ? msg.signature : ucet.signature || '';
  if (!podpis.trim()) return { text, html };
  const nahore = msg.signaturePosition === 'top';
  if (html) {
    const blok = `<div class="kx-signature">${podpis}</div>`;
    const i = nahore ? html.search(/<[a-z][^>]*\bdata-kx-quote\b/i) : -1;
    html = i >= 0 ? html.slice(0, i) + blok + html.slice(i) : html + blok;
  }
  const podpisText = `-- \n${htmlNaText(podpis)}`;
  const marker = typeof msg.quoteMarker === 'string' && msg.quoteMarker ? msg.quoteMarker : null;
  const i = nahore && marker && text ? text.indexOf(marker) : -1;
  text = i >= 0 ? `${text.slice(0, i)}${podpisText}\n\n${text.slice(i)}` : `${text || ''}\n\n${podpisText}`;
  return { text, html };
}

function prilohy(seznam) {
  if (seznam == null) return [];
  if (!Array.isArray(seznam) || seznam.length > 500) throw spatne('attachments');
  let celkem = 0;
  return seznam.map((a, i) => {
    if (!a || typeof a.content !== 'string') throw spatne(`attachments[${i}]`);
    const content = Buffer.from(a.content, 'base64');
    celkem += content.length;
    if (celkem > NEJVIC_PRILOH_BAJTU) throw new ChybaPozadavku(413, 'přílohy jsou dohromady příliš velké', 'zprava.velka');
    return {
      filename: String(a.filename || `priloha-${i + 1}`).replace(/[\u0000-\u001f\u007f/\\]/g, '_'),
      contentType: typeof a.contentType === 'string' && /^[\w.+-]+\/[\w.+-]+$/.test(a.contentType) ? a.contentType : 'application/octet-stream',
      content,
    };
  });
}

// Pictures linked from the web stay links; the page tells the user how many.
function pocetObrazkuZWebu(html) {
  if (!html) return 0;
  return (html.match(/<img\b[^>]*\bsrc\s*=\s*["']?https?:/gi) || []).length;
}

function novyMessageId(ucet) {
  const domena = String(ucet.user || '').split('@')[1] || 'korvelin.local';
  return `<${crypto.randomBytes(12).toString('hex')}@${domena.replace(/[^A-Za-z0-9.-]/g, '')}>`;
}

function volbyZeZpravy(msg) {
  const volby = {};
  for (const k of VOLBY_KONCEPTU) if (msg[k] !== undefined && msg[k] !== null) volby[k] = msg[k];
  return volby;
}

function sestavUzel(data, { keepBcc }) {
  const uzel = new (mailComposer())(data).compile();
  uzel.keepBcc = keepBcc;
  return uzel;
}

function postav(uzel) {
  return new Promise((hotovo, chyba) => uzel.build((err, zprava) => (err ? chyba(err) : hotovo(zprava))));
}

/**
 * msg: the page's message; ucet: the sending account.
 * → {raw (without Bcc, for the wire), kopie (with Bcc, for Sent/Drafts), envelope, messageId, obrazkyOdkazem}
 */
async function sestavZpravu(msg, ucet, /** @type {{ koncept?: boolean, messageId?: string, datum?: Date }} */ { koncept = false, messageId, datum } = {}) {
  if (!msg || typeof msg !== 'object' || Array.isArray(msg)) throw spatne('tělo');
  const to = adresy(msg.to, 'to');
  const cc = adresy(msg.cc, 'cc');
  const bcc = adresy(msg.bcc, 'bcc');
  if (!koncept && !to.length && !cc.length && !bcc.length) throw new ChybaPozadavku(400, 'zpráva nemá žádného příjemce', 'zprava.prijemce');
  const subject = textovePole(msg.subject, 'subject', 10000);
  const telo = { text: textovePole(msg.text, 'text', 50 * 1024 * 1024), html: textovePole(msg.html, 'html', 50 * 1024 * 1024) || null, withSignature: msg.withSignature, signature: msg.signature, signaturePosition: msg.signaturePosition, quoteMarker: msg.quoteMarker };
  let { text, html } = koncept ? telo : sPodpisem(telo, ucet);
  // A signed text is signed in its canonical form, CRLF, also where it travels base64-encoded.
  if (msg.podepsat === true && !koncept) [text, html] = [text, html].map((t) => t && t.replace(/\r\n|\r|\n/g, '\r\n'));
  const id = messageId || novyMessageId(ucet);
  const headers = {};
  if (msg.potvrzeni === true) headers['Disposition-Notification-To'] = ucet.user;
  if (koncept) {
    const volby = volbyZeZpravy(msg);
    if (Object.keys(volby).length) headers[HLAVICKA_VOLEB] = Buffer.from(JSON.stringify(volby)).toString('base64');
  }
  const data = {
    from: { name: ucet.fromName || '', address: ucet.user },
    to, cc, bcc, subject,
    text: text || '',
    html: html || undefined,
    messageId: id,
    date: datum || new Date(),
    inReplyTo: typeof msg.inReplyTo === 'string' && msg.inReplyTo ? msg.inReplyTo : undefined,
    references: typeof msg.references === 'string' && msg.references ? msg.references : undefined,
    priority: ['high', 'low'].includes(msg.priority) ? msg.priority : 'normal',
    attachments: prilohy(msg.attachments),
    attachDataUrls: true,
    headers,
  };
  const naDrat = sestavUzel(data, { keepBcc: false });
  const envelope = naDrat.getEnvelope();
  return {
    raw: await postav(naDrat),
    kopie: await postav(sestavUzel(data, { keepBcc: true })),
    envelope,
    messageId: id,
    obrazkyOdkazem: pocetObrazkuZWebu(html),
  };
}

function volbyZHlavicky(hodnota) {
  if (!hodnota) return {};
  try {
    const volby = JSON.parse(Buffer.from(String(hodnota).replace(/\s+/g, ''), 'base64').toString('utf8'));
    if (!volby || typeof volby !== 'object' || Array.isArray(volby)) return {};
    const vysledek = {};
    for (const k of VOLBY_KONCEPTU) if (k in volby) vysledek[k] = volby[k];
    return vysledek;
  } catch {
    return {};
  }
}

module.exports = { sestavZpravu, volbyZHlavicky, adresy, htmlNaText, HLAVICKA_VOLEB, VOLBY_KONCEPTU };
