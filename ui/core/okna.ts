import { jednou, stitekOkna } from './most';
import { naPocitaci, naTelefonu, vAplikaci } from './platforma';
import { UDALOST_OKNO_SELHALO, UDALOST_OKNO_VYTVORENO, okna, webview, type Monitor, type Velikost } from './ramec';
import { volby } from './volby.svelte';

// Message and compose windows, and the interface zoom that scales every window.

export const MIN_SIRKA = 900;
export const MIN_VYSKA = 560;
const KROKY_ZVETSENI = [150, 125, 100];
export const CEKANI_NA_OKNO = 2500;

/** The monitor's work area in logical pixels (the whole monitor when no work area is reported). */
export function pracovniPlocha(m: Monitor | null | undefined): Velikost | null {
  if (!m) return null;
  const meritko = m.scaleFactor > 0 ? m.scaleFactor : 1;
  const v = m.workArea?.size ?? m.size;
  return { width: v.width / meritko, height: v.height / meritko };
}

/** The zoom lowered step by step until the main window's scaled minimum fits the work area. */
export function prizpusobZvetseni(zvetseni: number, plocha: Velikost | null): number {
  if (!plocha) return zvetseni;
  for (const z of KROKY_ZVETSENI) {
    if (z > zvetseni) continue;
    if ((MIN_SIRKA * z) / 100 <= plocha.width && (MIN_VYSKA * z) / 100 <= plocha.height) return z;
  }
  return 100;
}

export function velikostNovehoOkna(druh: 'zprava' | 'psani', zvetseni: number, plocha: Velikost | null): Velikost {
  const z = prizpusobZvetseni(zvetseni, plocha) / 100;
  let width = 900 * z;
  let height = (druh === 'zprava' ? 720 : 780) * z;
  if (plocha) {
    width = Math.min(width, plocha.width);
    height = Math.min(height, plocha.height);
  }
  return { width: Math.round(width), height: Math.round(height) };
}

async function plochaMonitoru(): Promise<Velikost | null> {
  try {
    return pracovniPlocha(await okna.monitor());
  } catch {
    return null;
  }
}

async function otevriOkno(druh: 'zprava' | 'psani', account: string, folder: string, uid: number): Promise<boolean> {
  const label = `${druh === 'zprava' ? 'msg' : 'compose'}-${uid}-${Date.now()}`;
  const dotaz = new URLSearchParams({ win: druh === 'zprava' ? 'message' : 'compose', account, folder, uid: String(uid) });
  const url = `index.html?${dotaz}`;

  let vysledek: (ok: boolean) => void = () => {};
  const cekani = new Promise<boolean>((r) => (vysledek = r));
  const proMe = (p: unknown) => (p as { label?: unknown } | null)?.label === label;
  const odhlasit = [
    jednouPro(UDALOST_OKNO_VYTVORENO, proMe, () => vysledek(true)),
    jednouPro(UDALOST_OKNO_SELHALO, proMe, () => vysledek(false)),
  ];
  const casovac = setTimeout(() => vysledek(true), CEKANI_NA_OKNO);
  try {
    if (naTelefonu()) {
      await webview.vytvorOkno({ label, url, activityName: 'PsaniActivity' });
    } else {
      const v = velikostNovehoOkna(druh, volby.velikostPisma.hodnota, await plochaMonitoru());
      await webview.vytvorOkno({ label, url, title: 'korvelin', ...v, ...(druh === 'psani' ? { dragDropEnabled: false } : {}) });
    }
    return await cekani;
  } catch {
    return false;
  } finally {
    clearTimeout(casovac);
    for (const o of odhlasit) o();
  }
}

// `once` of the bridge fires for any window's event; keep listening until ours arrives.
function jednouPro(udalost: string, proMe: (p: unknown) => boolean, akce: () => void): () => void {
  let odhlas = () => {};
  const poslouchej = () => {
    odhlas = jednou(udalost, (p) => {
      if (proMe(p)) akce();
      else poslouchej();
    });
  };
  poslouchej();
  return () => odhlas();
}

/** Opens a standalone message window; false where there are none (the caller shows the message in place). */
export async function otevriOknoZpravy(account: string, folder: string, uid: number): Promise<boolean> {
  if (!naPocitaci()) return false;
  return otevriOkno('zprava', account, folder, uid);
}

/** Opens a compose window on a saved draft; false where there are none. */
export async function otevriOknoPsani(account: string, folder: string, uid: number): Promise<boolean> {
  if (!vAplikaci()) return false;
  return otevriOkno('psani', account, folder, uid);
}

/**
 * Applies the interface zoom to this web view; the main window also gets its scaled minimum
 * size and grows when smaller than that. Failures are only logged.
 */
export async function pouzijZvetseni(hlavniOkno: boolean): Promise<void> {
  try {
    const z = prizpusobZvetseni(volby.velikostPisma.hodnota, await plochaMonitoru());
    await webview.nastavZvetseni(z / 100);
    if (!hlavniOkno) return;
    const min = { width: Math.round((MIN_SIRKA * z) / 100), height: Math.round((MIN_VYSKA * z) / 100) };
    await okna.nastavMinimalniVelikost(min);
    const [vnitrni, meritko] = await Promise.all([okna.vnitrniVelikost(), okna.meritko()]);
    const m = meritko > 0 ? meritko : 1;
    const sirka = vnitrni.width / m;
    const vyska = vnitrni.height / m;
    if (sirka < min.width || vyska < min.height) {
      await okna.nastavVelikost({ width: Math.max(sirka, min.width), height: Math.max(vyska, min.height) });
    }
  } catch (e) {
    console.warn('zvětšení okna:', e);
  }
}

/** Stores the interface zoom (mirrored to the engine) and applies it with the window size. */
export async function nastavVelikostPisma(zvetseni: number): Promise<void> {
  volby.velikostPisma.hodnota = zvetseni;
  await pouzijZvetseni(true);
}

/** Follows zoom changes made in other windows. */
export function sledujZvetseni(hlavniOkno: boolean): () => void {
  const obsluha = (e: StorageEvent) => {
    if (e.key !== volby.velikostPisma.klic) return;
    volby.velikostPisma.nactiZnovu();
    void pouzijZvetseni(hlavniOkno);
  };
  window.addEventListener('storage', obsluha);
  return () => window.removeEventListener('storage', obsluha);
}

export { stitekOkna };
