'use strict';
// What list rows show beside their headers: the reactions a message received and the receipts
// that came back for a message the account sent. One query per kind for a whole page.

const NEJVIC_V_DOTAZU = 500;

// account → message id → the rows (a message copied into two folders shows twice).
function poSkupinach(zpravy, ucetId) {
  const podleUctu = new Map();
  for (const z of zpravy) {
    const ucet = z.account || ucetId;
    if (!z.messageId || !ucet) continue;
    if (!podleUctu.has(ucet)) podleUctu.set(ucet, new Map());
    const mapa = podleUctu.get(ucet);
    if (!mapa.has(z.messageId)) mapa.set(z.messageId, []);
    mapa.get(z.messageId).push(z);
  }
  return podleUctu;
}

// Reactions of one message grouped by emoji: how many, whether one is the user's, who else.
function seskupReakce(radky) {
  const podleEmoji = new Map();
  for (const r of radky) {
    let e = podleEmoji.get(r.emoji);
    if (!e) podleEmoji.set(r.emoji, (e = { emoji: r.emoji, pocet: 0, moje: false, kdo: [] }));
    e.pocet++;
    if (r.moje) e.moje = true;
    else {
      const kdo = r.od_text || r.od;
      if (kdo && !e.kdo.includes(kdo)) e.kdo.push(kdo);
    }
  }
  return [...podleEmoji.values()];
}

function stavPotvrzeni(prijemci) {
  if (prijemci.some((r) => r.druh === 'nedoruceno')) return 'nedoruceno';
  if (prijemci.some((r) => r.druh === 'precteno')) return 'precteno';
  return 'predano';
}

class OzdobaRadku {
  constructor(db) {
    this.db = db;
  }

  // zpravy: list records; `account` is taken from each row, else from `ucetId`.
  dopln(zpravy, ucetId = null) {
    if (!Array.isArray(zpravy) || !zpravy.length) return zpravy;
    for (const [ucet, podleId] of poSkupinach(zpravy, ucetId)) {
      const idy = [...podleId.keys()];
      for (let i = 0; i < idy.length; i += NEJVIC_V_DOTAZU) {
        const kus = idy.slice(i, i + NEJVIC_V_DOTAZU);
        const mista = kus.map(() => '?').join(',');
        const reakce = this.db.prepare(`SELECT message_id, emoji, od, od_text, moje FROM reakce WHERE ucet = ? AND message_id IN (${mista}) ORDER BY ts`).all(ucet, ...kus);
        const potvrzeni = this.db.prepare(`SELECT message_id, prijemce, druh, ts, duvod FROM potvrzeni WHERE ucet = ? AND message_id IN (${mista}) ORDER BY ts`).all(ucet, ...kus);
        const podleZpravy = (radky) => {
          const m = new Map();
          for (const r of radky) {
            if (!m.has(r.message_id)) m.set(r.message_id, []);
            m.get(r.message_id).push(r);
          }
          return m;
        };
        const r = podleZpravy(reakce);
        const p = podleZpravy(potvrzeni);
        for (const id of kus) {
          const reakceZpravy = r.get(id);
          const potvrzeniZpravy = p.get(id);
          for (const cil of podleId.get(id)) {
            if (reakceZpravy) cil.reactions = seskupReakce(reakceZpravy);
            if (potvrzeniZpravy) {
              const prijemci = potvrzeniZpravy.map((x) => ({ prijemce: x.prijemce, druh: x.druh, ts: x.ts, duvod: x.duvod }));
              cil.potvrzeni = { stav: stavPotvrzeni(prijemci), prijemci };
            }
          }
        }
      }
    }
    return zpravy;
  }
}

module.exports = { OzdobaRadku, seskupReakce };
