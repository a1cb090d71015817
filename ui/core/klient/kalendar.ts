import { get, post, seg, smaz } from './pozadavek';
import type { Zaznam } from './typy';
import type { Odpoved } from './odpovedi';

export interface UdalostKalendare extends Zaznam {
  id?: string | number;
  start?: number | string;
  allDay?: boolean;
  summary?: string;
}

export const kalendar = {
  /** Events between two epoch-millisecond times (the first shown day's start, the day after the last). */
  calendar: (from: number, to: number) => get<Odpoved<'calendar'>>('/api/calendar', { from, to }),
  upcoming: (limit = 5) => get<Odpoved<'upcoming'>>('/api/calendar/upcoming', { limit }),
  saveEvent: (udalost: UdalostKalendare) => post<Odpoved<'saveEvent'>>('/api/calendar', udalost),
  deleteEvent: (id: string | number) => smaz<Odpoved<'deleteEvent'>>(`/api/calendar/${seg(id)}`),
  /** One occurrence of a series. */
  deleteOccurrence: (id: string | number, occurrence: string | number) => smaz<Odpoved<'deleteOccurrence'>>(`/api/calendar/${seg(id)}`, { occurrence }),
  dueReminders: () => get<Odpoved<'dueReminders'>>('/api/calendar/reminders'),
  ackReminders: (ids: (string | number)[]) => post<Odpoved<'ackReminders'>>('/api/calendar/reminders/ack', { ids }),
  inviteToEvent: (id: string | number, mail: { subject?: string; text?: string } & Zaznam, method = 'REQUEST', onlyTo?: string[] | null) =>
    post<Odpoved<'inviteToEvent'>>('/api/calendar/invite', { id, ...mail, method, onlyTo }),
  invite: (account: string, folder: string, uid: number) => get<Odpoved<'invite'>>('/api/invite', { account, folder, uid }),
  inviteReply: (account: string, folder: string, uid: number, answer: string, extra: Zaznam = {}) =>
    post<Odpoved<'inviteReply'>>('/api/invite/reply', { folder, uid, answer, ...extra }, { account }),
  inviteToCalendar: (account: string, folder: string, uid: number) => post<Odpoved<'inviteToCalendar'>>('/api/invite/add', { folder, uid }, { account }),
};
