import { afterEach, describe, expect, test, vi } from 'vitest';
import { ChybaMotoru } from '../core/spojeni_motoru';
import { t } from '../look/texty';
import { AkceZprav, seskup, type KlientAkci, type NavrhPravidla } from './akce_zprav';

const SLOZKY = [
  { path: 'INBOX', name: 'INBOX', delimiter: '/' },
  { path: 'Archive', name: 'Archiv', delimiter: '/', specialUse: '\\Archive' },
  { path: 'Trash', name: 'Koš', delimiter: '/', specialUse: '\\Trash' },
];

function prostredi(klient: Partial<KlientAkci>, { potvrdit = true } = {}) {
  const hlasky: { text: string; druh?: string; ms?: number }[] = [];
  const odebrane: string[] = [];
  const p = {
    klient: klient as KlientAkci,
    potvrd: vi.fn(async () => potvrdit),
    hlaska: vi.fn((text: string, druh?: string, ms?: number, _akce?: { label: string; run: () => void }) => (hlasky.push({ text, druh, ms }), hlasky.length)),
    zavriHlasku: vi.fn(),
    odeber: (k: ReadonlySet<string>) => odebrane.push(...k),
    slozky: () => SLOZKY,
    nazevUctu: (id: string) => `Účet ${id}`,
    nazevStitku: () => undefined,
    chyba: vi.fn(),
    pouzitCil: vi.fn(),
  };
  return { p, akce: new AkceZprav(p), hlasky, odebrane };
}

test('keys group by account and folder in the order met, each uid once, folder names with "|" kept', () => {
  expect(seskup(['a|INBOX|1', 'b|X|Y|2', 'a|INBOX|1', 'a|Archive|3', 'a|INBOX|4', 'zlomene', 'a|INBOX|x'])).toEqual([
    { account: 'a', folder: 'INBOX', uids: [1, 4] },
    { account: 'b', folder: 'X|Y', uids: [2] },
    { account: 'a', folder: 'Archive', uids: [3] },
  ]);
});

describe('delete', () => {
  const odmitnuti = () => new ChybaMotoru('delete.permanent', { error: 'delete.permanent' }, 409);
  test.each([
    ['elsewhere: to the trash, nothing asked', ['a|INBOX|1', 'a|INBOX|2'], true, [], [['a', 'INBOX', [1, 2], false]], 0, true],
    ['in the trash: asked, then for good', ['a|Trash|5'], true, [], [['a', 'Trash', [5], true]], 1, true],
    ['in the trash, cancelled: nothing', ['a|Trash|5'], false, [], [], 1, false],
    ['refused by the engine: asked, then for good', ['a|INBOX|1'], true, [odmitnuti()], [['a', 'INBOX', [1], false], ['a', 'INBOX', [1], true]], 1, true],
    ['refused by the engine, cancelled: kept', ['a|INBOX|1'], false, [odmitnuti()], [['a', 'INBOX', [1], false]], 1, false],
  ])('%s', async (_, klice, potvrdit, chyby, volani, otazek, smazano) => {
    const delMany = vi.fn(async () => {
      const e = chyby.shift();
      if (e) throw e;
    });
    const { akce, p, odebrane } = prostredi({ delMany }, { potvrdit });
    expect(await akce.smaz(klice)).toBe(smazano);
    expect(delMany.mock.calls).toEqual(volani);
    expect(p.potvrd).toHaveBeenCalledTimes(otazek);
    if (otazek) expect(p.potvrd).toHaveBeenCalledWith(t('view.confirmPermaDelete'), { danger: true, okLabel: t('view.delete') });
    expect(odebrane).toEqual(smazano ? klice : []);
    expect(p.chyba).not.toHaveBeenCalled();
  });

  test.each([
    ['for good: asked once, every group deleted', true, null, [['a', 'INBOX', [1], true], ['b', 'X', [2], true]], ['a|INBOX|1', 'b|X|2']],
    ['for good, cancelled: nothing', false, null, [], []],
    ['for good, the second group fails: the first leaves the list, the error is shown', true, 'b', [['a', 'INBOX', [1], true], ['b', 'X', [2], true]], ['a|INBOX|1']],
  ] as const)('%s', async (_, potvrdit, selze, volani, odebrano) => {
    const delMany = vi.fn(async (ucet: string) => {
      if (ucet === selze) throw new Error('server pryč');
    });
    const { akce, p, odebrane } = prostredi({ delMany }, { potvrdit });
    expect(await akce.smaz(['a|INBOX|1', 'b|X|2'], { natrvalo: true })).toBe(odebrano.length > 0);
    expect(p.potvrd).toHaveBeenCalledTimes(1);
    expect(delMany.mock.calls).toEqual(volani);
    expect(odebrane).toEqual(odebrano);
    expect(p.chyba).toHaveBeenCalledTimes(selze ? 1 : 0);
  });
});

