'use strict';
// A local stand-in for the data-box web service: the same SOAP operations, a few logins, two boxes'
// worth of messages, signed originals, a box directory and sending. Every request it receives and every
// answer it gives is checked against the operator's schemas; what fails is kept in `neplatne` and
// answered with a fault, so a test cannot pass on a shape the real service would refuse.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { XMLBuilder, XMLParser } = require('fast-xml-parser');
const { overObalku, overDokument, slozkaDefinic } = require('./schema_isds.cjs');

const NS = 'http://isds.czechpoint.cz/v20';
const NS_SOAP = 'http://schemas.xmlsoap.org/soap/envelope/';
const NS_XSI = 'http://www.w3.org/2001/XMLSchema-instance';
const stavitel = new XMLBuilder({ ignoreAttributes: false, attributeNamePrefix: '@_', suppressEmptyNode: true, suppressBooleanAttributes: false });
const ctenar = new XMLParser({
  ignoreAttributes: false, attributeNamePrefix: '@_', removeNSPrefix: true, parseTagValue: false, htmlEntities: true,
  stopNodes: ['*.dmXMLContent'],
  isArray: (j) => j === 'dmFile',
});

const LOGINY = {
  'jan.novak': { heslo: 'Tajne-heslo-ISDS-42', boxId: 'abc2def' },
  zamceny: { heslo: 'Zamcene-heslo-99', boxId: 'zzz9zzz', zamceny: true },
  vyprsely: { heslo: 'Stare-heslo-13', boxId: 'old1box', vyprselo: true },
};

const ADRESAR = [
  { dbID: 'mvcr7ab', dbName: 'Ministerstvo vnitra', dbType: 'OVM', dbAddress: 'Nad Štolou 936/3, Praha 7', dbSendOptions: 'ALL' },
  { dbID: 'mzd4xyz', dbName: 'Ministerstvo zdravotnictví — archiv', dbType: 'OVM', dbAddress: 'Palackého nám. 4, Praha 2', dbSendOptions: 'NONE' },
  { dbID: 'mzz0old', dbName: 'Ministerstvo zrušené', dbType: 'OVM', dbAddress: 'Praha 1', dbSendOptions: 'DISABLED' },
  { dbID: 'fir5abc', dbName: 'Firma s.r.o.', dbType: 'PO', dbAddress: 'Brno', dbSendOptions: 'PDZ' },
];

const NIL = Object.freeze({ '@_xsi:nil': 'true' });

// The service's signing certificate: a throwaway one, made and used by openssl.
function podpisovyKlic() {
  const slozka = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-isds-podpis-'));
  process.on('exit', () => fs.rmSync(slozka, { recursive: true, force: true }));
  const klic = path.join(slozka, 'klic.pem');
  const cert = path.join(slozka, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-sha256', '-days', '365', '-keyout', klic, '-out', cert,
    '-subj', '/CN=Zkusebni podpis datovych zprav'], { stdio: 'ignore' });
  return { klic, cert };
}

function podepis(xml, { klic, cert }) {
  return execFileSync('openssl', ['cms', '-sign', '-binary', '-nodetach', '-outform', 'DER', '-md', 'sha256', '-signer', cert, '-inkey', klic],
    { input: Buffer.from(xml, 'utf8') });
}

function pred(dni) {
  return new Date(Date.now() - dni * 86400000).toISOString();
}

