import { describe, expect, it } from 'vitest';
import { prepni } from './planovac_systemu';

const t = () => 'SELHALO';

describe('the send-while-closed switch', () => {
  it.each([
    ['accepted', true, { podporovano: true, zapnuto: true }, ''],
    ['refused with a reason', true, { podporovano: true, zapnuto: false, chyba: 'Access denied' }, 'Access denied'],
    ['refused without a reason', true, { podporovano: true, zapnuto: false, chyba: null }, 'SELHALO'],
    ['switched off', false, { podporovano: true, zapnuto: false }, ''],
  ])('%s', async (_, zapnout, odpoved, chyba) => {
    const r = await prepni(async () => odpoved, zapnout, t);
    expect(r).toEqual({ stav: odpoved, chyba });
  });

  it('a failed request keeps no state and shows its message', async () => {
    expect(await prepni(() => Promise.reject(new Error('engine neodpovídá')), true, t)).toEqual({ stav: null, chyba: 'engine neodpovídá' });
  });
});
