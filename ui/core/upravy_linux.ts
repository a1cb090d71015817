// Undo and redo keys in editable fields for the Linux shell, whose web view leaves them to the
// page. The count of undo steps since the last typing tells whether redo can run.

let krokuZpet = 0;

const TYPY_VSTUPU = new Set(['text', 'search', 'email', 'url', 'tel', 'password', 'number', '']);

export function jeUpravitelny(cil: EventTarget | null): boolean {
  if (!(cil instanceof HTMLElement)) return false;
  if (cil.isContentEditable) return true;
  if (cil instanceof HTMLTextAreaElement) return !cil.readOnly && !cil.disabled;
  if (cil instanceof HTMLInputElement) {
    const typ = (cil.getAttribute('type') ?? '').toLowerCase();
    return TYPY_VSTUPU.has(typ) && !cil.readOnly && !cil.disabled;
  }
  return false;
}

export function lzeZnovu(): boolean {
  return krokuZpet > 0;
}

function pismeno(e: KeyboardEvent): string {
  const k = e.key.length === 1 ? e.key.toLowerCase() : '';
  if (k >= 'a' && k <= 'z') return k;
  if (e.code === 'KeyZ') return 'z';
  if (e.code === 'KeyY') return 'y';
  return '';
}

/** Which edit the key press asks for, if any. */
export function prikazKlavesy(e: KeyboardEvent): 'undo' | 'redo' | null {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const p = pismeno(e);
  if (p === 'z') return e.shiftKey ? 'redo' : 'undo';
  if (p === 'y' && !e.shiftKey) return 'redo';
  return null;
}

export function instalujUpravy(doc: Document = document): () => void {
  const priVstupu = (e: Event) => {
    const typ = (e as InputEvent).inputType;
    if (typ === 'historyUndo') krokuZpet++;
    else if (typ === 'historyRedo') krokuZpet = Math.max(0, krokuZpet - 1);
    else krokuZpet = 0;
  };
  const priKlavese = (e: KeyboardEvent) => {
    if (e.defaultPrevented || !jeUpravitelny(e.target)) return;
    const p = prikazKlavesy(e);
    if (!p) return;
    e.preventDefault();
    if (p === 'redo' && !lzeZnovu()) return;
    doc.execCommand(p);
  };
  doc.addEventListener('input', priVstupu, true);
  doc.addEventListener('keydown', priKlavese);
  return () => {
    doc.removeEventListener('input', priVstupu, true);
    doc.removeEventListener('keydown', priKlavese);
  };
}
