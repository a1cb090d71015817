'use strict';
// A local stand-in for the data-box web service: the same SOAP operations and answer shapes,
// a few logins, two boxes' worth of messages, signed originals, a box directory and sending.
const http = require('node:http');
const forge = require('node-forge');
const { XMLBuilder, XMLParser } = require('fast-xml-parser');

const NS = 'http://isds.czechpoint.cz/v20';
const stavitel = new XMLBuilder({ ignoreAttributes: false, attributeNamePrefix: '@_', suppressEmptyNode: true, suppressBooleanAttributes: false });
const ctenar = new XMLParser({
  ignoreAttributes: false, attributeNamePrefix: '@_', removeNSPrefix: true, parseTagValue: false,
  isArray: (j) => j === 'dmFile',
});

const LOGINY = {
  'jan.novak': { heslo: 'Tajne-heslo-ISDS-42', boxId: 'abc2def' },
  zamceny: { heslo: 'Zamcene-heslo-99', boxId: 'zzz9zzz', zamceny: true },
  vyprsely: { heslo: 'Stare-heslo-13', boxId: 'old1box', vyprselo: true },
};

const ADRESAR = [
  { dbID: 'mvcr7ab', dbName: 'Ministerstvo vnitra', dbType: 'OVM', dbAddress: 'Nad Štolou 936/3, Praha 7', dbSendOptions: 'ALL', active: 'true' },
  { dbID: 'mzd4xyz', dbName: 'Ministerstvo zdravotnictví — archiv', dbType: 'OVM', dbAddress: 'Palackého nám. 4, Praha 2', dbSendOptions: 'NONE', active: 'true' },
  { dbID: 'mzz0old', dbName: 'Ministerstvo zrušené', dbType: 'OVM', dbAddress: 'Praha 1', dbSendOptions: 'DISABLED' },
  { dbID: 'fir5abc', dbName: 'Firma s.r.o.', dbType: 'PO', dbAddress: 'Brno', dbSendOptions: 'PDZ', active: 'true' },
];

function podpisovyKlic() {
  const klice = forge.pki.rsa.generateKeyPair(1024);
  const cert = forge.pki.createCertificate();
  cert.publicKey = klice.publicKey;
  cert.serialNumber = '01';
  cert.validity.notBefore = new Date(Date.now() - 86400000);
  cert.validity.notAfter = new Date(Date.now() + 86400000 * 365);
  const jmeno = [{ name: 'commonName', value: 'Zkušební podpis datových zpráv' }];
  cert.setSubject(jmeno);
  cert.setIssuer(jmeno);
  cert.sign(klice.privateKey, forge.md.sha256.create());
  return { klic: klice.privateKey, cert };
}

function podepis(xml, { klic, cert }) {
  const p7 = forge.pkcs7.createSignedData();
  p7.content = forge.util.createBuffer(Buffer.from(xml, 'utf8').toString('binary'));
  p7.addCertificate(cert);
  p7.addSigner({ key: klic, certificate: cert, digestAlgorithm: forge.pki.oids.sha256 });
  p7.sign();
  return Buffer.from(forge.asn1.toDer(p7.toAsn1()).getBytes(), 'binary');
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
          { dmFileDescr: 'rozhodnuti.pdf', dmMimeType: 'application/pdf', obsah: Buffer.from('%PDF-1.4 rozhodnutí\n') },
          { dmFileDescr: 'priloha.txt', dmMimeType: 'text/plain', obsah: Buffer.from('Příloha k rozhodnutí.\n') },
        ],
      },
      {
        dmID: '1002', dbIDSender: 'fir5abc', dmSender: 'Firma s.r.o.', dbIDRecipient: 'abc2def', dmRecipient: 'Jan Novák',
        dmAnnotation: 'Faktura', dmDeliveryTime: pred(1), dmMessageStatus: '4',
        soubory: [{ dmFileDescr: 'faktura.pdf', dmMimeType: 'application/pdf', obsah: Buffer.from('%PDF-1.4 faktura\n') }],
      },
    ],
    out: [
      {
        dmID: '2001', dbIDSender: 'abc2def', dmSender: 'Jan Novák', dbIDRecipient: 'mvcr7ab', dmRecipient: 'Ministerstvo vnitra',
        dmAnnotation: 'Žádost', dmSenderRefNumber: 'JN-1', dmDeliveryTime: pred(5), dmAcceptanceTime: pred(5), dmMessageStatus: '6',
        soubory: [{ dmFileDescr: 'zadost.pdf', dmMimeType: 'application/pdf', obsah: Buffer.from('%PDF-1.4 žádost\n') }],
      },
    ],
  };
}

const ZAZNAM_POLE = ['dmID', 'dbIDSender', 'dmSender', 'dbIDRecipient', 'dmRecipient', 'dmAnnotation', 'dmSenderRefNumber',
  'dmRecipientRefNumber', 'dmDeliveryTime', 'dmAcceptanceTime', 'dmMessageStatus'];

