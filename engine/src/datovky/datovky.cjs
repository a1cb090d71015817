'use strict';
// Data-box logins, their messages in mail.db and their documents and signed originals in the data folder.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { vTransakci } = require('../uloziste.cjs');
const protokol = require('../protokol.cjs');
const { SluzbaIsds, zakladSluzby, dokumentyZDm } = require('./sluzba_isds.cjs');
const { overZfo, zpravaZObsahu } = require('./zfo.cjs');

const DRUH_HESLA = 'isds';
// The service refuses larger messages; checked here first so nothing is uploaded in vain.
const NEJVETSI_ZPRAVA = 50 * 1024 * 1024;
const JMENO_TEXTU = 'Text zprávy.txt';

function spatne(text, kod = 'isds.neplatne') {
  return new ChybaPozadavku(400, text, kod);
}

function kontrolaLoginu(v) {
  const login = typeof v === 'string' ? v.trim() : '';
  if (!login || login.length > 255 || /[\x00-\x1f:]/.test(login)) throw spatne('Chybí platné uživatelské jméno datové schránky.');
  return login;
}

// Only ASCII letters and digits: the same rule names the signed original.
function cisteId(id) {
  return String(id || '').replace(/[^A-Za-z0-9]/g, '');
}

function jmenoZfo(id) {
  return `DZ_${cisteId(id)}.zfo`;
}

// Only the user may read the messages: folders are made private as they are created.
function zapisAtomicky(cil, bajty) {
  fs.mkdirSync(path.dirname(cil), { recursive: true, mode: 0o700 });
  const docasny = `${cil}.${process.pid}.${crypto.randomBytes(4).toString('hex')}.tmp`;
  fs.writeFileSync(docasny, bajty, { mode: 0o600 });
  fs.renameSync(docasny, cil);
}

class Datovky {
  constructor({ db, klicenka, konfigurace }) {
    this.db = db;
    this.klicenka = klicenka;
    this.slozka = path.join(konfigurace.data, 'datovky');
    this.bezici = new Map();
  }

  // ---- logins ----

  seznam() {
    return this.db.prepare('SELECT login, label, box_id FROM isds_ucty ORDER BY poradi').all()
      .map((r) => ({ login: r.login, label: r.label, boxId: r.box_id || null }));
  }

  radek(login) {
    const r = this.db.prepare('SELECT * FROM isds_ucty WHERE login = ?').get(String(login || ''));
    if (!r) throw new ChybaPozadavku(404, 'Takové přihlášení k datové schránce neznám.', 'isds.nenalezeno');
    return r;
  }

  async pridej(telo) {
    const login = kontrolaLoginu(telo.login);
    const heslo = typeof telo.password === 'string' ? telo.password : '';
    if (!heslo) throw spatne('Chybí heslo k datové schránce.');
    const base = typeof telo.base === 'string' ? telo.base.trim() : '';
    zakladSluzby(base);
    if (this.db.prepare('SELECT 1 FROM isds_ucty WHERE login = ?').get(login)) {
      throw new ChybaPozadavku(409, `Přihlášení „${login}“ už je přidané.`, 'isds.existuje');
    }
    await this.klicenka.uloz(login, heslo, DRUH_HESLA);
    try {
      const poradi = this.db.prepare('SELECT COALESCE(MAX(poradi), -1) + 1 AS p FROM isds_ucty').get().p;
      this.db.prepare('INSERT INTO isds_ucty (login, poradi, label, base) VALUES (?, ?, ?, ?)')
        .run(login, poradi, typeof telo.label === 'string' ? telo.label.trim() : '', base);
    } catch (err) {
      // A login that was not saved keeps no password.
      await this.klicenka.smaz(login, DRUH_HESLA);
      throw err;
    }
    return { ok: true };
  }

  async zmen(login, telo) {
    const r = this.radek(login);
    if (typeof telo.password === 'string' && telo.password) await this.klicenka.uloz(r.login, telo.password, DRUH_HESLA);
    if (typeof telo.label === 'string') this.db.prepare('UPDATE isds_ucty SET label = ? WHERE login = ?').run(telo.label.trim(), r.login);
    return { ok: true };
  }

  async odeber(login) {
    const r = this.db.prepare('SELECT login FROM isds_ucty WHERE login = ?').get(String(login || ''));
    if (!r) return { ok: true };
    vTransakci(this.db, () => {
      this.db.prepare('DELETE FROM isds_zpravy WHERE login = ?').run(r.login);
      this.db.prepare('DELETE FROM isds_ucty WHERE login = ?').run(r.login);
    });
    fs.rmSync(this.slozkaLoginu(r.login), { recursive: true, force: true });
    await this.klicenka.smaz(r.login, DRUH_HESLA);
    return { ok: true };
  }

