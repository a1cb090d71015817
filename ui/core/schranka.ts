import { ukazHlasku } from './hlasky.svelte';
import { t } from './preklad';

// Copying a text, with an HTML form beside it where the clipboard takes one. The user always
// learns whether it worked.

export async function zkopirujDoSchranky(text: string, html?: string, schranka: Clipboard | undefined = navigator.clipboard): Promise<boolean> {
  try {
    if (!schranka) throw new Error('no clipboard');
    let hotovo = false;
    if (html && typeof ClipboardItem !== 'undefined' && typeof schranka.write === 'function') {
      try {
        await schranka.write([
          new ClipboardItem({ 'text/plain': new Blob([text], { type: 'text/plain' }), 'text/html': new Blob([html], { type: 'text/html' }) }),
        ]);
        hotovo = true;
      } catch {
        // plain text below
      }
    }
    if (!hotovo) await schranka.writeText(text);
    ukazHlasku(t('zdroj.zkopirovano'));
    return true;
  } catch {
    ukazHlasku(t('addrmenu.copyFailed'), 'error');
    return false;
  }
}
