import { describe, expect, it, vi } from 'vitest';
import { cilNabidky, jmenoCile, nazevNoveSkupiny, polozkyNabidkyAdresy, prepniSkupinu, type AkceNabidky } from './nabidka_adresy';
import type { Kontakt } from '../core/kontakty';

const jana: Kontakt = { id: 7, jmeno: 'Jana', prijmeni: 'Nová', udaje: [{ druh: 'email', stitek: 'prace', hodnota: 'jana@x.cz' }], skupiny: ['Škola'] };

function akce() {
  return { t: (k: string) => k, kopiruj: vi.fn<(s: string) => void>(), upravit: vi.fn(), prepni: vi.fn(), novaSkupina: vi.fn(), smazat: vi.fn() } satisfies AkceNabidky;
}

describe('the address menu', () => {
  it('offers nothing for a token that is no address', () => {
    expect(polozkyNabidkyAdresy(cilNabidky('kdo', [jana]), [], [], akce())).toEqual([]);
  });

  it.each([
    ['a saved contact, token with a name', '"Nová, Jana" <JANA@x.cz>', ['addrmenu.copy', 'addrmenu.copyWithName', 'addrmenu.edit', 'addrmenu.group', 'navic', undefined, 'addrmenu.delete']],
    ['an unknown bare address', 'petr@x.cz', ['addrmenu.copy', 'addrmenu.save', 'addrmenu.group', 'navic']],
  ])('%s', (_, token, popisky) => {
    const polozky = polozkyNabidkyAdresy(cilNabidky(token, [jana]), [], [{ label: 'navic' }], akce());
    expect(polozky.map((p) => p.label)).toEqual(popisky);
  });

  it('copies the bare address, or the whole token with its name', () => {
    const a = akce();
    const [adresa, sJmenem] = polozkyNabidkyAdresy(cilNabidky(' Jana <jana@x.cz> ', []), [], [], a);
    adresa.action!();
    sJmenem.action!();
    expect(a.kopiruj.mock.calls).toEqual([['jana@x.cz'], ['Jana <jana@x.cz>']]);
  });

  it('lists every group and the contact own ones in Czech order, checking the contact groups', () => {
    const skupiny = polozkyNabidkyAdresy(cilNabidky('jana@x.cz', [jana]), ['Chata', 'hory'], [], akce()).find((p) => p.id === 'group')!.submenu!;
    expect(skupiny.map((p) => [p.label, !!p.checked])).toEqual([['hory', false], ['Chata', false], ['Škola', true], ['addrmenu.newGroup', false]]);
  });

  it('switches a group on and off; a new group name loses its commas', () => {
    const zapnuto = prepniSkupinu(jana, 'Chata');
    expect([zapnuto.pridano, zapnuto.kontakt.skupiny]).toEqual([true, ['Škola', 'Chata']]);
    expect(prepniSkupinu(zapnuto.kontakt, 'Škola').kontakt.skupiny).toEqual(['Chata']);
    expect([nazevNoveSkupiny(' Hory, Tatry '), nazevNoveSkupiny('  '), nazevNoveSkupiny(null)]).toEqual(['Hory  Tatry', '', '']);
  });

  it('a new contact from the token, named in toasts by the token', () => {
    const c = cilNabidky('Petr Malý <petr@x.cz>', [jana])!;
    expect([c.ulozeny, c.kontakt.jmeno, c.kontakt.prijmeni, c.kontakt.udaje[0].stitek, jmenoCile(c)]).toEqual([false, 'Petr', 'Malý', 'jiny', 'Petr Malý']);
    expect(jmenoCile(cilNabidky('JANA@x.cz', [jana])!)).toBe('Jana Nová');
  });
});