describe('delete with undo', () => {
  const odmitnuti = () => new ChybaMotoru('delete.permanent', { error: 'delete.permanent' }, 409);
  test('to the trash with an Undo that moves it back and reloads quietly', async () => {
    const del = vi.fn(async () => ({ movedTo: 'Trash', uid: 77 }));
    const move = vi.fn(async () => ({}));
    const { akce, p, hlasky, odebrane } = prostredi({ del, move });
    const obnovTise = vi.fn();
    Object.assign(p, { obnovTise });
    expect(await akce.smazSVracenim('a|INBOX|5')).toBe(true);
    expect(del.mock.calls).toEqual([['a', 'INBOX', 5, false, true]]);
    expect(odebrane).toEqual(['a|INBOX|5']);
    expect(hlasky).toEqual([{ text: t('mobil.vKosiHlaska'), druh: 'success', ms: 5000 }]);
    const vratit = p.hlaska.mock.calls[0][3]!;
    expect(vratit.label).toBe(t('mobil.vratit'));
    vratit.run();
    await vi.waitFor(() => expect(obnovTise).toHaveBeenCalled());
    expect(move.mock.calls).toEqual([['a', 'Trash', 77, 'INBOX']]);
  });

  test.each([
    ['an answer without the new uid: no Undo', async () => ({ ok: true }), true, false, 1],
    ['only permanent deletion possible: asked, then for good', async () => Promise.reject(odmitnuti()), true, true, 0],
    ['only permanent, cancelled: kept', async () => Promise.reject(odmitnuti()), false, true, 0],
    ['another failure: reported, kept', async () => Promise.reject(new ChybaMotoru('HTTP 500', { error: 'x' }, 500)), true, false, 0],
  ])('%s', async (nazev, odpoved, potvrdit, otazka, toastu) => {
    const del = vi.fn(async (_a: string, _f: string, _u: number, natrvalo?: boolean) => (natrvalo ? { ok: true } : odpoved()));
    const { akce, p, hlasky, odebrane } = prostredi({ del }, { potvrdit });
    const smazano = await akce.smazSVracenim('a|INBOX|5');
    expect(p.potvrd).toHaveBeenCalledTimes(otazka ? 1 : 0);
    expect(del.mock.calls.filter((c) => c[3] === true)).toEqual(otazka && potvrdit ? [['a', 'INBOX', 5, true]] : []);
    expect(smazano).toBe(odebrane.length > 0);
    expect(odebrane).toEqual(nazev.includes('kept') ? [] : ['a|INBOX|5']);
    expect(hlasky.length).toBe(toastu);
    if (toastu) expect(p.hlaska.mock.calls[0][3]).toBeUndefined();
    expect(p.chyba).toHaveBeenCalledTimes(nazev.startsWith('another') ? 1 : 0);
  });
});

describe('move', () => {
  test('two from this account and one from another: one progress toast, one moveMany, one result for all three', async () => {
    const moveMany = vi.fn(async () => ({ odblokovano: [], stitky: { klice: [], vratit: [] } }));
    const meziUcty = vi.fn(async (_a: string, _f: string, uids: number[]) => ({ vysledky: uids.map((uid) => ({ uid, uzTamByla: false, originalZustal: false })), odblokovano: [] }));
    const { akce, hlasky, odebrane, p } = prostredi({ moveMany, meziUcty });
    expect(await akce.presun(['A|INBOX|1', 'B|INBOX|7', 'A|INBOX|2'], 'Archive', 'A')).toBe(true);
    expect(moveMany.mock.calls).toEqual([['A', 'INBOX', [1, 2], 'Archive']]);
    expect(meziUcty.mock.calls).toEqual([['B', 'INBOX', [7], 'A', 'Archive', false]]);
    expect(hlasky.map((h) => h.text)).toEqual([t('move.busy', { kam: 'Archiv', kolik: '' }), t('move.done', { folder: 'Archiv', n: 3 })]);
    expect(odebrane.sort()).toEqual(['A|INBOX|1', 'A|INBOX|2', 'B|INBOX|7']);
    expect(p.pouzitCil).toHaveBeenCalledWith('B', '\u0001A\u0001Archive');
    expect(p.pouzitCil).toHaveBeenCalledWith('A', 'Archive');
  });

  test('a failure on the second of three transfers stops with 1 of 3 and keeps the rest listed', async () => {
    let n = 0;
    const meziUcty = vi.fn(async (_a: string, _f: string, uids: number[]) => {
      if (++n === 2) throw new ChybaMotoru('HTTP 500', { error: 'Server spadl.' }, 500);
      return { vysledky: uids.map((uid) => ({ uid, uzTamByla: false, originalZustal: false })) };
    });
    const { akce, hlasky, odebrane } = prostredi({ meziUcty });
    expect(await akce.presun(['B|INBOX|1', 'B|INBOX|2', 'B|INBOX|3'], 'INBOX', 'A')).toBe(false);
    expect(meziUcty).toHaveBeenCalledTimes(2);
    expect(hlasky.map((h) => h.text)).toEqual([
      t('move.busy', { kam: t('folders.inbox'), kolik: ' 1/3' }),
      t('move.busy', { kam: t('folders.inbox'), kolik: ' 2/3' }),
      t('move.crossStopped', { err: 'HTTP 500', ok: 1, n: 3 }),
    ]);
    expect(hlasky.at(-1)).toMatchObject({ druh: 'error', ms: 10_000 });
    expect(odebrane).toEqual(['B|INBOX|1']);
  });

  test('originals left behind are reported, not counted as moved away', async () => {
    const meziUcty = vi.fn(async (_a: string, _f: string, uids: number[]) => ({ vysledky: uids.map((uid) => ({ uid, uzTamByla: false, originalZustal: true })) }));
    const { akce, hlasky, odebrane } = prostredi({ meziUcty });
    expect(await akce.presun(['B|INBOX|1'], 'Archive', 'A')).toBe(false);
    expect(hlasky.at(-1)).toMatchObject({ text: t('move.originalStayed', { n: 1 }), druh: 'error' });
    expect(odebrane).toEqual([]);
  });

  test('messages already in the target are left alone', async () => {
    const moveMany = vi.fn();
    const { akce, hlasky } = prostredi({ moveMany });
    expect(await akce.presun(['A|Archive|1'], 'Archive', 'A')).toBe(false);
    expect(moveMany).not.toHaveBeenCalled();
    expect(hlasky).toEqual([]);
  });
});

