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
const VERZE = 1;
const NEJKRATSI_HESLO = 10;
const NEJVETSI_SOUBOR = 100 * 1024 * 1024;
const SCRYPT = { N: 1 << 15, r: 8, p: 1, maxmem: 64 * 1024 * 1024 };

function klic(heslo, sul, parametry = SCRYPT) {
  return crypto.scryptSync(heslo, sul, 32, parametry);
}

function zasifruj(obsah, heslo) {
  const sul = crypto.randomBytes(16);
  const iv = crypto.randomBytes(12);
  const sifra = crypto.createCipheriv('aes-256-gcm', klic(heslo, sul), iv);
  const data = Buffer.concat([sifra.update(JSON.stringify(obsah), 'utf8'), sifra.final()]);
  return { kdf: { nazev: 'scrypt', N: SCRYPT.N, r: SCRYPT.r, p: SCRYPT.p, sul: sul.toString('base64') }, iv: iv.toString('base64'), tag: sifra.getAuthTag().toString('base64'), data: data.toString('base64') };
}

// → the content, or null for a wrong password (the tag does not match).
function rozsifruj(s, heslo) {
  const { kdf } = s;
  if (!kdf || kdf.nazev !== 'scrypt' || !(kdf.N <= 1 << 20) || !(kdf.r <= 16) || !(kdf.p <= 4)) return undefined;
  try {
    const desifra = crypto.createDecipheriv('aes-256-gcm', klic(heslo, Buffer.from(kdf.sul, 'base64'), { N: kdf.N, r: kdf.r, p: kdf.p, maxmem: 256 * 1024 * 1024 }), Buffer.from(s.iv, 'base64'));
    desifra.setAuthTag(Buffer.from(s.tag, 'base64'));
    const text = Buffer.concat([desifra.update(Buffer.from(s.data, 'base64')), desifra.final()]).toString('utf8');
    return JSON.parse(text);
  } catch {
    return null;
  }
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
  if (!(soubor.verze <= VERZE)) return { chyba: 'novejsi' };
  if (!soubor.sifra || !soubor.shrnuti) return { chyba: 'nelzeCist' };
  return { soubor };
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
    const soubor = {
      format: FORMAT,
      verze: VERZE,
      vytvoreno: new Date().toISOString(),
      shrnuti: {
        ucty: ucty.length, pravidla: pravidla.length, stitky: obsah.stitky.length, volby: Object.keys(obsah.volby).length,
        datovky: 0, kalendar: obsah.kalendar.length, kontakty: obsah.kontakty.length, kabatky: obsah.kabatky.length, suplik: obsah.suplik.length,
        hesla: true,
      },
      plan: ucty.map((u) => ({ adresa: u.zaznam.user, server: u.zaznam.host })),
      sifra: zasifruj(obsah, heslo),
    };
    const bajty = Buffer.from(JSON.stringify(soubor), 'utf8');
    zapis(kam, bajty);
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
      return { adresa: x.adresa, server: x.server, jeTu: Boolean(tu), ...(tu && tu.host !== x.server ? { dosavadniServer: tu.host } : {}) };
    });
    return { shrnuti: soubor.shrnuti, plan };
  }

  async pouzij(telo, zObsahu = false) {
    const { soubor, chyba } = await this.precti(telo, zObsahu);
    if (chyba) return { chyba };
    if (typeof telo.heslo !== 'string' || !telo.heslo) return { chyba: 'chybiHeslo' };
    const obsah = rozsifruj(soubor.sifra, telo.heslo);
    if (obsah === undefined) return { chyba: 'nelzeCist' };
    if (obsah === null) return { chyba: 'spatneHeslo' };
    const v = { uctyPridane: 0, uctyAktualizovane: 0, uctyPreskocene: 0, uctyNezalozene: 0, pravidla: 0, stitky: 0, datovkyPridane: 0, udalostiPridane: 0, kontaktyPridane: 0, kontaktyAktualizovane: 0, kabatky: 0, suplik: 0, podpisyNeprenesene: 0 };
    const mapaUctu = new Map();
    for (const u of obsah.ucty || []) {
      const tu = this.mistniUcet(u.zaznam);
      try {
        if (tu && !telo.prepsatExistujici) {
          v.uctyPreskocene++;
          mapaUctu.set(u.puvodniId, tu.id);
        } else if (tu) {
          await this.ucty.zmen(tu.id, { ...u.zaznam, ...(u.heslo ? { pass: u.heslo } : {}) });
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
