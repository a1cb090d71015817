// Opening a link from a message: always outside our windows, and after a question when the link
// is not what it shows.
import { potvrd } from '../core/dialogy.svelte';
import { otevriOdkaz } from '../core/pomocnici_mostu';
import { t } from './texty';
import { posudOdkaz, type PosudekOdkazu } from './bezpecnost_odkazu';

export const otevriVen = otevriOdkaz;

export function varovaniOdkazu(posudek: PosudekOdkazu): string {
  switch (posudek.druh) {
    case 'jinaDomena':
      return t('odkaz.pozorJinaDomena', { shows: posudek.ukazuje ?? '', target: posudek.vede });
    case 'zavinac':
      return t('odkaz.pozorZavinac');
    case 'prestrojena':
      return t('odkaz.pozorPrestrojena');
    case 'ip':
      return t('odkaz.pozorIp');
  }
}

export async function otevriOdkazZeZpravy(href: string, text: string): Promise<void> {
  const posudek = posudOdkaz(href, text);
  if (posudek) {
    const ano = await potvrd(t('odkaz.podezrelyDotaz', { reason: varovaniOdkazu(posudek), target: posudek.vede }), {
      nadpis: t('odkaz.podezrely'),
      okLabel: t('odkaz.otevrit'),
      cancelLabel: t('odkaz.neotevirat'),
      danger: true,
      fokusNaZrusit: true,
    });
    if (!ano) return;
  }
  await otevriVen(href);
}
