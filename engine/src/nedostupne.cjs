'use strict';
// Services this build cannot reach from the user's machine (translation models, the hosted edition's AI
// consent, the hosted service and account transfer).
// Each answers in the shape the page already treats as "not available": never a pretended success.
const crypto = require('node:crypto');
const { ChybaPozadavku } = require('./http/odpovedi.cjs');

function nedostupne(kod, text) {
  return () => { throw new ChybaPozadavku(503, text, kod); };
}

const AI = 'Propojení s AI nástroji tahle verze nenabízí.';
const SLUZBA = 'Synchronizace přes službu korvelin v této verzi není k dispozici.';

function trasyNedostupnych(s, { db }) {
  // The installation's identifier: made once, kept in the store.
  s.get('/api/instalace', () => {
    const r = db.prepare("SELECT hodnota FROM nastaveni WHERE klic = 'instalace'").get();
    if (r) return { id: JSON.parse(r.hodnota) };
    const id = crypto.randomBytes(16).toString('hex');
    db.prepare("INSERT INTO nastaveni (klic, hodnota) VALUES ('instalace', ?) ON CONFLICT(klic) DO NOTHING").run(JSON.stringify(id));
    return { id: JSON.parse(db.prepare("SELECT hodnota FROM nastaveni WHERE klic = 'instalace'").get().hodnota) };
  });

// Services this build cannot reach from the user's machine (translation models, the hosted edition's AI
// consent, the hosted service and account transfer, Microsoft sign-in).

  // Text recognition runs in the desktop shell; the engine offers none of its own.
  s.get('/api/ocr/server/jazyky', () => ({ jazyky: [] }));
  s.post('/api/ocr/server/priprav', nedostupne('ocr.nedostupne', 'Rozpoznávání textu na straně enginu tahle verze nemá.'));
  s.post('/api/ocr/server/strana', nedostupne('ocr.nedostupne', 'Rozpoznávání textu na straně enginu tahle verze nemá.'));
  s.post('/api/ocr/server/uklid', () => ({ ok: true }));

  s.get('/api/ai-souhlas/:id', nedostupne('ai.nedostupne', AI));
  s.post('/api/ai-souhlas/:id', nedostupne('ai.nedostupne', AI));

  s.get('/api/synchronizace', () => ({ propojeno: false, server: null, posledni: null, dostupne: false }));
  s.post('/api/synchronizace/propojit', nedostupne('sluzba.nedostupna', SLUZBA));
  s.get('/api/synchronizace/propojeni/:id', () => ({ stav: 'chyba', chyba: SLUZBA }));
  s.post('/api/synchronizace/ted', nedostupne('sluzba.nedostupna', SLUZBA));
  s.post('/api/synchronizace/odpojit', () => ({ ok: true }));
  s.get('/api/synchronizace/ucty', () => ({ balik: null }));
  s.post('/api/synchronizace/ucty/poslat', () => ({ ok: false, chyba: SLUZBA }));
  s.post('/api/synchronizace/ucty/prijmout', () => ({ ok: false, chyba: SLUZBA }));
  s.get('/api/prenos-uctu', () => ({ doWebu: null, doAppky: null }));
  s.post('/api/prenos-uctu/poslat', () => ({ ok: false, chyba: SLUZBA }));
  s.post('/api/prenos-uctu/prijmout', () => ({ ok: false, chyba: SLUZBA }));
  s.delete('/api/prenos-uctu/:smer', () => ({ ok: true }));
  s.post('/api/prenos/stahnout', nedostupne('sluzba.nedostupna', SLUZBA));
  s.get('/api/zarizeni', () => []);
  s.delete('/api/zarizeni/:id', () => ({ ok: true }));
  s.get('/api/prihlaseni/prohlizece', () => []);
  s.post('/api/prihlaseni/prohlizece/zapomen', () => ({ ok: true }));
  s.post('/api/prihlaseni/odhlasit-vsude', () => ({ ok: true }));

  s.get('/api/autoodpoved', () => ({ zapnuto: false, dostupne: false }));
  s.put('/api/autoodpoved', nedostupne('autoodpoved.nedostupna', 'Automatickou odpověď nastav u svého poskytovatele pošty.'));
}

module.exports = { trasyNedostupnych };
