import { prilohy } from '../core/klient/prilohy';
import { ukazHlasku, zavriHlasku } from '../core/hlasky.svelte';
import { ukazVeSlozce } from '../core/pomocnici_mostu';
import { t } from '../look/texty';
import { SOUBOR_VYVOZU } from './pohled_adresare';
import { DAVKA_IMPORTU, skladKontaktu } from './sklad_kontaktu.svelte';

// vCard import and export as the address book and the settings offer them: the page's contact
// list takes the cards, and the user learns the outcome from a toast.

/**
 * Imports the file chosen in a file input and clears the input, so the same file can be chosen
 * again. Answers how many cards were saved, or null when nothing was imported.
 */
export async function importujVybranySoubor(vstup: HTMLInputElement): Promise<number | null> {
  const soubor = vstup.files?.[0];
  // a big address book takes a while: the toast counts the cards until the outcome replaces it
  let prubeh: number | null = null;
  try {
    if (!soubor) return null;
    const n = await skladKontaktu.importuj(await soubor.text(), (hotovo, celkem) => {
      // a file of one batch is done before a count could be read
      if (celkem <= DAVKA_IMPORTU) return;
      if (prubeh !== null) zavriHlasku(prubeh);
      prubeh = hotovo < celkem ? ukazHlasku(t('contacts.importing', { hotovo, celkem }), 'info', 0) : null;
    });
    // a file without a single readable card is not a vCard file
    if (n === 0) ukazHlasku(t('contacts.importFailed'), 'error');
    else ukazHlasku(t('contacts.imported', { n }));
    return n;
  } catch {
    ukazHlasku(t('contacts.importFailed'), 'error');
    return null;
  } finally {
    if (prubeh !== null) zavriHlasku(prubeh);
    vstup.value = '';
  }
}

export async function vyvezKontakty(): Promise<void> {
  try {
    const { path } = await prilohy.saveFile(SOUBOR_VYVOZU, skladKontaktu.vyvoz());
    void ukazVeSlozce(path);
    ukazHlasku(t('contacts.exported'));
  } catch {
    ukazHlasku(t('contacts.exportFailed'), 'error');
  }
}
