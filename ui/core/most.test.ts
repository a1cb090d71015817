import { describe, it, expect, vi, afterEach } from 'vitest';
import { ChybaPrikazu, MIMO_SHELL, jednou, most, poslouchej, prikaz, prikazTise, stitekOkna, vysli, type MostKorvelin } from './most';

function vlozMost(invoke: MostKorvelin['invoke'], label = 'main') {
  const m: MostKorvelin = {
    invoke,
    listen: vi.fn(() => () => {}),
    once: vi.fn(() => () => {}),
    emit: vi.fn(async () => {}),
    label,
  };
  window.__KORVELIN__ = m;
  return m;
}

afterEach(() => {
  delete window.__KORVELIN__;
});

describe('commands through the bridge', () => {
  it('passes name, arguments and headers through and answers the shell value', async () => {
    const invoke = vi.fn(async () => 4242);
    vlozMost(invoke);
    await expect(prikaz('engine_port')).resolves.toBe(4242);
    expect(invoke).toHaveBeenLastCalledWith('engine_port');
    const bajty = new Uint8Array([1, 2, 3]);
    await prikaz('tiskni_pdf', bajty, { headers: { nazev: 'a%20b.pdf' } });
    expect(invoke).toHaveBeenLastCalledWith('tiskni_pdf', bajty, { headers: { nazev: 'a%20b.pdf' } });
  });

  it.each([
    ['a text', 'jen Android', 'jen Android'],
    ['an Error', new Error('invalid args `od` for command `ocr_precti`'), 'invalid args `od` for command `ocr_precti`'],
    ['an object', { kod: 1 }, '{"kod":1}'],
  ])('a refusal carrying %s reaches the caller with the shell text', async (_, duvod, text) => {
    vlozMost(async () => {
      throw duvod;
    });
    const e: any = await prikaz('mezisklad').catch((x) => x);
    expect(e).toBeInstanceOf(ChybaPrikazu);
    expect(e.message).toBe(text);
    expect(e.prikaz).toBe('mezisklad');
  });

  it('without the shell no command is attempted', async () => {
    expect(most()).toBeNull();
    await expect(prikaz('engine_port')).rejects.toThrow(MIMO_SHELL);
    await expect(prikazTise('app_ready')).resolves.toBeUndefined();
    expect(poslouchej('x', () => {})).toBeTypeOf('function');
    expect(jednou('x', () => {})).toBeTypeOf('function');
    await expect(vysli('x', 1)).resolves.toBeUndefined();
    expect(stitekOkna()).toBe('');
  });

  it('a quiet call swallows the refusal', async () => {
    vlozMost(async () => Promise.reject('nic'));
    await expect(prikazTise('app_ready')).resolves.toBeUndefined();
  });

  it('events and label come from the bridge', async () => {
    const m = vlozMost(async () => null, 'msg-7-1700000000000');
    const h = () => {};
    poslouchej('ocr-strana', h);
    expect(m.listen).toHaveBeenCalledWith('ocr-strana', h);
    await vysli('korvelin://reopen-inapp', { uid: 7 });
    expect(m.emit).toHaveBeenCalledWith('korvelin://reopen-inapp', { uid: 7 });
    expect(stitekOkna()).toBe('msg-7-1700000000000');
  });
});