function vychoziZpravy() {
  return {
    in: [
      {
        dmID: '1001', dbIDSender: 'mvcr7ab', dmSender: 'Ministerstvo vnitra', dbIDRecipient: 'abc2def', dmRecipient: 'Jan Novák',
        dmAnnotation: 'Rozhodnutí o žádosti', dmSenderRefNumber: 'MV-123/2026', dmDeliveryTime: pred(3), dmAcceptanceTime: pred(2), dmMessageStatus: '6',
        soubory: [
          { dmFileDescr: 'rozhodnutí.pdf', dmMimeType: 'application/pdf', obsah: Buffer.from('%PDF-1.4 rozhodnutí\n') },
          { dmFileDescr: 'příloha "A" & <B>.txt', dmMimeType: 'text/plain', obsah: Buffer.from('Příloha k rozhodnutí.\n') },
          { dmFileDescr: 'výzva.xml', dmMimeType: 'application/xml', xml: '<v:vyzva xmlns:v="urn:priklad:vyzva"><v:castka mena="CZK">1&#160;200</v:castka><v:text>Daň &amp; poplatek</v:text></v:vyzva>' },
        ],
      },
      {
        dmID: '1002', dbIDSender: 'fir5abc', dmSender: 'Firma s.r.o.', dbIDRecipient: 'abc2def', dmRecipient: 'Jan Novák',
        dmAnnotation: 'Faktura & dobropis <2026> „č. 7“ 😀 &#xED;', dmDeliveryTime: pred(1), dmMessageStatus: '4',
        soubory: [{ dmFileDescr: 'faktura.pdf', dmMimeType: 'application/pdf', obsah: Buffer.from('%PDF-1.4 faktura\n') }],
      },
    ],
    out: [
      {
        dmID: '2001', dbIDSender: 'abc2def', dmSender: 'Jan Novák', dbIDRecipient: 'mvcr7ab', dmRecipient: 'Ministerstvo vnitra',
        dmAnnotation: 'Žádost', dmSenderRefNumber: 'JN-1', dmDeliveryTime: pred(5), dmAcceptanceTime: pred(5), dmMessageStatus: '6',
        soubory: [{ dmFileDescr: 'žádost.pdf', dmMimeType: 'application/pdf', obsah: Buffer.from('%PDF-1.4 žádost\n') }],
      },
    ],
  };
}

// The envelope elements in the order of the schema's gMessageEnvelopeSub.
const OBALKA_SUB = ['dmSenderOrgUnit', 'dmSenderOrgUnitNum', 'dbIDRecipient', 'dmRecipientOrgUnit', 'dmRecipientOrgUnitNum', 'dmToHands',
  'dmAnnotation', 'dmRecipientRefNumber', 'dmSenderRefNumber', 'dmRecipientIdent', 'dmSenderIdent', 'dmLegalTitleLaw', 'dmLegalTitleYear',
  'dmLegalTitleSect', 'dmLegalTitlePar', 'dmLegalTitlePoint', 'dmPersonalDelivery', 'dmAllowSubstDelivery'];
const OBALKA = ['dmID', 'dbIDSender', 'dmSender', 'dmSenderAddress', 'dmSenderType', 'dmRecipient', 'dmRecipientAddress', ...OBALKA_SUB];

// Like the service, an empty value is sent as a nil element, not left out.
function pole(z, jmena) {
  const r = {};
  for (const p of jmena) r[p] = z[p] != null ? z[p] : NIL;
  return r;
}

function obalkaZpravy(z) {
  return pole({ dmSenderType: '10', ...z }, OBALKA);
}

function velikost(z) {
  return String(Math.ceil(z.soubory.reduce((s, f) => s + (f.obsah ? f.obsah.length : Buffer.byteLength(f.xml)), 0) / 1024));
}

function zaznam(z, poradi) {
  return {
    dmOrdinal: String(poradi),
    ...obalkaZpravy(z),
    dmMessageStatus: z.dmMessageStatus,
    dmAttachmentSize: velikost(z),
    ...pole(z, ['dmDeliveryTime', 'dmAcceptanceTime']),
  };
}

function dmDm(z) {
  return {
    ...obalkaZpravy(z),
    dmFiles: {
      dmFile: z.soubory.map((s, i) => ({
        '@_dmMimeType': s.dmMimeType,
        '@_dmFileMetaType': i === 0 ? 'main' : 'enclosure',
        '@_dmFileDescr': s.dmFileDescr,
        ...(s.xml != null ? { dmXMLContent: { '#xml': s.xml } } : { dmEncodedContent: s.obsah.toString('base64') }),
      })),
    },
  };
}

function vracenaZprava(z) {
  return {
    dmDm: dmDm(z),
    dmHash: { '@_algorithm': 'SHA-256', '#text': Buffer.alloc(32, 1).toString('base64') },
    dmQTimestamp: NIL,
    ...pole(z, ['dmDeliveryTime', 'dmAcceptanceTime']),
    dmMessageStatus: z.dmMessageStatus,
    dmAttachmentSize: velikost(z),
  };
}

const OK = { dmStatusCode: '0000', dmStatusMessage: 'Provedeno úspěšně.' };
const DB_OK = { dbStatusCode: '0000', dbStatusMessage: 'Provedeno úspěšně.' };

