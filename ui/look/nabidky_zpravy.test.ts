import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

vi.mock('../core/dialogy.svelte', () => ({ zeptejSe: vi.fn() }));
vi.mock('../core/hlasky.svelte', () => ({ ukazHlasku: vi.fn() }));

import { zeptejSe } from '../core/dialogy.svelte';
import { ukazHlasku } from '../core/hlasky.svelte';
import { t } from './texty';
import { casyOdlozeni, posudVlastniCas, prectiCas } from './casy_odlozeni';
import { doplnTisk, nabidkaOdlozeni, nabidkaTisku, nabidkaZpravy, podnabidkaTisku, zeptejSeNaCas } from './nabidky_zpravy';
import { hlaskyPresunu } from './hlasky_presunu';

// 2026-12-19 is a Saturday.
const den = (d: number, h: number, m = 0) => new Date(2026, 11, d, h, m);
const popis = (x: Date) => `${x.getDate()}. ${x.getHours()}:${String(x.getMinutes()).padStart(2, '0')}`;

describe('snooze times', () => {
  test.each([
    ['Saturday 10:00: no weekend', den(19, 10), ['evening 19. 18:00', 'tomorrow 20. 8:00', 'nextWeek 21. 8:00']],
    ['Friday 19:00: the weekend equals tomorrow morning', den(18, 19), ['tomorrow 19. 8:00', 'nextWeek 21. 8:00']],
    ['Monday 07:00: next week is a week ahead', den(21, 7), ['evening 21. 18:00', 'tomorrow 22. 8:00', 'weekend 26. 8:00', 'nextWeek 28. 8:00']],
    ['Saturday 07:00 offers no weekend either', den(19, 7), ['evening 19. 18:00', 'tomorrow 20. 8:00', 'nextWeek 21. 8:00']],
    ['Sunday 23:00: tomorrow and next week are the same Monday', den(20, 23), ['tomorrow 21. 8:00']],
  ])('%s', (_, now, ocekavane) => {
    expect(casyOdlozeni(now).map((c) => `${c.key} ${popis(c.at)}`)).toEqual(ocekavane);
  });

  describe('on a fake clock', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    test('the submenu lists the presets ahead of now, then the custom item', () => {
      vi.setSystemTime(den(19, 10));
      const odloz = vi.fn();
      const polozky = nabidkaOdlozeni(odloz, () => {});
      expect(polozky.map((p) => p.label?.split(' — ')[0])).toEqual([t('snooze.evening'), t('snooze.tomorrow'), t('snooze.nextWeek'), t('snooze.custom')]);
      expect(polozky[0].label).toMatch(/18:00$/);
      polozky[1].action!();
      expect(odloz).toHaveBeenCalledWith(den(20, 8));
    });

    test.each([
      ['one minute in the past is refused', '2026-12-19T09:59', null, true],
      ['now itself is refused', '2026-12-19T10:00', null, true],
      ['not a date is refused', 'zítra', null, true],
      ['31 February is refused, not moved to March', '2027-02-31T10:00', null, true],
      ['cancelled: nothing, no toast', null, null, false],
      ['a future time', '2026-12-24T17:30', den(24, 17, 30), false],
      ['missing minutes count as 0', '2026-12-24T17', den(24, 17), false],
    ])('custom time: %s', async (_, odpoved, cas, chyba) => {
      vi.setSystemTime(den(19, 10));
      vi.mocked(zeptejSe).mockResolvedValueOnce(odpoved);
      vi.mocked(ukazHlasku).mockClear();
      expect(await zeptejSeNaCas()).toEqual(cas);
      expect(vi.mocked(ukazHlasku).mock.calls).toEqual(chyba ? [[t('snooze.pastTime'), 'error']] : []);
    });

    test('the prompt starts at the first preset, written as a local date and time', async () => {
      vi.setSystemTime(den(18, 19));
      vi.mocked(zeptejSe).mockResolvedValueOnce(null);
      await zeptejSeNaCas();
      expect(vi.mocked(zeptejSe).mock.lastCall?.[1]).toMatchObject({ value: '2026-12-19T08:00', type: 'datetime-local' });
    });
  });

  test('a date without a time and zero parts', () => {
    expect(prectiCas('2026-12-24')).toEqual(den(24, 0));
    expect(prectiCas('0-12-24T10:00')).toBeNull();
    expect(posudVlastniCas('2026-00-24T10:00', den(1, 0)).druh).toBe('spatne');
  });
});

