'use strict';
// The settings file (.kvln): accounts with their passwords, rules, labels, blocked senders, stationery,
// snippets, and optionally contacts and the calendar, for another computer. Everything but a short
// summary (counts, account addresses and servers, for the preview) is encrypted with AES-256-GCM under a
// key derived from the user's password by scrypt.
const crypto = require('node:crypto');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { cilovaCesta, zapis } = require('../posta/soubory.cjs');
const { prectiSoubor, ChybaCteni } = require('../posta/cteni_souboru.cjs');
const { kontaktProVyvoz } = require('../zaznamy/kontakty.cjs');

const FORMAT = 'korvelin-nastaveni';
// 2: the clear part is bound to the cipher as associated data. Files of 1 are still read: their clear
// part is checked against the decrypted content before anything is applied.
const VERZE = 2;
const NEJKRATSI_HESLO = 10;
const NEJVETSI_SOUBOR = 100 * 1024 * 1024;
const SCRYPT = { N: 1 << 15, r: 8, p: 1 };
// What a file may ask of the key derivation: a stranger's file must not stall or exhaust the engine.
const NEJMENSI_N = 1 << 14;
const NEJVETSI_N = 1 << 16;
const DELKA_TAGU = 16;

// Runs on the thread pool, so a slow derivation never holds the engine's other requests.
/** @returns {Promise<Buffer>} */
function klic(heslo, sul, { N, r, p }) {
  return new Promise((hotovo, chyba) => {
    crypto.scrypt(heslo, sul, 32, { N, r, p, maxmem: 256 * N * r + 1024 * 1024 }, (err, k) => (err ? chyba(err) : hotovo(k)));
  });
}

function base64(v, delka) {
  if (typeof v !== 'string' || !/^[A-Za-z0-9+/]*={0,2}$/.test(v)) return null;
  const b = Buffer.from(v, 'base64');
  return delka === undefined || b.length === delka ? b : null;
}

// The file's own key-derivation choice, only within the bounds above; otherwise null.
function parametryKdf(kdf) {
  if (!kdf || kdf.nazev !== 'scrypt') return null;
  const { N, r, p } = kdf;
  if (!Number.isInteger(N) || N < NEJMENSI_N || N > NEJVETSI_N || (N & (N - 1)) !== 0) return null;
  if (r !== 8 || p !== 1) return null;
  const sul = base64(kdf.sul, 16);
  return sul ? { N, r, p, sul } : null;
}

// JSON with the keys of every object in sorted order: the same bytes however the file orders them.
function kanonicky(v) {
  if (Array.isArray(v)) return `[${v.map(kanonicky).join(',')}]`;
  if (v && typeof v === 'object') return `{${Object.keys(v).sort().map((k) => `${JSON.stringify(k)}:${kanonicky(v[k])}`).join(',')}}`;
  return JSON.stringify(v) ?? 'null';
}

// Everything in the file but the tag and the ciphertext is bound to them.
function pridanaData(soubor) {
  const { tag, data, ...sifra } = soubor.sifra;
  return Buffer.from(kanonicky({ ...soubor, sifra }), 'utf8');
}

// Tells a wrong password from a file changed after it was written; costs a guesser no less than the tag.
function kontrolaHesla(k) {
  return crypto.createHmac('sha256', k).update('korvelin-nastaveni: heslo').digest();
}

async function zasifruj(soubor, obsah, heslo) {
  const sul = crypto.randomBytes(16);
  const iv = crypto.randomBytes(12);
  const k = await klic(heslo, sul, SCRYPT);
  soubor.sifra = {
    kdf: { nazev: 'scrypt', N: SCRYPT.N, r: SCRYPT.r, p: SCRYPT.p, sul: sul.toString('base64') },
    iv: iv.toString('base64'),
    kontrola: kontrolaHesla(k).toString('base64'),
  };
  const sifra = crypto.createCipheriv('aes-256-gcm', k, iv, { authTagLength: DELKA_TAGU });
  sifra.setAAD(pridanaData(soubor));
  const data = Buffer.concat([sifra.update(JSON.stringify(obsah), 'utf8'), sifra.final()]);
  soubor.sifra.tag = sifra.getAuthTag().toString('base64');
  soubor.sifra.data = data.toString('base64');
  return soubor;
}

