// The print and save entries of an open message's menu, with what they do.
import type { DetailZpravy } from '../core/klient/typy';
import { ukazHlasku } from '../core/hlasky.svelte';
import type { PolozkaMenu } from './textova_nabidka.svelte';
import { t } from './texty';
import { nabidkaTisku, nabidkaUlozeni } from './nabidky_zpravy';
import { nazevSouboru } from '../core/nazvy_souboru';
import { listZpravy, ulozJakoPdf, ulozZpravy, vytiskniPrilohu, vytiskniZpravu, type PopiskyHlavicky } from '../core/tisk';
import { jeBlokovano } from '../core/vzdaleny_obsah';

const popisky = (): PopiskyHlavicky => ({ from: t('view.from'), to: t('view.to'), cc: t('view.cc'), replyTo: t('view.replyTo') });
const textChyby = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Prints a message as shown, its remote pictures held back as the message view holds them. */
export function tiskniZpravu(d: DetailZpravy, account: string, folder: string): void {
  void vytiskniZpravu(d, jeBlokovano(d, account, folder), popisky());
}

export async function ulozZpravuJakoPdf(d: DetailZpravy, account: string, folder: string): Promise<void> {
  try {
    const kam = await ulozJakoPdf(nazevSouboru(d.date, d.subject, '.pdf'), listZpravy(d, jeBlokovano(d, account, folder), popisky()));
    if (kam) ukazHlasku(t('save.donePdf', { path: kam }));
  } catch (e) {
    ukazHlasku(t('save.failed', { err: textChyby(e) }), 'error');
  }
}

export async function ulozZpravuJakoEml(d: DetailZpravy, account: string, folder: string): Promise<void> {
  try {
    const v = await ulozZpravy([{ key: `${account}|${folder}|${d.uid}`, subject: d.subject, date: d.date }]);
    if (!v) return;
    if (v.pocet > 0) ukazHlasku(t('save.done', { path: v.path }));
    else ukazHlasku(t('save.failed', { err: v.chyby[0] ?? '' }), 'error');
  } catch (e) {
    ukazHlasku(t('save.failed', { err: textChyby(e) }), 'error');
  }
}

export function polozkyTiskuAUlozeni(d: DetailZpravy, account: string, folder: string): { tisk: PolozkaMenu; ulozeni: PolozkaMenu } {
  const tiskni = () => tiskniZpravu(d, account, folder);
  const prilohy = (d.attachments ?? []).filter((p) => !(p as { inline?: boolean }).inline || !/^image\//i.test(p.contentType));
  return {
    tisk: nabidkaTisku(
      prilohy.length > 0,
      tiskni,
      prilohy.map((p) => ({ filename: p.filename || p.contentType, tiskni: () => void vytiskniPrilohu({ account, folder, uid: d.uid }, { ...p, filename: p.filename ?? '' }) })),
    ),
    ulozeni: nabidkaUlozeni('', () => void ulozZpravuJakoEml(d, account, folder), () => void ulozZpravuJakoPdf(d, account, folder)),
  };
}
