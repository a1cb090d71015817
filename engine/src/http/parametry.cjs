'use strict';
// Checked request values: everything from outside is validated before it reaches IMAP or SQL.
const { ChybaPozadavku } = require('./odpovedi.cjs');

function spatne(co) {
  return new ChybaPozadavku(400, `neplatný parametr ${co}`, 'parametr');
}

function text(v, co, { prazdny = false, max = 1000 } = {}) {
  if (typeof v !== 'string' || (!prazdny && !v) || v.length > max || v.includes('\0')) throw spatne(co);
  return v;
}

function cele(v, co, /** @type {{ min?: number, max?: number, vychozi?: number }} */ { min = 0, max = Number.MAX_SAFE_INTEGER, vychozi } = {}) {
  if ((v === null || v === undefined || v === '') && vychozi !== undefined) return vychozi;
  const n = typeof v === 'number' ? v : /^-?\d+$/.test(String(v)) ? Number(v) : NaN;
  if (!Number.isSafeInteger(n) || n < min || n > max) throw spatne(co);
  return n;
}

function uid(v, co = 'uid') {
  return cele(v, co, { min: 1, max: 0xffffffff });
}

function uidy(v) {
  if (!Array.isArray(v) || !v.length || v.length > 10000) throw spatne('uids');
  return [...new Set(v.map((x) => uid(x, 'uids')))];
}

function slozka(v, co = 'folder') {
  return text(v, co, { max: 1000 });
}

function pravda(v) {
  return v === true || v === 1 || v === '1' || v === 'true';
}

// `vnorena` as "2.0" in a query or [2, 0] in a body.
function vnorena(v) {
  if (v === undefined || v === null || v === '') return [];
  const casti = Array.isArray(v) ? v : String(v).split('.');
  if (casti.length > 20) throw spatne('vnorena');
  return casti.map((x) => cele(x, 'vnorena', { min: 0, max: 10000 }));
}

module.exports = { text, cele, uid, uidy, slozka, pravda, vnorena, spatne };
