'use strict';
// A message's header row from imapflow's FETCH answer: all the header download thread loads of the engine.
const { stitkyZPriznaku, zkratPole } = require('../posta/sklad_zprav.cjs');

const DOTAZ_HLAVICEK = { uid: true, flags: true, envelope: true, bodyStructure: true, internalDate: true, size: true };

function adresaText(a) {
  if (!a) return '';
  return a.name ? `${a.name} <${a.address || ''}>` : a.address || '';
}

function maPrilohy(uzel) {
  if (!uzel) return false;
  if (uzel.childNodes && uzel.childNodes.length) return uzel.childNodes.some(maPrilohy);
  const typ = (uzel.type || '').toLowerCase();
  if (uzel.disposition === 'attachment') return true;
  const jmeno = (uzel.dispositionParameters && uzel.dispositionParameters.filename) || (uzel.parameters && uzel.parameters.name);
  return Boolean(jmeno) && !typ.startsWith('text/');
}

function hlavickaZeZpravy(m) {
  const e = m.envelope || {};
  const od = (e.from && e.from[0]) || (e.sender && e.sender[0]) || null;
  return {
    uid: m.uid,
    messageId: e.messageId || null,
    inReplyTo: e.inReplyTo || null,
    predmet: zkratPole(e.subject || ''),
    od: zkratPole(adresaText(od)),
    odAdresa: od && od.address ? zkratPole(od.address.toLowerCase()) : '',
    komu: zkratPole((e.to || []).slice(0, 100).map(adresaText).join(', ')),
    datum: (e.date instanceof Date && !Number.isNaN(e.date.getTime()) ? e.date : m.internalDate instanceof Date ? m.internalDate : new Date(0)).getTime(),
    precteno: m.flags ? m.flags.has('\\Seen') : false,
    oznaceno: m.flags ? m.flags.has('\\Flagged') : false,
    stitky: m.flags ? stitkyZPriznaku(m.flags) : [],
    prilohy: maPrilohy(m.bodyStructure),
    velikost: m.size || 0,
  };
}

module.exports = { hlavickaZeZpravy, adresaText, DOTAZ_HLAVICEK };
