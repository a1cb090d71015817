// The page's one reminder poll, wired to the engine and the desktop.
import { kalendar } from '../core/klient/kalendar';
import { t } from '../look/texty';
import { cas } from './format_kalendare';
import { HlidacPripominek, type Pripominka } from './pripominky.svelte';
import { upozorneni } from './upozorneni';

export const casPripominky = (p: Pripominka) => (p.allDay ? t('cal.allDay') : cas(p.start));

export const pripominky = new HlidacPripominek({
  dueReminders: () => kalendar.dueReminders() as unknown as Promise<Pripominka[]>,
  ackReminders: (ids) => kalendar.ackReminders(ids),
  upozorneni,
  nazev: (p) => p.summary || t('cal.noTitle'),
  casText: casPripominky,
});
