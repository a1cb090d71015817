import { describe, it, expect, vi, beforeEach } from 'vitest';
import '../look/texty';
import { ChybaMotoru, EngineDownError } from '../core/spojeni_motoru';
import { volby } from '../core/volby.svelte';
import { Plocha, type KlientPlochy, type ZavislostiPlochy } from './plocha.svelte';
import { ZiveAktualizace } from '../mail/zive_aktualizace';

import type { Slozka, SouhrnZpravy } from '../core/klient/typy';
import { detail as detailMotoru, polozkaFronty, radek as radekMotoru, slozka, ucet as ucetMotoru } from '../tests/odpovedi_motoru';

const ucet = (id: string) => ucetMotoru({ id, label: id });
const radek = (uid: number, seen = false) => radekMotoru(uid, { seen, subject: `s${uid}`, from: 'x', date: 0 });

/** An engine with one account whose INBOX holds two unread rows; every member can be replaced. */
function klient(zmeny: Partial<KlientPlochy> = {}): KlientPlochy {
  return {
    accounts: vi.fn(async () => [ucet('a')]),
    folders: vi.fn(async () => [slozka('INBOX'), slozka('Sent')]),
    slozkyUlozene: vi.fn(async () => []),
    messages: vi.fn(async () => ({ messages: [radek(1), radek(2)], total: 2 })),
    unified: vi.fn(async () => ({ messages: [], total: 0 })),
    unifiedSummary: vi.fn(async () => ({ unread: 0, today: 0, flagged: 0, byAccount: [], byLabel: [] })),
    unifiedMembers: vi.fn(async () => []),
    watch: vi.fn(async () => ({})),
    indexStatus: vi.fn(async () => ({ syncing: false, bodies: 0, indexed: 0 })),
    message: vi.fn(async (_a: string, folder: string, uid: number) => ({ ...radek(uid), folder, attachments: [] })),
    setSeen: vi.fn(async () => ({})),
    scheduled: vi.fn(async () => []),
    addAccount: vi.fn(async () => ({ id: 'b' })),
    updateAccount: vi.fn(async () => ({})),
    reorderAccounts: vi.fn(async () => []),
    removeAccount: vi.fn(async () => ({})),
    uklidAiKolik: vi.fn(async () => ({ kolik: 0 })),
    odesilane: vi.fn(async () => []),
    ...zmeny,
  } as KlientPlochy;
}

function plocha(z: Partial<ZavislostiPlochy> = {}) {
  const hlaska = vi.fn(() => 0);
  const oznam = vi.fn(async () => {});
  const p = new Plocha({
    klient: klient(),
    stavStehovani: async () => ({ stav: 'hotovo', chyba: null }),
    zkusStehovaniZnovu: vi.fn(async () => {}),
    pripravSpojeni: async () => {},
    pockejNaMotor: async () => true,
    oznam,
    hlaska,
    cekej: async () => {},
    nactiKontakty: async () => {},
    zapamatujAdresy: async () => {},
    nactiStitky: async () => {},
    kontrolaAktualizaci: async () => {},
    kontrolaStitkuOdlozeni: async () => {},
    ...z,
  });
  return { p, hlaska, oznam };
}

beforeEach(() => {
  localStorage.clear();
  for (const v of Object.values(volby)) v.nactiZnovu();
});

describe('error handler', () => {
  const pripady: [string, unknown, { pruh: string; offline: boolean; toast: boolean }][] = [
    ['engine down: a toast, the banner untouched', new EngineDownError(), { pruh: '', offline: false, toast: true }],
    ['a lost connection: the offline banner', new Error('connect ECONNREFUSED 10.0.0.1:993'), { pruh: "offline", offline: true, toast: false }],
    ['an overloaded server: its own message, offline', new ChybaMotoru('Server je přetížený', { kod: 'server.pretizeni' }, 503), { pruh: 'Server je přetížený', offline: true, toast: false }],
    ['anything else: its message', new ChybaMotoru('Složka neexistuje', {}, 404), { pruh: 'Složka neexistuje', offline: false, toast: false }],
    ['a thrown text', 'divné', { pruh: 'divné', offline: false, toast: false }],
  ];
  it.each(pripady)('%s', (_, chyba, cekam) => {
    const { p, hlaska } = plocha();
    p.ukazChybu(chyba);
    if (cekam.pruh === 'offline') expect(p.pruh).not.toBe('');
    else expect(p.pruh).toBe(cekam.pruh);
    expect(p.offline).toBe(cekam.offline);
    expect(hlaska).toHaveBeenCalledTimes(cekam.toast ? 1 : 0);
  });
});

