import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import Datovky from './Datovky.svelte';
import { isds } from '../core/klient/isds';
import { volby } from '../core/volby.svelte';
import { potvrd } from '../core/dialogy.svelte';

vi.mock('../core/dialogy.svelte', async (puvodni) => ({ ...(await puvodni<object>()), potvrd: vi.fn() }));

// The new data message: spelling is checked in its subject and text only while the preference is on.

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
  localStorage.clear();
  volby.kontrolaPravopisu.hodnota = true;
});

async function otevriNovou() {
  vi.spyOn(isds, 'isdsAccounts').mockResolvedValue([{ login: 'jana', label: 'Jana', boxId: 'abc1234' }]);
  vi.spyOn(isds, 'isdsMessages').mockResolvedValue([]);
  komponenta = mount(Datovky, { target: document.body, props: { onClose: () => {}, onSettings: () => {} } });
  await vi.waitFor(() => expect(document.querySelector('.kontrola')).not.toBeNull());
  const nova = [...document.querySelectorAll<HTMLButtonElement>('.kontrola button')].find((b) => b.textContent!.includes('New data message'))!;
  nova.click();
  flushSync();
  const predmet = document.querySelector<HTMLInputElement>('form.nova input[placeholder="Subject"]')!;
  const text = document.querySelector<HTMLTextAreaElement>('form.nova textarea')!;
  return { predmet, text };
}

describe('spelling in a new data message', () => {
  it.each([
    ['on by default', null, 'true'],
    ['off when turned off', false, 'false'],
  ])('%s', async (_, zapnuto, cekam) => {
    if (zapnuto !== null) volby.kontrolaPravopisu.hodnota = zapnuto;
    const { predmet, text } = await otevriNovou();
    expect([predmet.getAttribute('spellcheck'), text.getAttribute('spellcheck')]).toEqual([cekam, cekam]);
  });

  it('follows the preference while the form is open', async () => {
    const { predmet, text } = await otevriNovou();
    volby.kontrolaPravopisu.hodnota = false;
    await tick();
    expect([predmet.getAttribute('spellcheck'), text.getAttribute('spellcheck')]).toEqual(['false', 'false']);
  });
});

// The signed original's row says whose signature the engine checked; a stored original that no longer
// matches its signature is explained in the error line and offered for download again.
describe('the signed original of a data message', () => {
  const zprava = { id: '1001', direction: 'in', subject: 'Rozhodnutí', sender: 'Ministerstvo vnitra', senderId: 'mvcr7ab', recipient: 'Jan Novák', delivered: Date.now(), accepted: null, ref: '' };
  const dokumenty = [{ index: 0, filename: 'rozhodnutí.pdf', mimeType: 'application/pdf', size: 20 }];
  const problem = 'Uložený podepsaný originál neodpovídá svému podpisu nebo chybí — stáhni ho ze schránky znovu.';

  async function otevriZpravu(odpoved: Awaited<ReturnType<typeof isds.isdsMessage>>) {
    vi.spyOn(isds, 'isdsAccounts').mockResolvedValue([{ login: 'jana', label: 'Jana', boxId: 'abc1234' }]);
    vi.spyOn(isds, 'isdsMessages').mockResolvedValue([zprava]);
    vi.spyOn(isds, 'isdsMessage').mockResolvedValue(odpoved);
    komponenta = mount(Datovky, { target: document.body, props: { onClose: () => {}, onSettings: () => {} } });
    await vi.waitFor(() => expect(document.querySelector('button.hlava')).not.toBeNull());
    document.querySelector<HTMLButtonElement>('button.hlava')!.click();
    await vi.waitFor(() => expect(document.querySelector('.zfo')).not.toBeNull());
    return document.querySelector<HTMLElement>('.zfo')!;
  }

  it('names the signer of a stored original', async () => {
    const zfo = await otevriZpravu({ documents: dokumenty, zfo: true, zfoName: 'DZ_1001.zfo', zfoSigner: 'Informační systém datových schránek' } as never);
    expect(zfo.querySelector('.overeno')!.textContent).toContain('Signature verified: Informační systém datových schránek');
    expect(document.querySelector('.chyba')).toBeNull();
  });

  it('explains a stored original that no longer verifies and offers it again', async () => {
    const zfo = await otevriZpravu({ documents: dokumenty, zfo: false, zfoName: 'DZ_1001.zfo', zfoProblem: problem } as never);
    expect(document.querySelector('.chyba')!.textContent).toContain(problem);
    expect(zfo.querySelector('.overeno')).toBeNull();
    expect(zfo.querySelector('button')!.textContent).toBe('Download');
  });

  it('names the signer once a downloaded original passed the check', async () => {
    const zfo = await otevriZpravu({ documents: dokumenty, zfo: false, zfoName: 'DZ_1001.zfo' } as never);
    vi.spyOn(isds, 'isdsStahniZfo').mockResolvedValue({ ok: true, filename: 'DZ_1001.zfo', zfoSigner: 'Informační systém datových schránek' } as never);
    vi.mocked(potvrd).mockResolvedValue(true);
    zfo.querySelector<HTMLButtonElement>('button')!.click();
    await vi.waitFor(() => expect(document.querySelector('.zfo .overeno')?.textContent).toContain('Signature verified: Informační systém datových schránek'));
  });
});
