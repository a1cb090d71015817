'use strict';
// Attachment names chosen by a sender, as they reach the disk, a ZIP and the download header.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { unzipSync } = require('fflate');
const { docasnaSlozka } = require('./pomocnik.cjs');
const { Soubory } = require('../src/posta/soubory.cjs');

// Characters that make a name show as something else: direction overrides, isolates and marks,
// C1 controls, line and paragraph separators.
const PODVRHY = [
  ['faktura\u202efdp.exe', 'faktura_fdp.exe'],
  ['faktura\u202dpdf.exe', 'faktura_pdf.exe'],
  ['\u2067faktura\u2069.pdf.exe', '_faktura_.pdf.exe'],
  ['zprava\u200f\u200e\u061c.txt.js', 'zprava___.txt.js'],
  ['faktura\u2028.pdf\u2029.exe', 'faktura_.pdf_.exe'],
  ['faktura\u0085\u009b.exe', 'faktura__.exe'],
];

function soubory(jmena) {
  return new Soubory({
    ucty: { najdi: () => ({ id: 'u1' }) },
    zpravy: {
      zdroj: async () => Buffer.from('zdroj'),
      vnorena: async (_zdroj, cesta) => ({ priloha: { filename: jmena[cesta.at(-1)], content: Buffer.from(`obsah ${cesta.at(-1)}`) } }),
    },
  });
}

test('names that hide their real extension are neutralised on disk, in a ZIP and in the download header', async () => {
  const jmena = PODVRHY.map(([jmeno]) => jmeno);
  const ocekavana = PODVRHY.map(([, bezpecne]) => bezpecne);
  const s = soubory(jmena);

  const dir = docasnaSlozka('korvelin-jmena-');
  for (let i = 0; i < jmena.length; i++) {
    await s.ulozPrilohu(new URLSearchParams({ account: 'u1' }), { folder: 'INBOX', uid: 1, index: i, dir });
  }
  assert.deepEqual(fs.readdirSync(dir).sort(), [...ocekavana].sort());

  let hlavicky;
  let telo;
  const res = { writeHead: (_kod, h) => { hlavicky = h; }, end: (b) => { telo = b; } };
  await s.zipPriloh(new URLSearchParams({ account: 'u1', folder: 'INBOX', uid: '1', indexes: jmena.map((_, i) => i).join(','), name: 'prilohy\u202epiz.exe' }), res);
  assert.deepEqual(Object.keys(unzipSync(new Uint8Array(telo))).sort(), [...ocekavana].sort());
  assert.match(hlavicky['Content-Disposition'], /^attachment; filename="prilohy_piz\.exe\.zip"; filename\*=UTF-8''prilohy_piz\.exe\.zip$/);
});
