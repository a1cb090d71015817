// The items of a message's context menu and of its submenus, the same in the main window and in
// a message window. Callers pass only the actions that apply; an item without one is left out.
import type { PolozkaMenu } from './textova_nabidka.svelte';
import { t } from './texty';
import { zeptejSe } from '../core/dialogy.svelte';
import { ukazHlasku } from '../core/hlasky.svelte';
import { naTelefonu } from '../core/platforma';
import { casyOdlozeni, hodnotaPole, popisOdlozeni, posudVlastniCas } from './casy_odlozeni';

const S_KLAVESOU = (text: string, klavesa: string) => `${text}   ${klavesa}`;

export interface AkceZoomu {
  procenta: number;
  vetsi?: () => void;
  mensi?: () => void;
  puvodni?: () => void;
}

/** What the message view itself adds to the menu of the message it shows. */
export type NastrojeZpravy = Pick<AkceZpravy, 'kopirovat' | 'textZObrazku' | 'najit' | 'zoom'>;

/** Narrow screens mark one message done, or clear its done mark. */
export interface PrepnutiHotovo {
  hotovo: boolean;
  prepni: () => void;
}

export function polozkaHotovo(z: PrepnutiHotovo): PolozkaMenu {
  return { id: 'znacka', label: t(z.hotovo ? 'znacka.zadna' : 'znacka.hotovo'), icon: 'check', action: z.prepni };
}

export interface AkceZpravy {
  kopirovat?: () => void;
  textZObrazku?: () => void;
  upravit?: () => void;
  neprectena: () => void;
  najit?: () => void;
  znacka?: PrepnutiHotovo;
  zoom?: AkceZoomu;
  odlozeni: PolozkaMenu[];
  stitky: PolozkaMenu[];
  presunout: (x: number, y: number) => void;
  kopirovatDo?: (x: number, y: number) => void;
  tisk?: PolozkaMenu;
  ulozeni: PolozkaMenu;
  zdroj?: () => void;
  smazat: () => void;
}

export function nabidkaZpravy(a: AkceZpravy): PolozkaMenu[] {
  const p: PolozkaMenu[] = [];
  if (a.kopirovat) p.push({ label: S_KLAVESOU(t('textmenu.copy'), 'Ctrl+C'), icon: 'copy', action: a.kopirovat });
  if (a.textZObrazku) p.push({ label: t('ocr.fromImage'), icon: 'image', action: a.textZObrazku });
  if (a.upravit) p.push({ label: t('view.edit'), icon: 'pencil', action: a.upravit });
  p.push({ id: 'neprectena', label: t('view.markUnread'), icon: 'envelopeOpen', action: a.neprectena });
  if (a.najit) p.push({ label: S_KLAVESOU(t('find.menu'), 'Ctrl+F'), icon: 'hledat', action: a.najit });
  if (a.zoom) p.push({ label: t('zoom.menu', { n: a.zoom.procenta }), icon: 'zoom', submenu: nabidkaZoomu(a.zoom) });
  if (a.znacka) p.push(polozkaHotovo(a.znacka));
  p.push({ id: 'odlozit', label: t('snooze.menu'), icon: 'hourglass', submenu: a.odlozeni });
  p.push({ id: 'stitky', label: t('labels.menu'), icon: 'tag', submenu: a.stitky });
  p.push({ id: 'presunout', label: t('view.moveTo'), icon: 'moveTo', panel: a.presunout });
  if (a.kopirovatDo) p.push({ id: 'kopirovat', label: t('move.copyTo'), icon: 'copy', panel: a.kopirovatDo });
  if (a.tisk && !naTelefonu()) p.push(a.tisk);
  p.push(a.ulozeni);
  if (a.zdroj) p.push({ id: 'zdroj', label: t('zdroj.menu'), icon: 'code', action: a.zdroj });
  p.push({ id: 'smazat', label: t('view.delete'), icon: 'trash', danger: true, action: a.smazat });
  return p;
}

/** The context menu of an attached-message panel: the message cannot be moved or answered from there. */
export function nabidkaPrilozene(a: NastrojeZpravy & { tisk?: () => void }): PolozkaMenu[] {
  const p: PolozkaMenu[] = [];
  if (a.kopirovat) p.push({ label: S_KLAVESOU(t('textmenu.copy'), 'Ctrl+C'), icon: 'copy', action: a.kopirovat });
  if (a.najit) p.push({ label: S_KLAVESOU(t('find.menu'), 'Ctrl+F'), icon: 'hledat', action: a.najit });
  if (a.zoom) p.push({ label: t('zoom.menu', { n: a.zoom.procenta }), icon: 'zoom', submenu: nabidkaZoomu(a.zoom) });
  if (a.tisk && !naTelefonu()) p.push({ id: 'print', label: t('print.menu'), icon: 'printer', action: a.tisk });
  return p;
}