describe('refresh', () => {
  // what the engine answers after a new message arrived in the open INBOX
  const poNovePoste = { unread: 3, today: 1, flagged: 1, byAccount: [{ account: 'a', unread: 3 }], byLabel: [{ key: 'prace', name: 'Práce', color: '#5398c2', n: 2 }] };

  it.each([
    ['the header button', (p: Plocha) => p.obnov()],
    ['new mail pushed', (p: Plocha) => p.obnovTise('nova-posta')],
    ['the window regaining focus', (p: Plocha) => p.obnovTise('navrat-do-okna')],
  ])('by %s reloads the All-mail summary with a folder open', async (_, obnov) => {
    const k = klient();
    const { p } = plocha({ klient: k });
    await p.spustPlochu();
    await p.posta.otevriSlozku('INBOX');
    k.unifiedSummary = vi.fn(async () => poNovePoste);
    await obnov(p);
    await vi.waitFor(() => expect(p.posta.souhrn).toEqual(poNovePoste));
  });
});

describe('retry after a lost connection', () => {
  async function poVypadku(k: KlientPlochy) {
    const s = plocha({ klient: k });
    await s.p.spustPlochu();
    await s.p.posta.otevriSlozku('INBOX');
    s.p.ukazChybu(new Error('getaddrinfo ENOTFOUND imap.example.cz'));
    expect(s.p.offline).toBe(true);
    return s;
  }

  it('ends, with its notice, once the quiet reload succeeds', async () => {
    const { p, hlaska } = await poVypadku(klient());
    await p.zkusPoVypadku();
    expect(p.pruh).toBe('');
    expect(p.offline).toBe(false);
    expect(hlaska).toHaveBeenCalledWith(expect.any(String), 'success');
  });

  it('goes on while the reload still fails, the banner set again by that failure', async () => {
    const k = klient();
    const { p, hlaska } = await poVypadku(k);
    k.folders = vi.fn(async () => {
      throw new Error('connect ETIMEDOUT');
    });
    await p.zkusPoVypadku();
    expect(p.offline).toBe(true);
    expect(p.pruh).not.toBe('');
    expect(hlaska).not.toHaveBeenCalled();
  });

  it('never runs twice at once, nor before the start is over', async () => {
    let pust = () => {};
    const k = klient();
    const { p } = await poVypadku(k);
    k.folders = vi.fn(() => new Promise<Slozka[]>((r) => (pust = () => r([slozka('INBOX')]))));
    const prvni = p.zkusPoVypadku();
    await p.zkusPoVypadku();
    expect(k.folders).toHaveBeenCalledTimes(1);
    pust();
    await prvni;
  });
});

describe('start', () => {
  it('shows the notice about two data sets once per profile', async () => {
    const obe = async () => ({ stav: 'obe' as const, chyba: null });
    const prvni = plocha({ stavStehovani: obe });
    await prvni.p.spustPlochu();
    expect(prvni.oznam).toHaveBeenCalledTimes(1);
    const druhy = plocha({ stavStehovani: obe });
    await druhy.p.spustPlochu();
    expect(druhy.oznam).not.toHaveBeenCalled();
  });

  it('an engine that never answers ends on the not-responding screen without a banner', async () => {
    localStorage.setItem('korvelin.theme', 'dark');
    const { p } = plocha({ pockejNaMotor: async () => false });
    await p.spustPlochu();
    expect(p.obrazovka).toBe('neodpovida');
    expect(p.pruh).toBe('');
  });

  it('loads the contacts in the background once the engine answers; their failure stays quiet', async () => {
    const nactiKontakty = vi.fn(async () => {
      throw new Error('engine busy');
    });
    const { p, hlaska } = plocha({ nactiKontakty });
    await p.spustPlochu();
    expect(nactiKontakty).toHaveBeenCalledTimes(1);
    expect(p.pruh).toBe('');
    expect(hlaska).not.toHaveBeenCalled();
  });

  it('checks the snooze label in the background once the engine answers, never waiting for it', async () => {
    const kontrolaStitkuOdlozeni = vi.fn(() => new Promise<void>(() => {}));
    const { p } = plocha({ kontrolaStitkuOdlozeni });
    await p.spustPlochu();
    expect(kontrolaStitkuOdlozeni).toHaveBeenCalledTimes(1);
    expect(p.obrazovka).toBe('posta');
    const nikdy = plocha({ kontrolaStitkuOdlozeni, pockejNaMotor: async () => false });
    await nikdy.p.spustPlochu();
    expect(kontrolaStitkuOdlozeni).toHaveBeenCalledTimes(1);
  });

  it('starts the update check once per main view, even when the start is retried', async () => {
    const kontrolaAktualizaci = vi.fn(async () => {});
    const { p } = plocha({ kontrolaAktualizaci });
    await p.spustPlochu();
    await p.spustPlochu();
    expect(kontrolaAktualizaci).toHaveBeenCalledTimes(1);
  });

  it('a failing account load on a used profile shows that screen with the error in the banner', async () => {
    localStorage.setItem('korvelin.theme', 'dark');
    const { p } = plocha({
      klient: klient({
        accounts: vi.fn(async () => {
          throw new ChybaMotoru('databáze je zamčená', {}, 500);
        }),
      }),
    });
    await p.spustPlochu();
    expect(p.obrazovka).toBe('neodpovida');
    expect(p.pruh).toBe('databáze je zamčená');
  });
});

