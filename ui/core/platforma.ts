import { most } from './most';

// Evaluated on every call: tests and the hosted edition may add or remove the bridge at will.

function ua(): string {
  return typeof navigator === 'undefined' ? '' : navigator.userAgent ?? '';
}

/** The framework's bridge object is on the page's window. */
export function veShellu(): boolean {
  return most() !== null;
}

/** The phone build: "Android" as a whole word, any case. */
export function naTelefonu(): boolean {
  return /\bandroid\b/i.test(ua());
}

export function veWindows(): boolean {
  return veShellu() && ua().includes('Windows');
}

export function naLinuxu(): boolean {
  const u = ua();
  return veShellu() && u.includes('Linux') && !u.includes('Android');
}

/** The desktop shell. */
export function naPocitaci(): boolean {
  return veShellu() && !naTelefonu();
}

/** A shell of ours, desktop or phone. */
export function vAplikaci(): boolean {
  return veShellu();
}

// Feature switches.

/** Standalone message windows and the compose form's "save draft" button. */
export const lzeOknaZprav = naPocitaci;
/** Detached compose windows. */
export const lzeOknaPsani = vAplikaci;
/** Opening and revealing the log file. */
export const lzeProtokol = naPocitaci;
/** The update section; installing itself also needs `naPocitaci`. */
export const lzeAktualizace = (): boolean => !naTelefonu();
/** Attachment previews, printing from the viewer, the embedded PDF viewer. */
export const lzeNahledy = (): boolean => !naTelefonu();

/** Text recognition: not on the phone; locally in the shell, else when the engine has server languages. */
export function lzeOcr(serverMaJazyky: boolean): boolean {
  return !naTelefonu() && (veShellu() || serverMaJazyky);
}

/**
 * Screen colour picker: in our desktop shells (Windows and this Linux one both serve `kapatko`),
 * in a browser that offers the standard eye-dropper, never on the phone.
 */
export function lzeKapatko(): boolean {
  if (naTelefonu()) return false;
  if (veShellu()) return veWindows() || naLinuxu();
  return typeof window !== 'undefined' && 'EyeDropper' in window;
}