describe('row menu', () => {
  test('right-clicking one row of a three-row selection acts on all three, and delete removes them', async () => {
    const { cileRadku, nabidkaRadku } = await import('./nabidka_radku');
    const vyber = ['a|INBOX|1', 'a|INBOX|2', 'a|Archive|3'];
    expect(cileRadku('a|INBOX|9', vyber)).toEqual(['a|INBOX|9']);
    const klice = cileRadku('a|INBOX|2', vyber);
    const delMany = vi.fn(async () => {});
    const { akce, odebrane } = prostredi({ delMany });
    const polozky = nabidkaRadku({
      klice, prectena: true, otevri: () => {}, oznac: () => {}, presunout: () => {}, kopirovat: () => {}, odlozeni: [], stitky: [],
      ulozeni: { id: 'ulozit', label: t('save.menu') + ' (3)' }, spam: () => {}, smazat: () => void akce.smaz(klice),
    });
    const sPoctem = polozky.filter((p) => p.label?.endsWith(' (3)')).map((p) => p.id);
    expect(sPoctem).toEqual(['oznacit', 'presunout', 'kopirovat', 'odlozit', 'stitky', 'ulozit', 'smazat']);
    expect(polozky.find((p) => p.id === 'spam')?.label).toBe(t('spam.markSpam'));
    polozky.find((p) => p.id === 'smazat')!.action!();
    await vi.waitFor(() => expect(odebrane).toHaveLength(3));
    expect(delMany.mock.calls).toEqual([['a', 'INBOX', [1, 2], false], ['a', 'Archive', [3], false]]);
  });

  test.each([
    ['narrow, one target, not done: mark as done before snooze', ['a|INBOX|1'], { hotovo: false }, 'znacka.hotovo'],
    ['narrow, one target, done: clear the mark', ['a|INBOX|1'], { hotovo: true }, 'znacka.zadna'],
    ['narrow, several targets: no mark item', ['a|INBOX|1', 'a|INBOX|2'], { hotovo: false }, null],
    ['wide: no mark item', ['a|INBOX|1'], null, null],
  ] as const)('%s', async (_, klice, znacka, text) => {
    const { nabidkaRadku } = await import('./nabidka_radku');
    const prepni = vi.fn();
    const polozky = nabidkaRadku({
      klice, prectena: false, otevri: () => {}, oznac: () => {}, presunout: () => {}, kopirovat: () => {}, odlozeni: [], stitky: [],
      ulozeni: { id: 'ulozit', label: t('save.menu') }, smazat: () => {}, znacka: znacka ? { ...znacka, prepni } : undefined,
    });
    const ids = polozky.map((p) => p.id);
    if (!text) {
      expect(ids).not.toContain('znacka');
      return;
    }
    expect(ids.slice(3, 6)).toEqual(['kopirovat', 'znacka', 'odlozit']);
    const polozka = polozky.find((p) => p.id === 'znacka')!;
    expect(polozka.label).toBe(t(text));
    polozka.action!();
    expect(prepni).toHaveBeenCalledOnce();
  });
});