  async sluzba(login) {
    const r = this.radek(login);
    const heslo = await this.klicenka.nacti(r.login, DRUH_HESLA);
    if (!heslo) throw new ChybaPozadavku(400, 'Heslo k datové schránce chybí — zadej ho znovu v nastavení.', 'isds.bezHesla');
    return new SluzbaIsds({ base: r.base, login: r.login, heslo });
  }

  // A test login: learns the box ID and refuses an expired password.
  async over(login, ted = Date.now()) {
    const s = await this.sluzba(login);
    const id = await s.idSchranky();
    const platiDo = await s.platnostHesla();
    if (platiDo != null && platiDo <= ted) {
      throw new ChybaPozadavku(400, 'Heslo k datové schránce vypršelo — změň ho na webu datových schránek a zadej nové.', 'isds.hesloVyprselo');
    }
    if (id) this.db.prepare('UPDATE isds_ucty SET box_id = ? WHERE login = ?').run(id, s.login);
    return { ok: true, boxId: id };
  }

  // ---- messages ----

  zpravy(login) {
    const r = this.radek(login);
    return this.db.prepare('SELECT data FROM isds_zpravy WHERE login = ?').all(r.login)
      .map((z) => JSON.parse(z.data))
      .sort((a, b) => (b.delivered || 0) - (a.delivered || 0));
  }

  zprava(login, id) {
    const z = this.db.prepare('SELECT * FROM isds_zpravy WHERE login = ? AND id = ?').get(login, String(id || ''));
    if (!z) throw new ChybaPozadavku(404, 'Taková datová zpráva tu není.', 'isds.zpravaNenalezena');
    return z;
  }

  // One fetch per login at a time; a second request shares the running one.
  stahni(login) {
    const r = this.radek(login);
    if (!this.bezici.has(r.login)) {
      const prace = this.stahniTed(r.login).finally(() => this.bezici.delete(r.login));
      this.bezici.set(r.login, prace);
    }
    return this.bezici.get(r.login);
  }

  async stahniTed(login) {
    const s = await this.sluzba(login);
    const vysledek = { pocet: 0, odeslanych: 0, nove: 0, potiz: null };
    // The first call proves the login: when it fails nothing was fetched and the failure is the answer.
    const id = await s.idSchranky();
    if (id) this.db.prepare('UPDATE isds_ucty SET box_id = ? WHERE login = ?').run(id, login);
    const ulozStranku = (smer) => (zaznamy) => {
      vTransakci(this.db, () => {
        const byla = this.db.prepare('SELECT 1 FROM isds_zpravy WHERE login = ? AND id = ?');
        const vloz = this.db.prepare(`INSERT INTO isds_zpravy (login, id, smer, data) VALUES (?, ?, ?, ?)
          ON CONFLICT(login, id) DO UPDATE SET data = excluded.data`);
        for (const z of zaznamy) {
          if (!z.id) continue;
          if (!byla.get(login, z.id)) vysledek.nove += 1;
          vloz.run(login, z.id, smer, JSON.stringify(z));
        }
      });
      if (smer === 'out') vysledek.odeslanych += zaznamy.length;
      else vysledek.pocet += zaznamy.length;
    };
    try {
      await s.seznam('in', ulozStranku('in'));
      await s.seznam('out', ulozStranku('out'));
    } catch (err) {
      if (!(err instanceof ChybaPozadavku)) throw err;
      // What came before the failure is stored; the answer says what went wrong.
      protokol.chyba('stahování datové schránky se přerušilo', err);
      vysledek.potiz = err.message;
    }
    return vysledek;
  }

  // ---- files ----

  slozkaLoginu(login) {
    return path.join(this.slozka, crypto.createHash('sha256').update(login).digest('hex').slice(0, 24));
  }

  slozkaZpravy(login, id) {
    const ciste = cisteId(id);
    if (!ciste) throw new ChybaPozadavku(400, 'Neplatné ID datové zprávy.', 'isds.neplatne');
    return path.join(this.slozkaLoginu(login), ciste);
  }

  ulozDokumenty(login, id, dokumenty) {
    const slozka = this.slozkaZpravy(login, id);
    dokumenty.forEach((d, i) => zapisAtomicky(path.join(slozka, `${i}.bin`), d.bajty));
    const popis = dokumenty.map((d) => ({ filename: d.filename, mimeType: d.mimeType, size: d.bajty.length }));
    this.db.prepare('UPDATE isds_zpravy SET dokumenty = ? WHERE login = ? AND id = ?').run(JSON.stringify(popis), login, id);
    return popis;
  }

