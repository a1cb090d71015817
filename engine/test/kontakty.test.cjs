'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { slucKontakty } = require('../src/zaznamy/slouceni.cjs');

const email = (hodnota, stitek = 'prace') => ({ druh: 'email', stitek, hodnota });
const vlastni = (k) => (k.udaje || []).filter((u) => u.druh === 'vlastni').map((u) => [u.stitek, u.hodnota]);

test('merging keeps every value of one-value fields the contacts disagree on', () => {
  const popisky = { organizace: 'Company', pozice: 'Job title', narozeniny: 'Birthday' };
  const pripady = [
    ['organisation', { organizace: 'Nová s.r.o.' }, { organizace: 'Jiná a.s.' }, { organizace: 'Nová s.r.o.' }, [['Company', 'Jiná a.s.']]],
    ['job title', { pozice: 'účetní' }, { pozice: 'ředitelka' }, { pozice: 'účetní' }, [['Job title', 'ředitelka']]],
    ['birthday', { narozeniny: '1980-02-03' }, { narozeniny: '1981-02-03' }, { narozeniny: '1980-02-03' }, [['Birthday', '1981-02-03']]],
    ['empty field filled from the other', { organizace: '' }, { organizace: 'Jiná a.s.' }, { organizace: 'Jiná a.s.' }, []],
    ['same value in other letter case', { organizace: 'Nová' }, { organizace: 'NOVÁ' }, { organizace: 'Nová' }, []],
    ['notes joined', { poznamka: 'Volat ráno.' }, { poznamka: 'Má psa.' }, { poznamka: 'Volat ráno.\n\nMá psa.' }, []],
    ['a note already present is not repeated', { poznamka: 'A\n\nB' }, { poznamka: 'b' }, { poznamka: 'A\n\nB' }, []],
    ['another name kept', { jmeno: 'Jana', prijmeni: 'Nová' }, { jmeno: 'Jana', prijmeni: 'Stará' }, { jmeno: 'Jana', prijmeni: 'Nová' }, [['Jméno', 'Jana Stará']]],
  ];
  for (const [nazev, a, b, pole, odlozene] of pripady) {
    const v = slucKontakty({ id: 1, jmeno: 'Jana', prijmeni: 'Nová', udaje: [], skupiny: [], ...a }, [{ id: 2, jmeno: 'Jana', prijmeni: 'Nová', udaje: [], skupiny: [], ...b }], popisky);
    for (const [k, hodnota] of Object.entries(pole)) assert.equal(v[k], hodnota, `${nazev}: ${k}`);
    assert.deepEqual(vlastni(v), odlozene, nazev);
    assert.ok(v.udaje.every((u) => u.druh !== 'vlastni' || u.ven === true), `${nazev}: a moved value stays exportable`);
  }
  // A label that is not a short text falls back to the engine's own name of the field.
  const v = slucKontakty({ id: 1, organizace: 'A' }, [{ id: 2, organizace: 'B' }], { organizace: { x: 1 } });
  assert.deepEqual(vlastni(v), [['Firma', 'B']]);
});

test('merging over HTTP honours the labels, keeps both notes and refuses a contact merged with itself', async () => {
  const m = await spustMotor();
  try {
    const uloz = (k) => m.api('/api/kontakty', { metoda: 'POST', telo: k });
    const a = await uloz({ jmeno: 'Jana', prijmeni: 'Nová', organizace: 'Nová s.r.o.', poznamka: 'Volat ráno.', udaje: [email('jana@example.cz')], skupiny: ['Práce'] });
    const b = await uloz({ jmeno: 'Jana', prijmeni: 'Nová', organizace: 'Jiná a.s.', poznamka: 'Má psa.', udaje: [email('JANA@example.cz'), { druh: 'tel', stitek: 'mobil', hodnota: '+420 777' }], skupiny: ['práce', 'Sport'] });

    const sama = await m.zadost('/api/kontakty/slouc', { metoda: 'POST', telo: { cile: [a.id, a.id], popisky: {} } });
    assert.equal(sama.status, 400);
    assert.equal((await m.api('/api/kontakty')).length, 2);

    const { kontakt } = await m.api('/api/kontakty/slouc', { metoda: 'POST', telo: { cile: [a.id, b.id], popisky: { organizace: 'Company', pozice: 'Job title', narozeniny: 'Birthday' } } });
    assert.equal(kontakt.id, a.id);
    assert.equal(kontakt.poznamka, 'Volat ráno.\n\nMá psa.');
    assert.equal(kontakt.organizace, 'Nová s.r.o.');
    assert.deepEqual(vlastni(kontakt), [['Company', 'Jiná a.s.']]);
    assert.deepEqual(kontakt.udaje.map((u) => u.druh).sort(), ['email', 'tel', 'vlastni']);
    assert.deepEqual(kontakt.skupiny, ['Práce', 'Sport']);
    assert.deepEqual((await m.api('/api/kontakty')).map((k) => k.id), [a.id]);
  } finally {
    await m.zastav();
  }
});

