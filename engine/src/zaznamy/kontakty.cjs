'use strict';
// The address book: contacts with details, remembered addresses, duplicates and merging.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const p = require('../http/parametry.cjs');
const { slucKontakty } = require('./slouceni.cjs');

const DRUH = 'kontakt';
const ODDELENE = 'kontakt-oddelene';

function emaily(k) {
  return (k.udaje || []).filter((u) => u && u.druh === 'email' && String(u.hodnota || '').trim()).map((u) => String(u.hodnota).trim().toLowerCase());
}

// The address a contact is written to: its e-mail detail with the lowest order.
function hlavniEmail(k) {
  let nejlepsi = null;
  for (const u of k.udaje || []) {
    if (!u || u.druh !== 'email' || !String(u.hodnota || '').trim()) continue;
    if (!nejlepsi || (u.poradi ?? 0) < (nejlepsi.poradi ?? 0)) nejlepsi = u;
  }
  return nejlepsi ? String(nejlepsi.hodnota).trim().toLowerCase() : '';
}

function jmeno(k) {
  return [k.jmeno, k.prijmeni].map((x) => String(x || '').trim()).filter(Boolean).join(' ');
}

// "Jan Novák <jan@x.cz>" or "jan@x.cz" → a contact, or null without an address.
function kontaktZTokenu(token) {
  const t = String(token || '').trim();
  const m = /^(.*?)\s*<([^<>\s]+@[^<>\s]+)>$/.exec(t);
  const adresa = m ? m[2] : /^[^\s<>@]+@[^\s<>@]+$/.test(t) ? t : null;
  if (!adresa) return null;
  const slova = (m ? m[1].replace(/^"(.*)"$/, '$1') : '').trim().split(/\s+/).filter(Boolean);
  return {
    jmeno: slova.length > 1 ? slova.slice(0, -1).join(' ') : slova[0] || '',
    prijmeni: slova.length > 1 ? slova[slova.length - 1] : '',
    udaje: [{ druh: 'email', stitek: 'jiny', hodnota: adresa, poradi: 0 }],
    skupiny: [],
  };
}

// The contact as it may leave the computer: custom details only when marked to go out.
function kontaktProVyvoz(k) {
  return { ...k, udaje: (k.udaje || []).filter((u) => !u || u.druh !== 'vlastni' || u.ven === true) };
}

function zkontroluj(k) {
  if (!k || typeof k !== 'object' || Array.isArray(k)) throw new ChybaPozadavku(400, 'kontakt musí být objekt', 'kontakt.neplatny');
  const udaje = Array.isArray(k.udaje) ? k.udaje.filter((u) => u && typeof u === 'object' && String(u.hodnota ?? '').trim()) : [];
  const cisty = { ...k, udaje, skupiny: Array.isArray(k.skupiny) ? k.skupiny.map(String) : [] };
  if (!jmeno(cisty) && !String(cisty.organizace || '').trim() && !emaily(cisty).length) {
    throw new ChybaPozadavku(400, 'Kontakt nemá jméno, firmu ani e-mail.', 'kontakt.prazdny');
  }
  return cisty;
}

class Kontakty {
  constructor({ zaznamy }) {
    this.zaznamy = zaznamy;
  }

  seznam() {
    return this.zaznamy.seznam(DRUH);
  }

  uloz(k) {
    const cisty = zkontroluj(k);
    const id = cisty.id != null && this.zaznamy.jeden(DRUH, cisty.id) ? Number(cisty.id) : this.zaznamy.dalsiId(DRUH);
    return this.zaznamy.uloz(DRUH, id, { ...cisty, id });
  }

  smaz(id) {
    return this.zaznamy.smaz(DRUH, p.cele(id, 'id', { min: 1 }));
  }

  // Addresses the user wrote to become contacts, unless a contact already has them.
  zapamatuj(tokeny) {
    if (!Array.isArray(tokeny) || tokeny.length > 10000) throw p.spatne('tokeny');
    const znama = new Set(this.seznam().flatMap(emaily));
    let pridano = 0;
    for (const token of tokeny) {
      const k = kontaktZTokenu(token);
      if (!k || znama.has(emaily(k)[0])) continue;
      znama.add(emaily(k)[0]);
      this.uloz(k);
      pridano++;
    }
    return { ok: true, pridano };
  }

  oddeleneSkupiny() {
    return new Set(this.zaznamy.seznam(ODDELENE).map((z) => z.klic));
  }

  // Contacts sharing an e-mail, or a full name; groups the user kept apart are left out.
  duplicity() {
    const vse = this.seznam();
    const oddelene = this.oddeleneSkupiny();
    const skupiny = new Map();
    const pridej = (druh, hodnota, k) => {
      const klic = `${druh}\0${hodnota}`;
      if (!skupiny.has(klic)) skupiny.set(klic, { druh, hodnota, kontakty: [] });
      const s = skupiny.get(klic);
      if (!s.kontakty.some((x) => x.id === k.id)) s.kontakty.push(k);
    };
    for (const k of vse) {
      for (const e of new Set(emaily(k))) pridej('email', e, k);
      const j = jmeno(k).toLowerCase();
      if (j.includes(' ')) pridej('jmeno', j, k);
    }
    const videne = new Set();
    const vysledek = [];
    for (const s of skupiny.values()) {
      if (s.kontakty.length < 2) continue;
      const klic = s.kontakty.map((k) => k.id).sort((a, b) => a - b).join(',');
      if (oddelene.has(klic) || videne.has(klic)) continue;
      videne.add(klic);
      vysledek.push(s);
    }
    return vysledek;
  }

