'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const http = require('node:http');
const { execFile } = require('node:child_process');
const { zipSync, strToU8 } = require('fflate');
const { najdiPrevadec, prevedNaPdf, pripona, prikazBezSite } = require('../src/posta/prevod_office.cjs');

// A stand-in office suite: writes a PDF named after its input into --outdir, records its arguments.
function falesnyPrevadec(slozka, telo = 'printf "%%PDF-1.4 prevedeno" > "$out/dokument.pdf"') {
  const program = path.join(slozka, 'soffice');
  fs.writeFileSync(program, `#!/bin/sh\necho "$@" > "${slozka}/argumenty"\nwhile [ $# -gt 0 ]; do [ "$1" = "--outdir" ] && out="$2"; shift; done\n${telo}\n`, { mode: 0o755 });
  return program;
}

function zije(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1][0] !== 'Z';
  } catch {
    return false;
  }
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

  test('at the time limit every process the converter started ends and its folder goes', async () => {
    const s = docasnaSlozka();
    // soffice starts soffice.bin and returns; a converter that outlives the limit leaves helpers too.
    const program = falesnyPrevadec(s, `sleep 30 & echo $! > "${s}/pomocnik"; echo $$ > "${s}/hlavni"; sleep 30`);
    await assert.rejects(prevedNaPdf(program, Buffer.from('x'), 'a.docx', { casMs: 300 }), /příliš dlouho/);
    for (const soubor of ['hlavni', 'pomocnik']) {
      const pid = Number(fs.readFileSync(path.join(s, soubor), 'utf8'));
      assert.equal(zije(pid), false, soubor);
    }
    const docasna = /--outdir (\S+)/.exec(fs.readFileSync(path.join(s, 'argumenty'), 'utf8'))[1];
    assert.equal(fs.existsSync(docasna), false);
  });

  test('a converter still running when the engine exits ends with it', async () => {
    const s = docasnaSlozka();
    const program = falesnyPrevadec(s, `echo $$ > "${s}/hlavni"; sleep 30`);
    const modul = path.join(__dirname, '../src/posta/prevod_office.cjs');
    await new Promise((hotovo, chyba) => execFile(process.execPath, ['-e', `
      const { prevedNaPdf } = require(${JSON.stringify(modul)});
      prevedNaPdf(${JSON.stringify(program)}, Buffer.from('x'), 'a.odt').catch(() => {});
      setInterval(() => { if (require('node:fs').existsSync(${JSON.stringify(path.join(s, 'hlavni'))})) process.exit(0); }, 20);
    `], { timeout: 10_000 }, (err) => (err ? chyba(err) : hotovo())));
    assert.equal(zije(Number(fs.readFileSync(path.join(s, 'hlavni'), 'utf8'))), false);
  });

  test('one conversion runs at a time, and only a few wait', async () => {
    const s = docasnaSlozka();
    const program = falesnyPrevadec(s, `echo "zacatek $$" >> "${s}/poradi"; sleep 0.3; echo "konec $$" >> "${s}/poradi"; printf '%%PDF' > "$out/dokument.pdf"`);
    const prevody = Array.from({ length: 5 }, () => prevedNaPdf(program, Buffer.from('x'), 'a.odt').then(() => 'ok', (e) => e.message));
    const vysledky = await Promise.all(prevody);
    assert.deepEqual(vysledky, ['ok', 'ok', 'ok', 'ok', 'převádí se jiné dokumenty, zkus to za chvíli']);
    const radky = fs.readFileSync(path.join(s, 'poradi'), 'utf8').trim().split('\n').map((r) => r.split(' '));
    assert.equal(radky.length, 8);
    for (let i = 0; i < radky.length; i += 2) assert.deepEqual([radky[i][0], radky[i + 1][0], radky[i][1]], ['zacatek', 'konec', radky[i + 1][1]]);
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

// Documents whose pictures and style sheets live on a server: opening them must not reach it.
function dokumentySOdkazy(adresa) {
  const fodt = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text><text:p>Faktura<draw:frame draw:name="o" svg:width="2cm" svg:height="2cm"><draw:image xlink:href="${adresa}/fodt.png" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame></text:p></office:text></office:body></office:document>`;
  const html = `<html><head><link rel="stylesheet" href="${adresa}/html.css"></head><body><p>Faktura</p><img src="${adresa}/html.png"></body></html>`;
  const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
  const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
  const obrazek = `<w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><wp:docPr id="1" name="o"/><a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:nvPicPr><pic:cNvPr id="1" name="o"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:link="rId1"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>`;
  const docx = Buffer.from(zipSync({
    '[Content_Types].xml': strToU8('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>'),
    '_rels/.rels': strToU8(`<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${R}/officeDocument" Target="word/document.xml"/></Relationships>`),
    'word/document.xml': strToU8(`<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="${W}" xmlns:r="${R}" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"><w:body><w:p><w:r><w:t>Faktura</w:t></w:r><w:r>${obrazek}</w:r></w:p></w:body></w:document>`),
    'word/_rels/document.xml.rels': strToU8(`<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${R}/image" Target="${adresa}/docx.png" TargetMode="External"/></Relationships>`),
  }));
  return [['faktura.fodt', Buffer.from(fodt)], ['faktura.html', Buffer.from(html)], ['faktura.docx', docx]];
}

const soffice = najdiPrevadec();
describe('a real office suite converts without reaching the network', { skip: !soffice && 'LibreOffice is not installed' }, () => {
  let kanarek;
  let adresa;
  const dotazy = [];

  before(async () => {
    kanarek = http.createServer((q, r) => { dotazy.push(q.url); r.end(); });
    await new Promise((hotovo) => kanarek.listen(0, '127.0.0.1', hotovo));
    adresa = `http://127.0.0.1:${kanarek.address().port}`;
  });
  after(() => new Promise((hotovo) => kanarek.close(hotovo)));

  test('the documents do fetch when converted as they are', async () => {
    // Without this, a canary that heard nothing would prove nothing.
    const s = docasnaSlozka();
    const [, [, html]] = dokumentySOdkazy(adresa);
    fs.writeFileSync(path.join(s, 'a.html'), html);
    await new Promise((hotovo) => execFile(soffice, [`-env:UserInstallation=file://${s}/profil`, '--headless', '--convert-to', 'pdf', '--outdir', s, path.join(s, 'a.html')], { timeout: 60_000 }, hotovo));
    assert.ok(dotazy.length > 0);
    dotazy.length = 0;
  });

  for (const [rezim, bezSite] of [['in a namespace without network', undefined], ['with only the profile settings', null]]) {
    test(`DOCX, FODT and HTML links stay unfetched ${rezim}`, { skip: rezim.startsWith('in') && !prikazBezSite() && 'no network namespace here' }, async () => {
      for (const [jmeno, obsah] of dokumentySOdkazy(adresa)) {
        const pdf = await prevedNaPdf(soffice, obsah, jmeno, { ...(bezSite === null ? { bezSite } : {}) });
        assert.equal(pdf.subarray(0, 5).toString('latin1'), '%PDF-', jmeno);
      }
      assert.deepEqual(dotazy, []);
    });
  }
});