test('importing the same settings file twice updates the contacts instead of adding them again', async () => {
  const HESLO = 'heslo souboru 2026';
  const a = await spustMotor();
  const b = await spustMotor();
  try {
    await a.api('/api/kontakty', { metoda: 'POST', telo: { jmeno: 'Jana', prijmeni: 'Nová', poznamka: 'Ze starého počítače.', udaje: [email('jana@example.cz')] } });
    await a.api('/api/kontakty', { metoda: 'POST', telo: { jmeno: '', prijmeni: '', organizace: 'Pekárna u mostu', udaje: [{ druh: 'tel', stitek: 'prace', hodnota: '+420 555' }] } });
    const kam = path.join(docasnaSlozka(), 'korvelin-nastaveni.kvln');
    await a.api('/api/prenos/vyvez', { metoda: 'POST', telo: { kam, heslo: HESLO, kontakty: true } });

    // The user already has Jana here, with a note of their own.
    await b.api('/api/kontakty', { metoda: 'POST', telo: { jmeno: 'Jana', prijmeni: 'Nová', poznamka: 'Nový telefon.', udaje: [email('Jana@Example.cz')] } });
    const prvni = await b.api('/api/prenos/pouzij', { metoda: 'POST', telo: { odkud: kam, heslo: HESLO } });
    assert.deepEqual([prvni.vysledek.kontaktyPridane, prvni.vysledek.kontaktyAktualizovane], [1, 1]);
    const druhy = await b.api('/api/prenos/pouzij', { metoda: 'POST', telo: { odkud: kam, heslo: HESLO } });
    assert.deepEqual([druhy.vysledek.kontaktyPridane, druhy.vysledek.kontaktyAktualizovane], [0, 2]);

    const vse = await b.api('/api/kontakty');
    assert.equal(vse.length, 2);
    const jana = vse.find((k) => k.prijmeni === 'Nová');
    assert.equal(jana.poznamka, 'Nový telefon.\n\nZe starého počítače.');
    assert.deepEqual(jana.udaje.map((u) => u.hodnota), ['Jana@Example.cz']);
  } finally {
    await a.zastav();
    await b.zastav();
  }
});

test('a vCard file is imported in one request: known main e-mails update their contacts, the rest are added', async () => {
  const m = await spustMotor();
  try {
    const jana = await m.api('/api/kontakty', { metoda: 'POST', telo: { jmeno: 'Jana', prijmeni: 'Nová', poznamka: 'Stará poznámka', udaje: [email('jana@example.cz')], skupiny: ['Rodina'] } });
    const karty = [
      { jmeno: 'Jana', prijmeni: 'Nováková', udaje: [email('JANA@example.cz'), { druh: 'tel', stitek: 'mobil', hodnota: '+420 777' }], skupiny: [] },
      { jmeno: 'Petr', prijmeni: 'Malý', udaje: [email('petr@example.cz')], skupiny: ['Práce'] },
      { jmeno: '', prijmeni: '', udaje: [], skupiny: [] },
      { jmeno: 'Petr', prijmeni: 'Malý', poznamka: 'Z druhé karty', udaje: [email('petr@example.cz')], skupiny: [] },
      { id: jana.id + 50, jmeno: 'Cyril', prijmeni: '', udaje: [email('cyril@example.cz')], skupiny: [] },
    ];
    assert.deepEqual(await m.api('/api/kontakty/import', { metoda: 'POST', telo: { karty } }), { ulozeno: 4, odmitnuto: 1 });
    const vse = await m.api('/api/kontakty');
    assert.deepEqual(vse.map((k) => [k.id, k.prijmeni, k.skupiny, k.poznamka ?? null]), [
      [jana.id, 'Nováková', ['Rodina'], 'Stará poznámka'],
      [jana.id + 1, 'Malý', ['Práce'], 'Z druhé karty'],
      [jana.id + 2, '', [], null],
    ]);
    assert.deepEqual(vse[0].udaje.map((u) => u.hodnota), ['JANA@example.cz', '+420 777']);

    const velky = Array.from({ length: 2000 }, (_, i) => ({ jmeno: `Osoba${i}`, prijmeni: 'Test', udaje: [email(`osoba${i}@example.cz`)], skupiny: [] }));
    assert.deepEqual(await m.api('/api/kontakty/import', { metoda: 'POST', telo: { karty: velky } }), { ulozeno: 2000, odmitnuto: 0 });
    assert.equal((await m.api('/api/kontakty')).length, 2003);
    assert.equal((await m.zadost('/api/kontakty/import', { metoda: 'POST', telo: { karty: 'ne' } })).status, 400);
  } finally {
    await m.zastav();
  }
});