  // The first contact takes in the others (nothing of theirs is lost), then the others go.
  slouc(cile, popisky) {
    if (!Array.isArray(cile) || cile.length > 1000) throw p.spatne('cile');
    // The same id twice would merge a contact into itself and then delete it.
    const idy = [...new Set(cile.map((id) => p.cele(id, 'cile', { min: 1 })))];
    if (idy.length < 2) throw p.spatne('cile');
    const kontakty = idy.map((id) => this.zaznamy.jeden(DRUH, id));
    if (kontakty.some((k) => !k)) throw new ChybaPozadavku(404, 'kontakt neexistuje', 'kontakt.nenalezen');
    const [zaklad, ...ostatni] = kontakty;
    const vysledek = slucKontakty(zaklad, ostatni, popisky);
    return this.zaznamy.vTransakci(() => {
      const kontakt = this.zaznamy.uloz(DRUH, zaklad.id, vysledek);
      for (const k of ostatni) this.zaznamy.smaz(DRUH, k.id);
      return { kontakt };
    });
  }

  // A contact from a settings file: one already here with a shared e-mail (or, without any
  // e-mail, the same name and company) takes it in, so importing a file twice changes nothing.
  prevezmi(k) {
    if (!k || typeof k !== 'object' || Array.isArray(k)) return null;
    const { id: _puvodni, ...prichozi } = k;
    const jeho = new Set(emaily(prichozi));
    const totoznost = (x) => [x.jmeno, x.prijmeni, x.organizace].map((v) => String(v || '').trim().toLowerCase()).join('\0');
    const shoda = this.seznam().find((x) => jeho.size
      ? emaily(x).some((e) => jeho.has(e))
      : !emaily(x).length && totoznost(x) === totoznost(prichozi) && totoznost(x) !== '\0\0');
    if (shoda) return { kontakt: this.zaznamy.uloz(DRUH, shoda.id, slucKontakty(shoda, [prichozi])), pridan: false };
    return { kontakt: this.uloz(prichozi), pridan: true };
  }

  // The cards of a vCard file in one go. A card whose main e-mail is a contact's main e-mail
  // replaces that contact's fields (its groups stay when the card names none); the others are added.
  importuj(karty) {
    if (!Array.isArray(karty) || karty.length > 5000) throw p.spatne('karty');
    const podleEmailu = new Map();
    for (const k of this.seznam()) {
      const e = hlavniEmail(k);
      if (e && !podleEmailu.has(e)) podleEmailu.set(e, k);
    }
    let ulozeno = 0;
    let odmitnuto = 0;
    this.zaznamy.vTransakci(() => {
      for (const karta of karty) {
        try {
          const { id: _zeSouboru, ...k } = zkontroluj(karta);
          const email = hlavniEmail(k);
          const shoda = email ? podleEmailu.get(email) : undefined;
          const ulozeny = shoda
            ? this.zaznamy.uloz(DRUH, shoda.id, { ...shoda, ...k, skupiny: k.skupiny.length ? k.skupiny : shoda.skupiny || [], id: shoda.id })
            : this.uloz(k);
          if (email) podleEmailu.set(email, ulozeny);
          ulozeno++;
        } catch {
          odmitnuto++;
        }
      }
    });
    return { ulozeno, odmitnuto };
  }

  nechatOddelene(cile) {
    if (!Array.isArray(cile) || cile.length < 2) throw p.spatne('cile');
    const klic = cile.map((id) => p.cele(id, 'cile', { min: 1 })).sort((a, b) => a - b).join(',');
    this.zaznamy.uloz(ODDELENE, klic, { klic });
    return { ok: true };
  }

  skupiny() {
    const vse = new Set();
    for (const k of this.seznam()) for (const g of k.skupiny || []) if (String(g).trim()) vse.add(String(g).trim());
    return [...vse].sort((a, b) => a.localeCompare(b, 'cs'));
  }
}

function trasyKontaktu(s, { kontakty }) {
  s.get('/api/kontakty', () => kontakty.seznam());
  s.post('/api/kontakty', ({ telo }) => kontakty.uloz(telo));
  s.delete('/api/kontakty/:id', ({ parametry }) => kontakty.smaz(parametry.id));
  s.post('/api/kontakty/zapamatuj', ({ telo }) => kontakty.zapamatuj(telo.tokeny));
  s.post('/api/kontakty/import', ({ telo }) => kontakty.importuj(telo.karty));
  s.post('/api/kontakty/prevod', ({ telo }) => { kontakty.zapamatuj(telo.tokeny); return { ok: true }; });
  s.get('/api/kontakty/duplicity', () => kontakty.duplicity());
  s.post('/api/kontakty/slouc', ({ telo }) => kontakty.slouc(telo.cile, telo.popisky));
  s.post('/api/kontakty/oddelene', ({ telo }) => kontakty.nechatOddelene(telo.cile));
  s.get('/api/kontakty/skupiny', () => kontakty.skupiny());
}

module.exports = { Kontakty, trasyKontaktu, kontaktZTokenu, kontaktProVyvoz };
