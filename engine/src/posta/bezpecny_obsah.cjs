'use strict';
// Serving bytes from a message: inline only when the leading bytes prove the claimed type.
const { ZAKLADNI_HLAVICKY } = require('../http/odpovedi.cjs');

const PODPISY = [
  { typ: 'application/pdf', sedi: (b) => b.subarray(0, 5).toString('latin1') === '%PDF-' },
  { typ: 'image/png', sedi: (b) => b.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) },
  { typ: 'image/jpeg', sedi: (b) => b.length > 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff },
  { typ: 'image/gif', sedi: (b) => /^GIF8[79]a$/.test(b.subarray(0, 6).toString('latin1')) },
  { typ: 'image/webp', sedi: (b) => b.subarray(0, 4).toString('latin1') === 'RIFF' && b.subarray(8, 12).toString('latin1') === 'WEBP' },
  { typ: 'image/bmp', sedi: (b) => b.subarray(0, 2).toString('latin1') === 'BM' },
];

const ALIASY = { 'image/jpg': 'image/jpeg', 'image/pjpeg': 'image/jpeg', 'application/x-pdf': 'application/pdf', 'image/x-ms-bmp': 'image/bmp' };

function cistyTyp(typ) {
  const t = String(typ || '').split(';')[0].trim().toLowerCase();
  return ALIASY[t] || t;
}

// → the type to serve inline, or null for a download.
function typProZobrazeni(deklarovany, bajty) {
  const typ = cistyTyp(deklarovany);
  const podpis = PODPISY.find((x) => x.typ === typ);
  return podpis && podpis.sedi(bajty) ? typ : null;
}

// Control characters (C0, DEL, C1), direction overrides and marks, and line separators become "_":
// "faktura\u202efdp.exe" would otherwise show as "fakturaexe.pdf".
const ZAKAZANE_ZNAKY = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028\u2029\u202a-\u202e\u2066-\u2069"\\/]/g;

function bezpecneJmeno(jmeno, nahradni = 'priloha') {
  const t = String(jmeno || '').replace(ZAKAZANE_ZNAKY, '_').trim();
  return t || nahradni;
}

function dispozice(druh, jmeno) {
  const cele = bezpecneJmeno(jmeno);
  const ascii = cele.replace(/[^\x20-\x7e]/g, '_');
  return `${druh}; filename="${ascii}"; filename*=UTF-8''${encodeURIComponent(cele)}`;
}

function posliBajty(res, bajty, { deklarovanyTyp, jmeno, vzdyStahnout = false }) {
  const inline = vzdyStahnout ? null : typProZobrazeni(deklarovanyTyp, bajty);
  const hlavicky = {
    ...ZAKLADNI_HLAVICKY,
    'Content-Length': bajty.length,
    'Content-Type': inline || 'application/octet-stream',
    'Content-Disposition': dispozice(inline ? 'inline' : 'attachment', jmeno),
    'Cross-Origin-Resource-Policy': 'same-site',
  };
  // Pictures and downloads never need scripts; the PDF viewer is left alone.
  if (inline !== 'application/pdf') hlavicky['Content-Security-Policy'] = "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; sandbox";
  res.writeHead(200, hlavicky);
  res.end(bajty);
}

module.exports = { typProZobrazeni, posliBajty, dispozice, bezpecneJmeno, cistyTyp };