describe('spam', () => {
  test.each([
    ['confirmed: the sender is blocked', 'Spam@Example.cz', true, ['spam@example.cz', 'sender'], 'spam.blocked'],
    ['declined: moved without blocking', 'spam@example.cz', false, [null, null], 'spam.moved'],
    ['no sender: nothing asked', '', true, [null, null], 'spam.moved'],
  ] as const)('%s', async (_, od, potvrdit, blok, hlaska) => {
    const spam = vi.fn(async () => ({ ok: true }));
    const { akce, p, hlasky, odebrane } = prostredi({ spam }, { potvrdit });
    await akce.spam('a|INBOX|4', od);
    expect(spam.mock.calls).toEqual([['a', 'INBOX', 4, ...blok]]);
    expect(p.potvrd).toHaveBeenCalledTimes(od ? 1 : 0);
    expect(hlasky.map((h) => h.text)).toEqual([t(hlaska, { email: 'spam@example.cz' })]);
    expect(odebrane).toEqual(['a|INBOX|4']);
  });
});

describe("the mail server's refusals", () => {
  // the engine's answer to an IMAP NO: a line for its log and the code the page translates
  const odmitnuti = (co: string) => () => Promise.reject(new ChybaMotoru(`server odmítl ${co}: [CANNOT] Mailbox is read-only`, { error: `server odmítl ${co}: [CANNOT] Mailbox is read-only`, kod: 'serverOdmitl' }, 409));
  test.each([
    ['a move', { moveMany: vi.fn(odmitnuti('přesun')) }, (a: AkceZprav) => a.presun(['a|INBOX|1'], 'Archive', 'a'), t('move.refused')],
    ['a copy', { copyMany: vi.fn(odmitnuti('kopírování')) }, (a: AkceZprav) => a.presun(['a|INBOX|1'], 'Archive', 'a', true), t('move.copyFailed', { err: t('move.copyRefused').replace(/\.$/, '') })],
    ['a delete', { delMany: vi.fn(odmitnuti('přesun')) }, (a: AkceZprav) => a.smaz(['a|INBOX|1', 'a|INBOX|2']), t('move.deleteRefused')],
    ['a delete with undo', { del: vi.fn(odmitnuti('přesun')) }, (a: AkceZprav) => a.smazSVracenim('a|INBOX|1'), t('move.deleteRefused')],
    ['moving into spam', { spam: vi.fn(odmitnuti('přesun')) }, (a: AkceZprav) => a.spam('a|INBOX|1', ''), t('move.refused')],
    [
      'spam in an account without a spam folder',
      { spam: vi.fn(() => Promise.reject(new ChybaMotoru('účet nemá složku nevyžádané pošty', { error: 'účet nemá složku nevyžádané pošty', kod: 'spam.bezSlozky' }, 409))) },
      (a: AkceZprav) => a.spam('a|INBOX|1', ''),
      t('spam.noFolder'),
    ],
  ] as const)('of %s show in the user\'s language for 10 s, the messages kept', async (_, klient, akce, text) => {
    const { akce: a, p, hlasky, odebrane } = prostredi(klient as Partial<KlientAkci>);
    await akce(a);
    expect(hlasky).toEqual([{ text, druh: 'error', ms: 10_000 }]);
    expect(p.chyba).not.toHaveBeenCalled();
    expect(odebrane).toEqual([]);
  });

  test('anything without a code of theirs still goes to the error handler', async () => {
    const e = new ChybaMotoru('Server imap.example.cz neodpovídá.', { error: 'Server imap.example.cz neodpovídá.', kod: 'spojeni' }, 502);
    const { akce, p, hlasky } = prostredi({ moveMany: vi.fn(() => Promise.reject(e)) });
    await akce.presun(['a|INBOX|1'], 'Archive', 'a');
    expect(p.chyba).toHaveBeenCalledWith(e);
    expect(hlasky).toEqual([]);
  });
});

