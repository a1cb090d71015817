// Pictures pasted into the compose form outside the rich text: they become attachments.
import { naLinuxu, naTelefonu, veShellu } from '../core/platforma';
import { obrazekZeSchranky } from '../core/prikazy';
import { jmenoSnimku } from './prilohy_psani';

type CteniObrazku = () => Promise<Uint8Array | null>;

/**
 * The pasted pictures as files named `screenshot-<n>`, or null when the paste is not ours (text).
 * Only the Linux shell hands over a picture the page's own clipboard cannot see.
 */
export async function snimkyZeSchranky(
  e: ClipboardEvent,
  dalsiCislo: () => number,
  obrazekShellu: CteniObrazku | null = veShellu() && naLinuxu() && !naTelefonu() ? obrazekZeSchranky : null,
): Promise<File[] | null> {
  const dt = e.clipboardData;
  if (!dt) return null;
  const obrazky = [...dt.items].filter((i) => i.kind === 'file' && i.type.startsWith('image/'));
  if (obrazky.length) {
    e.preventDefault();
    return obrazky.flatMap((i) => {
      const f = i.getAsFile();
      return f ? [new File([f], jmenoSnimku(dalsiCislo(), i.type), { type: i.type })] : [];
    });
  }
  if (!obrazekShellu || dt.types.includes('text/plain') || dt.types.includes('text/html')) return null;
  e.preventDefault();
  const bajty = await obrazekShellu().catch(() => null);
  return bajty && bajty.byteLength ? [new File([bajty as BlobPart], jmenoSnimku(dalsiCislo(), 'image/png'), { type: 'image/png' })] : [];
}
