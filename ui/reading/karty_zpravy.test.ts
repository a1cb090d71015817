import { afterEach, describe, expect, it, vi } from 'vitest';
import { klientMotoru } from '../core/klient_motoru';
import { hlasky } from '../core/hlasky.svelte';
import { cipyReakci, jePoPlatnosti, popisOrganizatora, rychleReakce, textTerminu, zjistiZabezpeceni } from './karty_zpravy';
import { odesliCekajici, reaguj, stavReakce } from './reakce_cekajici.svelte';
import { reakce as reakceMotoru } from '../tests/odpovedi_motoru';

describe('signature and encryption', () => {
  it.each([
    ['an smime.p7s part', [{ index: 2, filename: 'smime.p7s', contentType: 'application/octet-stream' }], '', { kind: 'smime', signed: true, sealed: false, hiddenIndexes: [2] }],
    ['a pkcs7 signature with parameters', [{ index: 1, filename: '', contentType: 'Application/PKCS7-Signature; name=x' }], '', { kind: 'smime', signed: true, sealed: false, hiddenIndexes: [1] }],
    ['a clear-signed PGP text', [], 'x\n-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256', { kind: 'pgp', signed: true, sealed: false, hiddenIndexes: [] }],
    ['an encrypted S/MIME part', [{ index: 0, filename: 'smime.p7m', contentType: 'application/pkcs7-mime' }], '', { kind: 'smime', signed: false, sealed: true, hiddenIndexes: [] }],
    ['a PGP armored message in the text', [], '-----BEGIN PGP MESSAGE-----', { kind: 'pgp', signed: false, sealed: true, hiddenIndexes: [] }],
    ['the first kind found stays', [{ index: 0, filename: 'signature.asc', contentType: '' }, { index: 1, filename: 'smime.p7m', contentType: '' }], '', { kind: 'pgp', signed: true, sealed: true, hiddenIndexes: [0] }],
    ['a plain message', [{ index: 0, filename: 'a.pdf', contentType: 'application/pdf' }], 'ahoj', null],
  ])('%s', (_, prilohy, text, cekane) => {
    expect(zjistiZabezpeceni(prilohy, text)).toEqual(cekane);
  });

  it('a certificate counts as expired only when both dates read', () => {
    expect(jePoPlatnosti('2026-03-01', '2026-01-01')).toBe(true);
    expect(jePoPlatnosti('2025-03-01', '2026-01-01')).toBe(false);
    expect(jePoPlatnosti('2026-03-01', 'never')).toBe(false);
    expect(jePoPlatnosti(null, '2026-01-01')).toBe(false);
  });
});

describe('reaction chips', () => {
  const r = (emoji: string, from: string, ts: number, mine = false) => ({ emoji, from, fromText: from.split('@')[0], ts, mine });

  it('three 👍 and one ❤️ give two chips, counted, with the names as hint', () => {
    const c = cipyReakci([r('❤️', 'eva@x', 4), r('👍', 'jan@x', 1), r('👍', 'ja@x', 2, true), r('👍', 'ota@x', 3)]);
    expect(c).toEqual([
      { emoji: '👍', pocet: 3, kdo: ['jan', 'ja', 'ota'], moje: true },
      { emoji: '❤️', pocet: 1, kdo: ['eva'], moje: false },
    ]);
  });

  it('a pending reaction replaces the user\'s own', () => {
    const c = cipyReakci([r('👍', 'ja@x', 1, true), r('🎉', 'eva@x', 2)], { emoji: '❤️', ja: 'you' });
    expect(c.map((x) => [x.emoji, x.pocet, x.moje])).toEqual([['🎉', 1, false], ['❤️', 1, true]]);
  });

  it('quick buttons follow the counts, ties in the defaults\' order', () => {
    expect(rychleReakce({})).toEqual(['👍', '❤️', '😄', '🎉', '🙏']);
    expect(rychleReakce({ '🙏': 3, '🔥': 5, '❤️': 3 })).toEqual(['🔥', '❤️', '🙏', '👍', '😄']);
  });
});

describe('invitation time', () => {
  const dlouhe = (d: Date) => new Intl.DateTimeFormat('en', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' }).format(d);

  it('an all-day event Monday to Thursday (end exclusive) shows Monday – Wednesday', () => {
    expect(textTerminu({ start: '2026-03-02', end: '2026-03-05', allDay: true }, 'en', 'all day')).toBe('Monday, March 2, 2026 – Wednesday, March 4, 2026');
  });

  it('a one-day event says all day', () => {
    expect(textTerminu({ start: '2026-03-02', end: '2026-03-03', allDay: true }, 'en', 'all day')).toBe('Monday, March 2, 2026 (all day)');
  });

  it('timed events on one day, over days and without an end', () => {
    const od = new Date(2026, 2, 2, 9, 5);
    expect(textTerminu({ start: od.getTime(), end: new Date(2026, 2, 2, 10, 30).getTime() }, 'en', '')).toBe(`${dlouhe(od)}, 09:05–10:30`);
    expect(textTerminu({ start: od.getTime(), end: new Date(2026, 2, 3, 8, 0).getTime() }, 'en', '')).toBe(`${dlouhe(od)} 09:05 – ${dlouhe(new Date(2026, 2, 3))} 08:00`);
    expect(textTerminu({ start: od.getTime() }, 'en', '')).toBe(`${dlouhe(od)}, 09:05`);
    expect(textTerminu({}, 'en', '')).toBe('');
  });

  it('the organizer shows the e-mail alone when it is the name too', () => {
    expect(popisOrganizatora({ name: 'Eva', email: 'eva@x.cz' })).toBe('Eva (eva@x.cz)');
    expect(popisOrganizatora({ name: 'eva@x.cz', email: 'eva@x.cz' })).toBe('eva@x.cz');
  });
});

describe('a pending reaction', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  const reakce = (emoji: string, hotovo = vi.fn()) => ({
    klic: 'a|INBOX|1', account: 'a', to: 'eva@x.cz', komu: 'Eva', subject: 'S', inReplyTo: '<m@x>', references: [], emoji, hotovo,
  });

  it('undone within 5 s sends no request', async () => {
    vi.useFakeTimers();
    const posli = vi.spyOn(klientMotoru, 'reaction').mockResolvedValue({ reactions: [] });
    reaguj(reakce('👍'));
    expect(hlasky.viditelne[0]?.message).toContain('Eva');
    await vi.advanceTimersByTimeAsync(3000);
    hlasky.viditelne[0].action!.run();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(posli).not.toHaveBeenCalled();
    expect(stavReakce.cekajici).toBeNull();
  });

  it('goes out after 5 s, and at once when another follows', async () => {
    vi.useFakeTimers();
    const posli = vi.spyOn(klientMotoru, 'reaction').mockResolvedValue({ reactions: [reakceMotoru('👍')] });
    const hotovo = vi.fn();
    reaguj(reakce('👍', hotovo));
    await vi.advanceTimersByTimeAsync(4999);
    expect(posli).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(posli).toHaveBeenCalledWith('a', { to: 'eva@x.cz', subject: 'S', emoji: '👍', inReplyTo: '<m@x>', references: [] });
    expect(hotovo).toHaveBeenCalledWith([reakceMotoru('👍')]);
    reaguj(reakce('🎉'));
    reaguj(reakce('🙏'));
    await vi.advanceTimersByTimeAsync(0);
    expect(posli.mock.calls.map((c) => (c[1] as { emoji: string }).emoji)).toEqual(['👍', '🎉']);
    await odesliCekajici();
    expect(posli).toHaveBeenCalledTimes(3);
  });
});