describe('message menu', () => {
  const zaklad = () => ({
    neprectena: () => {},
    odlozeni: [],
    stitky: [],
    presunout: () => {},
    ulozeni: { id: 'ulozit', label: 'Save' },
    smazat: () => {},
  });

  test('items without an action are left out; delete is last and dangerous', () => {
    const p = nabidkaZpravy(zaklad());
    expect(p.map((x) => x.id ?? x.label)).toEqual(['neprectena', 'odlozit', 'stitky', 'presunout', 'ulozit', 'smazat']);
    expect(p.at(-1)?.danger).toBe(true);
    const plna = nabidkaZpravy({ ...zaklad(), upravit: () => {}, zdroj: () => {}, kopirovatDo: () => {}, tisk: nabidkaTisku(false, () => {}, null) });
    expect(plna.map((x) => x.id ?? x.label)).toEqual([t('view.edit'), 'neprectena', 'odlozit', 'stitky', 'presunout', 'kopirovat', 'print', 'ulozit', 'zdroj', 'smazat']);
  });

  test.each([
    ['not done: mark as done', false, 'znacka.hotovo'],
    ['done: clear the mark', true, 'znacka.zadna'],
  ] as const)('narrow screens, %s, just before snooze', (_, hotovo, text) => {
    const prepni = vi.fn();
    const p = nabidkaZpravy({ ...zaklad(), znacka: { hotovo, prepni } });
    expect(p.map((x) => x.id)).toEqual(['neprectena', 'znacka', 'odlozit', 'stitky', 'presunout', 'ulozit', 'smazat']);
    const polozka = p.find((x) => x.id === 'znacka')!;
    expect(polozka.label).toBe(t(text));
    polozka.action!();
    expect(prepni).toHaveBeenCalledOnce();
  });

  test('print: plain without attachments; loading until the list is filled in', () => {
    expect(nabidkaTisku(false, () => {}, null).submenu).toBeUndefined();
    const polozky = nabidkaZpravy({ ...zaklad(), tisk: nabidkaTisku(true, () => {}, null) });
    const tisk = polozky.find((p) => p.id === 'print')!;
    expect(tisk.submenu!.map((p) => [p.label, !!p.action])).toEqual([[t('print.message'), true], [t('print.loading'), false]]);
    const doplnene = doplnTisk(polozky, podnabidkaTisku(() => {}, [{ filename: 'smlouva.pdf', tiskni: () => {} }]))!;
    expect(doplnene.find((p) => p.id === 'print')!.submenu!.map((p) => p.label)).toEqual([t('print.message'), 'smlouva.pdf']);
    expect(doplnTisk(nabidkaZpravy(zaklad()), [])).toBeNull();
  });
});

describe('move toasts', () => {
  test('the move, then one toast per unblocked sender or domain', () => {
    const z = hlaskyPresunu({ pocet: 1, kam: 'Inbox', odblokovani: ['x@spam.example', 'spam.example'] }, () => undefined);
    expect(z.map((x) => x.text)).toEqual([
      t('move.done', { folder: 'Inbox', n: 1 }),
      t('spam.unblocked', { kdo: 'x@spam.example' }),
      t('spam.unblockedDomain', { kdo: 'spam.example' }),
    ]);
  });

  test('stripped labels are named (unknown keys as they are) and carry the undo for 8 s', () => {
    const vratit = [{ account: 'a', folder: 'Archive', polozky: [{ uid: 1, klice: ['$k'] }] }];
    const [z] = hlaskyPresunu({ pocet: 2, kam: 'Archive', sundane: ['$k', '$x'], vratit }, (k) => (k === '$k' ? 'Ke zpracování' : undefined));
    expect(z).toEqual({ text: t('labels.movedAndStripped', { move: t('move.done', { folder: 'Archive', n: 2 }), names: 'Ke zpracování, $x' }), ms: 8000, vratit });
    expect(hlaskyPresunu({ pocet: 2, kam: 'A', sundane: ['$k'], vratit: [] }, () => undefined)[0].vratit).toBeUndefined();
  });
});