describe('requests of the start', () => {
  /** The main view with its live updates, wired as the view wires them, in a window of its own. */
  function okno(zmeny: Partial<KlientPlochy> = {}) {
    const k = klient(zmeny);
    const pockejNaMotor = vi.fn(async () => true);
    const { p } = plocha({ klient: k, pockejNaMotor });
    const w = Object.assign(new EventTarget(), { document: { visibilityState: 'visible' } }) as unknown as Window;
    const zive = new ZiveAktualizace({
      obnov: (tiche, duvod) => (tiche ? p.obnovTise(duvod) : p.obnov()),
      nactiOdesilane: () => p.nactiOdesilane(),
      nactiNaplanovane: () => p.posta.nactiNaplanovane(),
      nactiStavIndexu: () => {},
      nactiUklidAi: () => p.nactiNavrhyUklidu(),
      upozorneni: () => {},
      reakce: () => {},
      okno: w,
      startSkoncil: () => p.startSkoncil,
    });
    const fokus = () => w.dispatchEvent(new Event('focus'));
    return { k, p, zive, fokus, pockejNaMotor };
  }

  const pocty = (k: KlientPlochy) =>
    Object.fromEntries(
      (['accounts', 'folders', 'messages', 'unified', 'unifiedSummary', 'odesilane', 'scheduled', 'uklidAiKolik'] as const).map((m) => [
        m,
        vi.mocked(k[m]).mock.calls.length,
      ]),
    );

  it.each([
    ['the inbox', 'inbox', { messages: 1, unified: 0 }],
    ['All mail', 'unified', { messages: 0, unified: 1 }],
  ] as const)('with %s as the start place, focus events while it loads add nothing: one request each', async (_, kde, seznam) => {
    volby.startWhere.hodnota = kde;
    let ucty!: () => void;
    let slozky!: () => void;
    const { k, p, zive, fokus, pockejNaMotor } = okno({
      accounts: vi.fn(() => new Promise<never>((r) => (ucty = () => r([ucet('a')] as never)))),
      slozkyUlozene: vi.fn(() => new Promise<never>((r) => (slozky = () => r([] as never)))),
    });
    zive.spust();
    const start = p.spustPlochu();
    // the shell shows the window and raises it again while the accounts are still loading
    fokus();
    await vi.waitFor(() => expect(ucty).toBeDefined());
    fokus();
    ucty();
    // and once more while the start place loads
    await vi.waitFor(() => expect(slozky).toBeDefined());
    fokus();
    slozky();
    await start;
    await new Promise((r) => setTimeout(r, 0));
    expect(pockejNaMotor).toHaveBeenCalledTimes(1);
    expect(pocty(k)).toEqual({ accounts: 1, folders: 1, unifiedSummary: 1, odesilane: 1, scheduled: 1, uklidAiKolik: 1, ...seznam });
    zive.zastav();
  });

  it('with no account, a focus after the start reloads only the outbox', async () => {
    const { k, p, zive, fokus } = okno({ accounts: vi.fn(async () => []) });
    zive.spust();
    await p.spustPlochu();
    const pred = pocty(k);
    fokus();
    await vi.waitFor(() => expect(k.odesilane).toHaveBeenCalledTimes(pred.odesilane + 1));
    expect(pocty(k)).toEqual({ ...pred, odesilane: pred.odesilane + 1 });
    zive.zastav();
  });

  it('a focus after the start reloads the folders, the list, the summary and the outbox', async () => {
    volby.startWhere.hodnota = 'inbox';
    const { k, p, zive, fokus } = okno();
    zive.spust();
    await p.spustPlochu();
    const pred = pocty(k);
    fokus();
    await vi.waitFor(() => expect(vi.mocked(k.messages).mock.calls.length).toBe(pred.messages + 1));
    expect(k.folders).toHaveBeenLastCalledWith('a', 'navrat-do-okna');
    expect(pocty(k)).toMatchObject({ folders: pred.folders + 1, unifiedSummary: pred.unifiedSummary + 1, odesilane: pred.odesilane + 1 });
    zive.zastav();
  });
});