describe('labels, star and bringing back', () => {
  function sRadky(klient: Partial<KlientAkci>) {
    const radky = new Map<string, { labels?: string[]; flagged?: boolean; seen?: boolean }>([
      ['a|INBOX|1', { labels: ['prace'], flagged: false }],
      ['b|INBOX|2', { labels: [], flagged: false }],
    ]);
    const prostr = prostredi(klient);
    const upravRadky = (klice: ReadonlySet<string>, zmena: (r: { labels?: string[]; flagged?: boolean; seen?: boolean }, k: string) => object) => {
      for (const k of klice) radky.set(k, { ...radky.get(k), ...zmena(radky.get(k) ?? {}, k) });
    };
    const poZmene = vi.fn();
    const akce = new AkceZprav({ ...prostr.p, upravRadky, poZmene });
    return { ...prostr, akce, radky, poZmene };
  }

  test('a label goes on per group; a server that cannot keep it is said once, however often it happens', async () => {
    const setLabel = vi.fn(async (acc: string) => ({ serverOk: acc !== 'b' }));
    const { akce, radky, hlasky } = sRadky({ setLabel });
    expect(await akce.stitek(['a|INBOX|1', 'b|INBOX|2'], 'prace', true)).toBe(true);
    expect(setLabel.mock.calls).toEqual([['a', 'INBOX', [1], 'prace', true], ['b', 'INBOX', [2], 'prace', true]]);
    expect([...radky.values()].map((r) => r.labels)).toEqual([['prace'], ['prace']]);
    await akce.stitek(['b|INBOX|2'], 'jine', true);
    expect(hlasky.map((h) => h.text)).toEqual([t('labels.localOnly')]);
    await akce.stitek(['a|INBOX|1', 'b|INBOX|2'], 'prace', false);
    expect([...radky.values()].map((r) => r.labels)).toEqual([[], ['jine']]);
  });

  test('read marks follow each group the engine marked; a failing group leaves its rows as they were', async () => {
    const setSeen = vi.fn(async () => ({}));
    const setSeenMany = vi.fn(async () => {
      throw new Error('no');
    });
    const { akce, radky, p } = sRadky({ setSeen, setSeenMany });
    radky.set('b|INBOX|3', { seen: false });
    await akce.oznacPrectene(['a|INBOX|1', 'b|INBOX|2', 'b|INBOX|3'], true);
    expect(setSeen.mock.calls).toEqual([['a', 'INBOX', 1, true]]);
    expect([...radky.entries()].map(([k, r]) => [k, r.seen])).toEqual([['a|INBOX|1', true], ['b|INBOX|2', undefined], ['b|INBOX|3', false]]);
    expect(p.chyba).toHaveBeenCalled();
  });

  test('a refused star puts the rows back', async () => {
    const setFlagged = vi.fn(async () => {
      throw new Error('no');
    });
    const { akce, radky, p } = sRadky({ setFlagged });
    await akce.hvezda(['a|INBOX|1', 'b|INBOX|2'], true);
    expect([...radky.values()].map((r) => r.flagged)).toEqual([false, false]);
    expect(p.chyba).toHaveBeenCalled();
  });

  describe('the mark', () => {
    test.each([
      ['important: flagged, a done keyword in any case goes', 'dulezite', { labels: ['prace', '$Completed'], flagged: false }, { labels: ['prace'], flagged: true }],
      ['done: not flagged, one done keyword however it was spelled', 'hotovo', { labels: ['$COMPLETED', 'prace'], flagged: true }, { labels: ['prace', '$completed'], flagged: false }],
      ['none: neither', 'zadna', { labels: ['$completed', 'prace'], flagged: true }, { labels: ['prace'], flagged: false }],
    ] as const)('%s', async (_, stav, pred, po) => {
      let behem: unknown = null;
      const nastavZnacku = vi.fn(async () => void (behem = structuredClone(radky.get('a|INBOX|1'))));
      const { akce, radky, poZmene } = sRadky({ nastavZnacku });
      radky.set('a|INBOX|1', { labels: [...pred.labels], flagged: pred.flagged });
      expect(await akce.znacka(['a|INBOX|1'], stav)).toBe(true);
      expect(nastavZnacku.mock.calls).toEqual([['a', 'INBOX', [1], stav]]);
      expect(behem).toEqual(po);
      expect(radky.get('a|INBOX|1')).toEqual(po);
      expect(poZmene).toHaveBeenCalledWith('souhrn');
    });

    test('refused by the second group: every row gets its earlier labels and flag back', async () => {
      const nastavZnacku = vi.fn(async (ucet: string) => {
        if (ucet === 'b') throw new Error('no');
      });
      const { akce, radky, p } = sRadky({ nastavZnacku });
      radky.set('b|INBOX|2', { labels: ['$Completed'], flagged: false });
      expect(await akce.znacka(['a|INBOX|1', 'b|INBOX|2'], 'dulezite')).toBe(false);
      expect(nastavZnacku.mock.calls).toEqual([['a', 'INBOX', [1], 'dulezite'], ['b', 'INBOX', [2], 'dulezite']]);
      expect(Object.fromEntries(radky)).toEqual({ 'a|INBOX|1': { labels: ['prace'], flagged: false }, 'b|INBOX|2': { labels: ['$Completed'], flagged: false } });
      expect(p.chyba).toHaveBeenCalledOnce();
    });

    test.each([
      ['not done: done, said with an Undo back to important', 'dulezite', 'hotovo', 'mobil.hotovoHlaska'],
      ['done: cleared, said with an Undo back to done', 'hotovo', 'zadna', 'mobil.hotovoZrusenoHlaska'],
      ['no mark: done, the Undo clears it again', 'zadna', 'hotovo', 'mobil.hotovoHlaska'],
    ] as const)('narrow toggle, %s', async (_, soucasny, novy, hlaska) => {
      const nastavZnacku = vi.fn(async (_a: string, _f: string, _u: number[], _s: string) => ({}));
      const { akce, p, hlasky } = sRadky({ nastavZnacku });
      await akce.prepniHotovo('a|INBOX|1', soucasny);
      expect(hlasky).toEqual([{ text: t(hlaska), druh: 'success', ms: 5000 }]);
      const vratit = p.hlaska.mock.calls[0][3]!;
      expect(vratit.label).toBe(t('mobil.vratit'));
      vratit.run();
      await vi.waitFor(() => expect(nastavZnacku).toHaveBeenCalledTimes(2));
      expect(nastavZnacku.mock.calls.map((c) => c[3])).toEqual([novy, soucasny]);
      expect(hlasky).toHaveLength(1);
    });

    test('narrow toggle refused: no toast', async () => {
      const nastavZnacku = vi.fn(async () => {
        throw new Error('no');
      });
      const { akce, p, hlasky } = sRadky({ nastavZnacku });
      await akce.prepniHotovo('a|INBOX|1', 'zadna');
      expect(hlasky).toEqual([]);
      expect(p.chyba).toHaveBeenCalledOnce();
    });
  });

  test('bringing back removes the rows and counts what came back', async () => {
    const unsnooze = vi.fn(async (_a: string, _f: string, uids: number[]) => ({ count: uids.length }));
    const { akce, odebrane, hlasky } = sRadky({ unsnooze });
    expect(await akce.vratZOdlozeni(['a|Snoozed|4', 'a|Snoozed|5'])).toBe(true);
    expect(unsnooze.mock.calls).toEqual([['a', 'Snoozed', [4, 5]]]);
    expect(odebrane).toEqual(['a|Snoozed|4', 'a|Snoozed|5']);
    expect(hlasky.map((h) => h.text)).toEqual([t('snooze.backDone', { n: 2 })]);
    // the engine returns each message to the folder it was snoozed from, not to the Inbox
    expect(hlasky[0].text.toLowerCase()).not.toContain(t('folders.inbox').toLowerCase());
  });
});

