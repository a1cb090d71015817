// A PDF that text recognition has something to read in, for the tests and the screen pictures.

/** A one-page PDF whose page carries the given lines in a large type, offsets in the table exact. */
export function pdfSTextem(radky: readonly string[]): Buffer {
  const obsah = ['BT', '/F1 16 Tf', '24 TL', '60 700 Td', ...radky.map((r) => `(${r.replace(/[\\()]/g, '\\$&')}) '`), 'ET'].join('\n');
  const objekty = [
    '<</Type/Catalog/Pages 2 0 R>>',
    '<</Type/Pages/Kids[3 0 R]/Count 1>>',
    '<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F1 5 0 R>>>>/Contents 4 0 R>>',
    `<</Length ${Buffer.byteLength(obsah, 'latin1')}>>\nstream\n${obsah}\nendstream`,
    '<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>',
  ];
  let pdf = '%PDF-1.4\n';
  const polohy: number[] = [];
  objekty.forEach((o, i) => {
    polohy.push(Buffer.byteLength(pdf, 'latin1'));
    pdf += `${i + 1} 0 obj\n${o}\nendobj\n`;
  });
  const xref = Buffer.byteLength(pdf, 'latin1');
  pdf += `xref\n0 ${objekty.length + 1}\n0000000000 65535 f \n${polohy.map((p) => `${String(p).padStart(10, '0')} 00000 n \n`).join('')}`;
  pdf += `trailer\n<</Size ${objekty.length + 1}/Root 1 0 R>>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(pdf, 'latin1');
}
