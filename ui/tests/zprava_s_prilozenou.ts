// A forwarded message whose attachment is a message that itself carries an attached message with
// a picture: the nested path 0 → 1 → 0 from the outer message down to the picture.
import { PNG } from './zprava_s_obrazky';

export const PREDMET_PRILOZENE = 'Fwd: Nabídka na střechu';

const predmet = (s: string) => `Subject: =?UTF-8?B?${Buffer.from(s).toString('base64')}?=`;
const text = (s: string) => ['Content-Type: text/plain; charset=utf-8', 'Content-Transfer-Encoding: base64', '', Buffer.from(s).toString('base64')];
const zprava = (jmeno: string) => ['Content-Type: message/rfc822', `Content-Disposition: attachment; filename="${jmeno}"`, ''];

const ZADANI = [
  'From: Petr Malý <petr@example.cz>',
  'To: Eva Nová <eva@example.cz>',
  predmet('Zadání střechy'),
  'Date: Mon, 02 Mar 2026 08:00:00 +0100',
  'Message-ID: <zadani-1@example.cz>',
  'MIME-Version: 1.0',
  'Content-Type: multipart/mixed; boundary="ZADANI"',
  '',
  '--ZADANI',
  ...text('Střecha má 120 m², plánek je v příloze.'),
  '--ZADANI',
  'Content-Type: image/png; name="planek.png"',
  'Content-Transfer-Encoding: base64',
  'Content-Disposition: attachment; filename="planek.png"',
  '',
  PNG,
  '--ZADANI--',
];

const NABIDKA = [
  'From: Eva Nová <eva@example.cz>',
  'To: Jana Novotná <jana@example.cz>',
  predmet('Nabídka na střechu'),
  'Date: Tue, 03 Mar 2026 09:30:00 +0100',
  'Message-ID: <nabidka-1@example.cz>',
  'MIME-Version: 1.0',
  'Content-Type: multipart/mixed; boundary="NABIDKA"',
  '',
  '--NABIDKA',
  ...text('Dobrý den, posílám nabídku; zadání je přiložené.'),
  '--NABIDKA',
  'Content-Type: text/csv; name="cenik.csv"',
  'Content-Disposition: attachment; filename="cenik.csv"',
  '',
  'Polozka,Cena',
  'Krytina,84000',
  '--NABIDKA',
  ...zprava('zadani.eml'),
  ...ZADANI,
  '',
  '--NABIDKA--',
];

export function zpravaSPrilozenou(): string {
  return [
    'From: Jana Novotná <jana@example.cz>',
    'To: alena@example.cz',
    predmet(PREDMET_PRILOZENE),
    'Date: Wed, 04 Mar 2026 10:15:00 +0100',
    'Message-ID: <preposlana-1@example.cz>',
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="VNEJSI"',
    '',
    '--VNEJSI',
    ...text('Posílám dál, viz příloha.'),
    '--VNEJSI',
    ...zprava('nabidka.eml'),
    ...NABIDKA,
    '',
    '--VNEJSI--',
    '',
  ].join('\r\n');
}
