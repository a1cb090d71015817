// The context menu of a list row: it acts on the whole multi-selection when the row is part of it.
import type { PolozkaMenu } from '../look/textova_nabidka.svelte';
import { t } from '../look/texty';
import { polozkaHotovo, type PrepnutiHotovo } from '../look/nabidky_zpravy';

/** The selection when it holds more than one key and the row, else the row alone. */
export function cileRadku(klic: string, vyber: readonly string[]): string[] {
  return vyber.length > 1 && vyber.includes(klic) ? [...vyber] : [klic];
}

export const priponaPoctu = (n: number) => (n > 1 ? ` (${n})` : '');

export interface AkceRadku {
  klice: readonly string[];
  prectena: boolean;
  otevri: () => void;
  oznac: (prectene: boolean) => void;
  presunout: (x: number, y: number) => void;
  kopirovat: (x: number, y: number) => void;
  /** Narrow screens, one target: done on or off. */
  znacka?: PrepnutiHotovo;
  /** In the snooze folder: bring back; elsewhere the snooze submenu. */
  vratit?: () => void;
  odlozeni: PolozkaMenu[];
  stitky: PolozkaMenu[];
  tisk?: PolozkaMenu;
  ulozeni: PolozkaMenu;
  /** In the junk folder: back to the inbox (absent without one); elsewhere: mark as spam. */
  neniSpam?: () => void;
  spam?: () => void;
  smazat: () => void;
}

export function nabidkaRadku(a: AkceRadku): PolozkaMenu[] {
  const n = priponaPoctu(a.klice.length);
  const p: PolozkaMenu[] = [
    { id: 'otevrit', label: t('ctx.open'), icon: 'open', action: a.otevri },
    a.prectena
      ? { id: 'oznacit', label: t('ctx.markUnread') + n, icon: 'envelopeOpen', action: () => a.oznac(false) }
      : { id: 'oznacit', label: t('ctx.markRead') + n, icon: 'envelopeOpen', action: () => a.oznac(true) },
    { id: 'presunout', label: t('view.moveTo') + n, icon: 'moveTo', panel: a.presunout },
    { id: 'kopirovat', label: t('move.copyTo') + n, icon: 'copy', panel: a.kopirovat },
  ];
  if (a.znacka && a.klice.length === 1) p.push(polozkaHotovo(a.znacka));
  p.push(
    a.vratit
      ? { id: 'odlozit', label: t('snooze.back') + n, icon: 'hourglass', action: a.vratit }
      : { id: 'odlozit', label: t('snooze.menu') + n, icon: 'hourglass', submenu: a.odlozeni },
    { id: 'stitky', label: t('labels.menu') + n, icon: 'tag', submenu: a.stitky },
  );
  if (a.tisk) p.push(a.tisk);
  p.push(a.ulozeni);
  if (a.neniSpam) p.push({ id: 'spam', label: t('spam.notSpam') + n, icon: 'ban', action: a.neniSpam });
  else if (a.spam) p.push({ id: 'spam', label: t('spam.markSpam'), icon: 'ban', action: a.spam });
  p.push({ id: 'smazat', label: t('view.delete') + n, icon: 'trash', danger: true, action: a.smazat });
  return p;
}