// Every element of the namespace carries its prefix, as the service's answers do; raw XML content
// (`#xml`) goes in as it is.
function sPrefixem(uzel) {
  if (Array.isArray(uzel)) return uzel.map(sPrefixem);
  if (!uzel || typeof uzel !== 'object') return uzel;
  if ('#xml' in uzel) return uzel;
  return Object.fromEntries(Object.entries(uzel).map(([k, h]) => [k.startsWith('@_') || k === '#text' ? k : `q:${k}`, sPrefixem(h)]));
}

// The service writes characters outside ASCII as character references; a reader must decode them.
function jakoOdkazy(xml) {
  return xml.replace(/[^\x00-\x7f]/gu, (c) => `&#x${c.codePointAt(0).toString(16).toUpperCase()};`);
}

function sestav(koren) {
  // The builder escapes text; raw XML content is put in afterwards.
  const surove = [];
  const nahrad = (uzel) => {
    if (Array.isArray(uzel)) return uzel.map(nahrad);
    if (!uzel || typeof uzel !== 'object') return uzel;
    if ('#xml' in uzel) {
      surove.push(uzel['#xml']);
      return `@@xml${surove.length - 1}@@`;
    }
    return Object.fromEntries(Object.entries(uzel).map(([k, h]) => [k, nahrad(h)]));
  };
  const xml = stavitel.build(nahrad(koren));
  return jakoOdkazy(xml).replace(/@@xml(\d+)@@/g, (_, i) => surove[Number(i)]);
}

function obalkaOdpovedi(operace, odpoved) {
  return '<?xml version="1.0" encoding="UTF-8"?>' + sestav({
    'SOAP-ENV:Envelope': {
      '@_xmlns:SOAP-ENV': NS_SOAP,
      '@_xmlns:xsi': NS_XSI,
      'SOAP-ENV:Body': { [`q:${operace}Response`]: { '@_xmlns:q': NS, ...sPrefixem(odpoved) } },
    },
  });
}

function chybaSoap(text) {
  return '<?xml version="1.0" encoding="UTF-8"?>' + stavitel.build({
    'SOAP-ENV:Envelope': { '@_xmlns:SOAP-ENV': NS_SOAP, 'SOAP-ENV:Body': { 'SOAP-ENV:Fault': { faultcode: 'SOAP-ENV:Client', faultstring: text } } },
  });
}

function vlastnik(ucet) {
  return {
    dbOwnerInfo: {
      dbID: ucet.boxId, dbType: 'FO', ic: NIL, pnFirstName: 'Jan', pnMiddleName: NIL, pnLastName: 'Novák', pnLastNameAtBirth: NIL,
      firmName: NIL, biDate: '1980-01-31', biCity: 'Brno', biCounty: NIL, biState: 'CZ', adCity: 'Praha', adStreet: 'Dlouhá',
      adNumberInStreet: '12', adNumberInMunicipality: '740', adZipCode: '11000', adState: 'CZ', nationality: 'CZ',
      identifier: NIL, registryCode: NIL, dbState: '1', dbEffectiveOVM: 'false', dbOpenAddressing: 'false',
    },
    dbStatus: DB_OK,
  };
}

