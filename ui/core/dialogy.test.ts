import { describe, it, expect } from 'vitest';
import { dialog, oznam, potvrd, zavriDialog, zeptejSe } from './dialogy.svelte';

describe('dialog store', () => {
  it.each([
    [true, true],
    [false, false],
    ['ano', false],
  ])('potvrd closed with %j → %s', async (vysledek, cekane) => {
    const p = potvrd('Smazat?', { danger: true, okLabel: 'Smazat' });
    expect(dialog.cekajici).toMatchObject({ kind: 'confirm', message: 'Smazat?', danger: true, okLabel: 'Smazat', jenOk: false });
    zavriDialog(vysledek);
    await expect(p).resolves.toBe(cekane);
    expect(dialog.cekajici).toBeNull();
  });

  it.each([
    [null, null],
    ['', ''],
    ['nový', 'nový'],
    [false, null],
  ])('zeptejSe closed with %j → %j', async (vysledek, cekane) => {
    const p = zeptejSe('Název složky', { value: 'Archiv', hint: 'bez lomítek' });
    expect(dialog.cekajici).toMatchObject({ kind: 'prompt', value: 'Archiv', inputType: 'text', hint: 'bez lomítek' });
    zavriDialog(vysledek);
    await expect(p).resolves.toBe(cekane);
  });

  it('a notice has one button; a new request displaces the pending one as cancelled', async () => {
    const prvni = zeptejSe('x', 'y');
    const druhy = oznam('Hotovo');
    await expect(prvni).resolves.toBeNull();
    expect(dialog.cekajici).toMatchObject({ jenOk: true, message: 'Hotovo' });
    zavriDialog(true);
    await expect(druhy).resolves.toBeUndefined();
  });
});
