import { describe, it, expect } from 'vitest';
import { hornaPodnabidky, oblastMireni, polohaNabidky, stranaPodnabidky, vTrojuhelniku } from './umisteni_nabidky';

const OKNO = { width: 1000, height: 700 };

describe('menu placement', () => {
  it.each([
    ['fits', 100, 100, { left: 100, top: 100 }],
    ['20 px from the right edge shifts left to stay 8 px inside', 980, 100, { left: 792, top: 100 }],
    ['too low opens upwards', 100, 650, { left: 100, top: 350 }],
    ['taller than the room above stays 8 px inside', 100, 200, { left: 100, top: 200 }],
  ])('%s', (_, x, y, cekane) => {
    expect(polohaNabidky(x, y, 200, 300, OKNO)).toEqual(cekane);
  });

  it('submenus open on the left when the right has no room, and stay inside vertically', () => {
    expect(stranaPodnabidky(100, 200, null, OKNO.width)).toBe('vpravo');
    expect(stranaPodnabidky(600, 200, null, OKNO.width)).toBe('vlevo');
    expect(stranaPodnabidky(500, 200, 300, OKNO.width)).toBe('vlevo');
    expect(hornaPodnabidky(600, 200, OKNO.height)).toBe(492);
  });
});

describe('aiming at a submenu', () => {
  it('points on the way to the submenu are inside; a step backwards or far below is not', () => {
    const mireni = oblastMireni({ x: 300, y: 120 }, { left: 310, right: 530, top: 100, bottom: 300 }, 'vpravo');
    expect(mireni({ x: 305, y: 150 })).toBe(true);
    expect(mireni({ x: 296, y: 120 })).toBe(true);
    expect(mireni({ x: 290, y: 120 })).toBe(false);
    expect(mireni({ x: 302, y: 250 })).toBe(false);
    expect(vTrojuhelniku({ x: 0, y: 0 }, { x: 0, y: 0 }, { x: 1, y: 0 }, { x: 0, y: 1 })).toBe(true);
  });
});
