import { describe, expect, it, vi } from 'vitest';
import { ChybaMotoru } from '../core/spojeni_motoru';
import { vytvorAkceSlozek, type AkceSlozekDeps, type UklidUctu } from './akce_slozek';
import type { SlozkaStromu } from './strom_slozek';

const s = (path: string, vic: Partial<SlozkaStromu> = {}): SlozkaStromu => ({ path, name: path.split('/').pop()!, delimiter: '/', ...vic });
const SLOZKY = [
  s('INBOX', { unseen: 3 }), s('Sent', { specialUse: '\\Sent' }), s('Trash', { specialUse: '\\Trash' }), s('Projekty'), s('Projekty/Stavba'),
  s('Odložené', { odkladaci: true, messages: 0 }), s('Bez deti', { noinferiors: true }),
];

function akce(vic: Partial<AkceSlozekDeps> = {}, odpovedi: { prompt?: string | null; potvrd?: boolean } = {}) {
  const d = {
    klient: {
      createFolder: vi.fn(async (_u: string, p: string) => ({ created: true, path: p })),
      renameFolder: vi.fn(async () => ({})),
      deleteFolder: vi.fn(async () => ({})),
      markFolderSeen: vi.fn(async () => ({ pocet: 3 })),
      setUnifiedMember: vi.fn(async () => ({})),
      uklidNastav: vi.fn(async (_u: string, _k: string, dny: number) => ({ dny })),
    },
    ucet: () => 'a',
    slozky: () => SLOZKY,
    otevrena: () => 'Projekty/Stavba',
    vsechnaPosta: () => false,
    clenove: () => new Set<string>(),
    uklid: () => ({ trash: 'Trash', junk: null, dny: { trash: 90, junk: 0 } }) as UklidUctu,
    potvrd: vi.fn(async () => odpovedi.potvrd ?? true),
    zeptejSe: vi.fn(async () => (odpovedi.prompt === undefined ? 'Nová' : odpovedi.prompt)),
    hlaska: vi.fn(),
    chyba: vi.fn(),
    nactiSlozky: vi.fn(async () => {}),
    nactiUklid: vi.fn(async () => {}),
    nastavClenstvi: vi.fn(),
    nactiSeznamTise: vi.fn(),
    nactiSouhrn: vi.fn(),
    otevriVsechnuPostu: vi.fn(),
    otevrenaJinde: vi.fn(),
    novaCerstva: vi.fn(),
    prejmenujNedavne: vi.fn(),
    nastaveniUklidu: vi.fn(),
  };
  return { d, a: vytvorAkceSlozek({ ...d, ...vic }) };
}

describe('folder menu', () => {
  it.each([
    ['INBOX', ['Mark all as read', 'New folder', 'New subfolder', 'Show in All mail']],
    ['Projekty', ['Mark all as read', 'New folder', 'New subfolder', 'Show in All mail', 'Rename', 'Delete folder']],
    ['Sent', ['Mark all as read', 'New folder', 'New subfolder']],
    ['Bez deti', ['Mark all as read', 'New folder', 'Show in All mail', 'Rename', 'Delete folder']],
    ['Odložené', ['Mark all as read', 'New folder', 'New subfolder', 'Delete folder']],
    ['Trash', ['Mark all as read', 'New folder', 'New subfolder', 'Automatic clean-up (90 d)']],
  ])('%s', (cesta, cekam) => {
    expect(akce().a.nabidka(cesta).map((p) => p.label)).toEqual(cekam);
  });

  it('the clean-up submenu checks the current period and asks before switching on', async () => {
    const { a, d } = akce();
    const sub = a.nabidka('Trash').at(-1)!.submenu!;
    expect(sub.map((p) => [p.label, !!p.checked])).toEqual([['Off', false], ['30 days', false], ['90 days', true], ['180 days', false], ['365 days', false], ['Custom…', false]]);
    sub[1].action!();
    await vi.waitFor(() => expect(d.klient.uklidNastav).toHaveBeenCalledWith('a', 'trash', 30));
    expect((d.potvrd.mock.calls[0] as unknown[])[1]).toEqual({ danger: true });
  });
});

