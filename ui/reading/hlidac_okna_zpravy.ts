// A message window's close request: a reply half written there is lost unless the user agrees.
import { t } from '../look/texty';
import type { VolbyPotvrzeni } from '../core/dialogy.svelte';

export interface ProstrediZavreni {
  kolikSeZtrati: () => number;
  potvrd: (text: string, volby: VolbyPotvrzeni) => Promise<boolean>;
  znic: () => Promise<void>;
  zavri: () => Promise<void>;
  /** takes the guard away, so a plain close goes through */
  odeberHlidani: () => void;
  log?: (zprava: string, chyba: unknown) => void;
}

/** Answers one close request: the window goes, unless the user keeps it for unsaved work. */
export async function priZavreniOknaZpravy(p: ProstrediZavreni): Promise<boolean> {
  try {
    if (p.kolikSeZtrati() > 0) {
      const ano = await p.potvrd(t('zavrit.rozepsanaOkno'), { okLabel: t('zavrit.presto'), cancelLabel: t('dialog.cancel'), danger: true });
      if (!ano) return false;
    }
  } catch (e) {
    (p.log ?? ((z, c) => console.error(z, c)))('[zavirani] hlídač okna zprávy selhal, zavírám:', e);
  }
  try {
    await p.znic();
  } catch {
    p.odeberHlidani();
    await p.zavri().catch(() => {});
  }
  return true;
}