describe('account operations of the settings dialog', () => {
  it('removing the selected account empties the view and selects the first that remains', async () => {
    const k = klient({ accounts: vi.fn(async () => [ucet('a'), ucet('b')]) });
    const { p } = plocha({ klient: k });
    await p.spustPlochu();
    await p.posta.vyberUcet('a');
    await p.posta.otevriZpravu('a|INBOX|1');
    k.accounts = vi.fn(async () => [ucet('b')]);
    await p.onRemove('a');
    expect(p.posta.vybranyUcet).toBe('b');
    expect(p.posta.detail).toBeNull();
    expect(p.posta.slozka).toBe('INBOX');
    expect(localStorage.getItem('korvelin.melUcty')).toBe('1');
    k.accounts = vi.fn(async () => []);
    await p.onRemove('b');
    expect(p.posta.vybranyUcet).toBeNull();
    expect(p.obrazovka).toBe('uvitani');
    expect(localStorage.getItem('korvelin.melUcty')).toBeNull();
  });

  it('a change made in the settings reloads the accounts, the labels (forced) and the contacts', async () => {
    const k = klient({ accounts: vi.fn(async () => [ucet('a'), ucet('b')]) });
    const nactiStitky = vi.fn(async () => {});
    const nactiKontakty = vi.fn(async () => {});
    const { p } = plocha({ klient: k, nactiStitky, nactiKontakty });
    await p.spustPlochu();
    await p.posta.vyberUcet('a');
    nactiStitky.mockClear();
    nactiKontakty.mockClear();
    k.accounts = vi.fn(async () => [ucet('b')]);
    await p.onAccountsChanged();
    expect(nactiStitky).toHaveBeenCalledTimes(1);
    expect(nactiKontakty).toHaveBeenCalledTimes(1);
    expect(p.posta.ucty.map((u) => u.id)).toEqual(['b']);
    expect(p.posta.vybranyUcet).toBe('b');
  });

  it('a failed label reload leaves the rest of the change alone', async () => {
    const k = klient();
    const { p } = plocha({ klient: k, nactiStitky: vi.fn(async () => Promise.reject(new Error('labels down'))) });
    await p.spustPlochu();
    k.accounts = vi.fn(async () => [ucet('a'), ucet('c')]);
    await p.onAccountsChanged();
    expect(p.posta.ucty.map((u) => u.id)).toEqual(['a', 'c']);
    expect(p.pruh).toBe('');
  });

  it('adding an account from the welcome screen selects it and opens its inbox', async () => {
    const k = klient({ accounts: vi.fn(async () => []) });
    const { p } = plocha({ klient: k });
    await p.spustPlochu();
    expect(p.obrazovka).toBe('uvitani');
    k.accounts = vi.fn(async () => [ucet('b')]);
    await p.onAdd({ user: 'b@example.cz' });
    expect(p.obrazovka).toBe('posta');
    expect(p.posta.vybranyUcet).toBe('b');
    expect(p.posta.slozka).toBe('INBOX');
  });
});

describe('closing the compose form', () => {
  it.each([
    ['sent', undefined, 'Your message has been sent.', false, true],
    ['sent', 2, 'Your message has been sent. 2 images from the web went as links, not attached.', false, true],
    ['queued', undefined, "The mail server can't be reached right now. The message waits in the Outbox and goes out as soon as it can.", true, true],
    ['cancel', undefined, null, false, false],
  ] as const)('%s (%s)', async (vysledek, dalsi, toast, outbox, obnova) => {
    const k = klient();
    const { p, hlaska } = plocha({ klient: k });
    await p.spustPlochu();
    p.psani = { komu: 'x@example.cz' };
    // the start opened All mail: a refresh reloads it
    const predtim = vi.mocked(k.unified).mock.calls.length;
    p.zavriPsani(vysledek, dalsi);
    await Promise.resolve();
    expect(p.psani).toBeNull();
    expect(vi.mocked(hlaska).mock.calls.map((c) => (c as unknown[])[0])).toEqual(toast === null ? [] : [toast]);
    expect(k.odesilane).toHaveBeenCalledTimes(outbox ? 1 : 0);
    await Promise.resolve();
    expect(vi.mocked(k.unified).mock.calls.length > predtim).toBe(obnova);
  });
});

