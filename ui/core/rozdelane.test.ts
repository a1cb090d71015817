import { describe, it, expect, afterEach } from 'vitest';
import { jeNecoRozdelane, kolikSeZtrati, sesbirejKoncepty, ulozVseRozdelane, zaregistrujRozdelane } from './rozdelane';

const odhlasit: (() => void)[] = [];
afterEach(() => {
  while (odhlasit.length) odhlasit.pop()!();
});
const zaregistruj = (...a: Parameters<typeof zaregistrujRozdelane>) => {
  const f = zaregistrujRozdelane(...a);
  odhlasit.push(f);
  return f;
};

describe('unsaved work', () => {
  it('counts only what would be lost; a failing check counts as lost', () => {
    zaregistruj(() => false);
    expect([jeNecoRozdelane(), kolikSeZtrati()]).toEqual([true, 0]);
    zaregistruj(() => true);
    zaregistruj(() => {
      throw new Error('x');
    });
    expect(kolikSeZtrati()).toBe(2);
  });

  it('unregistering twice has no further effect', () => {
    const a = zaregistruj(() => true);
    zaregistruj(() => true);
    a();
    a();
    expect(kolikSeZtrati()).toBe(1);
  });

  it('saves every entry that would lose something; failures count as not saved', async () => {
    zaregistruj(() => true, { uloz: async () => true });
    zaregistruj(() => true, { uloz: async () => false });
    zaregistruj(() => true, { uloz: async () => Promise.reject(new Error('engine-down')) });
    zaregistruj(() => false, { uloz: async () => true });
    zaregistruj(() => true);
    await expect(ulozVseRozdelane()).resolves.toEqual({ ulozeno: 1, neulozeno: 2 });
  });

  it('collects drafts, skipping nulls and failures', async () => {
    zaregistruj(() => true, { koncept: async () => ({ subject: 'a' }) });
    zaregistruj(() => true, { koncept: async () => null });
    zaregistruj(() => true, { koncept: async () => Promise.reject(new Error('x')) });
    zaregistruj(() => false, { koncept: async () => ({ subject: 'b' }) });
    await expect(sesbirejKoncepty()).resolves.toEqual([{ subject: 'a' }]);
  });
});
