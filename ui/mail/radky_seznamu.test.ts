import { describe, expect, it } from 'vitest';
import { datumRadku, dalsiZnacka, odesilatel, ozdobRadky, prijemce, stavZnacky } from './radky_seznamu';

describe('list row texts', () => {
  it.each([
    ['"Jana Nová" <jana@x.cz>', undefined, 'Jana Nová'],
    ['<jana@x.cz>', 'jana@x.cz', 'jana@x.cz'],
    ['', '', 'unknown'],
    ['plain text', undefined, 'plain text'],
  ])('sender %j', (from, fromAddress, cekam) => {
    expect(odesilatel({ from, fromAddress })).toBe(cekam);
  });

  it.each([
    ['Jana <jana@x.cz>, "Novák, Petr" <p@x.cz>, c@x.cz', 'Jana and 2 more'],
    ['"Novák, Petr" <p@x.cz>', 'Novák, Petr'],
    ['<p@x.cz>', 'p@x.cz'],
    ['', '(no recipient)'],
  ])('recipient %j', (to, cekam) => {
    expect(prijemce({ to })).toBe(cekam);
  });

  it('flag states cycle none → important → done → none', () => {
    expect(stavZnacky({ labels: ['$Completed'], flagged: true })).toBe('hotovo');
    expect(stavZnacky({ labels: [], flagged: true })).toBe('dulezite');
    expect(stavZnacky({})).toBe('zadna');
    expect([dalsiZnacka('zadna'), dalsiZnacka('dulezite'), dalsiZnacka('hotovo')]).toEqual(['dulezite', 'hotovo', 'zadna']);
  });

  it('today shows the time, another day the date', () => {
    const ted = new Date(2025, 2, 15, 18, 0);
    expect(datumRadku(new Date(2025, 2, 15, 9, 5).getTime(), 'cs', ted)).toBe('09:05');
    expect(datumRadku(new Date(2025, 2, 14, 9, 5).getTime(), 'cs', ted)).toBe('14. 3. 25');
  });
});

describe('row decoration', () => {
  const ucty = [{ id: 'a', label: 'Práce', user: 'p@x' }, { id: 'b', label: '', user: 'd@x', barva: 5 }];
  const z = (account: string | undefined, folder: string | undefined) => ({ uid: 7, account, folder, date: '2025-03-15T10:00:00Z' });

  it('keys fall back to the open place; dates become ms', () => {
    const [r] = ozdobRadky([z(undefined, undefined)], ucty, { account: 'a', folder: 'Work', unified: false, searchScope: null });
    expect(r.key).toBe('a|Work|7');
    expect(r.date).toBe(Date.parse('2025-03-15T10:00:00Z'));
    expect(r.originLabel).toBeUndefined();
  });

  it.each([
    ['All mail, inbox row', true, null, z('a', 'INBOX'), 'Práce', 1],
    ['All mail, a subfolder drops the INBOX prefix', true, null, z('b', 'INBOX.Faktury'), 'd@x · Faktury', 2],
    ['account search shows the origin without a colour', false, 'account', z('a', 'Sent'), 'Práce · Sent', undefined],
    ['search over all accounts colours it', false, 'all', z('zz', 'Archiv'), 'Archiv', 0],
    ['folder search shows no origin', false, 'folder', z('a', 'Sent'), undefined, undefined],
  ] as const)('%s', (_n, unified, scope, zprava, label, barva) => {
    const [r] = ozdobRadky([zprava], ucty, { account: 'a', folder: 'INBOX', unified, searchScope: scope });
    expect(r.originLabel).toBe(label);
    expect(r.originColor).toBe(barva);
  });
});