describe('keyboard routing', () => {
  async function sRadky() {
    const s = plocha();
    await s.p.spustPlochu();
    await s.p.posta.otevriSlozku('INBOX');
    return s.p;
  }
  const klavesa = (key: string, cil: HTMLElement = document.body) => {
    const e = new KeyboardEvent('keydown', { key, cancelable: true });
    Object.defineProperty(e, 'target', { value: cil });
    return e;
  };

  it.each([
    ['in the list, Arrow down opens the first row', () => document.body, 'a|INBOX|1'],
    ['in the search field it leaves the list alone', () => document.createElement('input'), null],
    ['on a drop-down it leaves the list alone', () => document.createElement('select'), null],
  ] as const)('%s', async (_, cil, cekam) => {
    const p = await sRadky();
    const e = klavesa('ArrowDown', cil());
    p.klavesa(e, null);
    expect(p.posta.vybrana).toBe(cekam);
    expect(e.defaultPrevented).toBe(cekam !== null);
  });

  it('Escape returns from another area to mail, unless the settings are open', async () => {
    const p = await sRadky();
    p.prepniOblast('kalendar');
    p.otevriNastaveni();
    p.klavesa(klavesa('Escape'), null);
    expect(p.oblast).toBe('kalendar');
    p.zavriNastaveni();
    const e = klavesa('Escape');
    p.klavesa(e, null);
    expect(p.oblast).toBe('posta');
    expect(e.defaultPrevented).toBe(true);
  });

  it.each([
    ['Ctrl+P prints the open message', { key: 'p', ctrlKey: true }, true, 'tisk', true],
    ['Ctrl+Shift+P (capital) prints too', { key: 'P', ctrlKey: true, shiftKey: true }, true, 'tisk', true],
    ['Ctrl+P with no message open does nothing', { key: 'p', ctrlKey: true }, false, null, false],
    ['Delete deletes', { key: 'Delete' }, true, 'smaz:false', true],
    ['Shift+Delete deletes for good', { key: 'Delete', shiftKey: true }, true, 'smaz:true', true],
    ['Delete with nothing to delete keeps the key', { key: 'Delete' }, false, 'smaz:false', false],
  ] as const)('%s', async (_, init, otevrena, cekam, zabrano) => {
    const p = await sRadky();
    if (otevrena) await p.posta.otevriZpravu('a|INBOX|1');
    const volano: string[] = [];
    p.klavesyZprav = {
      tiskni: () => volano.push('tisk'),
      smaz: (natrvalo) => (volano.push(`smaz:${natrvalo}`), otevrena),
    };
    const e = new KeyboardEvent('keydown', { ...init, cancelable: true });
    Object.defineProperty(e, 'target', { value: document.body });
    p.klavesa(e, null);
    expect(volano).toEqual(cekam ? [cekam] : []);
    expect(e.defaultPrevented).toBe(zabrano);
  });

  it("Escape takes the narrow screens' back step first", async () => {
    const p = await sRadky();
    p.prepniOblast('kalendar');
    const zpet = vi.fn(() => true);
    p.klavesa(klavesa('Escape'), zpet);
    expect(zpet).toHaveBeenCalled();
    expect(p.oblast).toBe('kalendar');
  });
});