describe('folder operations', () => {
  it('a new subfolder joins the parent path; Snoozed is refused while Odložené exists', async () => {
    const { a, d } = akce();
    await a.novaSlozka(SLOZKY[3]);
    expect(d.klient.createFolder).toHaveBeenCalledWith('a', 'Projekty/Nová');
    expect(d.nactiSlozky).toHaveBeenCalledWith('zalozeni');
    expect(d.novaCerstva).toHaveBeenCalledWith('a', 'Projekty/Nová');
    const x = akce({}, { prompt: ' Snoozed ' });
    await x.a.novaSlozka(null);
    expect(x.d.klient.createFolder).not.toHaveBeenCalled();
    expect(x.d.novaCerstva).not.toHaveBeenCalled();
    expect(x.d.hlaska).toHaveBeenCalledWith('A folder named Snoozed is already there.', 'error');
  });

  it("the fresh folder is the path the server answered with; a folder not created is not fresh", async () => {
    const { a, d } = akce();
    d.klient.createFolder.mockResolvedValueOnce({ created: true, path: 'INBOX.Nová' });
    await a.novaSlozka(null);
    expect(d.novaCerstva).toHaveBeenCalledWith('a', 'INBOX.Nová');
    d.klient.createFolder.mockResolvedValueOnce({ created: false, path: 'Nová' });
    await a.novaSlozka(null);
    expect(d.novaCerstva).toHaveBeenCalledTimes(1);
  });

  it('an empty or unchanged name stops a rename; a new one keeps the parent and the open folder follows', async () => {
    for (const prompt of ['  ', 'Stavba', null]) {
      const { a, d } = akce({}, { prompt });
      await a.prejmenuj(SLOZKY[4]);
      expect(d.klient.renameFolder).not.toHaveBeenCalled();
      expect(d.prejmenujNedavne).not.toHaveBeenCalled();
    }
    const { a, d } = akce({}, { prompt: 'Dům' });
    await a.prejmenuj(SLOZKY[4]);
    expect(d.klient.renameFolder).toHaveBeenCalledWith('a', 'Projekty/Stavba', 'Projekty/Dům');
    expect(d.prejmenujNedavne).toHaveBeenCalledWith('a', 'Projekty/Stavba', 'Projekty/Dům');
    expect(d.otevrenaJinde).toHaveBeenCalledWith('Projekty/Dům');
  });

  it('moving a folder that holds the open folder takes the open path along', async () => {
    const { a, d } = akce({ otevrena: () => 'Projekty/Stavba' });
    await a.presun('Projekty', 'Bez deti');
    expect(d.klient.renameFolder).not.toHaveBeenCalled();
    const b = akce({ otevrena: () => 'Projekty/Stavba', slozky: () => [...SLOZKY, s('Archiv')] });
    await b.a.presun('Projekty', 'Archiv');
    expect(b.d.klient.renameFolder).toHaveBeenCalledWith('a', 'Projekty', 'Archiv/Projekty');
    expect(b.d.otevrenaJinde).toHaveBeenCalledWith('Archiv/Projekty/Stavba');
    expect(b.d.prejmenujNedavne).toHaveBeenCalledWith('a', 'Projekty', 'Archiv/Projekty');
    expect(b.d.hlaska).toHaveBeenCalledWith('Folder Projekty moved.', 'success');
  });

  it("a server's refusal has its own toast; other errors go to the error handler", async () => {
    const odmitnuto = new ChybaMotoru('NO', { kod: 'serverOdmitl' }, 409);
    const { a, d } = akce();
    d.klient.deleteFolder.mockRejectedValueOnce(odmitnuto);
    await a.smaz(SLOZKY[3]);
    expect(d.hlaska).toHaveBeenCalledWith('The mail server refused to delete the folder.', 'error');
    d.klient.renameFolder.mockRejectedValueOnce(odmitnuto);
    await a.prejmenuj(SLOZKY[3]);
    expect(d.prejmenujNedavne).not.toHaveBeenCalled();
    const jina = new Error('socket hang up');
    d.klient.deleteFolder.mockRejectedValueOnce(jina);
    await a.smaz(SLOZKY[3]);
    expect(d.chyba).toHaveBeenCalledWith(jina);
  });

  it('mark all read: nothing unread is a notice; one unread asks nothing; the open folder reloads', async () => {
    const { a, d } = akce({ otevrena: () => 'INBOX' });
    await a.precistVse('Projekty');
    expect(d.hlaska).toHaveBeenCalledWith("There's nothing unread here.", 'info');
    await a.precistVse('INBOX');
    expect(d.potvrd).toHaveBeenCalledOnce();
    expect(d.hlaska).toHaveBeenLastCalledWith('Marked as read: 3', 'success');
    expect(d.nactiSeznamTise).toHaveBeenCalled();
  });
});