  // Only a ZFO whose signature was checked (overZfo) comes here.
  ulozZfo(login, id, bajty) {
    zapisAtomicky(path.join(this.slozkaZpravy(login, id), jmenoZfo(id)), bajty);
    this.db.prepare('UPDATE isds_zpravy SET zfo = 1 WHERE login = ? AND id = ?').run(login, id);
  }

  // The documents, downloaded once and then served from the data folder.
  async detail(login, id) {
    const r = this.radek(login);
    let z = this.zprava(r.login, id);
    if (z.dokumenty == null) {
      const s = await this.sluzba(r.login);
      if (z.smer === 'out') {
        // Sent messages come only signed; the original is kept as it is.
        const zfo = await s.stahniPodepsanou(z.id, 'out');
        const dokumenty = dokumentyZDm(zpravaZObsahu(overZfo(zfo).obsah));
        this.ulozZfo(r.login, z.id, zfo);
        this.ulozDokumenty(r.login, z.id, dokumenty);
      } else {
        const { dokumenty } = await s.stahniPrijatou(z.id);
        this.ulozDokumenty(r.login, z.id, dokumenty);
        try {
          await s.oznacStazenou(z.id);
        } catch (err) {
          protokol.chyba('datovou zprávu se nepodařilo označit jako staženou', err);
        }
      }
      z = this.zprava(r.login, id);
    }
    const podpis = z.zfo ? this.podpisUlozene(r.login, z) : null;
    return {
      documents: JSON.parse(z.dokumenty).map((d, index) => ({ index, ...d })),
      zfo: Boolean(podpis && podpis.zfoSigner != null),
      zfoName: jmenoZfo(z.id),
      ...podpis,
    };
  }

  async stahniZfo(login, id) {
    const r = this.radek(login);
    const z = this.zprava(r.login, id);
    const s = await this.sluzba(r.login);
    const zfo = await s.stahniPodepsanou(z.id, z.smer);
    const { podepsal } = overZfo(zfo);
    this.ulozZfo(r.login, z.id, zfo);
    return { ok: true, filename: jmenoZfo(z.id), zfoSigner: podepsal };
  }

  // The stored original is checked again whenever it is shown or handed out: a file changed on disk
  // is no longer the original, and the detail offers to download it again.
  overUlozene(login, z) {
    const cesta = path.join(this.slozkaZpravy(login, z.id), jmenoZfo(z.id));
    let bajty;
    try {
      bajty = fs.readFileSync(cesta);
    } catch {
      bajty = null;
    }
    try {
      if (!bajty) throw new Error('chybí');
      return { bajty, podepsal: overZfo(bajty).podepsal };
    } catch {
      protokol.chyba('uložený podepsaný originál datové zprávy neprošel kontrolou podpisu');
      throw new ChybaPozadavku(422, 'Uložený podepsaný originál neodpovídá svému podpisu nebo chybí — stáhni ho ze schránky znovu.', 'isds.zfoPoskozeny');
    }
  }

  podpisUlozene(login, z) {
    try {
      return { zfoSigner: this.overUlozene(login, z).podepsal };
    } catch (err) {
      return { zfoProblem: err.message };
    }
  }

  // index -1 is the signed original.
  soubor(login, id, index) {
    const r = this.radek(login);
    const z = this.zprava(r.login, id);
    const slozka = this.slozkaZpravy(r.login, z.id);
    const i = index === '' || index == null ? NaN : Number(index);
    if (i === -1) {
      if (!z.zfo) throw new ChybaPozadavku(404, 'Podepsaná zpráva ještě není stažená.', 'isds.zfoChybi');
      return { jmeno: jmenoZfo(z.id), typ: 'application/octet-stream', cesta: path.join(slozka, jmenoZfo(z.id)), overene: this.overUlozene(r.login, z).bajty };
    }
    const dokumenty = z.dokumenty ? JSON.parse(z.dokumenty) : [];
    if (!Number.isInteger(i) || i < 0 || i >= dokumenty.length) throw new ChybaPozadavku(404, 'Takový dokument zpráva nemá.', 'isds.dokumentNenalezen');
    return { jmeno: dokumenty[i].filename, typ: dokumenty[i].mimeType, cesta: path.join(slozka, `${i}.bin`) };
  }

