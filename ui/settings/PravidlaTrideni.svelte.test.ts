import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync, mount, tick, unmount } from 'svelte';
import PravidlaTrideni from './PravidlaTrideni.svelte';
import { klientMotoru } from '../core/klient_motoru';
import { ChybaMotoru } from '../core/spojeni_motoru';
import { t } from '../look/texty';
import { slozka } from '../tests/odpovedi_motoru';

// What the rule form says when the engine refuses a new rule: a refusal of the rule itself in the
// user's language, anything else (the server, the account) in the engine's own words.

let komponenta: Record<string, unknown> | null = null;
afterEach(() => {
  if (komponenta) unmount(komponenta);
  komponenta = null;
  document.body.innerHTML = '';
});

async function pridejOdmitnute(chyba: ChybaMotoru): Promise<string> {
  vi.spyOn(klientMotoru, 'rules').mockResolvedValue([]);
  vi.spyOn(klientMotoru, 'folders').mockResolvedValue([slozka('INBOX'), slozka('Projekty')]);
  vi.spyOn(klientMotoru, 'nahledPravidla').mockResolvedValue({ vDorucene: 0, jinde: [] });
  vi.spyOn(klientMotoru, 'addRule').mockRejectedValue(chyba);
  komponenta = mount(PravidlaTrideni, { target: document.body, props: { ucet: 'a1' } });
  await vi.waitFor(() => expect(document.querySelector('select[name="cil"] option[value="Projekty"]')).not.toBeNull());
  const od = document.querySelector<HTMLInputElement>('input[name="od"]')!;
  od.value = 'eva@example.cz';
  od.dispatchEvent(new Event('input', { bubbles: true }));
  const cil = document.querySelector<HTMLSelectElement>('select[name="cil"]')!;
  cil.value = 'Projekty';
  cil.dispatchEvent(new Event('change', { bubbles: true }));
  flushSync();
  document.querySelector<HTMLButtonElement>('button.tlacitko:not(:disabled)')!.click();
  await vi.waitFor(() => expect(document.querySelector('.chyba')).not.toBeNull());
  await tick();
  return document.querySelector('.chyba')!.textContent!.trim();
}

describe('a refused rule', () => {
  it.each([
    ['a sender that is no address', new ChybaMotoru('Odesílatel není adresa ani doména.', { error: 'Odesílatel není adresa ani doména.', kod: 'od' }, 400), () => t('rules.err.od')],
    ['no folder chosen', new ChybaMotoru('Vyber složku.', { error: 'Vyber složku.', kod: 'cil' }, 400), () => t('rules.err.cil')],
    ['an account that is gone', new ChybaMotoru('účet neexistuje', { error: 'účet neexistuje', kod: 'ucet.nenalezen' }, 404), () => 'účet neexistuje'],
  ])('%s', async (_, chyba, text) => {
    expect(await pridejOdmitnute(chyba)).toBe(text());
  });
});
