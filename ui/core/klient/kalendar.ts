import { get, post, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';

export interface UdalostKalendare extends Zaznam {
  id?: string | number;
  start?: number | string;
  allDay?: boolean;
  summary?: string;
}

export const kalendar = {
  /** Events between two epoch-millisecond times (the first shown day's start, the day after the last). */
  calendar: (from: number, to: number) => get<UdalostKalendare[]>('/api/calendar', { from, to }),
  upcoming: (limit = 5) => get<UdalostKalendare[]>('/api/calendar/upcoming', { limit }),
  saveEvent: (udalost: UdalostKalendare) => post<{ id: string | number; summary: string; removedAttendees?: unknown[] }>('/api/calendar', udalost),
  deleteEvent: (id: string | number) => smaz<unknown>(`/api/calendar/${seg(id)}`),
  /** One occurrence of a series. */
  deleteOccurrence: (id: string | number, occurrence: string | number) => smaz<unknown>(`/api/calendar/${seg(id)}`, { occurrence }),
  dueReminders: () => get<({ id: string | number } & Zaznam)[]>('/api/calendar/reminders'),
  ackReminders: (ids: (string | number)[]) => post<unknown>('/api/calendar/reminders/ack', { ids }),
  inviteToEvent: (id: string | number, mail: { subject?: string; text?: string } & Zaznam, method = 'REQUEST', onlyTo?: string[] | null) =>
    post<{ sentTo: string[] }>('/api/calendar/invite', { id, ...mail, method, onlyTo }),
  invite: (account: string, folder: string, uid: number) => get<{ method?: string; organizer?: unknown } & Zaznam>('/api/invite', { account, folder, uid }),
  inviteReply: (account: string, folder: string, uid: number, answer: string, extra: Zaznam = {}) =>
    post<unknown>('/api/invite/reply', { folder, uid, answer, ...extra }, { account }),
  inviteToCalendar: (account: string, folder: string, uid: number) => post<unknown>('/api/invite/add', { folder, uid }, { account }),
};