describe('snooze', () => {
  test('a refused snooze takes the label off only where it was not before', async () => {
    const setLabel = vi.fn(async () => ({ serverOk: true }));
    const snooze = vi.fn(async () => {
      throw new Error('Odložit nejde.');
    });
    const { p, hlasky, odebrane } = prostredi({ setLabel, snooze });
    const akce = new AkceZprav({ ...p, stitkyRadku: (k: string) => (k === 'a|INBOX|1' ? ['kx_snoozed'] : []) });
    expect(await akce.odloz(['a|INBOX|1', 'a|INBOX|2'], new Date(2030, 0, 1, 8), 'kx_snoozed')).toBe(false);
    expect(setLabel.mock.calls).toEqual([
      ['a', 'INBOX', [1, 2], 'kx_snoozed', true],
      ['a', 'INBOX', [2], 'kx_snoozed', false],
    ]);
    expect(hlasky.map((h) => h.text)).toEqual([t('snooze.failed', { err: 'Odložit nejde' })]);
    expect(odebrane).toEqual([]);
  });

  test('snoozed messages leave the list with one toast for all', async () => {
    const snooze = vi.fn(async (_a: string, _f: string, uids: number[]) => ({ count: uids.length }));
    const { akce, hlasky, odebrane } = prostredi({ snooze });
    const at = new Date(2030, 0, 1, 8);
    expect(await akce.odloz(['a|INBOX|1', 'b|INBOX|2'], at)).toBe(true);
    expect(odebrane).toEqual(['a|INBOX|1', 'b|INBOX|2']);
    expect(hlasky).toHaveLength(1);
    expect(hlasky[0].text).toMatch(/\(2\)$/);
  });
});