async function spustFalesnouIsds({ nejvetsiZprava = 20 * 1024 * 1024 } = {}) {
  // Without the schemas the stand-in would prove nothing: it does not start.
  slozkaDefinic();
  const podpis = podpisovyKlic();
  const f = {
    zpravy: vychoziZpravy(),
    odeslane: [],
    oznacene: [],
    // id → the signed original to hand out; a test may put anything there.
    zfo: new Map(),
    // {operace, zbyva}: that operation drops the connection once zbyva calls have passed.
    vypadek: null,
    dotazy: [],
    // Requests and answers the schemas refused: {smer, operace, chyba}.
    neplatne: [],
    // Element names checked and found valid: `CreateMessage`, `CreateMessageResponse`, …
    overene: new Set(),
    nejvetsiZprava,
  };

  // The signed content is the message as MessageDownload returns it.
  f.obsahPodepsane = (id) => {
    const z = [...f.zpravy.in, ...f.zpravy.out].find((m) => m.dmID === id);
    return obalkaObsahu(z);
  };
  const obalkaObsahu = (z) => '<?xml version="1.0" encoding="UTF-8"?>' + sestav({
    'q:MessageDownloadResponse': {
      '@_xmlns:q': NS, '@_xmlns:xsi': NS_XSI,
      ...sPrefixem({ dmReturnedMessage: vracenaZprava(z), dmStatus: OK }),
    },
  });
  f.podepsana = (id) => {
    if (!f.zfo.has(id)) f.zfo.set(id, podepis(f.obsahPodepsane(id), podpis));
    return f.zfo.get(id);
  };
  f.certifikat = podpis.cert;
  f.klicPodpisu = podpis.klic;

  function obsluha(login, operace, v) {
    const ucet = LOGINY[login];
    const najdi = (smer) => f.zpravy[smer].find((m) => m.dmID === v.dmID);
    const nenalezena = { dmStatus: { dmStatusCode: '1219', dmStatusMessage: 'Zpráva nebyla nalezena.' } };
    switch (operace) {
      case 'GetOwnerInfoFromLogin':
        return vlastnik(ucet);
      case 'GetPasswordInfo':
        return { pswExpDate: ucet.vyprselo ? pred(1) : new Date(Date.now() + 30 * 86400000).toISOString(), dbStatus: DB_OK };
      case 'GetListOfReceivedMessages':
      case 'GetListOfSentMessages': {
        const vse = f.zpravy[operace === 'GetListOfSentMessages' ? 'out' : 'in'];
        const od = Number(v.dmOffset || 1) - 1;
        const stranka = vse.slice(od, od + Number(v.dmLimit || 1000));
        return { dmRecords: stranka.length ? { dmRecord: stranka.map((z, i) => zaznam(z, od + i + 1)) } : NIL, dmStatus: OK };
      }
      case 'MessageDownload': {
        const z = najdi('in');
        return z ? { dmReturnedMessage: vracenaZprava(z), dmStatus: OK } : nenalezena;
      }
      case 'SignedMessageDownload':
      case 'SignedSentMessageDownload': {
        const z = najdi(operace === 'SignedSentMessageDownload' ? 'out' : 'in');
        return z ? { dmSignature: f.podepsana(z.dmID).toString('base64'), dmStatus: OK } : nenalezena;
      }
      case 'MarkMessageAsDownloaded':
        f.oznacene.push(v.dmID);
        return { dmStatus: OK };
      case 'ISDSSearch2': {
        const q = String(v.searchText || '').toLowerCase();
        const nalez = ADRESAR.filter((b) => b.dbName.toLowerCase().includes(q) || b.dbID === q);
        if (!nalez.length) return { dbStatus: { dbStatusCode: '0002', dbStatusMessage: 'Nenalezeno' } };
        return {
          totalCount: String(nalez.length), currentCount: String(nalez.length), position: '0', lastPage: 'true',
          dbResults: {
            dbResult: nalez.map((b) => ({
              dbID: b.dbID, dbType: b.dbType, dbName: b.dbName, dbAddress: b.dbAddress, dbBiDate: NIL, dbICO: NIL,
              dbEffectiveOVM: String(b.dbType === 'OVM'), dbSendOptions: b.dbSendOptions,
            })),
          },
          dbStatus: DB_OK,
        };
      }
      case 'CreateMessage': {
        const ob = v.dmEnvelope || {};
        const adresat = ADRESAR.find((b) => b.dbID === ob.dbIDRecipient);
        if (!adresat) return { dmStatus: { dmStatusCode: '1214', dmStatusMessage: 'Adresát nebyl nalezen.' } };
        if (adresat.dbSendOptions === 'NONE') return { dmStatus: { dmStatusCode: '1216', dmStatusMessage: 'Datová schránka adresáta nemůže přijímat zprávy.' } };
        const soubory = ((v.dmFiles && v.dmFiles.dmFile) || []).map((s) => ({
          dmFileDescr: s['@_dmFileDescr'], dmMimeType: s['@_dmMimeType'], dmFileMetaType: s['@_dmFileMetaType'],
          obsah: Buffer.from(String(s.dmEncodedContent || ''), 'base64'),
        }));
        const velikostZpravy = soubory.reduce((s, x) => s + x.obsah.length, 0);
        if (velikostZpravy > f.nejvetsiZprava) return { dmStatus: { dmStatusCode: '1217', dmStatusMessage: 'Celková velikost zprávy překračuje povolený limit.' } };
        const id = String(3000 + f.odeslane.length + 1);
        const text = (h) => (h == null || typeof h === 'object' ? null : h);
        f.odeslane.push({ id, obalka: ob, soubory });
        f.zpravy.out.push({
          dmID: id, dbIDSender: ucet.boxId, dmSender: 'Jan Novák', dbIDRecipient: adresat.dbID, dmRecipient: adresat.dbName,
          dmAnnotation: text(ob.dmAnnotation), dmSenderRefNumber: text(ob.dmSenderRefNumber), dmDeliveryTime: new Date().toISOString(), dmMessageStatus: '2', soubory,
        });
        return { dmID: id, dmStatus: OK };
      }
      default:
        return null;
    }
  }

  async function vyrid(req, telo) {
    const auth = /^Basic (.+)$/.exec(req.headers.authorization || '');
    const [login, ...zbytek] = auth ? Buffer.from(auth[1], 'base64').toString('utf8').split(':') : [];
    const ucet = LOGINY[login];
    if (!ucet || ucet.heslo !== zbytek.join(':')) return { status: 401, hlavicky: { 'WWW-Authenticate': 'Basic realm="ISDS"', 'Content-Type': 'text/html' }, telo: '<html><body>Unauthorized</body></html>' };
    if (ucet.zamceny) return { status: 403, hlavicky: { 'Content-Type': 'text/html' }, telo: '<html><body>Forbidden</body></html>' };
    let operace;
    let vstup;
    try {
      const body = ctenar.parse(telo).Envelope.Body;
      operace = Object.keys(body).find((k) => !k.startsWith('@_'));
      vstup = body[operace] || {};
    } catch (err) {
      return { status: 500, telo: chybaSoap(`nečitelný požadavek: ${err.message}`) };
    }
    f.dotazy.push({ cesta: req.url, operace });
    if (f.vypadek && f.vypadek.operace === operace) {
      if (f.vypadek.zbyva <= 0) return { status: 0 };
      f.vypadek.zbyva -= 1;
    }
    const spatnyDotaz = await overObalku(telo, operace).catch((err) => err.message);
    if (spatnyDotaz) {
      f.neplatne.push({ smer: 'dotaz', operace, chyba: spatnyDotaz });
      return { status: 500, telo: chybaSoap(`požadavek ${operace} neodpovídá schématu: ${spatnyDotaz}`) };
    }
    f.overene.add(operace);
    const odpoved = obsluha(login, operace, vstup);
    const xml = obalkaOdpovedi(operace, odpoved);
    const spatnaOdpoved = await overObalku(xml, `${operace}Response`).catch((err) => err.message);
    if (spatnaOdpoved) {
      f.neplatne.push({ smer: 'odpověď', operace, chyba: spatnaOdpoved });
      return { status: 500, telo: chybaSoap(`odpověď ${operace} neodpovídá schématu: ${spatnaOdpoved}`) };
    }
    f.overene.add(`${operace}Response`);
    return { status: 200, telo: xml };
  }

  const server = http.createServer((req, res) => {
    const kusy = [];
    req.on('data', (k) => kusy.push(k));
    req.on('end', () => {
      vyrid(req, Buffer.concat(kusy).toString('utf8')).then((o) => {
        if (o.status === 0) {
          req.socket.destroy();
          return;
        }
        res.writeHead(o.status, o.hlavicky || { 'Content-Type': 'text/xml; charset=utf-8' });
        res.end(o.telo);
      }, (err) => {
        res.writeHead(500, { 'Content-Type': 'text/xml; charset=utf-8' });
        res.end(chybaSoap(String(err && err.message)));
      });
    });
  });
  await new Promise((hotovo) => server.listen(0, '127.0.0.1', hotovo));
  f.zaklad = `http://127.0.0.1:${server.address().port}/DS/`;
  f.zavri = () => new Promise((hotovo) => { server.closeAllConnections(); server.close(() => hotovo()); });
  // The signed content must itself be a valid answer of the service.
  f.overObsahPodepsane = (id) => overDokument(f.obsahPodepsane(id), 'MessageDownloadResponse');
  return f;
}

module.exports = { spustFalesnouIsds, LOGINY, ADRESAR };
