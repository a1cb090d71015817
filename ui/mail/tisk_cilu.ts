// Printing and saving the messages a menu acts on. The open message's loaded detail is used as it is;
// any other message is fetched without marking it read.
import { klientMotoru } from '../core/klient_motoru';
import type { DetailZpravy, SouhrnZpravy } from '../core/klient/typy';
import { dialogy } from '../core/ramec';
import { ukazHlasku } from '../core/hlasky.svelte';
import type { PolozkaMenu } from '../look/textova_nabidka.svelte';
import { t } from '../look/texty';
import { nabidkaTisku, podnabidkaTisku, type PrilohaKTisku } from '../look/nabidky_zpravy';
import { nazevSouboru } from '../core/nazvy_souboru';
import { listZpravy, ulozJakoPdf, ulozZpravy, vytiskniPrilohu, vytiskniZpravu, zapisPdf, type PopiskyHlavicky } from '../core/tisk';
import { jeBlokovano } from '../core/vzdaleny_obsah';
import { rozeberKlic } from './klic_zpravy';

/** A message a menu acts on: its key, its list row when shown, its detail when it is the open one. */
export interface CilZpravy {
  klic: string;
  radek?: SouhrnZpravy | null;
  nacteny?: DetailZpravy | null;
}

const popisky = (): PopiskyHlavicky => ({ from: t('view.from'), to: t('view.to'), cc: t('view.cc'), replyTo: t('view.replyTo') });
const textChyby = (e: unknown) => (e instanceof Error ? e.message : String(e));

async function detailCile(c: CilZpravy): Promise<{ d: DetailZpravy; account: string; folder: string }> {
  const a = rozeberKlic(c.klic);
  if (!a) throw new Error(t('save.unknownMessage'));
  const d = c.nacteny ?? (await klientMotoru.message(a.account, a.folder, a.uid, true));
  return { d, account: a.account, folder: a.folder };
}

/** The print sheet of a message, its remote pictures held back as the message view holds them. */
async function listCile(c: CilZpravy): Promise<{ d: DetailZpravy; list: string }> {
  const { d, account, folder } = await detailCile(c);
  return { d, list: listZpravy(d, jeBlokovano(d, account, folder), popisky()) };
}

export async function tiskniCil(c: CilZpravy, chyba: (e: unknown) => void): Promise<void> {
  try {
    const { d, account, folder } = await detailCile(c);
    await vytiskniZpravu(d, jeBlokovano(d, account, folder), popisky());
  } catch (e) {
    chyba(e);
  }
}

/** The print entry of a row or message menu; with attachments its list fills in once the message is known. */
export function polozkaTisku(c: CilZpravy, sPrilohami: boolean, chyba: (e: unknown) => void, doplneno: (podnabidka: PolozkaMenu[]) => void): PolozkaMenu {
  const tiskni = () => void tiskniCil(c, chyba);
  if (!sPrilohami) return nabidkaTisku(false, tiskni, null);
  void detailCile(c).then(
    ({ d, account, folder }) => {
      const seznam: PrilohaKTisku[] = (d.attachments ?? [])
        .filter((p) => !(p as { inline?: boolean }).inline || !/^image\//i.test(p.contentType))
        .map((p) => ({ filename: p.filename || p.contentType, tiskni: () => void vytiskniPrilohu({ account, folder, uid: d.uid }, { ...p, filename: p.filename ?? '' }) }));
      doplneno(podnabidkaTisku(tiskni, seznam));
    },
    () => doplneno(podnabidkaTisku(tiskni, [])),
  );
  return nabidkaTisku(true, tiskni, null);
}

/** Saves the targets as .eml files and says how it went. */
export async function ulozCileJakoEml(cile: readonly CilZpravy[]): Promise<void> {
  try {
    const polozky = cile.map((c) => ({
      key: c.klic,
      subject: c.radek?.subject ?? c.nacteny?.subject ?? null,
      date: c.radek?.date ?? c.nacteny?.date ?? null,
    }));
    const v = await ulozZpravy(polozky);
    if (!v) return;
    if (v.pocet === 0) throw new Error(v.chyby[0] ?? '');
    if (cile.length === 1) ukazHlasku(t('save.done', { path: v.path }), 'success');
    else if (v.chyby.length) ukazHlasku(t('save.doneSome', { n: v.pocet, folder: v.dir, k: v.chyby.length }), 'info');
    else ukazHlasku(t('save.doneMany', { n: v.pocet, folder: v.dir }), 'success');
  } catch (e) {
    ukazHlasku(t('save.failed', { err: textChyby(e) }), 'error');
  }
}

/** Saves the targets as PDF: one through the save dialog, several into one chosen folder. */
export async function ulozCileJakoPdf(cile: readonly CilZpravy[]): Promise<void> {
  try {
    if (!cile.length) return;
    if (cile.length === 1) {
      const { d, list } = await listCile(cile[0]);
      const kam = await ulozJakoPdf(nazevSouboru(d.date, d.subject, '.pdf'), list);
      if (kam) ukazHlasku(t('save.donePdf', { path: kam }), 'success');
      return;
    }
    const vybrana = await dialogy.otevri({ directory: true, multiple: false });
    const slozka = Array.isArray(vybrana) ? (vybrana[0] ?? null) : vybrana;
    if (!slozka) return;
    const oddelovac = slozka.includes('\\') ? '\\' : '/';
    const chyby: string[] = [];
    let n = 0;
    for (const c of cile) {
      try {
        const { d, list } = await listCile(c);
        const { path } = await klientMotoru.freeName(`${slozka}${oddelovac}${nazevSouboru(d.date, d.subject, '.pdf')}`);
        await zapisPdf(path, list);
        n++;
      } catch (e) {
        chyby.push(textChyby(e));
      }
    }
    if (n === 0) throw new Error(chyby[0] ?? '');
    if (chyby.length) ukazHlasku(t('save.doneSome', { n, folder: slozka, k: chyby.length }), 'info');
    else ukazHlasku(t('save.donePdfMany', { n, folder: slozka }), 'success');
  } catch (e) {
    ukazHlasku(t('save.failed', { err: textChyby(e) }), 'error');
  }
}
