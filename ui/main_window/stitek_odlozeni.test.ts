import { describe, expect, test, vi } from 'vitest';
import { najdiStitekOdlozeni, pripravStitekOdlozeni } from './stitek_odlozeni';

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
