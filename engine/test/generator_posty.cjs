'use strict';
// Deterministic mailboxes that look like real ones: seven languages, threads of replies with
// In-Reply-To and References, attachments, 2–51 KB per message. The same seed gives the same mail.
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

// mulberry32: small, fast and good enough to pick words.
function nahoda(seminko) {
  let a = seminko >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// "porada" stands in every second message: the common word the search benchmark looks for.
const SPOLECNE_SLOVO = 'porada';
const VZACNE_SLOVO = 'kvasnicovy';

const JAZYKY = [
  { kod: 'cs', jmena: ['Jiří Dvořák', 'Šárka Nováková', 'Tomáš Černý', 'Lenka Růžičková'], slova: 'faktura schůzka projekt dovolená smlouva objednávka účet zpráva týden rozpočet příliš žluťoučký kůň úpěl ďábelské ódy'.split(' ') },
  { kod: 'en', jmena: ['John Smith', 'Emily Clarke', 'Oliver Brown', 'Grace Hall'], slova: 'invoice meeting project holiday contract order account report week budget schedule review deadline draft'.split(' ') },
  { kod: 'de', jmena: ['Jürgen Müller', 'Käthe Schäfer', 'Günter Weiß', 'Anja Hoffmann'], slova: 'Rechnung Besprechung Projekt Urlaub Vertrag Bestellung Konto Bericht Woche Größe Straße Prüfung fällig'.split(' ') },
  { kod: 'pl', jmena: ['Łukasz Wójcik', 'Zofia Kowalczyk', 'Paweł Żak', 'Małgorzata Nowak'], slova: 'faktura spotkanie projekt urlop umowa zamówienie konto raport tydzień budżet źródło łódź gęś'.split(' ') },
  { kod: 'sk', jmena: ['Ľubomír Kováč', 'Žofia Horváthová', 'Peter Šťastný', 'Mária Tóthová'], slova: 'faktúra stretnutie projekt dovolenka zmluva objednávka účet správa týždeň rozpočet ďateľ kôň'.split(' ') },
  { kod: 'fr', jmena: ['François Lefèvre', 'Élodie Girard', 'Jérôme Moreau', 'Cécile Dubois'], slova: 'facture réunion projet congés contrat commande compte rapport semaine budget échéance été'.split(' ') },
  { kod: 'ja', jmena: ['山田 太郎', '佐藤 花子', '鈴木 一郎', '高橋 美咲'], slova: '請求書 会議 計画 休暇 契約 注文 口座 報告 週 予算 締切'.split(' ') },
];

function slovo(r, seznam) {
  return seznam[Math.floor(r() * seznam.length)];
}

function kodovanaHlavicka(text) {
  // eslint-disable-next-line no-control-regex
  return /^[\x20-\x7e]*$/.test(text) ? text : `=?UTF-8?B?${Buffer.from(text).toString('base64')}?=`;
}

function adresa(jmeno, i) {
  return `${kodovanaHlavicka(`"${jmeno}"`)} <u${i}@example.${['cz', 'com', 'de', 'pl', 'sk', 'fr', 'jp'][i % 7]}>`;
}

function base64Radky(buf) {
  return buf.toString('base64').replace(/.{76}/g, '$&\r\n');
}

const NEDAVNE = 200;
// Attachment bytes are cut from one block of noise made once from the seed of the module.
const SUM = (() => {
  const r = nahoda(4242);
  const b = Buffer.alloc(64 * 1024);
  for (let i = 0; i < b.length; i += 4) b.writeUInt32LE((r() * 4294967296) >>> 0, i);
  return b;
})();

// Message after message of a mailbox: { zdroj (Buffer), messageId, odpovedNa, datum, predmet, od, text
// (the body's text) }, one at a time
// so that 100,000 of them never sit in memory together. Replies answer one of the 200 messages
// before them, so threads grow as they do in a busy mailbox.
function* vyrobPostu(pocet, { seminko = 28, zacatek = Date.UTC(2019, 0, 1), krokMs = 17 * 60000, domena = 'gen.example' } = {}) {
  const r = nahoda(seminko);
  const nedavne = [];
  for (let i = 0; i < pocet; i++) {
    const jazyk = JAZYKY[Math.floor(r() * JAZYKY.length)];
    const odpoved = i > 0 && r() < 0.35;
    const rodic = odpoved ? nedavne[Math.max(0, nedavne.length - 1 - Math.floor(r() * nedavne.length))] : null;
    const messageId = `<${seminko}.${i}@${domena}>`;
    const od = slovo(r, jazyk.jmena);
    const tema = `${slovo(r, jazyk.slova)} ${slovo(r, jazyk.slova)} ${i % 1000}`;
    const predmet = rodic ? `Re: ${rodic.tema}` : tema;
    const datum = new Date(zacatek + i * krokMs + Math.floor(r() * krokMs / 2));
    const cilovaVelikost = 2048 + Math.floor(r() * r() * 49 * 1024);
    const sPrilohou = r() < 0.1;
    const radky = [];
    let radek = [];
    if (r() < 0.5) radek.push(SPOLECNE_SLOVO);
    if (i % 997 === 0) radek.push(VZACNE_SLOVO);
    let delka = 0;
    const nabalit = sPrilohou ? Math.min(cilovaVelikost, 4096) : cilovaVelikost - 600;
    while (delka < nabalit) {
      const w = slovo(r, jazyk.slova);
      radek.push(w);
      delka += w.length + 1;
      if (radek.length >= 9) { radky.push(`${radek.join(' ')}.`); radek = []; }
    }
    radky.push(`${radek.join(' ')}.`);
    const telo = `${radky.join('\r\n')}\r\n`;
    const hlavicky = [
      `From: ${adresa(od, i % 97)}`,
      `To: ${adresa('Bench', 1000)}`,
      `Subject: ${kodovanaHlavicka(predmet)}`,
      `Date: ${datum.toUTCString()}`,
      `Message-ID: ${messageId}`,
      ...(rodic ? [`In-Reply-To: ${rodic.messageId}`, `References: ${[...rodic.reference, rodic.messageId].slice(-10).join(' ')}`] : []),
      'MIME-Version: 1.0',
      `Content-Language: ${jazyk.kod}`,
    ];
    let obsah;
    if (sPrilohou) {
      const hranice = `=_hranice_${i}`;
      const delkaPrilohy = Math.max(512, Math.floor((cilovaVelikost - 4096) * 0.74));
      const zacatekPrilohy = Math.floor(r() * (SUM.length - delkaPrilohy));
      const priloha = SUM.subarray(zacatekPrilohy, zacatekPrilohy + delkaPrilohy);
      obsah = [
        `Content-Type: multipart/mixed; boundary="${hranice}"`, '', `--${hranice}`,
        'Content-Type: text/plain; charset=utf-8', 'Content-Transfer-Encoding: 8bit', '', telo,
        `--${hranice}`, `Content-Type: application/pdf; name="priloha-${i}.pdf"`, `Content-Disposition: attachment; filename="priloha-${i}.pdf"`,
        'Content-Transfer-Encoding: base64', '', base64Radky(priloha), `--${hranice}--`, '',
      ].join('\r\n');
    } else {
      obsah = ['Content-Type: text/plain; charset=utf-8', 'Content-Transfer-Encoding: 8bit', '', telo].join('\r\n');
    }
    const zdroj = Buffer.from(`${hlavicky.join('\r\n')}\r\n${obsah}`);
    const zaznam = { messageId, tema: rodic ? rodic.tema : tema, reference: rodic ? [...rodic.reference, rodic.messageId].slice(-10) : [] };
    nedavne.push(zaznam);
    if (nedavne.length > NEDAVNE) nedavne.shift();
    yield { messageId, datum: datum.getTime(), odpovedNa: rodic ? rodic.messageId : null, predmet, od: `${od} <u${i % 97}@example.${['cz', 'com', 'de', 'pl', 'sk', 'fr', 'jp'][(i % 97) % 7]}>`, text: telo, zdroj };
  }
}

// Writes the messages straight into a Maildir folder of the test Dovecot (far quicker than APPEND);
// Dovecot assigns UIDs in file-name order on first use. `precteno` marks them \Seen.
function naplnMaildir(d, uzivatel, slozka, pocet, { precteno = true, ...volby } = {}) {
  const koren = path.join(d.slozka, 'mail', uzivatel, 'Maildir');
  const cil = slozka.toUpperCase() === 'INBOX' ? koren : path.join(koren, `.${slozka}`);
  for (const s of ['cur', 'new', 'tmp']) fs.mkdirSync(path.join(cil, s), { recursive: true });
  for (const s of ['cur', 'new', 'tmp']) fs.mkdirSync(path.join(koren, s), { recursive: true });
  const souhrn = { pocet: 0, odpovedi: 0, bajtu: 0 };
  let i = 0;
  for (const z of vyrobPostu(pocet, volby)) {
    fs.writeFileSync(path.join(cil, 'cur', `${1700000000 + i}.M${String(i).padStart(7, '0')}P1.gen:2,${precteno ? 'S' : ''}`), z.zdroj);
    souhrn.pocet++;
    if (z.odpovedNa) souhrn.odpovedi++;
    souhrn.bajtu += z.zdroj.length;
    i++;
  }
  if (process.getuid() === 0) execFileSync('chown', ['-R', 'mail:mail', path.join(d.slozka, 'mail')]);
  return souhrn;
}

module.exports = { vyrobPostu, naplnMaildir, nahoda, SPOLECNE_SLOVO, VZACNE_SLOVO };
