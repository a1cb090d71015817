import { describe, expect, test, vi } from 'vitest';
import { najdiStitekOdlozeni, pripravStitekOdlozeni, zkontrolujStitekOdlozeni } from './stitek_odlozeni';

const s = (key: string, name: string, color = '#3b82f6') => ({ key, name, color, druh: 'tema' });

describe('the snooze label', () => {
  test.each([
    ['the stored key wins', [s('kx_snoozed', 'Snoozed'), s('vlastni', 'Moje')], 'vlastni', 'vlastni'],
    ['a stored key that is gone falls back to kx_snoozed', [s('kx_snoozed', 'Snoozed')], 'pryc', 'kx_snoozed'],
    ['an older key', [s('kx_later', 'Later')], null, 'kx_later'],
    ['by its name, trimmed and in any case', [s('abc', '  Později ')], null, 'abc'],
    ['none', [s('abc', 'Práce')], null, null],
  ])('%s', (_, seznam, ulozeny, klic) => {
    expect(najdiStitekOdlozeni(seznam, ulozeny)?.key ?? null).toBe(klic);
  });

  test('a found label is given its name and colour; a missing one is made; a failure snoozes unlabelled', async () => {
    const klient = { updateLabel: vi.fn(async () => ({})), addLabel: vi.fn(async () => s('kx_snoozed', 'Snoozed')) };
    expect(await pripravStitekOdlozeni(klient, [s('kx_later', 'Later', '#ff0000')], null, 'Snoozed')).toBe('kx_later');
    expect(klient.updateLabel.mock.calls).toEqual([['kx_later', 'Snoozed', '#3b82f6']]);
    expect(await pripravStitekOdlozeni(klient, [s('kx_snoozed', 'Snoozed')], null, 'Snoozed')).toBe('kx_snoozed');
    expect(klient.updateLabel).toHaveBeenCalledTimes(1);
    expect(await pripravStitekOdlozeni(klient, [], null, 'Snoozed')).toBe('kx_snoozed');
    expect(klient.addLabel.mock.calls).toEqual([['Snoozed', '#3b82f6', 'kx_snoozed']]);
    klient.addLabel.mockRejectedValueOnce(new Error('no'));
    expect(await pripravStitekOdlozeni(klient, [], null, 'Snoozed')).toBeNull();
  });
});

describe('the snooze-label check at the start', () => {
  const kontrola = (seznam: ReturnType<typeof s>[] | Error, ulozeny: string | null = null) => {
    const klient = { updateLabel: vi.fn(async () => ({})), addLabel: vi.fn(async () => s('kx_snoozed', 'Snoozed')) };
    const ulozKlic = vi.fn();
    const hotovo = zkontrolujStitekOdlozeni({
      klient,
      stitky: async () => {
        if (seznam instanceof Error) throw seznam;
        return seznam;
      },
      ulozenyKlic: () => ulozeny,
      ulozKlic,
      nazev: 'Snoozed',
    });
    return { klient, ulozKlic, hotovo };
  };

  test('an older label is renamed and recoloured, and its key stored', async () => {
    const { klient, ulozKlic, hotovo } = kontrola([s('prace', 'Práce'), s('kx_pozdeji', 'Později', '#ff8800')]);
    await hotovo;
    expect(klient.updateLabel.mock.calls).toEqual([['kx_pozdeji', 'Snoozed', '#3b82f6']]);
    expect(ulozKlic).toHaveBeenCalledWith('kx_pozdeji');
  });

  test.each([
    ['no snooze label: none is made and nothing stored', [s('prace', 'Práce')]],
    ['the labels do not load: nothing changes', new Error('engine down')],
  ])('%s', async (_, seznam) => {
    const { klient, ulozKlic, hotovo } = kontrola(seznam, 'kx_snoozed');
    await expect(hotovo).resolves.toBeUndefined();
    expect(klient.addLabel).not.toHaveBeenCalled();
    expect(klient.updateLabel).not.toHaveBeenCalled();
    expect(ulozKlic).not.toHaveBeenCalled();
  });
});
