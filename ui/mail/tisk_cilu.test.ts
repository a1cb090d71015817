import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { klientMotoru } from '../core/klient_motoru';
import type { DetailZpravy } from '../core/klient/typy';
import { hlasky } from '../core/hlasky.svelte';
import { t } from '../look/texty';
import { nazevSouboru } from '../core/nazvy_souboru';
import { vlozMost } from '../tests/most_dvojnik';
import { detail as detailMotoru, radek as radekMotoru } from '../tests/odpovedi_motoru';
import { polozkaTisku, ulozCileJakoEml, ulozCileJakoPdf } from './tisk_cilu';

const detail = (uid: number, subject: string, extra: Partial<DetailZpravy> = {}) =>
  detailMotoru({ uid, subject, from: 'a@x.cz', to: 'b@x.cz', date: Date.UTC(2026, 0, 31, 8, 5), text: 't', ...extra });
const radek = (uid: number, subject: string) => radekMotoru(uid, { seen: true, subject, from: 'a', date: Date.UTC(2026, 1, 1, 10) });

const posledni = () => hlasky.viditelne[0];

beforeEach(() => {
  hlasky.viditelne = [];
});
afterEach(() => {
  vi.restoreAllMocks();
  delete (window as { __KORVELIN__?: unknown }).__KORVELIN__;
});

describe('saving the targets of a menu as .eml', () => {
  it.each([
    ['one message', [{ pocet: 1, path: '/tmp/a.eml', chyby: [] }], 1, () => t('save.done', { path: '/tmp/a.eml' }), 'success'],
    ['three, one of them missing', [{ pocet: 2, path: '/d/x.eml', chyby: ['gone'] }], 3, () => t('save.doneSome', { n: 2, folder: '/d', k: 1 }), 'info'],
    ['three, all written', [{ pocet: 3, path: '/d/x.eml', chyby: [] }], 3, () => t('save.doneMany', { n: 3, folder: '/d' }), 'success'],
    ['nothing written', [{ pocet: 0, path: '', chyby: ['disk full'] }], 2, () => t('save.failed', { err: 'disk full' }), 'error'],
  ] as const)('%s', async (_, odpovedi, n, text, druh) => {
    vlozMost({ 'plugin:dialog|save': () => '/tmp/a.eml', 'plugin:dialog|open': () => '/d' });
    const eml = vi.spyOn(klientMotoru, 'saveEml');
    for (const o of odpovedi) eml.mockResolvedValueOnce(o);
    const cile = Array.from({ length: n }, (_, i) => ({ klic: `a|INBOX|${i + 1}`, radek: radek(i + 1, `S${i + 1}`) }));
    await ulozCileJakoEml(cile);
    expect(posledni()).toMatchObject({ message: text(), kind: druh });
  });

  it('names the file from the row, else from the loaded detail; a cancelled dialog says nothing', async () => {
    const most = vlozMost({ 'plugin:dialog|save': () => null });
    const eml = vi.spyOn(klientMotoru, 'saveEml');
    await ulozCileJakoEml([{ klic: 'a|INBOX|7', nacteny: detail(7, 'Z detailu') }]);
    expect(most.invoke.mock.calls[0][1]).toMatchObject({ defaultPath: nazevSouboru('2026-01-31T08:05:00Z', 'Z detailu', '.eml') });
    expect(eml).not.toHaveBeenCalled();
    expect(hlasky.viditelne).toHaveLength(0);
  });
});

describe('saving the targets of a menu as PDF', () => {
  it('several go into one folder under free names; a message that fails is counted, the rest are written', async () => {
    const zapsane: string[] = [];
    vlozMost({ 'plugin:dialog|open': () => '/home/u/pdf', ulozit_pdf: (a) => (zapsane.push((a as { cesta: string }).cesta), (a as { cesta: string }).cesta) });
    vi.spyOn(klientMotoru, 'printSheet').mockResolvedValue('http://127.0.0.1:1/tisk/x');
    const nacteni = vi.spyOn(klientMotoru, 'message').mockImplementation(async (_a, _f, uid, peek) => {
      expect(peek).toBe(true);
      if (uid === 2) throw new Error('zpráva na serveru už není');
      return detail(uid, `Z${uid}`);
    });
    vi.spyOn(klientMotoru, 'freeName').mockImplementation(async (p) => ({ path: p.replace('.pdf', ' (1).pdf') }));
    const otevrena = detail(9, 'Otevřená');
    await ulozCileJakoPdf([{ klic: 'a|INBOX|1' }, { klic: 'a|INBOX|2' }, { klic: 'a|INBOX|9', nacteny: otevrena }]);
    expect(nacteni.mock.calls.map((c) => c[2])).toEqual([1, 2]);
    const nazev = (s: string) => `/home/u/pdf/${nazevSouboru('2026-01-31T08:05:00Z', s, '.pdf').replace('.pdf', ' (1).pdf')}`;
    expect(zapsane).toEqual([nazev('Z1'), nazev('Otevřená')]);
    expect(posledni()).toMatchObject({ message: t('save.doneSome', { n: 2, folder: '/home/u/pdf', k: 1 }), kind: 'info' });
  });

  it('a key that names no message fails with its own text, and outside the shell nothing is asked', async () => {
    await ulozCileJakoPdf([{ klic: 'nesmysl' }]);
    expect(posledni()).toMatchObject({ message: t('save.failed', { err: t('save.unknownMessage') }), kind: 'error' });
    vi.spyOn(klientMotoru, 'message').mockResolvedValue(detail(1, 'S'));
    await ulozCileJakoPdf([{ klic: 'a|INBOX|1' }]);
    expect(posledni()?.message).toContain('jen v nainstalované appce');
  });
});

describe('the print entry of a row', () => {
  it('lists the attachments once the message is fetched, pictures shown in the text left out', async () => {
    vi.spyOn(klientMotoru, 'message').mockResolvedValue(detail(4, 'S', {
      attachments: [
        { index: 0, filename: 'smlouva.pdf', contentType: 'application/pdf' },
        { index: 1, filename: 'logo.png', contentType: 'image/png', inline: true },
      ],
    } as Partial<DetailZpravy>));
    const doplneno = vi.fn();
    const p = polozkaTisku({ klic: 'a|INBOX|4' }, true, vi.fn(), doplneno);
    expect(p.submenu?.map((x) => x.label)).toEqual([t('print.message'), t('print.loading')]);
    await vi.waitFor(() => expect(doplneno).toHaveBeenCalled());
    expect(doplneno.mock.calls[0][0].map((x: { label: string }) => x.label)).toEqual([t('print.message'), 'smlouva.pdf']);
  });
});
