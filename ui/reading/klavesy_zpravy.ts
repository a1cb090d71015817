// Which of the window's keys the message view takes, decided from the key and the view's state alone.

export type AkceKlavesy = 'zoomVetsi' | 'zoomMensi' | 'zoomVychozi' | 'najdi' | 'zavriHledani' | 'escape';

export interface Klavesa {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

export interface StavPohledu {
  /** a message is shown */
  zprava: boolean;
  /** the inline compose form is open */
  psani: boolean;
  /** the focus is in a text field or an editable element outside the find bar */
  vPoli: boolean;
  hledaniOtevreno: boolean;
  /** the host wants Escape */
  maEscape: boolean;
  /** a menu, picker or dialog lies over the view */
  prekryto: boolean;
}

/** The focus target counts as a text field when typing in it would be taken from the user. */
export function jeTextovePole(cil: EventTarget | null): boolean {
  if (!cil || typeof (cil as Element).closest !== 'function') return false;
  const el = cil as HTMLElement;
  if (el.isContentEditable || el.closest('[contenteditable=""],[contenteditable="true"]')) return true;
  if (el.localName === 'textarea' || el.localName === 'select') return true;
  if (el.localName !== 'input') return false;
  const typ = ((el as HTMLInputElement).type || 'text').toLowerCase();
  return !['button', 'checkbox', 'radio', 'submit', 'reset', 'range', 'color', 'file', 'image'].includes(typ);
}

export function akceKlavesy(e: Klavesa, s: StavPohledu): AkceKlavesy | null {
  const ctrl = (e.ctrlKey || e.metaKey) && !e.altKey;
  if (e.key === 'Escape' && !e.ctrlKey && !e.metaKey) {
    if (s.hledaniOtevreno) return 'zavriHledani';
    return s.maEscape && !s.psani && !s.prekryto && !s.vPoli ? 'escape' : null;
  }
  if (!ctrl || !s.zprava || s.psani || s.vPoli) return null;
  if (e.key === 'f' || e.key === 'F' || e.code === 'KeyF') return 'najdi';
  if (e.key === '+' || e.key === '=' || e.code === 'NumpadAdd') return 'zoomVetsi';
  if (e.key === '-' || e.key === '_' || e.code === 'NumpadSubtract') return 'zoomMensi';
  if (e.key === '0' || e.code === 'Numpad0') return 'zoomVychozi';
  return null;
}
