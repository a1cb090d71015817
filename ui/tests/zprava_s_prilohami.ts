// A received message with a picture, a PDF, a spreadsheet, an S/MIME signature part, a meeting
// invitation and a read-receipt request: everything the cards and the attachment list show.
import { PNG } from './zprava_s_obrazky';
import { pdfSTextem } from './pdf_s_textem';

export const PREDMET_PRILOH = 'Podklady k poradě';

const ICS = [
  'BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//zkouska//CS', 'METHOD:REQUEST', 'BEGIN:VEVENT', 'UID:porada-1@example.cz',
  'DTSTAMP:20260301T080000Z', 'DTSTART;VALUE=DATE:20260302', 'DTEND;VALUE=DATE:20260305', 'SUMMARY:Výjezdní porada',
  'LOCATION:Chata U Lesa', 'ORGANIZER;CN=Eva Nová:mailto:eva@example.cz', 'ATTENDEE;CN=Alena;PARTSTAT=NEEDS-ACTION:mailto:alena@example.cz',
  'ATTENDEE;CN=Petr;PARTSTAT=ACCEPTED:mailto:petr@example.cz', 'END:VEVENT', 'END:VCALENDAR',
].join('\r\n');

const cast = (typ: string, jmeno: string, data: string) =>
  [`--hranice`, `Content-Type: ${typ}; name="${jmeno}"`, 'Content-Transfer-Encoding: base64', `Content-Disposition: attachment; filename="${jmeno}"`, '', data].join('\r\n');

export function zpravaSPrilohami(): string {
  return [
    'From: Eva Nová <eva@example.cz>',
    'To: alena@example.cz',
    `Subject: =?UTF-8?B?${Buffer.from(PREDMET_PRILOH).toString('base64')}?=`,
    'Date: Mon, 23 Feb 2026 09:05:00 +0100',
    'Message-ID: <podklady-1@example.cz>',
    'Disposition-Notification-To: eva@example.cz',
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="hranice"',
    '',
    '--hranice',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Dobrý den, posílám podklady k poradě a pozvánku. Děkuji, Eva',
    cast('application/pdf', 'zapis.pdf', pdfSTextem(['MEETING NOTES 23 FEB', 'BUDGET 16500 CZK', 'VENUE CHATA U LESA']).toString('base64')),
    cast('image/png', 'graf.png', PNG),
    cast('text/csv', 'rozpocet.csv', Buffer.from('Položka,Částka\nSál,12000\nObčerstvení,4500\n').toString('base64')),
    cast('text/calendar; method=REQUEST', 'pozvanka.ics', Buffer.from(ICS).toString('base64')),
    cast('application/pkcs7-signature', 'smime.p7s', Buffer.from('neplatny podpis').toString('base64')),
    '--hranice--',
    '',
  ].join('\r\n');
}