  bajty(soubor) {
    if (soubor.overene) return soubor.overene;
    try {
      return fs.readFileSync(soubor.cesta);
    } catch {
      throw new ChybaPozadavku(404, `Soubor „${soubor.jmeno}“ v datové složce chybí — otevři zprávu znovu.`, 'isds.souborChybi');
    }
  }

  // ---- search and sending ----

  async hledej(login, dotaz) {
    const q = String(dotaz || '').trim();
    if (q.length < 3) throw spatne('Hledej aspoň tři znaky.');
    return (await this.sluzba(login)).hledej(q);
  }

  async odesli(login, telo) {
    const recipientId = String(telo.recipientId || '').trim();
    if (!/^[A-Za-z0-9]{7}$/.test(recipientId)) throw spatne('ID datové schránky adresáta má sedm písmen nebo číslic.');
    const subject = String(telo.subject || '').trim();
    if (!subject) throw spatne('Chybí věc zprávy.');
    // The service counts characters, not UTF-16 units.
    const znaku = (text) => [...text].length;
    if (znaku(subject) > 255) throw spatne(`Věc zprávy má ${znaku(subject)} znaků — datová zpráva jich dovolí nejvýš 255.`);
    const senderRefNumber = String(telo.senderRefNumber || '').trim();
    if (znaku(senderRefNumber) > 50) throw spatne(`Spisová značka má ${znaku(senderRefNumber)} znaků — datová zpráva jich dovolí nejvýš 50.`);
    const dokumenty = [];
    for (const d of Array.isArray(telo.documents) ? telo.documents : []) {
      const b64 = typeof d.base64 === 'string' ? d.base64 : '';
      if (!/^[A-Za-z0-9+/]*={0,2}$/.test(b64)) throw spatne(`Dokument „${String(d.filename || '')}“ není platně zakódovaný.`);
      dokumenty.push({
        filename: path.basename(String(d.filename || '').replace(/\\/g, '/')) || `dokument-${dokumenty.length + 1}`,
        mimeType: typeof d.mimeType === 'string' && /^[\w.+-]+\/[\w.+-]+$/.test(d.mimeType) ? d.mimeType : 'application/octet-stream',
        bajty: Buffer.from(b64, 'base64'),
      });
    }
    // The service has no field for text: it travels as a plain-text document.
    const text = typeof telo.text === 'string' ? telo.text : '';
    if (text.trim()) dokumenty.push({ filename: JMENO_TEXTU, mimeType: 'text/plain', bajty: Buffer.from(text, 'utf8') });
    if (!dokumenty.length) throw spatne('Datová zpráva potřebuje aspoň jeden dokument nebo text.');
    const velikost = dokumenty.reduce((s, d) => s + d.bajty.length, 0);
    if (velikost > NEJVETSI_ZPRAVA) {
      throw new ChybaPozadavku(413, `Zpráva je příliš velká (${Math.ceil(velikost / 1048576)} MB) — datová zpráva smí mít nejvýš ${NEJVETSI_ZPRAVA / 1048576} MB.`, 'isds.velka');
    }
    const s = await this.sluzba(login);
    const { id } = await s.odesli({ recipientId, subject, senderRefNumber, dokumenty });
    if (id) this.zapamatujOdeslanou(s.login, id, { recipientId, recipientName: String(telo.recipientName || '').trim(), subject, senderRefNumber }, dokumenty);
    return { id };
  }

  // The sent list shows the message at once, with the documents we already hold; the next fetch
  // replaces the record with the service's own.
  zapamatujOdeslanou(login, id, { recipientId, recipientName, subject, senderRefNumber }, dokumenty) {
    try {
      const r = this.radek(login);
      const zaznam = {
        id, direction: 'out', subject, sender: r.label || login, senderId: r.box_id || '', recipient: recipientName || recipientId,
        recipientId, delivered: Date.now(), accepted: null, ref: senderRefNumber, status: null,
      };
      this.db.prepare('INSERT INTO isds_zpravy (login, id, smer, data) VALUES (?, ?, ?, ?) ON CONFLICT(login, id) DO NOTHING')
        .run(login, id, 'out', JSON.stringify(zaznam));
      this.ulozDokumenty(login, id, dokumenty);
    } catch (err) {
      // The message went; only our copy is missing, and the next fetch brings it.
      protokol.chyba('odeslanou datovou zprávu se nepodařilo uložit', err);
    }
  }
}

module.exports = { Datovky, jmenoZfo, cisteId, NEJVETSI_ZPRAVA, JMENO_TEXTU };