// → {obsah}, or {chyba}: nelzeCist for a file the engine will not try (odd parameters, a short tag),
// spatneHeslo, or pozmeneny for a file changed since it was written (the tag does not match).
async function rozsifruj(soubor, heslo) {
  const s = soubor.sifra;
  const kdf = parametryKdf(s.kdf);
  const iv = base64(s.iv, 12);
  const tag = base64(s.tag, DELKA_TAGU);
  const data = base64(s.data);
  const kontrola = soubor.verze >= 2 ? base64(s.kontrola, 32) : undefined;
  if (!kdf || !iv || !tag || !data || kontrola === null) return { chyba: 'nelzeCist' };
  const k = await klic(heslo, kdf.sul, kdf);
  if (kontrola && !crypto.timingSafeEqual(kontrola, kontrolaHesla(k))) return { chyba: 'spatneHeslo' };
  try {
    const desifra = crypto.createDecipheriv('aes-256-gcm', k, iv, { authTagLength: DELKA_TAGU });
    if (soubor.verze >= 2) desifra.setAAD(pridanaData(soubor));
    desifra.setAuthTag(tag);
    const text = Buffer.concat([desifra.update(data), desifra.final()]).toString('utf8');
    return { obsah: JSON.parse(text) };
  } catch {
    return { chyba: kontrola ? 'pozmeneny' : 'spatneHeslo' };
  }
}

// Where a password kept for the account goes: incoming and outgoing server, port and encryption.
function popisServeru(z, verze = VERZE) {
  if (verze < 2) return z.host;
  const imap = `${z.secure === false ? 'imap' : 'imaps'}://${z.host}:${z.port || 993}`;
  if (!z.smtpHost) return imap;
  const smtpPort = z.smtpPort || 465;
  return `${imap} ${(z.smtpSecure ?? smtpPort === 465) ? 'smtps' : 'smtp'}://${z.smtpHost}:${smtpPort}`;
}

function shrnuti(obsah) {
  const pocet = (x) => (Array.isArray(x) ? x.length : 0);
  return {
    ucty: pocet(obsah.ucty), pravidla: pocet(obsah.pravidla), stitky: pocet(obsah.stitky), volby: Object.keys(obsah.volby || {}).length,
    datovky: 0, kalendar: pocet(obsah.kalendar), kontakty: pocet(obsah.kontakty), kabatky: pocet(obsah.kabatky), suplik: pocet(obsah.suplik),
    hesla: true,
  };
}

function planUctu(ucty, verze = VERZE) {
  return ucty.map((u) => ({ adresa: u.zaznam.user, server: popisServeru(u.zaznam, verze) }));
}

// The preview was shown from the clear part; it must say what the encrypted part does.
function souhlasi(soubor, obsah) {
  if (!obsah || typeof obsah !== 'object' || !Array.isArray(obsah.ucty) || !obsah.ucty.every((u) => u && u.zaznam && typeof u.zaznam === 'object')) return false;
  return kanonicky(soubor.plan) === kanonicky(planUctu(obsah.ucty, soubor.verze))
    && kanonicky(soubor.shrnuti) === kanonicky(shrnuti(obsah));
}

// The file's text → {soubor} or {chyba} with the words the page translates.
function prectiText(text) {
  if (!text || !String(text).trim()) return { chyba: 'prazdny' };
  let soubor;
  try {
    soubor = JSON.parse(text);
  } catch {
    return { chyba: 'cizi' };
  }
  if (!soubor || soubor.format !== FORMAT) return { chyba: 'cizi' };
  if (Number.isInteger(soubor.verze) && soubor.verze > VERZE) return { chyba: 'novejsi' };
  if (!Number.isInteger(soubor.verze) || soubor.verze < 1) return { chyba: 'nelzeCist' };
  if (!soubor.sifra || typeof soubor.sifra !== 'object' || !soubor.shrnuti || typeof soubor.shrnuti !== 'object' || !Array.isArray(soubor.plan)) return { chyba: 'nelzeCist' };
  return { soubor };
}

// An older file's preview named only the incoming server: the rest of where the password goes is
// kept as it is here unless that server changes, which the preview showed.
function zaznamKPrepsani(zaznam, tu, verze) {
  if (verze >= 2 || zaznam.host !== tu.host) return zaznam;
  const { port, secure, smtpHost, smtpPort, smtpSecure, ...zbytek } = zaznam;
  return zbytek;
}

