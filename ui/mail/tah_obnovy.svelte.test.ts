import { describe, expect, it, vi } from 'vitest';
import { TahObnovy } from './tah_obnovy.svelte';

function tah(z: { bezi?: boolean; chyba?: boolean } = {}) {
  const obnov = vi.fn(async () => {});
  const hotovo = vi.fn();
  const cekej = vi.fn(async () => {});
  const t = new TahObnovy({ bezi: () => z.bezi ?? false, obnov, chyba: () => z.chyba ?? false, hotovo, cekej });
  return { t, obnov, hotovo, cekej };
}

describe('pull to refresh', () => {
  it.each([
    ['90 px (54) does not refresh', 90, {}, 0, 0],
    ['110 px (66) refreshes and says so', 110, {}, 1, 1],
    ['110 px while a refresh runs does nothing', 110, { bezi: true }, 0, 0],
    ['110 px ending in an error stays quiet', 110, { chyba: true }, 1, 0],
  ])('%s', async (_, dolu, z, obnov, hlasek) => {
    const p = tah(z);
    p.t.zacni(1, 100, true);
    p.t.posun(100 + dolu);
    await p.t.pust();
    expect(p.obnov).toHaveBeenCalledTimes(obnov);
    expect(p.hotovo).toHaveBeenCalledTimes(hlasek);
    if (obnov) expect(p.cekej).toHaveBeenCalledWith(700);
    expect(p.t.vzdalenost).toBe(0);
  });

  it.each([
    ['two fingers', 2, true],
    ['a list scrolled down', 1, false],
  ])('%s start no pull', async (_, prstu, nahore) => {
    const p = tah();
    p.t.zacni(prstu, 100, nahore);
    expect(p.t.posun(400)).toBe(false);
    await p.t.pust();
    expect(p.obnov).not.toHaveBeenCalled();
  });

  it('holds the picture at 64 px while the refresh runs', async () => {
    let dokonci = () => {};
    const t = new TahObnovy({ bezi: () => false, obnov: () => new Promise<void>((r) => (dokonci = r)), chyba: () => false, hotovo: () => {}, cekej: async () => {} });
    t.zacni(1, 0, true);
    t.posun(200);
    expect(t.vzdalenost).toBe(110);
    const konec = t.pust();
    expect(t.vzdalenost).toBe(64);
    expect(t.obnovuje).toBe(true);
    dokonci();
    await konec;
    expect(t.obnovuje).toBe(false);
  });
});
