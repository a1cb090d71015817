// One reaction waits five seconds before it goes out, so the toast's undo can still drop it.
// Showing another message or closing the view sends it at once.
import { klientMotoru } from '../core/klient_motoru';
import type { Reakce } from '../core/klient/typy';
import { ukazHlasku, zavriHlasku } from '../core/hlasky.svelte';
import { volby } from '../core/volby.svelte';
import { t } from '../look/texty';

export const CEKANI_REAKCE_MS = 5000;

export interface CekajiciReakce {
  /** The message's account, folder and UID joined by `|`. */
  klic: string;
  account: string;
  to: string;
  komu: string;
  subject: string;
  inReplyTo: string;
  references: string[];
  emoji: string;
  hotovo: (reakce: Reakce[]) => void;
}

export const stavReakce = $state<{ cekajici: CekajiciReakce | null }>({ cekajici: null });
let casovac: ReturnType<typeof setTimeout> | null = null;
let hlaska: number | null = null;

function uklid(): CekajiciReakce | null {
  const r = stavReakce.cekajici;
  stavReakce.cekajici = null;
  if (casovac) clearTimeout(casovac);
  casovac = null;
  if (hlaska !== null) zavriHlasku(hlaska);
  hlaska = null;
  return r;
}

async function posli(r: CekajiciReakce): Promise<void> {
  try {
    const v = await klientMotoru.reaction(r.account, { to: r.to, subject: r.subject, emoji: r.emoji, inReplyTo: r.inReplyTo, references: r.references });
    const pocty = volby.reakcePocty.hodnota;
    volby.reakcePocty.hodnota = { ...pocty, [r.emoji]: (pocty[r.emoji] ?? 0) + 1 };
    r.hotovo(Array.isArray(v?.reactions) ? (v.reactions as Reakce[]) : []);
  } catch (e) {
    r.hotovo([]);
    ukazHlasku(t('reaction.failed', { err: e instanceof Error ? e.message : String(e) }), 'error', 6000);
  }
}

/** Sends the waiting reaction now, if there is one. */
export function odesliCekajici(): Promise<void> {
  const r = uklid();
  return r ? posli(r) : Promise.resolve();
}

/** Drops the waiting reaction without sending it. */
export function zrusCekajici(): void {
  uklid();
}

export function reaguj(r: CekajiciReakce): void {
  void odesliCekajici();
  stavReakce.cekajici = r;
  casovac = setTimeout(() => void odesliCekajici(), CEKANI_REAKCE_MS);
  hlaska = ukazHlasku(t('reaction.sending', { emoji: r.emoji, komu: r.komu }), 'success', CEKANI_REAKCE_MS, { label: t('reaction.undo'), run: zrusCekajici });
}