// Like the service, an empty value is sent as a nil element, not left out.
function zaznam(z) {
  const r = {};
  for (const p of ZAZNAM_POLE) r[p] = z[p] != null ? z[p] : { '@_xsi:nil': 'true' };
  return r;
}

function dmDm(z) {
  return {
    ...zaznam(z),
    dmFiles: {
      dmFile: z.soubory.map((s, i) => ({
        '@_dmMimeType': s.dmMimeType,
        '@_dmFileMetaType': i === 0 ? 'main' : 'enclosure',
        '@_dmFileDescr': s.dmFileDescr,
        dmEncodedContent: s.obsah.toString('base64'),
      })),
    },
  };
}

// The input elements each operation requires, in the order its schema sequence gives them.
const VSTUPY = {
  GetOwnerInfoFromLogin: ['dbDummy'],
  GetPasswordInfo: ['dbDummy'],
  GetListOfReceivedMessages: ['dmFromTime', 'dmToTime', 'dmRecipientOrgUnitNum', 'dmStatusFilter', 'dmOffset', 'dmLimit'],
  GetListOfSentMessages: ['dmFromTime', 'dmToTime', 'dmSenderOrgUnitNum', 'dmStatusFilter', 'dmOffset', 'dmLimit'],
  MessageDownload: ['dmID'],
  SignedMessageDownload: ['dmID'],
  SignedSentMessageDownload: ['dmID'],
  MarkMessageAsDownloaded: ['dmID'],
  ISDSSearch2: ['searchText', 'searchType', 'searchScope', 'page', 'pageSize', 'highlighting'],
  CreateMessage: ['dmEnvelope', 'dmFiles'],
};

const OK = { dmStatusCode: '0000', dmStatusMessage: 'Provedeno úspěšně.' };

