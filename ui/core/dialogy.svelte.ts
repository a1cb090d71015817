// One pending dialog at a time; the dialog widget draws it and calls `zavriDialog`.

export interface PozadavekDialogu {
  kind: 'confirm' | 'prompt';
  message: string;
  value: string;
  inputType: string;
  hint: string;
  okLabel: string;
  cancelLabel: string;
  danger: boolean;
  jenOk: boolean;
  nadpis: string;
  fokusNaZrusit: boolean;
  resolve: (vysledek: unknown) => void;
}

export const dialog = $state<{ cekajici: PozadavekDialogu | null }>({ cekajici: null });

function otevri(p: Omit<PozadavekDialogu, 'resolve'>): Promise<unknown> {
  return new Promise((resolve) => {
    // A request made while another is pending takes the slot; the displaced one counts as cancelled.
    dialog.cekajici?.resolve(null);
    dialog.cekajici = { ...p, resolve };
  });
}

const ZAKLAD = {
  value: '', inputType: 'text', hint: '', okLabel: '', cancelLabel: '', danger: false, jenOk: false, nadpis: '', fokusNaZrusit: false,
};

export interface VolbyPotvrzeni {
  okLabel?: string;
  cancelLabel?: string;
  danger?: boolean;
  nadpis?: string;
  fokusNaZrusit?: boolean;
}

/** True only when the dialog was closed with true. */
export async function potvrd(message: string, volby: VolbyPotvrzeni = {}): Promise<boolean> {
  return (await otevri({ ...ZAKLAD, ...volby, kind: 'confirm', message })) === true;
}

/** A notice with one button. */
export async function oznam(message: string): Promise<void> {
  await otevri({ ...ZAKLAD, kind: 'confirm', message, jenOk: true });
}

/** The entered text, or null when cancelled. */
export async function zeptejSe(message: string, pocatek: string | { value?: string; type?: string; hint?: string } = ''): Promise<string | null> {
  const p = typeof pocatek === 'string' ? { value: pocatek } : pocatek;
  const v = await otevri({ ...ZAKLAD, kind: 'prompt', message, value: p.value ?? '', inputType: p.type ?? 'text', hint: p.hint ?? '' });
  return typeof v === 'string' ? v : null;
}

export function zavriDialog(vysledek: unknown): void {
  const p = dialog.cekajici;
  dialog.cekajici = null;
  p?.resolve(vysledek);
}
