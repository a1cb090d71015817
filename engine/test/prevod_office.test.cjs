'use strict';
const { test, describe } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { najdiPrevadec, prevedNaPdf, pripona } = require('../src/posta/prevod_office.cjs');

// A stand-in office suite: writes a PDF named after its input into --outdir, records its arguments.
function falesnyPrevadec(slozka, telo = 'printf "%%PDF-1.4 prevedeno" > "$out/dokument.pdf"') {
  const program = path.join(slozka, 'soffice');
  fs.writeFileSync(program, `#!/bin/sh\necho "$@" > "${slozka}/argumenty"\nwhile [ $# -gt 0 ]; do [ "$1" = "--outdir" ] && out="$2"; shift; done\n${telo}\n`, { mode: 0o755 });
  return program;
}

describe('office documents to PDF', () => {
  test('the converter is found on the PATH, or not at all', () => {
    const s = docasnaSlozka();
    assert.equal(najdiPrevadec(s), null);
    const program = falesnyPrevadec(s);
    assert.equal(najdiPrevadec(`/neexistuje${path.delimiter}${s}`), program);
  });

  test('converts under a fixed name with a throwaway profile and leaves nothing behind', async () => {
    const s = docasnaSlozka();
    const pdf = await prevedNaPdf(falesnyPrevadec(s), Buffer.from('PK'), '../../etc/passwd;rm -rf.docx');
    assert.equal(pdf.toString('latin1'), '%PDF-1.4 prevedeno');
    const argumenty = fs.readFileSync(path.join(s, 'argumenty'), 'utf8');
    assert.match(argumenty, /-env:UserInstallation=file:\/\/\S+\/profil --headless/);
    assert.match(argumenty, /--convert-to pdf --outdir (\S+) \1\/dokument\.docx\n$/);
    const docasna = /--outdir (\S+)/.exec(argumenty)[1];
    assert.equal(fs.existsSync(docasna), false);
  });

  test('a converter that produces nothing or hangs fails', async () => {
    const s = docasnaSlozka();
    await assert.rejects(prevedNaPdf(falesnyPrevadec(s, 'true'), Buffer.from('x'), 'a.odt'), /nepodařilo převést/);
    const s2 = docasnaSlozka();
    await assert.rejects(prevedNaPdf(falesnyPrevadec(s2, 'sleep 5'), Buffer.from('x'), 'a.odt', { casMs: 200 }), /příliš dlouho/);
  });

  test('only a short extension of the sender\'s name is kept', () => {
    assert.equal(pripona('Zpráva.DOCX'), 'docx');
    assert.equal(pripona('a.tar/../x'), 'bin');
    assert.equal(pripona('bez'), 'bin');
  });

  test('without a converter the engine says so instead of a missing route', async () => {
    const m = await spustMotor({ env: { PATH: docasnaSlozka() } });
    try {
      assert.deepEqual(await m.api('/api/office-support'), { available: false });
      const o = await m.zadost('/api/office-pdf?account=x&folder=INBOX&uid=1&index=0');
      assert.equal(o.status, 503);
      assert.equal(o.json.kod ?? o.json.code, 'office.nedostupne');
    } finally {
      await m.zastav();
    }
  });

  test('with a converter on the PATH the engine offers conversion', async () => {
    const s = docasnaSlozka();
    falesnyPrevadec(s);
    const m = await spustMotor({ env: { PATH: s } });
    try {
      assert.deepEqual(await m.api('/api/office-support'), { available: true });
    } finally {
      await m.zastav();
    }
  });
});