async function spustFalesnouIsds({ nejvetsiZprava = 20 * 1024 * 1024 } = {}) {
  const podpis = podpisovyKlic();
  const f = {
    zpravy: vychoziZpravy(),
    odeslane: [],
    oznacene: [],
    zfo: new Map(),
    // {operace, zbyva}: that operation drops the connection once zbyva calls have passed.
    vypadek: null,
    dotazy: [],
    nejvetsiZprava,
  };

  f.podepsana = (id) => {
    if (!f.zfo.has(id)) {
      const z = [...f.zpravy.in, ...f.zpravy.out].find((m) => m.dmID === id);
      const xml = '<?xml version="1.0" encoding="UTF-8"?>' + stavitel.build({ 'q:dmReturnedMessage': { '@_xmlns:q': NS, '@_xmlns:xsi': 'http://www.w3.org/2001/XMLSchema-instance', 'q:dmDm': dmDm(z) } });
      f.zfo.set(id, podepis(xml, podpis));
    }
    return f.zfo.get(id);
  };

  function obsluha(login, operace, v) {
    const ucet = LOGINY[login];
    const najdi = (smer) => f.zpravy[smer].find((m) => m.dmID === v.dmID);
    switch (operace) {
      case 'GetOwnerInfoFromLogin':
        return { dbOwnerInfo: { dbID: ucet.boxId, dbType: 'FO', pnFirstName: 'Jan', pnLastName: 'Novák' }, dbStatus: { dbStatusCode: '0000', dbStatusMessage: 'Provedeno úspěšně.' } };
      case 'GetPasswordInfo':
        return { pswExpDate: ucet.vyprselo ? pred(1) : new Date(Date.now() + 30 * 86400000).toISOString(), dbStatus: { dbStatusCode: '0000', dbStatusMessage: 'Provedeno úspěšně.' } };
      case 'GetListOfReceivedMessages':
      case 'GetListOfSentMessages': {
        const vse = f.zpravy[operace === 'GetListOfSentMessages' ? 'out' : 'in'];
        const od = Number(v.dmOffset || 1) - 1;
        const stranka = vse.slice(od, od + Number(v.dmLimit || 1000));
        return { dmRecords: stranka.length ? { dmRecord: stranka.map(zaznam) } : '', dmStatus: OK };
      }
      case 'MessageDownload': {
        const z = najdi('in');
        if (!z) return { dmStatus: { dmStatusCode: '1219', dmStatusMessage: 'Zpráva nebyla nalezena.' } };
        return { dmReturnedMessage: { dmDm: dmDm(z), dmDeliveryTime: z.dmDeliveryTime }, dmStatus: OK };
      }
      case 'SignedMessageDownload':
      case 'SignedSentMessageDownload': {
        const z = najdi(operace === 'SignedSentMessageDownload' ? 'out' : 'in');
        if (!z) return { dmStatus: { dmStatusCode: '1219', dmStatusMessage: 'Zpráva nebyla nalezena.' } };
        return { dmSignature: f.podepsana(z.dmID).toString('base64'), dmStatus: OK };
      }
      case 'MarkMessageAsDownloaded':
        f.oznacene.push(v.dmID);
        return { dmStatus: OK };
      case 'ISDSSearch2': {
        const q = String(v.searchText || '').toLowerCase();
        const nalez = ADRESAR.filter((b) => b.dbName.toLowerCase().includes(q) || b.dbID === q);
        if (!nalez.length) return { dbStatus: { dbStatusCode: '0002', dbStatusMessage: 'Nenalezeno' } };
        return { totalCount: nalez.length, currentCount: nalez.length, position: 0, lastPage: 'true', dbResults: { dbResult: nalez }, dbStatus: { dbStatusCode: '0000', dbStatusMessage: 'Provedeno úspěšně.' } };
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
        const velikost = soubory.reduce((s, x) => s + x.obsah.length, 0);
        if (velikost > f.nejvetsiZprava) return { dmStatus: { dmStatusCode: '1217', dmStatusMessage: 'Celková velikost zprávy překračuje povolený limit.' } };
        const id = String(3000 + f.odeslane.length + 1);
        f.odeslane.push({ id, obalka: ob, soubory });
        f.zpravy.out.push({
          dmID: id, dbIDSender: ucet.boxId, dmSender: 'Jan Novák', dbIDRecipient: adresat.dbID, dmRecipient: adresat.dbName,
          dmAnnotation: String(ob.dmAnnotation || ''), dmSenderRefNumber: ob.dmSenderRefNumber, dmDeliveryTime: new Date().toISOString(), dmMessageStatus: '2', soubory,
        });
        return { dmID: id, dmStatus: OK };
      }
      default:
        return null;
    }
  }

  const server = http.createServer((req, res) => {
    const kusy = [];
    req.on('data', (k) => kusy.push(k));
    req.on('end', () => {
      const auth = /^Basic (.+)$/.exec(req.headers.authorization || '');
      const [login, ...zbytek] = auth ? Buffer.from(auth[1], 'base64').toString('utf8').split(':') : [];
      const ucet = LOGINY[login];
      if (!ucet || ucet.heslo !== zbytek.join(':')) {
        res.writeHead(401, { 'WWW-Authenticate': 'Basic realm="ISDS"', 'Content-Type': 'text/html' });
        res.end('<html><body>Unauthorized</body></html>');
        return;
      }
      if (ucet.zamceny) {
        res.writeHead(403, { 'Content-Type': 'text/html' });
        res.end('<html><body>Forbidden</body></html>');
        return;
      }
      const telo = ctenar.parse(Buffer.concat(kusy).toString('utf8')).Envelope.Body;
      const operace = Object.keys(telo).find((k) => !k.startsWith('@_'));
      f.dotazy.push({ cesta: req.url, operace });
      if (f.vypadek && f.vypadek.operace === operace) {
        if (f.vypadek.zbyva <= 0) {
          req.socket.destroy();
          return;
        }
        f.vypadek.zbyva -= 1;
      }
      const vstup = telo[operace] || {};
      const prvky = Object.keys(vstup).filter((k) => !k.startsWith('@_'));
      const chyba = !VSTUPY[operace] ? `neznámá operace ${operace}`
        : prvky.join(',') !== VSTUPY[operace].join(',') ? `vstup ${operace} neodpovídá schématu: ${prvky.join(',')}` : null;
      if (chyba) {
        res.writeHead(500, { 'Content-Type': 'text/xml' });
        res.end(stavitel.build({ 'SOAP-ENV:Envelope': { '@_xmlns:SOAP-ENV': 'http://schemas.xmlsoap.org/soap/envelope/', 'SOAP-ENV:Body': { 'SOAP-ENV:Fault': { faultcode: 'Client', faultstring: chyba } } } }));
        return;
      }
      const odpoved = obsluha(login, operace, vstup);
      const prefixovana = (o) => Object.fromEntries(Object.entries(o).map(([k, h]) => [`q:${k}`, h]));
      const xml = '<?xml version="1.0" encoding="UTF-8"?>' + stavitel.build({
        'SOAP-ENV:Envelope': {
          '@_xmlns:SOAP-ENV': 'http://schemas.xmlsoap.org/soap/envelope/',
          '@_xmlns:xsi': 'http://www.w3.org/2001/XMLSchema-instance',
          'SOAP-ENV:Body': { [`q:${operace}Response`]: { '@_xmlns:q': NS, ...prefixovana(odpoved) } },
        },
      });
      res.writeHead(200, { 'Content-Type': 'text/xml; charset=utf-8' });
      res.end(xml);
    });
  });
  await new Promise((hotovo) => server.listen(0, '127.0.0.1', hotovo));
  f.zaklad = `http://127.0.0.1:${server.address().port}/DS/`;
  f.zavri = () => new Promise((hotovo) => { server.closeAllConnections(); server.close(() => hotovo()); });
  return f;
}

module.exports = { spustFalesnouIsds, LOGINY, ADRESAR };
