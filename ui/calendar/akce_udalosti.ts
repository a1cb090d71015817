// Saving and deleting events, and the invitation and cancellation mails that go with them.
import type { Host, Udalost } from './kalendar';

type Pozvi = (id: string | number, mail: { subject: string; text: string }, method?: string, onlyTo?: Host[] | null) => Promise<{ sentTo?: unknown[] }>;

export interface Sluzby {
  saveEvent: (u: Udalost) => Promise<Udalost & { removedAttendees?: Host[] }>;
  deleteEvent: (id: string | number) => Promise<unknown>;
  deleteOccurrence: (id: string | number, occurrence: string | number) => Promise<unknown>;
  inviteToEvent: Pozvi;
  /** Text lookup with named values. */
  t: (klic: string, hodnoty?: Record<string, string | number>) => string;
  hlaska: (text: string, druh?: 'success' | 'error' | 'info') => void;
  potvrd: (text: string, volby?: { okLabel?: string; cancelLabel?: string; danger?: boolean }) => Promise<boolean>;
  /** The time text of an event, for the invitation mail. */
  kdy: (u: Udalost) => string;
}

const chyba = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * Stores the event, then tells removed guests and invites the current ones. Resolves true when the
 * event was stored; the caller closes the editor and reloads.
 */
export async function ulozUdalost(s: Sluzby, udalost: Udalost): Promise<boolean> {
  let ulozena: Udalost & { removedAttendees?: Host[] };
  try {
    ulozena = await s.saveEvent(udalost);
  } catch (e) {
    s.hlaska(s.t('cal.saveFailed', { err: chyba(e) }), 'error');
    return false;
  }
  const id = ulozena?.id ?? udalost.id;
  const name = ulozena?.summary || udalost.summary || '';
  const odebrani = Array.isArray(ulozena?.removedAttendees) ? ulozena.removedAttendees : [];
  const hoste = udalost.attendees ?? [];
  if (odebrani.length && id != null) {
    try {
      await s.inviteToEvent(id, { subject: s.t('cal.removedSubject', { name }), text: s.t('cal.removedText', { name }) }, 'CANCEL', odebrani);
      s.hlaska(s.t('cal.removedNotified', { n: odebrani.length }));
    } catch (e) {
      s.hlaska(s.t('cal.cancelFailed', { err: chyba(e) }), 'error');
    }
  }
  if (hoste.length && id != null) {
    try {
      const r = await s.inviteToEvent(id, {
        subject: s.t('cal.inviteSubject', { name }),
        text: s.t('cal.inviteText', { name, when: s.kdy({ ...udalost, ...ulozena }) }),
      });
      s.hlaska(s.t('cal.invited', { n: Array.isArray(r?.sentTo) ? r.sentTo.length : 0 }));
    } catch (e) {
      s.hlaska(s.t('cal.inviteFailed', { err: chyba(e) }), 'error');
    }
  } else if (!odebrani.length) {
    s.hlaska(s.t('cal.saved'));
  }
  return true;
}

/** Resolves true when something was deleted; the caller closes the card and reloads. */
export async function smazUdalost(s: Sluzby, u: Udalost): Promise<boolean> {
  try {
    if (u.occurrence != null) {
      const cela = await s.potvrd(s.t('cal.confirmDeleteSeries'), { okLabel: s.t('cal.deleteWholeSeries'), cancelLabel: s.t('cal.deleteThisOne'), danger: true });
      if (cela) await s.deleteEvent(u.id);
      else await s.deleteOccurrence(u.id, u.occurrence);
      s.hlaska(s.t(cela ? 'cal.deletedSeries' : 'cal.deletedOne'));
      return true;
    }
    const hoste = (u.source ?? 'local') === 'local' ? (u.attendees ?? []) : [];
    const otazka = hoste.length ? s.t('cal.confirmDeleteInvited', { n: hoste.length }) : s.t('cal.confirmDelete');
    if (!(await s.potvrd(otazka, { danger: true }))) return false;
    if (hoste.length) {
      const name = u.summary ?? '';
      try {
        await s.inviteToEvent(u.id, { subject: s.t('cal.cancelSubject', { name }), text: s.t('cal.cancelText', { name }) }, 'CANCEL');
      } catch (e) {
        s.hlaska(s.t('cal.cancelFailed', { err: chyba(e) }), 'error');
      }
    }
    await s.deleteEvent(u.id);
    s.hlaska(s.t('cal.deleted'));
    return true;
  } catch (e) {
    s.hlaska(s.t('cal.saveFailed', { err: chyba(e) }), 'error');
    return false;
  }
}
