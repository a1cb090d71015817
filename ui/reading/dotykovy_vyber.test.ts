import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DrzeniDotyku, polohaListy } from './dotykovy_vyber';

describe('where the selection toolbar stands', () => {
  const okno = { w: 400, h: 700 };
  const lista = { w: 240, h: 44 };
  it.each([
    ['above a selection with room over it', { x: 100, y: 300, w: 80, h: 20 }, { left: 20, top: 246 }],
    ['below a selection near the top (34 px under it)', { x: 100, y: 90, w: 80, h: 20 }, { left: 20, top: 144 }],
    ['never lower than 8 px above the bottom', { x: 100, y: 60, w: 80, h: 640 }, { left: 20, top: 648 }],
    ['8 px inside the left edge', { x: 0, y: 300, w: 10, h: 20 }, { left: 8, top: 246 }],
    ['8 px inside the right edge', { x: 390, y: 300, w: 10, h: 20 }, { left: 152, top: 246 }],
  ])('%s', (_, vyber, cekane) => {
    expect(polohaListy(vyber, lista, okno)).toEqual(cekane);
  });
});

describe('touch and hold', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());
  const bod = { x: 50, y: 60, naObrazku: false };

  it.each([
    ['a finger held 250 ms opens the menu at its point', (d: DrzeniDotyku) => d.dolu(bod, false), 250, true],
    ['let go at 249 ms it is a tap', (d: DrzeniDotyku) => (d.dolu(bod, false), vi.advanceTimersByTime(249), d.zrus()), 10, false],
    ['a move of 11 px gives it up', (d: DrzeniDotyku) => (d.dolu(bod, false), d.pohyb(61, 60)), 300, false],
    ['a move of 10 px keeps it', (d: DrzeniDotyku) => (d.dolu(bod, false), d.pohyb(60, 60)), 300, true],
    ['on a picture it never opens', (d: DrzeniDotyku) => d.dolu({ ...bod, naObrazku: true }, false), 300, false],
    ['with text selected it never opens', (d: DrzeniDotyku) => d.dolu(bod, true), 300, false],
  ])('%s', (_, deje, ms, otevreno) => {
    const otevri = vi.fn();
    const d = new DrzeniDotyku(otevri);
    deje(d);
    vi.advanceTimersByTime(ms as number);
    if (otevreno) expect(otevri).toHaveBeenCalledWith(50, 60);
    else expect(otevri).not.toHaveBeenCalled();
  });
});
