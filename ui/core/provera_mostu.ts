import { prikaz } from './most';
import { veShellu } from './platforma';

// Marks the root element as soon as the shell has answered `engine_port` and `engine_klic`, so
// a window test can tell that the page reaches the shell without waiting for the engine.
// The key itself is never written into the page.
export async function proverMost(koren: HTMLElement = document.documentElement): Promise<void> {
  if (!veShellu()) {
    koren.dataset.most = 'mimo-shell';
    return;
  }
  try {
    const port = await prikaz<unknown>('engine_port');
    const klic = await prikaz<unknown>('engine_klic');
    koren.dataset.enginePort = String(port);
    koren.dataset.engineKlic = typeof klic === 'string' && /^[0-9a-f]{64}$/.test(klic) ? 'platny' : 'neplatny';
    koren.dataset.most = 'ok';
  } catch (e) {
    koren.dataset.most = 'chyba';
    koren.dataset.mostChyba = e instanceof Error ? e.message : String(e);
  }
}