function nabidkaZoomu(z: AkceZoomu): PolozkaMenu[] {
  return [
    { label: S_KLAVESOU(t('zoom.in'), 'Ctrl +'), action: z.vetsi },
    { label: S_KLAVESOU(t('zoom.out'), 'Ctrl \u2212'), action: z.mensi },
    { label: S_KLAVESOU(t('zoom.reset'), 'Ctrl 0'), action: z.procenta !== 100 ? z.puvodni : undefined },
  ];
}

export interface Stitek {
  key: string;
  name: string;
  color: string;
}

export interface AkceStitku {
  oznacena: boolean;
  stitky: readonly Stitek[];
  ma: (klic: string) => boolean;
  prepniHvezdu: () => void;
  prepniStitek: (klic: string) => void;
  /** Where labels are made; without it the item only says there are none. */
  zadne?: () => void;
}

export function nabidkaStitku(a: AkceStitku): PolozkaMenu[] {
  const p: PolozkaMenu[] = [{ label: t('list.star'), icon: 'star', checked: a.oznacena, action: a.prepniHvezdu }];
  if (!a.stitky.length) p.push(a.zadne ? { label: t('labels.noneYet'), action: a.zadne } : { label: t('labels.noneYet'), zakazano: true });
  for (const s of a.stitky) p.push({ label: s.name, dot: s.color, checked: a.ma(s.key), action: () => a.prepniStitek(s.key) });
  return p;
}

export function nabidkaUlozeni(pripona: string, jakoEml: () => void, jakoPdf: () => void): PolozkaMenu {
  const podnabidka: PolozkaMenu[] = [{ label: t('save.eml'), action: jakoEml }];
  if (!naTelefonu()) podnabidka.push({ label: t('save.pdf'), action: jakoPdf });
  return { id: 'ulozit', label: t('save.menu') + pripona, icon: 'download', submenu: podnabidka };
}

export interface PrilohaKTisku {
  filename: string;
  tiskni: () => void;
}

/** Without attachments a plain item; with them a submenu that says it is loading until `seznam` is known. */
export function nabidkaTisku(sPrilohami: boolean, tiskniZpravu: () => void, seznam: readonly PrilohaKTisku[] | null): PolozkaMenu {
  if (!sPrilohami) return { id: 'print', label: t('print.menu'), icon: 'printer', action: tiskniZpravu };
  return { id: 'print', label: t('print.menu'), icon: 'printer', submenu: podnabidkaTisku(tiskniZpravu, seznam) };
}

export function podnabidkaTisku(tiskniZpravu: () => void, seznam: readonly PrilohaKTisku[] | null): PolozkaMenu[] {
  const p: PolozkaMenu[] = [{ label: t('print.message'), action: tiskniZpravu }];
  if (seznam === null) p.push({ label: t('print.loading') });
  else for (const a of seznam) p.push({ label: a.filename, action: a.tiskni });
  return p;
}

/** The items with the print entry's submenu replaced; null when there is no print entry. */
export function doplnTisk(polozky: readonly PolozkaMenu[], podnabidka: PolozkaMenu[]): PolozkaMenu[] | null {
  let nalezeno = false;
  const nove = polozky.map((p) => {
    if (p.id !== 'print' || !p.submenu) return p;
    nalezeno = true;
    return { ...p, submenu: podnabidka };
  });
  return nalezeno ? nove : null;
}

/** One item per preset ahead of now, then the custom time. */
export function nabidkaOdlozeni(odloz: (at: Date) => void, vlastni: () => void, now: Date = new Date()): PolozkaMenu[] {
  return [
    ...casyOdlozeni(now).map((c) => ({ label: popisOdlozeni(c, now), action: () => odloz(c.at) })),
    { label: t('snooze.custom'), action: vlastni },
  ];
}

/** Asks for a time; a past or unreadable one is refused with a toast. */
export async function zeptejSeNaCas(now: () => Date = () => new Date()): Promise<Date | null> {
  const prvni = casyOdlozeni(now())[0]?.at ?? now();
  const odpoved = await zeptejSe(t('snooze.customTitle'), { value: hodnotaPole(prvni), type: 'datetime-local', hint: t('snooze.customHint') });
  const v = posudVlastniCas(odpoved, now());
  if (v.druh === 'spatne') ukazHlasku(t('snooze.pastTime'), 'error');
  return v.druh === 'cas' ? v.at : null;
}
