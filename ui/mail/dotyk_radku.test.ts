import { describe, expect, it } from 'vitest';
import { GestaRadku, type Hodiny, type ObsluhyDotyku, type Ukazatel } from './dotyk_radku';

// A clock that moves only when told, with the timers it would fire.
function hodiny() {
  let ted = 1_000_000;
  let casovace: { kdy: number; fn: () => void; zruseno: boolean }[] = [];
  const h: Hodiny = {
    ted: () => ted,
    cekej: (fn, ms) => {
      const c = { kdy: ted + ms, fn, zruseno: false };
      casovace.push(c);
      return () => (c.zruseno = true);
    },
  };
  const posun = (ms: number) => {
    ted += ms;
    const zrale = casovace.filter((c) => !c.zruseno && c.kdy <= ted);
    casovace = casovace.filter((c) => !zrale.includes(c));
    for (const c of zrale) c.fn();
  };
  return { h, posun };
}

type Krok = ['dolu' | 'pohyb' | 'nahoru' | 'zrus', number, number] | ['cas', number] | ['dvojklik'];

/** Feeds one finger's events to one row and records what the gestures did. */
function prehraj(kroky: Krok[], volby: { vpravo?: boolean; vlevo?: boolean; vyber?: boolean; typ?: string; naOvladaci?: boolean } = {}) {
  const { h, posun } = hodiny();
  const stalo: string[] = [];
  const posuny: number[] = [];
  const o: ObsluhyDotyku = {
    tahVpravo: () => volby.vpravo ?? true,
    tahVlevo: () => volby.vlevo ?? true,
    rezimVyberu: () => volby.vyber ?? false,
    dlouhyStisk: (k, x, y) => stalo.push(`menu ${k} ${x},${y}`),
    smazat: (k) => stalo.push(`smazat ${k}`),
    odlozit: (k) => stalo.push(`odlozit ${k}`),
    dvojklepnuti: (k) => stalo.push(`dvojklepnuti ${k}`),
    posun: (_k, px) => posuny.push(px),
  };
  const g = new GestaRadku(o, h);
  let zachyceno = 0;
  for (const k of kroky) {
    if (k[0] === 'cas') {
      posun(k[1]);
      continue;
    }
    if (k[0] === 'dvojklik') {
      g.dvojklik('r1', false);
      continue;
    }
    const e: Ukazatel = { pointerId: 1, pointerType: volby.typ ?? 'touch', button: 0, clientX: k[1], clientY: k[2], naOvladaci: volby.naOvladaci };
    if (k[0] === 'dolu') g.dolu('r1', e);
    else if (k[0] === 'pohyb') zachyceno += g.pohyb(e) ? 1 : 0;
    else if (k[0] === 'nahoru') g.nahoru(e);
    else g.zrus(e);
  }
  return { stalo, posuny, zachyceno, g, posun };
}

