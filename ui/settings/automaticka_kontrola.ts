// The update check the main view starts once after it comes up: quiet unless there is something
// to say, and never installing on a managed or package-manager installation without asking.
import {
  BEZICI_VERZE,
  coDelat,
  jeCasKontroly,
  odkazKeStazeni,
  odSpravceBalicku,
  type Instalace,
  type Interval,
  type Rezim,
  type ZaznamVerze,
} from './aktualizace';
import type { VolbyPotvrzeni } from '../core/dialogy.svelte';
import type { DruhHlasky, DuvodHlasky, Hlaska } from '../core/hlasky.svelte';

export const ODKLAD_KONTROLY = 20_000;
export const DOBA_OZNAMENI = 15_000;

export interface ZavislostiAutomatickeKontroly {
  ted: () => number;
  cekej: (ms: number) => Promise<void>;
  /** The preferences, read afresh: the user may change them during the wait. */
  interval: () => Interval;
  posledniKontrola: () => number;
  rezim: () => Rezim;
  fakta: () => Promise<Instalace>;
  overVerzi: () => Promise<ZaznamVerze>;
  text: (klic: string, hodnoty?: Record<string, string>) => string;
  hlaska: (text: string, druh: DruhHlasky, ms: number, akce: Hlaska['action'] | undefined, duvod: DuvodHlasky) => unknown;
  potvrd: (text: string, volby: VolbyPotvrzeni) => Promise<boolean>;
  otevriOdkaz: (adresa: string) => Promise<void>;
  nainstaluj: () => Promise<void>;
}

/** Runs the check if it is due; every failure along the way ends it silently. */
export async function automatickaKontrola(z: ZavislostiAutomatickeKontroly): Promise<void> {
  try {
    if (!jeCasKontroly(z.ted(), z.interval(), z.posledniKontrola())) return;
    await z.cekej(ODKLAD_KONTROLY);
    if (!jeCasKontroly(z.ted(), z.interval(), z.posledniKontrola())) return;
    const fakta = await z.fakta();
    const zaznam = await z.overVerzi();
    let rozhodnuti = coDelat(zaznam.newer, z.rezim(), fakta.druh, fakta.prava);
    // The system's package manager updates such a copy; the program only says there is one.
    if (rozhodnuti !== 'nic' && odSpravceBalicku(fakta.tvar)) rozhodnuti = 'oznamit';
    const hodnoty = { v: zaznam.version, cur: BEZICI_VERZE };
    if (rozhodnuti === 'nic') return;
    if (rozhodnuti === 'oznamit') {
      const odkaz = odkazKeStazeni(zaznam, fakta.tvar);
      const akce = odkaz
        ? { label: z.text(fakta.tvar === 'msi' ? 'about.downloadMsi' : 'about.download'), run: () => void z.otevriOdkaz(odkaz).catch(() => {}) }
        : undefined;
      z.hlaska(z.text('about.newVersion', hodnoty), 'info', DOBA_OZNAMENI, akce, 'udalost');
      return;
    }
    if (rozhodnuti === 'zeptat') {
      const casti = [z.text('about.askNew', hodnoty), z.text('about.askHint')];
      if (fakta.druh === 'spravovana') casti.push(z.text(fakta.tvar === 'deb' || fakta.tvar === 'rpm' ? 'about.adminPromptLinux' : 'about.adminPrompt'));
      const ano = await z.potvrd(casti.join('\n\n'), { okLabel: z.text('about.installNow'), cancelLabel: z.text('about.later') });
      if (!ano) return;
    }
    z.hlaska(z.text('about.downloadingNoSize'), 'info', 4000, undefined, 'udalost');
    await z.nainstaluj();
  } catch {
    /* a failed check is tried again at the next start */
  }
}
