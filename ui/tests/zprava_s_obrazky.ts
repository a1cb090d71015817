// A received HTML message with an embedded picture (cid:), a PDF attachment and a remote picture.

export const PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
export const PDF = Buffer.from('%PDF-1.1\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n').toString('base64');
export const PREDMET = 'Obrázky z porady';

export function zpravaSObrazky(vzdaleny: string): string {
  return [
    'From: Obrázkárna <obrazky@example.cz>',
    'To: alena@example.cz',
    `Subject: =?UTF-8?B?${Buffer.from(PREDMET).toString('base64')}?=`,
    'Date: Fri, 14 Mar 2025 10:00:00 +0000',
    'Message-ID: <obrazky-1@example.cz>',
    'MIME-Version: 1.0',
    'Content-Type: multipart/mixed; boundary="vnejsi"',
    '',
    '--vnejsi',
    'Content-Type: multipart/related; boundary="souvisejici"',
    '',
    '--souvisejici',
    'Content-Type: text/html; charset=utf-8',
    '',
    `<html><body><p>Graf je tady:</p><img id="vlozeny" src="cid:graf@example.cz" width="40"><p>Citovaný řádek odpovědi.</p><img id="vzdaleny" src="${vzdaleny}" width="40" height="30"></body></html>`,
    '--souvisejici',
    'Content-Type: image/png; name="graf.png"',
    'Content-Transfer-Encoding: base64',
    'Content-ID: <graf@example.cz>',
    'Content-Disposition: inline; filename="graf.png"',
    '',
    PNG,
    '--souvisejici--',
    '--vnejsi',
    'Content-Type: application/pdf; name="zapis.pdf"',
    'Content-Transfer-Encoding: base64',
    'Content-Disposition: attachment; filename="zapis.pdf"',
    '',
    PDF,
    '--vnejsi--',
    '',
  ].join('\r\n');
}