describe('swipes on a row', () => {
  it.each([
    ['72 px to the right deletes', [100, 172], {}, ['smazat r1'], 72],
    ['60 px to the right springs back', [100, 160], {}, [], 60],
    ['72 px to the left snoozes', [200, 128], {}, ['odlozit r1'], -72],
    ['71 px to the left springs back', [200, 129], {}, [], -71],
    ['300 px to the right follows only to 140 and deletes', [100, 400], {}, ['smazat r1'], 140],
    ['to the left without a snooze handler the row stays', [200, 100], { vlevo: false }, [], 0],
    ['to the right without a delete handler the row stays', [100, 200], { vpravo: false }, [], 0],
  ] as const)('%s', (_n, [od, kam], volby, cekam, nejdal) => {
    const { stalo, posuny, zachyceno } = prehraj(
      [
        ['dolu', od, 50],
        ['pohyb', od + Math.sign(kam - od) * 10, 51],
        ['pohyb', kam, 52],
        ['nahoru', kam, 52],
      ],
      volby,
    );
    expect(stalo).toEqual(cekam);
    expect(zachyceno).toBe(1);
    expect(posuny.at(-2)).toBe(nejdal);
    // after the lift the row always goes back; a delete or snooze then takes it away
    expect(posuny.at(-1)).toBe(0);
  });

  it.each([
    ['mostly down: left to scrolling', [['dolu', 100, 50], ['pohyb', 104, 70], ['pohyb', 190, 80], ['nahoru', 190, 80]], {}],
    ['in selection mode', [['dolu', 100, 50], ['pohyb', 110, 50], ['pohyb', 190, 50], ['nahoru', 190, 50]], { vyber: true }],
    ['without either handler', [['dolu', 100, 50], ['pohyb', 110, 50], ['pohyb', 190, 50], ['nahoru', 190, 50]], { vpravo: false, vlevo: false }],
    ['with a mouse', [['dolu', 100, 50], ['pohyb', 110, 50], ['pohyb', 190, 50], ['nahoru', 190, 50]], { typ: 'mouse' }],
    ['cancelled by the browser', [['dolu', 100, 50], ['pohyb', 110, 50], ['pohyb', 190, 50], ['zrus', 190, 50]], {}],
  ] as const)('no swipe ends in an action: %s', (_n, kroky, volby) => {
    const { stalo, posuny } = prehraj(kroky as unknown as Krok[], volby);
    expect(stalo).toEqual([]);
    expect(posuny.at(-1) ?? 0).toBe(0);
  });

  it('a pen swipes too, and a movement under 8 px decides nothing yet', () => {
    const { stalo, posuny } = prehraj([['dolu', 100, 50], ['pohyb', 107, 50], ['pohyb', 180, 50], ['nahoru', 180, 50]], { typ: 'pen' });
    expect(posuny[0]).toBe(80);
    expect(stalo).toEqual(['smazat r1']);
  });

  it('the click right after a swipe is swallowed for 60 ms, not longer', () => {
    const { g, posun } = prehraj([['dolu', 100, 50], ['pohyb', 110, 50], ['pohyb', 180, 50], ['nahoru', 180, 50]]);
    expect(g.klikPlati()).toBe(false);
    posun(59);
    expect(g.klikPlati()).toBe(false);
    posun(1);
    expect(g.klikPlati()).toBe(true);
  });

  it('a swipe that sprang back leaves the next click alone', () => {
    const { g } = prehraj([['dolu', 100, 50], ['pohyb', 110, 50], ['pohyb', 150, 50], ['nahoru', 150, 50]]);
    expect(g.klikPlati()).toBe(true);
  });
});

describe('long press on a row', () => {
  it('after 500 ms opens the menu at the press point and swallows the click and the menu event that follow', () => {
    const { stalo, g, posun } = prehraj([['dolu', 40, 60], ['cas', 499]]);
    expect(stalo).toEqual([]);
    posun(1);
    expect(stalo).toEqual(['menu r1 40,60']);
    g.nahoru({ pointerId: 1, pointerType: 'touch', button: 0, clientX: 40, clientY: 60 });
    expect([g.klikPlati(), g.menuPlati()]).toEqual([false, false]);
    posun(400);
    expect([g.klikPlati(), g.menuPlati()]).toEqual([true, false]);
    posun(600);
    expect(g.menuPlati()).toBe(true);
  });

  it.each([
    ['a swipe', [['dolu', 100, 50], ['pohyb', 110, 50], ['cas', 600]]],
    ['scrolling', [['dolu', 100, 50], ['pohyb', 100, 70], ['cas', 600]]],
    ['an early lift', [['dolu', 100, 50], ['cas', 300], ['nahoru', 100, 50], ['cas', 300]]],
  ] as const)('is stopped by %s', (_n, kroky) => {
    expect(prehraj(kroky as unknown as Krok[]).stalo.filter((s) => s.startsWith('menu'))).toEqual([]);
  });
});

describe('double tap on a row', () => {
  const klep = (x: number, y = 50): Krok[] => [
    ['dolu', x, y],
    ['nahoru', x, y],
  ];
  it.each([
    ['two taps 200 ms apart', [...klep(100), ['cas', 200], ...klep(110)], {}, 1],
    ['two taps 400 ms apart', [...klep(100), ['cas', 400], ...klep(100)], {}, 0],
    ['two taps 40 px apart', [...klep(100), ['cas', 100], ...klep(140)], {}, 0],
    ['in selection mode', [...klep(100), ['cas', 100], ...klep(100)], { vyber: true }, 0],
    ['on the star or the dot', [...klep(100), ['cas', 100], ...klep(100)], { naOvladaci: true }, 0],
    ['three quick taps: one double tap', [...klep(100), ['cas', 100], ...klep(100), ['cas', 100], ...klep(100)], {}, 1],
    ['a double click right after a double tap', [...klep(100), ['cas', 100], ...klep(100), ['cas', 50], ['dvojklik']], {}, 1],
    ['a double click 700 ms after a double tap', [...klep(100), ['cas', 100], ...klep(100), ['cas', 700], ['dvojklik']], {}, 2],
    ['a double click alone', [['dvojklik']], {}, 1],
  ] as const)('%s', (_n, kroky, volby, kolikrat) => {
    const { stalo } = prehraj(kroky as unknown as Krok[], volby);
    expect(stalo).toEqual(Array(kolikrat).fill('dvojklepnuti r1'));
  });
});
