import { describe, it, expect } from 'vitest';
import { HlidacSpojeni, dobaOd, odznakUctu } from './hlidac_spojeni';
import type { StavMotoru } from '../core/klient/stav';

const s = (state: StavMotoru['state'], dalsi: Partial<StavMotoru> = {}): StavMotoru => ({
  engine: state !== 'offline', state, fails: 0, lastOkMs: null, error: '', ...dalsi,
});

describe('connection changes', () => {
  it.each([
    ['unreachable from the start, then up', [s('offline'), s('offline'), s('online')], [null, null, 'navrat']],
    ['online, then lost, then back', [s('online'), s('offline'), s('degraded')], [null, 'vypadek', 'navrat']],
    ['degraded never online: a loss is silent', [s('degraded'), s('offline')], [null, null]],
    ['a failed request counts as offline', [s('online'), null], [null, 'vypadek']],
    ['online to degraded says nothing', [s('online'), s('degraded'), s('online')], [null, null, null]],
  ] as const)('%s', (_, odpovedi, zmeny) => {
    const h = new HlidacSpojeni();
    expect(odpovedi.map((o) => h.prijmi(o))).toEqual(zmeny);
  });
});

describe('tooltip texts', () => {
  it.each([
    [44_600, '45 s'],
    [59_000, '59 s'],
    [60_000, '1 min'],
    [150_000, '3 min'],
    [3_600_000, '1 h'],
    [9_000_000, '3 h'],
  ])('%i ms ago → %s', (ms, text) => {
    expect(dobaOd(ms)).toBe(text);
  });

  it('the badge prefers a sign-in error, then the connection limit, then a connection error', () => {
    expect(odznakUctu(s('degraded', { authError: 'bad password', connError: 'x', pretizeniUcet: 'Práce' }))).toMatchObject({ titulek: 'conn.authTitle', napoveda: 'conn.authHint' });
    expect(odznakUctu(s('degraded', { connError: 'x', pretizeniUcet: 'Práce' }))).toMatchObject({ titulek: 'conn.connTitle', pretizeni: 'Práce', napoveda: null });
    expect(odznakUctu(s('degraded', { connError: 'timeout' }))).toMatchObject({ text: 'timeout', napoveda: 'conn.connHint' });
    expect(odznakUctu(s('online'))).toBeNull();
  });
});
