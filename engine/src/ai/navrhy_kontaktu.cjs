'use strict';
// Address-book changes that AI clients propose (or, when allowed, make at once): add, edit, delete
// or merge contacts. A proposal names the contacts as they were when it was made; carrying it out
// later goes through the address book's own checks.
const crypto = require('node:crypto');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const DRUH = 'kontakt-navrh';
const DRUHY = ['novy', 'uprav', 'smaz', 'slouc'];
const POLE = ['jmeno', 'prijmeni', 'organizace', 'pozice', 'narozeniny', 'poznamka', 'udaje', 'skupiny'];

const jmenoKontaktu = (k) => [k.jmeno, k.prijmeni].map((x) => String(x || '').trim()).filter(Boolean).join(' ')
  || String(k.organizace || '').trim()
  || String((k.udaje || []).find((u) => u && u.druh === 'email')?.hodnota || '').trim()
  || `#${k.id}`;

// Only the fields a contact has; anything else the client sends is dropped.
function pole(kontakt) {
  if (!kontakt || typeof kontakt !== 'object' || Array.isArray(kontakt)) throw new ChybaPozadavku(400, 'chybí kontakt', 'parametr');
  const vysledek = {};
  for (const k of POLE) if (kontakt[k] !== undefined) vysledek[k] = kontakt[k];
  return vysledek;
}

class NavrhyKontaktu {
  constructor({ zaznamy, kontakty }) {
    this.zaznamy = zaznamy;
    this.kontakty = kontakty;
  }

  kontakt(id) {
    const k = this.zaznamy.jeden('kontakt', String(id));
    if (!k) throw new ChybaPozadavku(404, `Kontakt ${id} neexistuje.`, 'kontakt.nenalezen');
    return k;
  }

  // Checks a request and describes it; nothing is changed yet.
  priprav({ druh, id, cile, kontakt, duvod }) {
    if (!DRUHY.includes(druh)) throw new ChybaPozadavku(400, `druh je jeden z: ${DRUHY.join(', ')}`, 'parametr');
    const navrh = { druh, duvod: typeof duvod === 'string' && duvod.trim() ? duvod.trim().slice(0, 500) : undefined };
    if (druh === 'novy') {
      navrh.kontakt = pole(kontakt);
      navrh.cile = [];
      navrh.koho = [jmenoKontaktu(navrh.kontakt)];
    } else if (druh === 'slouc') {
      if (!Array.isArray(cile) || cile.length < 2) throw new ChybaPozadavku(400, 'sloučit jde aspoň dva kontakty (cile)', 'parametr');
      navrh.cile = cile.map(Number);
      navrh.koho = navrh.cile.map((c) => jmenoKontaktu(this.kontakt(c)));
    } else {
      const k = this.kontakt(id);
      navrh.cile = [k.id];
      navrh.koho = [jmenoKontaktu(k)];
      if (druh === 'uprav') navrh.kontakt = pole(kontakt);
    }
    return navrh;
  }

  // → {popis}
  proved(navrh) {
    const koho = navrh.koho.join(' + ');
    switch (navrh.druh) {
      case 'novy':
        this.kontakty.uloz(navrh.kontakt);
        return { popis: `Přidán kontakt ${koho}` };
      case 'uprav':
        this.kontakty.uloz({ ...this.kontakt(navrh.cile[0]), ...navrh.kontakt, id: navrh.cile[0] });
        return { popis: `Upraven kontakt ${koho}` };
      case 'smaz':
        this.kontakt(navrh.cile[0]);
        this.kontakty.smaz(navrh.cile[0]);
        return { popis: `Smazán kontakt ${koho}` };
      default:
        this.kontakty.slouc(navrh.cile);
        return { popis: `Sloučeny kontakty ${koho}` };
    }
  }

  navrhni(klient, pozadavek) {
    const navrh = { ...this.priprav(pozadavek), klient: klient.name, kdy: Date.now() };
    const id = crypto.randomBytes(8).toString('hex');
    this.zaznamy.uloz(DRUH, id, navrh);
    return { id, ceka: true };
  }

  provedHned(pozadavek) {
    return this.proved(this.priprav(pozadavek));
  }

  cekajici() {
    return this.zaznamy.seznam(DRUH).sort((a, b) => a.kdy - b.kdy)
      .map(({ id, druh, koho, duvod, klient }) => ({ id, druh, koho, duvod, klient }));
  }

  provedNavrh(id) {
    const navrh = this.zaznamy.jeden(DRUH, String(id));
    if (!navrh) throw new ChybaPozadavku(404, 'Návrh už neexistuje.', 'navrh.nenalezen');
    const vysledek = this.proved(navrh);
    this.zaznamy.smaz(DRUH, navrh.id);
    return vysledek;
  }

  zamitni(id) {
    this.zaznamy.smaz(DRUH, String(id));
    return { ok: true };
  }

  // All at once; a proposal that can no longer be carried out (its contact is gone) stays listed.
  vse(zamitnout) {
    let hotovo = 0;
    for (const n of this.zaznamy.seznam(DRUH)) {
      if (zamitnout) {
        this.zaznamy.smaz(DRUH, n.id);
        hotovo++;
        continue;
      }
      try {
        this.provedNavrh(n.id);
        hotovo++;
      } catch (err) {
        if (!(err instanceof ChybaPozadavku)) throw err;
      }
    }
    return { hotovo };
  }
}

function trasyNavrhuKontaktu(s, { navrhyKontaktu }) {
  s.get('/api/kontakty/navrhy', () => ({ cekajici: navrhyKontaktu.cekajici() }));
  s.post('/api/kontakty/navrhy/vse', ({ telo }) => navrhyKontaktu.vse(telo.zamitnout === true));
  s.post('/api/kontakty/navrhy/:id/proved', ({ parametry }) => navrhyKontaktu.provedNavrh(parametry.id));
  s.post('/api/kontakty/navrhy/:id/zamitni', ({ parametry }) => navrhyKontaktu.zamitni(parametry.id));
}

module.exports = { NavrhyKontaktu, trasyNavrhuKontaktu };
