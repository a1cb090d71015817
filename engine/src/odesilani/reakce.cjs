'use strict';
// Emoji reactions (RFC 9078) and read receipts (RFC 8098 disposition notifications).
const { lina } = require('../lina.cjs');
const mimeNode = lina(() => require('nodemailer/lib/mime-node'));
const mailparser = lina(() => require('mailparser'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { odesliSmtp } = require('./smtp.cjs');
const { chybaProStranku } = require('./odesilani.cjs');
const { adresy } = require('./sestaveni.cjs');
const p = require('../http/parametry.cjs');

const KLICOVE_SLOVO_MDN = '$MDNSent';

function postav(uzel) {
  return new Promise((hotovo, chyba) => uzel.build((err, zprava) => (err ? chyba(err) : hotovo(zprava))));
}

function messageId(v, co) {
  const t = p.text(v, co, { max: 1000 });
  if (!/^<[^<>\s]+>$/.test(t.trim())) throw p.spatne(co);
  return t.trim();
}

class Reakce {
  constructor({ db, ucty, spojeni, zpravy, sklad, akce, hledani, udalosti }) {
    this.udalosti = udalosti;
    this.sklad = sklad;
    this.ucty = ucty;
    this.spojeni = spojeni;
    this.zpravy = zpravy;
    this.sklad = sklad;
    this.akce = akce;
    this.q = {
      vloz: db.prepare('INSERT INTO reakce (ucet, message_id, emoji, od, od_text, ts, moje) VALUES (?, ?, ?, ?, ?, ?, ?)'),
      kZprave: db.prepare('SELECT emoji, od, od_text, ts, moje FROM reakce WHERE ucet = ? AND message_id = ? ORDER BY ts'),
      potvrzeni: db.prepare('SELECT prijemce, druh, ts, duvod FROM potvrzeni WHERE ucet = ? AND message_id = ? ORDER BY ts'),
      // A read report outranks a delivery report; neither is overwritten by an older one.
      ulozPotvrzeni: db.prepare(`INSERT INTO potvrzeni (ucet, message_id, prijemce, druh, ts, duvod) VALUES (?, ?, ?, ?, ?, ?)
        ON CONFLICT(ucet, message_id, prijemce) DO UPDATE SET druh = excluded.druh, ts = excluded.ts, duvod = excluded.duvod
        WHERE potvrzeni.druh <> 'precteno' OR excluded.druh = 'precteno'`),
      uzJe: db.prepare('SELECT 1 FROM reakce WHERE ucet = ? AND message_id = ? AND emoji = ? AND od = ? AND ts = ?'),
    };
    // Reactions others sent arrive as messages; the index reads every message once and hands it here.
    if (hledani) {
      hledani.ctenari.push((ucetId, slozka, uid, z) => this.prijataReakce(ucetId, slozka, uid, z));
      hledani.ctenari.push((ucetId, slozka, uid, z) => this.prijatePotvrzeni(ucetId, z));
    }
  }

  seznam(ucetId, idZpravy) {
    if (!idZpravy) return [];
    return this.q.kZprave.all(ucetId, idZpravy).map((r) => ({ emoji: r.emoji, from: r.od, fromText: r.od_text, ts: r.ts, mine: Boolean(r.moje) }));
  }

  async posli(ucet, prijemce, uzel) {
    try {
      return await odesliSmtp(ucet, await this.spojeni.heslo(ucet), { raw: await postav(uzel), envelope: { from: ucet.user, to: prijemce } });
    } catch (err) {
      throw chybaProStranku(err);
    }
  }

  // {to, subject, emoji, inReplyTo, references} → {reactions} of the message reacted to.
  async reaguj(ucetId, telo) {
    const ucet = this.ucty.najdi(ucetId);
    const emoji = p.text(telo.emoji, 'emoji', { max: 32 });
    if (/[\u0000-\u001f<>]/.test(emoji)) throw p.spatne('emoji');
    const komu = adresy(telo.to, 'to');
    if (!komu.length) throw new ChybaPozadavku(400, 'reakce nemá příjemce', 'zprava.prijemce');
    const naCo = messageId(telo.inReplyTo, 'inReplyTo');
    const odkazy = typeof telo.references === 'string' ? telo.references.slice(0, 10000) : '';
    const predmet = typeof telo.subject === 'string' ? telo.subject.slice(0, 1000) : '';
    const koren = new (mimeNode())('multipart/mixed');
    koren.setHeader({
      From: { name: ucet.fromName || '', address: ucet.user },
      To: komu,
      Subject: /^re:/i.test(predmet) ? predmet : `Re: ${predmet}`,
      'In-Reply-To': naCo,
      References: `${odkazy} ${naCo}`.trim(),
      Date: new Date(),
    });
    koren.createChild('text/plain; charset=utf-8').setContent(`${emoji}\r\n`);
    const reakce = koren.createChild('text/plain; charset=utf-8');
    reakce.setHeader('Content-Disposition', 'reaction');
    reakce.setContent(`${emoji}\r\n`);
    await this.posli(ucet, komu.map((a) => a.address), koren);
    this.q.vloz.run(ucetId, naCo, emoji, ucet.user, ucet.fromName || ucet.user, Date.now(), 1);
    return { reactions: this.seznam(ucetId, naCo) };
  }

  prijataReakce(ucetId, slozka, uid, z) {
    const cast = (z.attachments || []).find((a) => String(a.contentDisposition || '').toLowerCase() === 'reaction');
    if (!cast || !z.inReplyTo) return;
    const emoji = cast.content.toString('utf8').trim().slice(0, 32);
    const od = ((z.from && z.from.value && z.from.value[0]) || {});
    if (!emoji || !od.address) return;
    const ts = z.date instanceof Date && !Number.isNaN(z.date.getTime()) ? z.date.getTime() : Date.now();
    const naCo = String(z.inReplyTo).trim();
    if (this.q.uzJe.get(ucetId, naCo, emoji, od.address.toLowerCase(), ts)) return;
    this.q.vloz.run(ucetId, naCo, emoji, od.address.toLowerCase(), od.name || od.address, ts, 0);
    // Only a fresh reaction is announced; old ones found by a first sync are only recorded.
    if (Date.now() - ts > 24 * 3600 * 1000) return;
    const puvodni = this.sklad.db.prepare('SELECT slozka, uid, predmet FROM zpravy WHERE ucet = ? AND message_id = ? LIMIT 1').get(ucetId, naCo);
    this.udalosti.publikuj(ucetId, 'reaction-notice', {
      account: ucetId, emoji, from: od.name || od.address, subject: puvodni ? puvodni.predmet : z.subject || '',
      folder: puvodni ? puvodni.slozka : slozka, uid: puvodni ? puvodni.uid : uid,
    });
  }

  // Read reports (RFC 8098) and delivery reports (RFC 3464) for messages this account sent.
  prijatePotvrzeni(ucetId, z) {
    const pole = (text, nazev) => {
      const m = new RegExp(`^${nazev}:\\s*(.+)$`, 'im').exec(text);
      return m ? m[1].trim() : null;
    };
    const prijemce = (text) => String(pole(text, 'Final-Recipient') || pole(text, 'Original-Recipient') || '').replace(/^rfc822;\s*/i, '').toLowerCase();
    const ts = z.date instanceof Date && !Number.isNaN(z.date.getTime()) ? z.date.getTime() : Date.now();
    for (const a of z.attachments || []) {
      const typ = String(a.contentType || '').toLowerCase();
      const text = a.content ? a.content.toString('utf8') : '';
      if (typ === 'message/disposition-notification') {
        const id = pole(text, 'Original-Message-ID') || (Array.isArray(z.references) ? z.references[0] : z.references) || z.inReplyTo;
        const kdo = prijemce(text);
        if (id && kdo && /displayed/i.test(pole(text, 'Disposition') || '')) this.q.ulozPotvrzeni.run(ucetId, String(id).trim(), kdo, 'precteno', ts, null);
      } else if (typ === 'message/delivery-status') {
        const hlavicky = (z.attachments.find((x) => /text\/rfc822-headers|message\/rfc822/i.test(x.contentType || '')) || {}).content;
        const id = hlavicky ? pole(hlavicky.toString('utf8'), 'Message-ID') : null;
        if (!id) continue;
        for (const blok of text.split(/\r?\n\r?\n/)) {
          const kdo = prijemce(blok);
          const akce = String(pole(blok, 'Action') || '').toLowerCase();
          if (!kdo || !['delivered', 'relayed', 'expanded', 'failed'].includes(akce)) continue;
          this.q.ulozPotvrzeni.run(ucetId, id, kdo, akce === 'failed' ? 'nedoruceno' : 'predano', ts, akce === 'failed' ? pole(blok, 'Diagnostic-Code') : null);
        }
      }
    }
  }

  // The receipt a message asks for (Disposition-Notification-To), once: the message is marked either way.
  async potvrzeni(ucetId, telo) {
    const ucet = this.ucty.najdi(ucetId);
    const slozka = p.slozka(telo.folder);
    const uid = p.uid(telo.uid);
    const z = await mailparser().simpleParser(await this.zpravy.zdroj(ucetId, slozka, uid), { skipHtmlToText: true, skipTextToHtml: true });
    const zadost = z.headers.get('disposition-notification-to');
    const komu = zadost && zadost.value ? zadost.value.map((a) => a.address).filter(Boolean) : [];
    let odeslano = false;
    if (p.pravda(telo.poslat) && komu.length) {
      const koren = new (mimeNode())('multipart/report; report-type=disposition-notification');
      koren.setHeader({ From: { name: ucet.fromName || '', address: ucet.user }, To: komu.join(', '), Subject: String(telo.predmet || 'Read receipt').slice(0, 1000), Date: new Date() });
      if (z.messageId) koren.setHeader('References', z.messageId);
      koren.createChild('text/plain; charset=utf-8').setContent(String(telo.text || '').slice(0, 10000));
      koren.createChild('message/disposition-notification').setContent([
        'Reporting-UA: korvelin',
        `Final-Recipient: rfc822;${ucet.user}`,
        ...(z.messageId ? [`Original-Message-ID: ${z.messageId}`] : []),
        'Disposition: manual-action/MDN-sent-manually; displayed',
        '',
      ].join('\r\n'));
      await this.posli(ucet, komu, koren);
      odeslano = true;
    }
    await this.akce.stitek(ucetId, slozka, [uid], KLICOVE_SLOVO_MDN, true).catch(() => {});
    return { odeslano };
  }

  // What the message view shows: a pending receipt request, the reactions sent to this message.
  doplnDetail(ucetId, detail, zdrojHlavicky) {
    detail.reactions = this.seznam(ucetId, detail.messageId);
    const zadost = zdrojHlavicky && zdrojHlavicky.get('disposition-notification-to');
    const ucet = this.ucty.najdi(ucetId);
    const komu = zadost && zadost.value ? zadost.value.map((a) => a.address).filter((a) => a && a.toLowerCase() !== String(ucet.user).toLowerCase()) : [];
    const uzOdpovezeno = (detail.labels || []).some((l) => l.toLowerCase() === KLICOVE_SLOVO_MDN.toLowerCase());
    detail.zadostPrecteni = komu.length && !uzOdpovezeno ? { komu } : null;
    // A message this account sent asking for receipts: what has come back so far.
    const odeslalJsem = String(detail.fromAddress || '').toLowerCase() === String(ucet.user).toLowerCase();
    if (odeslalJsem && zadost && detail.messageId) {
      const prijemci = this.q.potvrzeni.all(ucetId, detail.messageId).map((r) => ({ prijemce: r.prijemce, druh: r.druh, ts: r.ts, duvod: r.duvod }));
      const stav = prijemci.some((r) => r.druh === 'nedoruceno') ? 'nedoruceno' : prijemci.some((r) => r.druh === 'precteno') ? 'precteno' : prijemci.length ? 'predano' : 'ceka';
      detail.potvrzeni = { stav, prijemci };
    }
    return detail;
  }
}

module.exports = { Reakce };