class SouborNastaveni {
  constructor({ db, ucty, klicenka, pravidla, stitky, blokovani, zaznamy, kontakty, kalendar, podpis }) {
    this.kontakty = kontakty;
    this.podpis = podpis;
    this.db = db;
    this.ucty = ucty;
    this.klicenka = klicenka;
    this.pravidla = pravidla;
    this.stitky = stitky;
    this.blokovani = blokovani;
    this.zaznamy = zaznamy;
    this.kalendar = kalendar;
  }

  async vyvez(telo) {
    const heslo = typeof telo.heslo === 'string' ? telo.heslo : '';
    // The file carries account passwords: a short password would not protect them.
    if (heslo.length < NEJKRATSI_HESLO) throw new ChybaPozadavku(400, `Heslo k souboru nastavení musí mít aspoň ${NEJKRATSI_HESLO} znaků.`, 'prenos.kratkeHeslo');
    const kam = cilovaCesta(telo.kam, 'kam');
    const ucty = [];
    for (const u of this.ucty.seznam()) {
      const { id, hesloZastaveno, signing, ...zaznam } = u;
      // The signing certificate travels only when asked for, inside the encrypted part.
      const certifikat = signing && telo.certifikaty ? await this.podpis.vyvez(id).catch(() => null) : null;
      ucty.push({ puvodniId: id, zaznam, heslo: await this.klicenka.nacti(id).catch(() => null), certifikat });
    }
    const pravidla = ucty.flatMap((u) => this.pravidla.seznam(u.puvodniId).map((r) => ({ ...r, ucet: u.puvodniId })));
    const obsah = {
      ucty,
      pravidla,
      stitky: this.stitky.seznam(),
      blokovane: this.blokovani.seznam(),
      kabatky: this.zaznamy.seznam('kabatek'),
      suplik: this.zaznamy.seznam('zasoba'),
      kontakty: telo.kontakty === false ? [] : this.zaznamy.seznam('kontakt').map(kontaktProVyvoz),
      kalendar: telo.kalendar === false ? [] : this.kalendar.vse(),
      volby: telo.volby && typeof telo.volby === 'object' && !Array.isArray(telo.volby) ? telo.volby : {},
    };
    const soubor = await zasifruj({
      format: FORMAT,
      verze: VERZE,
      vytvoreno: new Date().toISOString(),
      shrnuti: shrnuti(obsah),
      plan: planUctu(ucty),
    }, obsah, heslo);
    const bajty = Buffer.from(JSON.stringify(soubor), 'utf8');
    // Account passwords are inside: the file is the user's alone, like the data folder.
    zapis(kam, bajty, { soukromy: true });
    const podpisyBezCertifikatu = telo.certifikaty ? ucty.filter((u) => u.zaznam && this.ucty.najdi(u.puvodniId).signing && !u.certifikat).length : 0;
    return { cesta: kam, velikost: bajty.length, podpisyBezCertifikatu };
  }

  async precti(telo, zObsahu) {
    if (zObsahu) return prectiText(typeof telo.obsah === 'string' ? telo.obsah : '');
    const cesta = cilovaCesta(telo.odkud, 'odkud');
    let text;
    try {
      text = (await prectiSoubor(cesta, NEJVETSI_SOUBOR)).toString('utf8');
    } catch (err) {
      if (!(err instanceof ChybaCteni)) throw err;
      return { chyba: 'nelzeCist' };
    }
    return prectiText(text);
  }

  mistniUcet(zaznam) {
    return this.ucty.seznam().find((u) => String(u.user).toLowerCase() === String(zaznam.user).toLowerCase());
  }

  async nahled(telo, zObsahu = false) {
    const { soubor, chyba } = await this.precti(telo, zObsahu);
    if (chyba) return { chyba };
    const plan = (soubor.plan || []).map((x) => {
      const tu = this.mistniUcet({ user: x.adresa });
      const tady = tu && popisServeru(tu, soubor.verze);
      return { adresa: x.adresa, server: x.server, jeTu: Boolean(tu), ...(tu && tady !== x.server ? { dosavadniServer: tady } : {}) };
    });
    return { shrnuti: soubor.shrnuti, plan };
  }

