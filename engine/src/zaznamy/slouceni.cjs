'use strict';
// Combining two records of one person. Nothing the user typed may disappear: where both records
// hold a different value of a one-value field, the first stays in the field and the others are
// kept as custom details under the field's name, notes are joined, details and groups united.

const NAZVY_POLI = { jmeno: 'Jméno', organizace: 'Firma', pozice: 'Pozice', narozeniny: 'Narozeniny' };
const NEJDELSI_POPISEK = 100;

const cisty = (v) => (typeof v === 'string' ? v.trim() : v == null ? '' : String(v).trim());
const stejne = (a, b) => cisty(a).toLowerCase() === cisty(b).toLowerCase();
const celeJmeno = (k) => [k.jmeno, k.prijmeni].map(cisty).filter(Boolean).join(' ');

// The page names the fields in the user's language; anything odd falls back to ours.
function popiskyPoli(popisky) {
  const vysledek = { ...NAZVY_POLI };
  if (popisky && typeof popisky === 'object' && !Array.isArray(popisky)) {
    for (const pole of Object.keys(NAZVY_POLI)) {
      const p = popisky[pole];
      if (typeof p === 'string' && p.trim() && p.length <= NEJDELSI_POPISEK && !p.includes('\0')) vysledek[pole] = p.trim();
    }
  }
  return vysledek;
}

function klicUdaje(u) {
  const hodnota = cisty(u.hodnota).toLowerCase();
  return u.druh === 'vlastni' ? `vlastni\0${cisty(u.stitek).toLowerCase()}\0${hodnota}` : `${u.druh}\0${hodnota}`;
}

/** `zaklad` takes in everything of `ostatni`; the answer is a new record with `zaklad`'s id. */
function slucKontakty(zaklad, ostatni, popisky) {
  const nazvy = popiskyPoli(popisky);
  const v = { ...zaklad, udaje: [...(zaklad.udaje || [])], skupiny: [...(zaklad.skupiny || [])] };
  const znameUdaje = new Set(v.udaje.filter((u) => u && cisty(u.hodnota)).map(klicUdaje));
  const pridejUdaj = (u) => {
    if (!u || typeof u !== 'object' || !cisty(u.hodnota)) return;
    const klic = klicUdaje(u);
    if (znameUdaje.has(klic)) return;
    znameUdaje.add(klic);
    v.udaje.push(u);
  };
  // A value that lost its field stays exportable, as it was while it was a field.
  const odlozeny = (pole, hodnota) => pridejUdaj({ druh: 'vlastni', stitek: nazvy[pole], hodnota: cisty(hodnota), ven: true });

  for (const k of ostatni) {
    const jeho = celeJmeno(k);
    if (!celeJmeno(v)) {
      v.jmeno = k.jmeno ?? '';
      v.prijmeni = k.prijmeni ?? '';
    } else if (jeho && !stejne(jeho, celeJmeno(v))) {
      odlozeny('jmeno', jeho);
    }
    for (const pole of ['organizace', 'pozice', 'narozeniny']) {
      if (!cisty(k[pole])) continue;
      if (!cisty(v[pole])) v[pole] = k[pole];
      else if (!stejne(k[pole], v[pole])) odlozeny(pole, k[pole]);
    }
    const poznamka = cisty(k.poznamka);
    if (poznamka) {
      const dosavadni = cisty(v.poznamka);
      if (!dosavadni) v.poznamka = k.poznamka;
      else if (!dosavadni.split(/\n{2,}/).some((p) => stejne(p, poznamka))) v.poznamka = `${dosavadni}\n\n${poznamka}`;
    }
    for (const u of k.udaje || []) pridejUdaj(u);
    for (const g of k.skupiny || []) {
      if (cisty(g) && !v.skupiny.some((x) => stejne(x, g))) v.skupiny.push(g);
    }
    // Fields the page added that this engine does not know: kept when the base lacks them.
    for (const [pole, hodnota] of Object.entries(k)) {
      if (!(pole in v) && pole !== 'id') v[pole] = hodnota;
    }
  }
  return v;
}

module.exports = { slucKontakty, celeJmeno };
