// The outbox and the scheduled queue: what a row says, and sending or taking back one message.

export interface PolozkaFronty {
  id: string | number;
  subject?: string;
  to?: string;
  sendAt?: number;
  account?: string;
  zastaveno?: boolean;
  moznaOdeslana?: boolean;
  chyba?: string;
  pokus?: number;
}

export type DruhFronty = 'planovana' | 'odesilana';

type T = (klic: string, hodnoty?: Record<string, string | number>) => string;

/** The row's status text and tooltip, or null when there is nothing to say. */
export function stavPolozky(p: PolozkaFronty, t: T, datum: (ms: number) => string): { text: string; popis?: string } | null {
  if (p.zastaveno && p.moznaOdeslana) return { text: t('outbox.maybeSent'), ...(p.chyba ? { popis: p.chyba } : {}) };
  if (p.zastaveno && p.chyba) return { text: t('outbox.stopped', { err: p.chyba }) };
  if (p.chyba) {
    const text = p.pokus ? `${t('outbox.waiting')} · ${t('outbox.lastTry', { when: datum(p.pokus) })}` : t('outbox.waiting');
    return { text, popis: p.chyba };
  }
  return null;
}

export interface SluzbyFronty {
  sendScheduledNow: (account: string, id: string | number, znovu: boolean) => Promise<unknown>;
  cancelScheduled: (account: string, id: string | number) => Promise<unknown>;
  t: T;
  hlaska: (text: string, druh: 'success' | 'error') => void;
  potvrd: (text: string, volby?: { okLabel?: string; cancelLabel?: string; nadpis?: string; danger?: boolean; fokusNaZrusit?: boolean }) => Promise<boolean>;
  /** After an action; the id when the item is gone because of the user. */
  onChanged: (id?: string | number) => void;
}

const chyba = (e: unknown) => (e instanceof Error ? e.message : String(e));
const moznaOdesla = (e: unknown) => !!(e && typeof e === 'object' && (e as { data?: { moznaOdeslana?: unknown } }).data?.moznaOdeslana);

function zeptejSeZnovu(s: SluzbyFronty): Promise<boolean> {
  return s.potvrd(s.t('outbox.maybeSentAsk'), {
    nadpis: s.t('outbox.maybeSentTitle'),
    okLabel: s.t('outbox.sendAgain'),
    cancelLabel: s.t('outbox.dontSend'),
    fokusNaZrusit: true,
  });
}

/** Sends one queued message now; one that may already have left is sent again only when the user agrees. */
export async function odesliHned(s: SluzbyFronty, p: PolozkaFronty, ucetPohledu: string): Promise<void> {
  const ucet = p.account || ucetPohledu;
  let znovu = false;
  if (p.zastaveno && p.moznaOdeslana) {
    if (!(await zeptejSeZnovu(s))) return;
    znovu = true;
  }
  try {
    try {
      await s.sendScheduledNow(ucet, p.id, znovu);
    } catch (e) {
      if (znovu || !moznaOdesla(e)) throw e;
      if (!(await zeptejSeZnovu(s))) {
        s.onChanged();
        return;
      }
      await s.sendScheduledNow(ucet, p.id, true);
    }
  } catch (e) {
    s.hlaska(s.t('sched.sendFailed', { err: chyba(e) }), 'error');
    s.onChanged();
    return;
  }
  s.hlaska(s.t('sched.sentNow'), 'success');
  s.onChanged(p.id);
}

export async function zrusOdeslani(s: SluzbyFronty, p: PolozkaFronty, ucetPohledu: string): Promise<void> {
  if (!(await s.potvrd(s.t('sched.confirmCancel', { subject: p.subject || s.t('sched.noSubject') })))) return;
  try {
    await s.cancelScheduled(p.account || ucetPohledu, p.id);
  } catch (e) {
    s.hlaska(s.t('sched.cancelFailed', { err: chyba(e) }), 'error');
    return;
  }
  s.hlaska(s.t('sched.canceledToDraft'), 'success');
  s.onChanged(p.id);
}

/** Outbox items that left by themselves between two loads (not the ones the user acted on). */
export function odeslanePozdeji(predtim: PolozkaFronty[], potom: PolozkaFronty[], sahlUzivatel: ReadonlySet<string>): PolozkaFronty[] {
  const zustaly = new Set(potom.map((p) => String(p.id)));
  return predtim.filter((p) => !zustaly.has(String(p.id)) && !sahlUzivatel.has(String(p.id)));
}
