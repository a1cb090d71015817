import { prikaz, prikazTise } from './most';
import { veShellu } from './platforma';

// The shell's own commands as the page sends them. Calls whose failure matters let the shell's
// text reach the caller (shown as an error toast); calls that only improve the experience
// swallow failures.

export type Stehovani = { stav: 'bezi' | 'hotovo' | 'obe' | 'selhalo'; chyba: string | null };
export interface StranaOcr {
  strana: number;
  text: string;
}

export const enginePort = () => prikaz<number>('engine_port');
export const engineKlic = () => prikaz<string>('engine_klic');

/** The shell fits, shows and raises the calling window. */
export async function appReady(): Promise<void> {
  await prikazTise('app_ready');
}

/** Path of the log file; empty outside the shell or on failure. */
export async function cestaProtokolu(): Promise<string> {
  if (!veShellu()) return '';
  const c = await prikazTise<unknown>('cesta_protokolu');
  return typeof c === 'string' ? c : '';
}

/** Opens the log file, or reveals it in its folder. */
export async function otevriProtokol(slozku: boolean): Promise<void> {
  await prikaz('otevri_protokol', { slozku });
}

const HOTOVO: Stehovani = { stav: 'hotovo', chyba: null };

/** The data-folder move; outside the shell and on any failure it counts as finished. */
export async function stavStehovani(): Promise<Stehovani> {
  if (!veShellu()) return { ...HOTOVO };
  const s = await prikazTise<unknown>('stav_stehovani');
  if (s && typeof s === 'object' && typeof (s as Stehovani).stav === 'string') {
    const { stav, chyba } = s as Stehovani;
    return { stav, chyba: typeof chyba === 'string' ? chyba : null };
  }
  return { ...HOTOVO };
}

export async function zkusStehovaniZnovu(): Promise<void> {
  if (veShellu()) await prikaz('zkus_stehovani_znovu');
}

/** Stops the engine before an update is installed; answers whether it ended in time. */
export async function zastavMotor(): Promise<boolean | undefined> {
  return prikazTise<boolean>('zastav_motor');
}

export async function spustMotorZnovu(): Promise<void> {
  await prikazTise('spust_motor_znovu');
}

export const druhInstalace = () => prikaz<'vlastni' | 'spravovana'>('druh_instalace');
export const tvarInstalace = () => prikaz<string>('tvar_instalace');
export const muzeSpravovat = () => prikaz<boolean>('muze_spravovat');

/** Saves the engine's print sheet as a PDF file; answers the written path. */
export const ulozitPdf = (url: string, cesta: string) => prikaz<string>('ulozit_pdf', { url, cesta });

/** Installed recognition languages; a failure gives none. */
export async function ocrJazyky(): Promise<string[]> {
  const j = await prikazTise<unknown>('ocr_jazyky');
  return Array.isArray(j) ? j.filter((x): x is string => typeof x === 'string') : [];
}

export async function ocrPocetStran(cesta: string): Promise<number> {
  const n = await prikaz<number | null>('ocr_pocet_stran', { cesta });
  return typeof n === 'number' ? n : 1;
}

/** Pages arrive through the event `ocr-strana` while this runs. */
export const ocrPrecti = (cesta: string, od: number, pocet = 10) => prikaz<StranaOcr[]>('ocr_precti', { cesta, od, pocet });

/** The screen colour picker: "#rrggbb", or null when cancelled. */
export const kapatko = () => prikaz<string | null>('kapatko');

/** The drawn text menu's choice; null when dismissed. */
export async function vyberZNabidkyTextu(id: number | null): Promise<void> {
  await prikazTise('vyber_z_nabidky_textu', { id });
}

/** Linux: prints PDF bytes through the print dialog. */
export async function tiskniPdf(pdf: Uint8Array | ArrayBuffer, nazev: string): Promise<void> {
  await prikaz('tiskni_pdf', pdf, { headers: { nazev: encodeURIComponent(nazev) } });
}

/** Linux: prints the print sheet at an engine address through the shell's print dialog. */
export async function tiskniList(url: string, nazev: string): Promise<void> {
  await prikaz('tiskni_list', { url, nazev });
}

/** Linux: the clipboard's picture as PNG bytes; null when there is none. */
export async function obrazekZeSchranky(): Promise<Uint8Array | null> {
  const b = await prikaz<unknown>('obrazek_ze_schranky');
  if (b instanceof ArrayBuffer) return b.byteLength ? new Uint8Array(b) : null;
  if (ArrayBuffer.isView(b)) return b.byteLength ? new Uint8Array(b.buffer, b.byteOffset, b.byteLength) : null;
  return null;
}

// Phone build only; the desktop shell answers them with errors or null.
export const mezisklad = () => prikaz<string>('mezisklad');
export const ulozDoStazenych = (cesta: string, jmeno: string | null) => prikaz<unknown>('uloz_do_stazenych', { cesta, jmeno });
export const sdilejSoubor = (cesta: string) => prikaz<unknown>('sdilej_soubor', { cesta });
export const zavriOknoTelefonu = () => prikaz<unknown>('zavri_okno_telefonu');
export const vezmiOtevreni = () => prikaz<{ account: string; folder: string; uid: number } | null>('vezmi_otevreni');
