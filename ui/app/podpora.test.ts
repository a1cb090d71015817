import { describe, it, expect, vi } from 'vitest';
import { castka, platebniRetezec, skupinyIban, tydenniVyzva, TYDEN } from './podpora';
import { svgKodu } from './kod_platby';

const UCET = { iban: 'CZ5508000000001234567899', prijemce: 'lumeka', zprava: 'Dar pro appku korvelin' };

describe('payment string', () => {
  it.each([
    ['the preset 100', 100, '', 'SPD*1.0*ACC:CZ5508000000001234567899*AM:100.00*CC:CZK*RN:lumeka*MSG:Dar pro appku korvelin'],
    ['a custom 250', 100, '250', 'SPD*1.0*ACC:CZ5508000000001234567899*AM:250.00*CC:CZK*RN:lumeka*MSG:Dar pro appku korvelin'],
    ['a custom −5 leaves the amount to the payer', 100, '-5', 'SPD*1.0*ACC:CZ5508000000001234567899*CC:CZK*RN:lumeka*MSG:Dar pro appku korvelin'],
    ['text in the custom field', 50, 'abc', 'SPD*1.0*ACC:CZ5508000000001234567899*CC:CZK*RN:lumeka*MSG:Dar pro appku korvelin'],
    ['an emptied custom field falls back to the preset', 50, '  ', 'SPD*1.0*ACC:CZ5508000000001234567899*AM:50.00*CC:CZK*RN:lumeka*MSG:Dar pro appku korvelin'],
  ])('%s', (_n, predvolba, vlastni, cekane) => {
    expect(platebniRetezec(castka(predvolba, vlastni), UCET)).toBe(cekane);
  });

  it('leaves out the name and the message when there are none', () => {
    expect(platebniRetezec(0, { iban: 'CZ11' })).toBe('SPD*1.0*ACC:CZ11*CC:CZK');
  });

  it('draws a scalable SVG code and groups the IBAN by four', () => {
    const svg = svgKodu(platebniRetezec(100, UCET));
    expect(svg).toMatch(/^<svg[^>]*viewBox/);
    expect(skupinyIban(UCET.iban)).toBe('CZ55 0800 0000 0012 3456 7899');
  });
});

describe('weekly prompt', () => {
  const ted = Date.UTC(2026, 11, 17, 10);
  it.each([
    ['first start: remembers, no prompt', null, false, ted],
    ['six days later: nothing', ted - TYDEN + 86_400_000, false, undefined],
    ['seven days later: prompts and remembers', ted - TYDEN, true, ted],
  ])('%s', (_n, ulozeno, vyzva, zapsano) => {
    const uloz = vi.fn();
    expect(tydenniVyzva(() => ulozeno, uloz, ted)).toBe(vyzva);
    if (zapsano === undefined) expect(uloz).not.toHaveBeenCalled();
    else expect(uloz).toHaveBeenCalledWith(zapsano);
  });

  it('does not prompt when the storage fails', () => {
    expect(tydenniVyzva(() => ted - 2 * TYDEN, () => { throw new Error('quota'); }, ted)).toBe(false);
  });
});
