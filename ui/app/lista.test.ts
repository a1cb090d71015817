import { describe, expect, it } from 'vitest';
import { aktualniMisto, ctiListu, mistaRailu, mistaVice, obrazovkaUzka, polozkyListy, prepniMisto, zapoctiVice, type Misto } from './lista';
import { vzdalenostTahu, TAH_OBNOVI } from '../mail/tah_obnovy.svelte';

describe('the stored bar', () => {
  it.each([
    ['duplicates, unknown words and the limit', ['kalendar', 'kalendar', 'posta', 'nic', 'adresar', 'dnes'], true, ['kalendar', 'posta', 'adresar']],
    ['only data boxes while they are off', ['datovky'], false, ['dnes', 'posta', 'kalendar']],
    ['data boxes while they are on', ['datovky', 'dnes'], true, ['datovky', 'dnes']],
    ['nothing stored', null, true, ['dnes', 'posta', 'kalendar']],
    ['not words at all', [1, null, {}], true, ['dnes', 'posta', 'kalendar']],
  ])('%s', (_, ulozene, smi, cekane) => {
    expect(ctiListu(ulozene as unknown[] | null, smi)).toEqual(cekane);
  });

  it.each([
    [['kalendar', 'posta', 'adresar'], ['kalendar', 'posta', 'psat', 'adresar', 'vice']],
    [['posta'], ['posta', 'psat', 'vice']],
    [['dnes', 'posta'], ['dnes', 'posta', 'psat', 'vice']],
  ] as [Misto[], string[]][])('the bottom bar of %j puts Write at min(2, count) and More last', (mista, cekane) => {
    expect(polozkyListy(mista)).toEqual(cekane);
  });

  it('the rail lists the bar first, the More menu the allowed rest', () => {
    expect(mistaRailu(['kalendar', 'dnes'], false)).toEqual(['kalendar', 'dnes', 'posta', 'adresar']);
    expect(mistaVice(['kalendar', 'dnes'], true)).toEqual(['posta', 'adresar', 'datovky']);
  });
});

describe('the bar editor', () => {
  it.each([
    ['removes a chosen place', ['dnes', 'posta', 'kalendar'], 'posta', ['dnes', 'kalendar']],
    ['adds at the end while there is room', ['dnes', 'kalendar'], 'adresar', ['dnes', 'kalendar', 'adresar']],
    ['does nothing when full', ['dnes', 'posta', 'kalendar'], 'adresar', ['dnes', 'posta', 'kalendar']],
  ] as [string, Misto[], Misto, Misto[]][])('%s', (_, mista, m, cekane) => {
    expect(prepniMisto(mista, m)).toEqual(cekane);
  });
});

describe('the More menu counts', () => {
  it('offers the place on the third opening and not on the fourth', () => {
    let pocty: Record<string, number> = { posta: 5 };
    const nabidky = [];
    for (let i = 0; i < 4; i++) {
      const r = zapoctiVice(pocty, 'adresar');
      pocty = r.pocty;
      nabidky.push(r.nabidni);
    }
    expect(nabidky).toEqual([false, false, true, false]);
    expect(pocty).toEqual({ posta: 5, adresar: 4 });
  });
});

describe('screens and places', () => {
  it.each([
    ['kalendar', true, true, 'kalendar', 'kalendar'],
    ['datovka', false, false, 'datovky', 'datovky'],
    ['odesilane', true, false, 'jine', null],
    ['podpora', false, true, 'jine', null],
    ['posta', true, true, 'zprava', 'posta'],
    ['posta', false, true, 'dnes', 'dnes'],
    ['posta', false, false, 'seznam', 'posta'],
  ])('area %s, message %s, home %s → %s', (oblast, zprava, domov, obrazovka, misto) => {
    const o = obrazovkaUzka(oblast as string, zprava as boolean, domov as boolean);
    expect(o).toBe(obrazovka);
    expect(aktualniMisto(o)).toBe(misto);
  });
});

describe('pull to refresh', () => {
  it.each([
    [-30, 0, false],
    [90, 54, false],
    [110, 66, true],
    [400, 110, true],
  ])('a pull of %i px moves %i px', (dolu, cekane, obnovi) => {
    const v = vzdalenostTahu(dolu);
    expect(v).toBeCloseTo(cekane);
    expect(v > TAH_OBNOVI).toBe(obnovi);
  });
});