  async pouzij(telo, zObsahu = false) {
    const { soubor, chyba } = await this.precti(telo, zObsahu);
    if (chyba) return { chyba };
    if (typeof telo.heslo !== 'string' || !telo.heslo) return { chyba: 'chybiHeslo' };
    const { obsah, chyba: chybaSifry } = await rozsifruj(soubor, telo.heslo);
    if (chybaSifry) return { chyba: chybaSifry };
    if (!souhlasi(soubor, obsah)) return { chyba: 'pozmeneny' };
    const v = { uctyPridane: 0, uctyAktualizovane: 0, uctyPreskocene: 0, uctyNezalozene: 0, pravidla: 0, stitky: 0, datovkyPridane: 0, udalostiPridane: 0, kontaktyPridane: 0, kontaktyAktualizovane: 0, kabatky: 0, suplik: 0, podpisyNeprenesene: 0 };
    const mapaUctu = new Map();
    for (const u of obsah.ucty || []) {
      const tu = this.mistniUcet(u.zaznam);
      try {
        if (tu && !telo.prepsatExistujici) {
          v.uctyPreskocene++;
          mapaUctu.set(u.puvodniId, tu.id);
        } else if (tu) {
          await this.ucty.zmen(tu.id, { ...zaznamKPrepsani(u.zaznam, tu, soubor.verze), ...(u.heslo ? { pass: u.heslo } : {}) });
          v.uctyAktualizovane++;
          mapaUctu.set(u.puvodniId, tu.id);
        } else {
          const { id } = await this.ucty.pridej({ ...u.zaznam, pass: u.heslo || undefined }, { prevzaty: true });
          v.uctyPridane++;
          mapaUctu.set(u.puvodniId, id);
        }
      } catch {
        v.uctyNezalozene++;
        continue;
      }
      if (u.certifikat) {
        try {
          await this.podpis.pouzijPfx({ account: mapaUctu.get(u.puvodniId), pfx: u.certifikat.pfx, password: u.certifikat.heslo });
        } catch {
          v.podpisyNeprenesene++;
        }
      }
    }
    for (const r of obsah.pravidla || []) {
      const ucet = mapaUctu.get(r.ucet);
      if (!ucet || this.pravidla.seznam(ucet).some((x) => x.kind === r.kind && x.pattern === r.pattern && x.subject === r.subject && x.target === r.target)) continue;
      this.db.prepare('INSERT INTO pravidla (ucet, druh, vzor, predmet, text, cil, vytvoreno) VALUES (?, ?, ?, ?, ?, ?, ?)').run(ucet, r.kind, r.pattern || '', r.subject || '', r.text || '', r.target, Date.now());
      v.pravidla++;
    }
    const znameStitky = new Set(this.stitky.seznam().map((s) => s.key));
    for (const s of obsah.stitky || []) {
      if (znameStitky.has(s.key)) continue;
      try { this.stitky.pridej(s); v.stitky++; } catch { /* a label the engine cannot take is left out */ }
    }
    for (const b of obsah.blokovane || []) { try { this.blokovani.pridej(b.pattern, b.kind); } catch { /* skipped */ } }
    for (const [druh, pole, pocitadlo] of [['kabatek', 'kabatky', 'kabatky'], ['zasoba', 'suplik', 'suplik']]) {
      for (const z of obsah[pole] || []) {
        if (z && z.id != null && !this.zaznamy.jeden(druh, z.id)) { this.zaznamy.uloz(druh, z.id, z); v[pocitadlo]++; }
      }
    }
    for (const k of obsah.kontakty || []) {
      try {
        const prevzato = this.kontakty.prevezmi(k);
        if (prevzato) v[prevzato.pridan ? 'kontaktyPridane' : 'kontaktyAktualizovane']++;
      } catch { /* a record the store refuses (no name, company or e-mail) is left out */ }
    }
    const zname = new Set(this.kalendar.vse().map((u) => u.uid));
    for (const u of obsah.kalendar || []) {
      if (!u || zname.has(u.uid)) continue;
      this.kalendar.ulozSurove({ ...u, account: mapaUctu.get(u.account) || undefined });
      v.udalostiPridane++;
    }
    return { vysledek: v, volby: obsah.volby || {} };
  }
}

function trasyPrenosu(s, { souborNastaveni }) {
  s.post('/api/prenos/vyvez', ({ telo }) => souborNastaveni.vyvez(telo));
  s.post('/api/prenos/nahled', ({ telo }) => souborNastaveni.nahled(telo));
  s.post('/api/prenos/nahled-obsahu', ({ telo }) => souborNastaveni.nahled(telo, true));
  s.post('/api/prenos/pouzij', ({ telo }) => souborNastaveni.pouzij(telo));
  s.post('/api/prenos/pouzij-obsah', ({ telo }) => souborNastaveni.pouzij(telo, true));
}

module.exports = { SouborNastaveni, trasyPrenosu, NEJKRATSI_HESLO };
