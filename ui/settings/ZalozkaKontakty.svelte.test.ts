import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import ZalozkaKontakty from './ZalozkaKontakty.svelte';
import { kontakty } from '../core/klient/kontakty';
import { prilohy } from '../core/klient/prilohy';
import { hlasky } from '../core/hlasky.svelte';
import { ukazVeSlozce } from '../core/pomocnici_mostu';
import { kontextNastaveni, zapujckyStranky } from '../tests/zapujcky';

vi.mock('../core/pomocnici_mostu', async (puvodni) => ({ ...(await puvodni<object>()), ukazVeSlozce: vi.fn(async () => {}) }));

// The settings' contacts tab: its count, and vCard import and export through the page's contact list.

const KARTY = [
  'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jana Nová\r\nN:Nová;Jana;;;\r\nEMAIL:jana@example.cz\r\nEND:VCARD',
  'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Petr Malý\r\nN:Malý;Petr;;;\r\nEMAIL:petr@example.cz\r\nEND:VCARD',
].join('\r\n');

let ulozene: Record<string, unknown>[] = [];
let komponenta: Record<string, unknown> | null = null;

beforeEach(() => {
  ulozene = [];
  vi.spyOn(kontakty, 'kontakty').mockImplementation(async () => ulozene.map((k) => ({ ...k })));
  vi.spyOn(kontakty, 'zapamatujKontakty').mockResolvedValue({});
  // the engine's answer to an import of new addresses
  vi.spyOn(kontakty, 'importujKontakty').mockImplementation(async (karty) => {
    for (const k of karty) ulozene.push({ ...k, id: ulozene.length + 1 });
    return { ulozeno: karty.length, odmitnuto: 0 };
  });
});
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  zapujckyStranky.kontakty.seznam = [];
  hlasky.viditelne = [];
});

async function zalozka() {
  komponenta = mount(ZalozkaKontakty, { target: document.body, props: { onOpenContacts: () => {} }, context: kontextNastaveni() });
  await vi.waitFor(() => expect(kontakty.kontakty).toHaveBeenCalled());
  await tick();
  const tlacitko = (akce: string) => document.querySelector<HTMLButtonElement>(`[data-akce="${akce}"]`);
  const pocet = () => document.querySelector('[data-test="kontakty"] p')!.textContent;
  const vyber = async (obsah: string) => {
    const vstup = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    expect(vstup.accept).toBe('.vcf,text/vcard');
    // jsdom's File cannot read itself back
    Object.defineProperty(vstup, 'files', { configurable: true, value: [{ name: 'adresar.vcf', text: async () => obsah }] });
    vstup.dispatchEvent(new Event('change', { bubbles: true }));
    await vi.waitFor(() => expect(hlasky.viditelne).toHaveLength(1));
    flushSync();
    return hlasky.viditelne[0]!;
  };
  return { tlacitko, pocet, vyber };
}

describe('vCard in the contacts tab', () => {
  it('an empty address book offers import but no export', async () => {
    const { tlacitko, pocet } = await zalozka();
    expect(pocet()).toBe('0 addresses');
    expect(tlacitko('import')?.textContent).toBe('Import');
    expect(tlacitko('export')).toBeNull();
  });

  it('importing a file saves its cards, reports them and brings the export button', async () => {
    const { tlacitko, pocet, vyber } = await zalozka();
    expect(await vyber(KARTY)).toMatchObject({ message: 'Imported 2 addresses.', kind: 'success' });
    expect(ulozene.map((k) => k.jmeno)).toEqual(['Jana', 'Petr']);
    expect(pocet()).toBe('2 addresses');
    expect(tlacitko('export')).not.toBeNull();
  });

  it('a big file counts its cards in a toast until the outcome replaces it', async () => {
    const { pocet } = await zalozka();
    const soubor = Array.from({ length: 300 }, (_, i) => `BEGIN:VCARD\r\nN:Test;Osoba${i}\r\nEMAIL:osoba${i}@example.cz\r\nEND:VCARD`).join('\r\n');
    const importovat = vi.mocked(kontakty.importujKontakty).getMockImplementation()!;
    let pust = () => {};
    vi.mocked(kontakty.importujKontakty).mockImplementationOnce((karty) => new Promise((r) => (pust = () => r(importovat(karty)))));
    const vstup = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    Object.defineProperty(vstup, 'files', { configurable: true, value: [{ name: 'adresar.vcf', text: async () => soubor }] });
    vstup.dispatchEvent(new Event('change', { bubbles: true }));
    await vi.waitFor(() => expect(hlasky.viditelne[0]).toMatchObject({ message: 'Importing contacts… 0 of 300', kind: 'info' }));
    pust();
    await vi.waitFor(() => expect(hlasky.viditelne[0]).toMatchObject({ message: 'Imported 300 addresses.', kind: 'success' }));
    expect(hlasky.viditelne).toHaveLength(1);
    flushSync();
    expect(pocet()).toBe('300 addresses');
  });

  it('a file without a card is an error', async () => {
    const { vyber } = await zalozka();
    expect(await vyber('just some text')).toMatchObject({ kind: 'error', message: expect.stringContaining('vCard') });
    expect(kontakty.importujKontakty).not.toHaveBeenCalled();
  });

  it('exporting saves the cards under the fixed name and shows the file in its folder', async () => {
    ulozene = [{ id: 1, jmeno: 'Jana', prijmeni: 'Nová', udaje: [{ druh: 'email', stitek: 'jiny', hodnota: 'jana@example.cz' }], skupiny: [] }];
    const ulozit = vi.spyOn(prilohy, 'saveFile').mockResolvedValue({ path: '/home/jana/Stažené/korvelin-adresar.vcf' });
    const { tlacitko } = await zalozka();
    tlacitko('export')!.click();
    await vi.waitFor(() => expect(hlasky.viditelne[0]?.message).toBe('Address book saved to your Downloads folder.'));
    expect(ulozit).toHaveBeenCalledWith('korvelin-adresar.vcf', expect.stringContaining('EMAIL'));
    expect(ulozit.mock.calls[0]![1]).toContain('jana@example.cz');
    expect(ukazVeSlozce).toHaveBeenCalledWith('/home/jana/Stažené/korvelin-adresar.vcf');
  });

  it('a failed export is an error', async () => {
    ulozene = [{ id: 1, jmeno: 'Jana', prijmeni: '', udaje: [{ druh: 'email', stitek: 'jiny', hodnota: 'jana@example.cz' }], skupiny: [] }];
    vi.spyOn(prilohy, 'saveFile').mockRejectedValue(new Error('disk full'));
    const { tlacitko } = await zalozka();
    tlacitko('export')!.click();
    await vi.waitFor(() => expect(hlasky.viditelne[0]).toMatchObject({ kind: 'error', message: "The address book couldn't be saved." }));
    expect(ukazVeSlozce).not.toHaveBeenCalled();
  });
});