describe('rule suggestion', () => {
  const NAVRH = { kind: 'sender', pattern: 'x@example.com', subject: '', pocet: 3, vDorucene: 0, target: 'Archive', klic: 'sender:x@example.com', zdroj: 'INBOX' };
  const ODPOVEDI = { okLabel: t('rules.suggestYes'), cancelLabel: t('rules.suggestNo') };

  afterEach(() => vi.useRealTimers());

  // The question waits for its answer until `odpovez` is called.
  function sOtazkou(klient: Partial<KlientAkci>, vybrany: string | null = 'a') {
    const odpovedi: ((ano: boolean) => void)[] = [];
    const s = prostredi(klient);
    s.p.potvrd = vi.fn(() => new Promise<boolean>((r) => odpovedi.push(r)));
    const obnovZDuvodu = vi.fn();
    Object.assign(s.p, { vybranyUcet: () => vybrany, obnovZDuvodu });
    const akce = new AkceZprav(s.p);
    const odpovez = async (ano: boolean) => {
      odpovedi.shift()!(ano);
      await new Promise((r) => setTimeout(r));
    };
    return { ...s, akce, obnovZDuvodu, odpovez };
  }

  test.each<[string, Partial<NavrhPravidla>, string, string]>([
    ['one sender', {}, 'a', t('rules.suggestBody', { n: 3, sender: 'x@example.com', target: 'Archiv' })],
    ['a sender and a subject', { subject: 'Faktura' }, 'a', t('rules.suggestSenderSubject', { n: 3, sender: 'x@example.com', subject: 'Faktura', target: 'Archiv' })],
    ['a domain', { kind: 'domain', pattern: 'example.com' }, 'a', t('rules.suggestDomain', { n: 3, domain: 'example.com', target: 'Archiv' })],
    ['a subject alone', { kind: 'any', pattern: '', subject: 'Faktura' }, 'a', t('rules.suggestSubject', { n: 3, subject: 'Faktura', target: 'Archiv' })],
    ['more in the Inbox', { vDorucene: 4 }, 'a', `${t('rules.suggestBody', { n: 3, sender: 'x@example.com', target: 'Archiv' })} ${t('rules.suggestInbox', { n: 4 })}`],
    ['an account not shown: the target by its path', {}, 'b', t('rules.suggestBody', { n: 3, sender: 'x@example.com', target: 'Archive' })],
  ])('the question for %s', async (_, zmena, vybrany, otazka) => {
    const { akce, p } = sOtazkou({}, vybrany);
    void akce.navrhniPravidlo({ ...NAVRH, ...zmena, account: 'a' });
    expect(p.potvrd).toHaveBeenCalledWith(otazka, ODPOVEDI);
  });

  test('a move that brings a suggestion asks once, after the move toast, for the moving account', async () => {
    const moveMany = vi.fn(async (_a: string, folder: string) => ({ suggest: folder === 'Sent' ? { ...NAVRH, zdroj: 'Sent' } : null, odblokovano: [], stitky: { klice: [], vratit: [] } }));
    const { akce, p, hlasky } = sOtazkou({ moveMany });
    await akce.presun(['a|INBOX|1', 'a|Sent|2'], 'Archive', 'a');
    expect(hlasky.map((h) => h.text)).toEqual([t('move.done', { folder: 'Archiv', n: 2 })]);
    expect(p.potvrd).toHaveBeenCalledTimes(1);
    expect(p.potvrd).toHaveBeenCalledWith(t('rules.suggestBody', { n: 3, sender: 'x@example.com', target: 'Archiv' }), ODPOVEDI);
  });

  test.each([
    ['no suggestion', { suggest: null }],
    ['an empty answer', {}],
  ])('a move with %s asks nothing', async (_, odpoved) => {
    const moveMany = vi.fn(async () => odpoved);
    const { akce, p } = sOtazkou({ moveMany });
    await akce.presun(['a|INBOX|1'], 'Archive', 'a');
    await new Promise((r) => setTimeout(r));
    expect(p.potvrd).not.toHaveBeenCalled();
  });

  test.each<[string, Partial<NavrhPravidla>, string, number, unknown[], string, boolean]>([
    ['a sender rule', {}, 'a', 0, ['a', { pattern: 'x@example.com', subject: '' }, 'Archive'], t('rules.created', { sender: 'x@example.com', target: 'Archiv' }), false],
    ['a sender rule that moved mail at once: the shown account refreshes', {}, 'a', 5, ['a', { pattern: 'x@example.com', subject: '' }, 'Archive'], `${t('rules.created', { sender: 'x@example.com', target: 'Archiv' })} ${t('rules.appliedNow', { n: 5 })}`, true],
    ['the same for an account not shown: no refresh', {}, 'b', 5, ['a', { pattern: 'x@example.com', subject: '' }, 'Archive'], `${t('rules.created', { sender: 'x@example.com', target: 'Archive' })} ${t('rules.appliedNow', { n: 5 })}`, false],
    ['a domain rule', { kind: 'domain', pattern: 'example.com' }, 'a', 0, ['a', { pattern: '@example.com', subject: '' }, 'Archive'], t('rules.createdGeneric', { target: 'Archiv' }), false],
    ['a sender and subject rule', { subject: 'Faktura' }, 'a', 0, ['a', { pattern: 'x@example.com', subject: 'Faktura' }, 'Archive'], t('rules.createdGeneric', { target: 'Archiv' }), false],
  ])('yes makes %s', async (_, zmena, vybrany, moved, volani, toast, obnova) => {
    const addRule = vi.fn(async () => ({ rules: [], moved }));
    const refuseRule = vi.fn();
    const { akce, hlasky, obnovZDuvodu, odpovez, p } = sOtazkou({ addRule, refuseRule }, vybrany);
    void akce.navrhniPravidlo({ ...NAVRH, ...zmena, account: 'a' });
    await odpovez(true);
    expect(addRule.mock.calls).toEqual([volani]);
    expect(refuseRule).not.toHaveBeenCalled();
    expect(hlasky).toEqual([{ text: toast, druh: 'success', ms: undefined }]);
    expect(obnovZDuvodu.mock.calls).toEqual(obnova ? [['nove-pravidlo']] : []);
    expect(p.chyba).not.toHaveBeenCalled();
  });

  test('no is told to the engine, and its quiet time holds back further suggestions until it ends', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-17T10:00:00Z'));
    const hodina = Date.now() + 3_600_000;
    const refuseRule = vi.fn(async () => ({ tichoDo: hodina }));
    const addRule = vi.fn();
    const { akce, p, hlasky, odpovez } = sOtazkou({ refuseRule, addRule });
    void akce.navrhniPravidlo({ ...NAVRH, account: 'a' });
    await odpovez(false);
    expect(refuseRule.mock.calls).toEqual([['a', 'sender:x@example.com', 'Archive', 'INBOX']]);
    expect(addRule).not.toHaveBeenCalled();
    expect(hlasky).toEqual([]);

    vi.setSystemTime(hodina - 1000);
    await akce.navrhniPravidlo({ ...NAVRH, pattern: 'y@example.com', account: 'a' });
    expect(p.potvrd).toHaveBeenCalledTimes(1);

    vi.setSystemTime(hodina + 1000);
    void akce.navrhniPravidlo({ ...NAVRH, account: 'a' });
    expect(p.potvrd).toHaveBeenCalledTimes(2);
  });

  test('a refusal answered without a quiet time does not hold back the next one', async () => {
    const refuseRule = vi.fn(async () => ({}));
    const { akce, p, odpovez } = sOtazkou({ refuseRule });
    void akce.navrhniPravidlo({ ...NAVRH, account: 'a' });
    await odpovez(false);
    void akce.navrhniPravidlo({ ...NAVRH, account: 'a' });
    expect(p.potvrd).toHaveBeenCalledTimes(2);
  });

  test('while one question is open no other is asked; once answered, the next may be', async () => {
    const refuseRule = vi.fn(async () => ({}));
    const { akce, p, odpovez } = sOtazkou({ refuseRule });
    void akce.navrhniPravidlo({ ...NAVRH, account: 'a' });
    await akce.navrhniPravidlo({ ...NAVRH, pattern: 'y@example.com', account: 'a' });
    expect(p.potvrd).toHaveBeenCalledTimes(1);
    await odpovez(false);
    expect(refuseRule).toHaveBeenCalledTimes(1);
    void akce.navrhniPravidlo({ ...NAVRH, pattern: 'y@example.com', account: 'a' });
    expect(p.potvrd).toHaveBeenCalledTimes(2);
  });

  test.each([
    ['creating', true, 'addRule'],
    ['refusing', false, 'refuseRule'],
  ] as const)('a failure while %s goes to the error handler and frees the next question', async (_, ano, clen) => {
    const chyba = new Error('server pryč');
    const klient = { addRule: vi.fn(async () => Promise.reject(chyba)), refuseRule: vi.fn(async () => Promise.reject(chyba)) };
    const { akce, p, hlasky, odpovez } = sOtazkou(klient);
    void akce.navrhniPravidlo({ ...NAVRH, account: 'a' });
    await odpovez(ano);
    expect(klient[clen]).toHaveBeenCalledTimes(1);
    expect(p.chyba).toHaveBeenCalledWith(chyba);
    expect(hlasky).toEqual([]);
    void akce.navrhniPravidlo({ ...NAVRH, account: 'a' });
    expect(p.potvrd).toHaveBeenCalledTimes(2);
  });

  test.each([
    ['without an account', { ...NAVRH }],
    ['with an empty account', { ...NAVRH, account: '' }],
  ])('nothing is asked %s', async (_, navrh) => {
    const { akce, p } = sOtazkou({});
    await akce.navrhniPravidlo(navrh);
    expect(p.potvrd).not.toHaveBeenCalled();
  });

  test('a suggestion handed back by a message window is asked for its account, and yes makes the rule there', async () => {
    const addRule = vi.fn(async () => ({ rules: [], moved: 0 }));
    const { akce, p, hlasky, odpovez } = sOtazkou({ addRule }, 'b');
    // the main window hands it over as it came (its own test covers the hand-over)
    void akce.navrhniPravidlo({ ...NAVRH, account: 'a' });
    expect(p.potvrd).toHaveBeenCalledWith(t('rules.suggestBody', { n: 3, sender: 'x@example.com', target: 'Archive' }), ODPOVEDI);
    await odpovez(true);
    expect(addRule.mock.calls).toEqual([['a', { pattern: 'x@example.com', subject: '' }, 'Archive']]);
    expect(hlasky.map((h) => h.text)).toEqual([t('rules.created', { sender: 'x@example.com', target: 'Archive' })]);
  });
});
