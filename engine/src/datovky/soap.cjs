'use strict';
// SOAP 1.1 over HTTPS with basic authentication: one request, one answer, a time limit.
// The envelope is built and read with fast-xml-parser, never from hand-joined strings.
const { lina } = require('../lina.cjs');
const xml = lina(() => require('fast-xml-parser'));
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const NS = 'http://isds.czechpoint.cz/v20';
const NS_SOAP = 'http://schemas.xmlsoap.org/soap/envelope/';
const NS_XSI = 'http://www.w3.org/2001/XMLSchema-instance';
// An element the schema requires but we leave without a value.
const PRAZDNY = Object.freeze({ '@_xsi:nil': 'true' });

// The service answers within seconds; a large message gets more, as if sent at 100 kB/s.
const CAS_MS = Number(process.env.KORVELIN_ISDS_CAS_MS) > 0 ? Number(process.env.KORVELIN_ISDS_CAS_MS) : 60000;
const BAJTU_ZA_SEKUNDU = 100 * 1000;

const stavitel = lina(() => new (xml().XMLBuilder)({ ignoreAttributes: false, attributeNamePrefix: '@_', suppressEmptyNode: true, suppressBooleanAttributes: false }));

// Lists the service may send with a single item are always arrays here.
const SEZNAMY = new Set(['dmRecord', 'dmFile', 'dbResult', 'dbOwnerInfo']);
const ctenar = lina(() => new (xml().XMLParser)({
  ignoreAttributes: false,
  attributeNamePrefix: '@_',
  removeNSPrefix: true,
  parseTagValue: false,
  parseAttributeValue: false,
  trimValues: true,
  // The service writes many characters as references (&#xED;): every one is decoded, once.
  htmlEntities: true,
  // A document sent as XML is kept as the XML it is, not taken apart.
  stopNodes: ['*.dmXMLContent'],
  isArray: (jmeno) => SEZNAMY.has(jmeno),
}));

function obalka(operace, obsah) {
  return '<?xml version="1.0" encoding="UTF-8"?>' + stavitel().build({
    'soap:Envelope': {
      '@_xmlns:soap': NS_SOAP,
      '@_xmlns:xsi': NS_XSI,
      'soap:Body': { [operace]: { '@_xmlns': NS, ...obsah } },
    },
  });
}

function prectiXml(text) {
  return ctenar().parse(text);
}

function nedostupna(podrobnost, status = 502) {
  return new ChybaPozadavku(status, `Služba datových schránek neodpovídá (${podrobnost}) — zkus to později.`, 'isds.neodpovida');
}

// → the operation's answer element; throws ChybaPozadavku with a message the user can act on.
async function zavolej({ adresa, login, heslo, operace, obsah = {} }) {
  const dotaz = obalka(operace, obsah);
  const casMs = CAS_MS + Math.ceil(Buffer.byteLength(dotaz) / BAJTU_ZA_SEKUNDU) * 1000;
  const hlavicky = {
    'Content-Type': 'text/xml; charset=utf-8',
    SOAPAction: '""',
    Authorization: 'Basic ' + Buffer.from(`${login}:${heslo}`, 'utf8').toString('base64'),
  };
  let odpoved;
  let text;
  try {
    odpoved = await fetch(adresa, { method: 'POST', headers: hlavicky, body: dotaz, signal: AbortSignal.timeout(casMs), redirect: 'error' });
    text = await odpoved.text();
  } catch (err) {
    if (err && (err.name === 'TimeoutError' || err.name === 'AbortError')) throw nedostupna(`bez odpovědi do ${Math.round(casMs / 1000)} s`, 504);
    const pricina = err && err.cause && (err.cause.code || err.cause.message);
    throw nedostupna(pricina || 'spojení selhalo');
  }
  if (odpoved.status === 401) {
    throw new ChybaPozadavku(400, 'Do datové schránky se nepodařilo přihlásit: špatné uživatelské jméno nebo heslo.', 'isds.heslo');
  }
  if (odpoved.status === 403) {
    throw new ChybaPozadavku(400, 'Přístup do datové schránky je zablokovaný — odblokuj ho na webu datových schránek.', 'isds.zablokovano');
  }
  let xml;
  try {
    xml = prectiXml(text);
  } catch {
    throw nedostupna(`HTTP ${odpoved.status}`);
  }
  const telo = xml && xml.Envelope && xml.Envelope.Body;
  if (!telo) throw nedostupna(`HTTP ${odpoved.status}`);
  if (telo.Fault) {
    const f = telo.Fault;
    throw new ChybaPozadavku(502, `Služba datových schránek odmítla požadavek: ${String(f.faultstring || 'chyba SOAP')}`, 'isds.sluzba');
  }
  const vysledek = telo[`${operace}Response`];
  if (!vysledek) throw nedostupna(`HTTP ${odpoved.status}`);
  return vysledek;
}

// The service reports its own outcome in dmStatus or dbStatus; "0000" is success.
function stav(odpoved) {
  const s = odpoved.dmStatus || odpoved.dbStatus || {};
  return {
    kod: String(s.dmStatusCode ?? s.dbStatusCode ?? ''),
    text: String(s.dmStatusMessage ?? s.dbStatusMessage ?? ''),
  };
}

function overStav(odpoved) {
  const s = stav(odpoved);
  if (s.kod === '0000') return odpoved;
  throw new ChybaPozadavku(422, s.text || `Služba datových schránek odmítla požadavek (${s.kod || 'bez kódu'}).`, 'isds.sluzba', { isdsKod: s.kod });
}

module.exports = { zavolej, overStav, stav, obalka, prectiXml, PRAZDNY, NS, NS_SOAP };