describe('seen timer', () => {
  it('marks the row read after the delay only while the same message is selected', async () => {
    vi.useFakeTimers();
    try {
      const k = klient();
      const { p } = plocha({ klient: k });
      await p.spustPlochu();
      await p.posta.otevriSlozku('INBOX');
      await p.posta.otevriZpravu('a|INBOX|1');
      await vi.advanceTimersByTimeAsync(1000);
      await p.posta.otevriZpravu('a|INBOX|2');
      await vi.advanceTimersByTimeAsync(2500);
      expect(k.setSeen).toHaveBeenCalledTimes(1);
      expect(k.setSeen).toHaveBeenCalledWith('a', 'INBOX', 2, true);
      expect(p.posta.zpravy.map((r) => r.seen)).toEqual([false, true]);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('opening a message', () => {
  // the engine's detail: each address header as "Name <address>" parts joined by ", ", empty when absent
  const detail = detailMotoru({
    ...radek(1), fromAddress: 'jana@firma.cz',
    from: 'Jana Nová <jana@firma.cz>', to: 'Já <ja@example.cz>, Petr <petr@firma.cz>', cc: 'Neznámý, účet', replyTo: 'podpora@firma.cz', bcc: '',
  });

  it('teaches the address book the sender, recipients and reply address, parts without "@" left out', async () => {
    const zapamatujAdresy = vi.fn(async () => {});
    const k = klient({ message: vi.fn(async () => detail) });
    const { p } = plocha({ klient: k, zapamatujAdresy });
    await p.spustPlochu();
    await p.posta.otevriZpravu('a|INBOX|1');
    expect(zapamatujAdresy).toHaveBeenCalledTimes(1);
    expect(zapamatujAdresy).toHaveBeenCalledWith(['Jana Nová <jana@firma.cz>', 'Já <ja@example.cz>', 'Petr <petr@firma.cz>', 'podpora@firma.cz']);
  });

  it('teaches nothing from an answer that came too late, and a failing address book leaves the message open', async () => {
    let pust = (_d: typeof detail) => {};
    const k = klient({ message: vi.fn(() => new Promise<typeof detail>((r) => (pust = r))) });
    const zapamatujAdresy = vi.fn(async () => {
      throw new Error('kontakty nejdou uložit');
    });
    const { p } = plocha({ klient: k, zapamatujAdresy });
    await p.spustPlochu();
    const prvni = p.posta.otevriZpravu('a|INBOX|1');
    const pustPrvni = pust;
    const druha = p.posta.otevriZpravu('a|INBOX|2');
    pust({ ...detail, uid: 2 });
    await druha;
    pustPrvni(detail);
    await prvni;
    expect(zapamatujAdresy).toHaveBeenCalledTimes(1);
    expect(p.posta.detail?.uid).toBe(2);
    expect(p.pruh).toBe('');
  });
});

describe('outbox reloads', () => {
  it('an item that left by itself is news; one the user sent from the queue view is not', async () => {
    const odpovedi = [
      [polozkaFronty(1, { subject: 'Faktura' }), polozkaFronty(2, { subject: '' }), polozkaFronty(3, { subject: 'Moje' })],
      [polozkaFronty(3, { subject: 'Moje' })],
      [],
    ];
    const k = klient({ odesilane: vi.fn(async () => odpovedi.shift() ?? []) });
    const { p, hlaska } = plocha({ klient: k });
    await p.nactiOdesilane();
    await p.nactiOdesilane();
    expect(vi.mocked(hlaska).mock.calls.map((c) => (c as unknown[])[0])).toEqual(['Sent at last: Faktura', 'Sent at last: (no subject)']);
    hlaska.mockClear();
    p.poZmeneFronty('odesilana', 3);
    await vi.waitFor(() => expect(p.odesilane).toEqual([]));
    expect(hlaska).not.toHaveBeenCalled();
  });
});

describe('reloads asked while the same request is in flight', () => {
  /** A stand-in member whose answers the test releases one by one, in any order. */
  function pozdrzeny<T>() {
    const cekajici: ((v: T) => void)[] = [];
    const fn = vi.fn(() => new Promise<T>((r) => cekajici.push(r)));
    return { fn, pust: (i: number, v: T) => cekajici[i](v) };
  }
  const souhrn = (unread: number) => ({ unread, today: 0, flagged: 0, byAccount: [], byLabel: [] });

  const pripady = [
    {
      co: 'the outbox',
      clen: 'odesilane' as const,
      pripoj: (p: Plocha) => p.nactiOdesilane(),
      znovu: (p: Plocha) => p.nactiOdesilane(true),
      odpoved: (n: number) => [polozkaFronty(n)],
      stav: (p: Plocha) => p.odesilane.map((o) => o.id),
      cekam: (n: number) => [n],
    },
    {
      co: 'the All-mail summary',
      clen: 'unifiedSummary' as const,
      pripoj: (p: Plocha) => p.posta.nactiSouhrn(true),
      znovu: (p: Plocha) => p.posta.nactiSouhrn(),
      odpoved: souhrn,
      stav: (p: Plocha) => p.posta.souhrn?.unread,
      cekam: (n: number) => n,
    },
  ];

  it.each(pripady)('$co: a second ask joins the first; one after a change sends anew and its answer wins', async (c) => {
    const { fn, pust } = pozdrzeny<unknown>();
    const { p } = plocha({ klient: klient({ [c.clen]: fn }) });
    const prvni = c.pripoj(p);
    const druhy = c.pripoj(p);
    expect(fn).toHaveBeenCalledTimes(1);
    const cerstvy = c.znovu(p);
    expect(fn).toHaveBeenCalledTimes(2);
    // the fresh answer arrives first; the older one must not overwrite it
    pust(1, c.odpoved(2));
    await cerstvy;
    pust(0, c.odpoved(1));
    await Promise.all([prvni, druhy]);
    expect(c.stav(p)).toEqual(c.cekam(2));
    // nothing in flight: the next ask is a request of its own
    const dalsi = c.pripoj(p);
    expect(fn).toHaveBeenCalledTimes(3);
    pust(2, c.odpoved(3));
    await dalsi;
  });
});

describe('message popup', () => {
  async function sRadky(k: Partial<KlientPlochy> = {}) {
    const d = plocha({ klient: klient(k) });
    await d.p.spustPlochu();
    await d.p.posta.otevriSlozku('INBOX');
    await vi.waitFor(() => expect(d.p.posta.zpravy.length).toBe(2));
    return d;
  }

  it('with the seen delay −1 an unread row opened maximised is marked read; otherwise the seen delay waits', async () => {
    volby.seenDelaySeconds.hodnota = -1;
    const setSeen = vi.fn(async () => ({}));
    const { p } = await sRadky({ setSeen });
    p.otevriPopup({ account: 'a', folder: 'INBOX', uid: 1 });
    await vi.waitFor(() => expect(setSeen).toHaveBeenCalledWith('a', 'INBOX', 1, true));
    expect(p.popup).toEqual({ account: 'a', folder: 'INBOX', uid: 1 });
    expect(p.prekryvy.okno).toBe(true);
    volby.seenDelaySeconds.hodnota = 5;
    p.otevriPopup({ account: 'a', folder: 'INBOX', uid: 2 });
    expect(setSeen).toHaveBeenCalledTimes(1);
  });

  it('restores into the reading pane; a detach that opens no window shows it maximised again', async () => {
    const { p } = await sRadky();
    p.otevriPopup({ account: 'a', folder: 'INBOX', uid: 2 });
    await expect(p.odpojPopup(async () => false)).resolves.toBe(false);
    expect(p.popup?.uid).toBe(2);
    await expect(p.odpojPopup(async () => true)).resolves.toBe(true);
    expect(p.popup).toBeNull();
    p.otevriPopup({ account: 'a', folder: 'INBOX', uid: 2 });
    p.obnovPopup();
    expect(p.popup).toBeNull();
    expect(p.prekryvy.okno).toBe(false);
    expect(p.posta.vybrana).toBe('a|INBOX|2');
  });
});

describe('opening a message of the conversation', () => {
  it("takes the open message's account, opens the other folder, then the message", async () => {
    const k = klient({ accounts: vi.fn(async () => [ucet('a'), ucet('b')]) });
    const { p } = plocha({ klient: k });
    await p.spustPlochu();
    await p.posta.ukazVsechnuPostu();
    await p.posta.otevriZpravu('b|INBOX|2');
    await p.posta.otevriZKonverzace('Sent', 5);
    expect(p.posta.vybranyUcet).toBe('b');
    expect(p.posta.vsechnaPosta).toBe(false);
    expect(p.posta.slozka).toBe('Sent');
    expect(p.posta.vybrana).toBe('b|Sent|5');
    expect(k.message).toHaveBeenLastCalledWith('b', 'Sent', 5, true);
  });

  it('in the open folder only the message changes', async () => {
    const k = klient();
    const { p } = plocha({ klient: k });
    await p.spustPlochu();
    await p.posta.otevriSlozku('INBOX');
    await p.posta.otevriZpravu('a|INBOX|1');
    vi.mocked(k.messages).mockClear();
    await p.posta.otevriZKonverzace('INBOX', 2);
    expect(k.messages).not.toHaveBeenCalled();
    expect(p.posta.vybrana).toBe('a|INBOX|2');
  });
});

describe('support page offer', () => {
  it.each([
    ['not connected: offered, the weekly prompt opens it', false, true, true, 'podpora'],
    ['not connected, prompt not due', false, false, true, 'posta'],
    ['connected: not offered, and an open page goes back to mail', true, true, false, 'posta'],
  ])('%s', async (_n, propojeno, vyzva, nabizena, oblast) => {
    const { p } = plocha({ klient: klient({ synchronizace: vi.fn(async () => ({ propojeno, server: null, posledni: null })) }) });
    await p.spustPlochu();
    if (propojeno) p.prepniOblast('podpora');
    const ptej = vi.fn(() => vyzva);
    await p.nactiNabidkuPodpory(ptej);
    expect(p.podporaNabizena).toBe(nabizena);
    expect(p.oblast).toBe(oblast);
    expect(ptej).toHaveBeenCalledTimes(propojeno ? 0 : 1);
    await p.nactiNabidkuPodpory(ptej);
    expect(ptej).toHaveBeenCalledTimes(propojeno ? 0 : 1);
  });
});

describe("the home page's new event and new contact", () => {
  it.each([
    ['a new event', (p: Plocha) => p.otevriNovouUdalost(), 'kalendar', { novaUdalost: true, novyKontakt: null }],
    ['a blank contact', (p: Plocha) => p.otevriNovyKontakt('prazdny'), 'adresar', { novaUdalost: false, novyKontakt: 'prazdny' }],
    ['a contact looked up by company ID', (p: Plocha) => p.otevriNovyKontakt('ico'), 'adresar', { novaUdalost: false, novyKontakt: 'ico' }],
  ] as const)('%s opens its area with the request for the editor', async (_, akce, obrazovka, zadost) => {
    const { p } = plocha();
    await p.spustPlochu();
    akce(p);
    expect(p.obrazovka).toBe(obrazovka);
    expect({ novaUdalost: p.novaUdalost, novyKontakt: p.novyKontakt }).toEqual(zadost);
  });

  it('a request not yet taken up is dropped when the user leaves the area', async () => {
    const { p } = plocha();
    await p.spustPlochu();
    p.otevriNovouUdalost();
    p.prepniOblast('posta');
    p.otevriNovyKontakt('ico');
    expect(p.novaUdalost).toBe(false);
    p.prepni('adresar');
    expect(p.oblast).toBe('posta');
    expect(p.novyKontakt).toBeNull();
    p.prepniOblast('kalendar');
    expect(p.novaUdalost).toBe(false);
  });
});

describe('All mail during its first sync', () => {
  const cekajici = [{ account: 'a', folder: 'INBOX' }];
  const pripady: [string, { messages: SouhrnZpravy[]; total: number; pending?: unknown }, boolean][] = [
    ['empty with a folder still pending: loading', { messages: [], total: 0, pending: cekajici }, true],
    ['empty with nothing pending: empty', { messages: [], total: 0, pending: [] }, false],
    ['rows with a folder still pending: the rows', { messages: [radek(1)], total: 1, pending: cekajici }, false],
  ];
  it.each(pripady)('%s', async (_, odpoved, nacita) => {
    const { p } = plocha({ klient: klient({ unified: vi.fn(async () => odpoved) }) });
    await p.spustPlochu();
    await p.posta.ukazVsechnuPostu();
    expect(p.posta.cekaNaPrvniSynchronizaci).toBe(nacita);
  });

  it('is asked again, ever less often, until its first rows arrive, then left alone', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      const unified = vi.fn(async () => ({ messages: [] as SouhrnZpravy[], total: 0, pending: cekajici as unknown }));
      const { p } = plocha({ klient: klient({ unified }) });
      await p.spustPlochu();
      await p.posta.ukazVsechnuPostu();
      const pred = unified.mock.calls.length;
      // the index ticks every 4 s: the asks come after 0, 4, 8 (then 16, 32…) seconds
      const ptal = [];
      for (let s = 0; s <= 28; s += 4) {
        vi.setSystemTime(1_000_000 + s * 1000);
        const n = unified.mock.calls.length;
        await p.posta.dohledejPrvniSynchronizaci();
        if (unified.mock.calls.length > n) ptal.push(s);
      }
      expect(ptal).toEqual([0, 4, 12, 28]);
      expect(p.posta.cekaNaPrvniSynchronizaci).toBe(true);

      unified.mockResolvedValue({ messages: [radek(7)], total: 1, pending: [] });
      vi.setSystemTime(1_000_000 + 60_000);
      await p.posta.dohledejPrvniSynchronizaci();
      expect(p.posta.zpravy.map((r) => r.uid)).toEqual([7]);
      expect(p.posta.cekaNaPrvniSynchronizaci).toBe(false);
      await p.posta.dohledejPrvniSynchronizaci();
      expect(unified.mock.calls.length).toBe(pred + 5);
    } finally {
      vi.useRealTimers();
    }
  });

  it('a search in All mail is not a sync in progress', async () => {
    const { p } = plocha({ klient: klient({ unified: vi.fn(async () => ({ messages: [], total: 0, pending: cekajici })) }) });
    await p.spustPlochu();
    await p.posta.ukazVsechnuPostu();
    p.posta.hledani.dotaz = 'faktura';
    expect(p.posta.cekaNaPrvniSynchronizaci).toBe(false);
  });
});
