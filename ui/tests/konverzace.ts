// A conversation of two received messages: a question and the reply that answers it (In-Reply-To).

export const PREDMET_KONVERZACE = 'Výlet na Sněžku';
export const PREDMET_ODPOVEDI = `Re: ${PREDMET_KONVERZACE}`;

function zprava(id: string, predmet: string, od: string, datum: Date, odpovedNa?: string): string {
  return [
    `From: ${od}`,
    'To: alena@example.cz',
    `Subject: =?UTF-8?B?${Buffer.from(predmet).toString('base64')}?=`,
    `Date: ${datum.toUTCString()}`,
    `Message-ID: <${id}@example.cz>`,
    ...(odpovedNa ? [`In-Reply-To: <${odpovedNa}@example.cz>`, `References: <${odpovedNa}@example.cz>`] : []),
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    '',
    `Text zprávy „${predmet}“.`,
    '',
  ].join('\r\n');
}

/** The two messages, oldest first, as the server stores them. */
export function zpravyKonverzace(): string[] {
  return [
    zprava('vylet-1', PREDMET_KONVERZACE, 'Cyril Dvořák <cyril@example.cz>', new Date(Date.UTC(2025, 3, 7, 8, 0))),
    zprava('vylet-2', PREDMET_ODPOVEDI, 'Bohdan Král <bohdan@example.cz>', new Date(Date.UTC(2025, 3, 7, 9, 30)), 'vylet-1'),
  ];
}
