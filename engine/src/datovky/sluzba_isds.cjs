'use strict';
// The data-box web service's operations, turned into plain records.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { zavolej, overStav, stav, PRAZDNY } = require('./soap.cjs');

const ZAKLADY = {
  produkce: 'https://ws1.datovka.gov.cz/DS/',
  test: 'https://ws1.datovka-test.gov.cz/DS/',
};
// Each group of operations has its own address below the base.
const CESTY = { operace: 'dz', info: 'dx', hledani: 'df', pristup: 'DsManage' };

const STRANKA = 1000;
// The service keeps a message for 90 days after acceptance; a little more covers undelivered ones.
const OKNO_SEZNAMU_MS = 120 * 24 * 3600 * 1000;

// '' → production; 'test' → the public test environment; otherwise an address: https anywhere,
// plain http only on this machine (the login travels in every request).
function zakladSluzby(base) {
  const b = String(base || process.env.KORVELIN_ISDS_ZAKLAD || '').trim();
  if (!b || b === 'produkce') return ZAKLADY.produkce;
  if (b === 'test') return ZAKLADY.test;
  let url;
  try {
    url = new URL(b);
  } catch {
    throw new ChybaPozadavku(400, `Adresa služby datových schránek „${b}“ není platná.`, 'isds.adresa');
  }
  const mistni = ['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname);
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && mistni)) {
    throw new ChybaPozadavku(400, 'Služba datových schránek musí běžet přes https.', 'isds.adresa');
  }
  if (url.username || url.password) throw new ChybaPozadavku(400, 'Adresa služby nesmí obsahovat přihlašovací údaje.', 'isds.adresa');
  return url.href.endsWith('/') ? url.href : `${url.href}/`;
}

function cas(text) {
  if (text == null || text === '' || typeof text === 'object') return null;
  const t = Date.parse(String(text));
  return Number.isNaN(t) ? null : t;
}

function txt(v) {
  if (v == null || typeof v === 'object') return '';
  return String(v);
}

function zaznamZpravy(r, smer) {
  const ven = smer === 'out';
  return {
    id: txt(r.dmID),
    direction: ven ? 'out' : 'in',
    subject: txt(r.dmAnnotation),
    sender: txt(r.dmSender),
    senderId: txt(r.dbIDSender),
    recipient: txt(r.dmRecipient),
    recipientId: txt(r.dbIDRecipient),
    delivered: cas(r.dmDeliveryTime),
    accepted: cas(r.dmAcceptanceTime),
    ref: ven ? txt(r.dmSenderRefNumber) : txt(r.dmRecipientRefNumber) || txt(r.dmSenderRefNumber),
    status: Number(txt(r.dmMessageStatus)) || null,
  };
}

// A document comes either base64-encoded or as XML written straight into the message.
function bajtyDokumentu(f) {
  if (f.dmXMLContent != null) return Buffer.from(txt(f.dmXMLContent).trim(), 'utf8');
  return Buffer.from(txt(f.dmEncodedContent).replace(/\s+/g, ''), 'base64');
}

function dokumentyZDm(dm) {
  const soubory = (dm && dm.dmFiles && dm.dmFiles.dmFile) || [];
  return soubory.map((f, i) => ({
    filename: txt(f['@_dmFileDescr']) || `dokument-${i + 1}`,
    mimeType: txt(f['@_dmMimeType']) || (f.dmXMLContent != null ? 'application/xml' : 'application/octet-stream'),
    bajty: bajtyDokumentu(f),
  }));
}

// CreateMessage's envelope: every element of the schema's sequence, in its order, each one present;
// what we do not set goes as nil.
const OBALKA_ODESILANE = ['dmSenderOrgUnit', 'dmSenderOrgUnitNum', 'dbIDRecipient', 'dmRecipientOrgUnit', 'dmRecipientOrgUnitNum',
  'dmToHands', 'dmAnnotation', 'dmRecipientRefNumber', 'dmSenderRefNumber', 'dmRecipientIdent', 'dmSenderIdent', 'dmLegalTitleLaw',
  'dmLegalTitleYear', 'dmLegalTitleSect', 'dmLegalTitlePar', 'dmLegalTitlePoint', 'dmPersonalDelivery', 'dmAllowSubstDelivery'];

function obalkaOdesilane(hodnoty) {
  return Object.fromEntries(OBALKA_ODESILANE.map((p) => [p, hodnoty[p] != null && hodnoty[p] !== '' ? hodnoty[p] : PRAZDNY]));
}

class SluzbaIsds {
  constructor({ base, login, heslo }) {
    this.zaklad = zakladSluzby(base);
    this.login = login;
    this.heslo = heslo;
  }

  async volej(skupina, operace, obsah) {
    return zavolej({ adresa: this.zaklad + CESTY[skupina], login: this.login, heslo: this.heslo, operace, obsah });
  }

  // The box ID of the login's own data box.
  async idSchranky() {
    const o = overStav(await this.volej('pristup', 'GetOwnerInfoFromLogin', { dbDummy: '' }));
    const info = (o.dbOwnerInfo || [])[0] || {};
    return txt(info.dbID) || null;
  }

  // null when the password never expires.
  async platnostHesla() {
    const o = overStav(await this.volej('pristup', 'GetPasswordInfo', { dbDummy: '' }));
    return cas(o.pswExpDate);
  }

  // Calls priStrance for every page as it arrives, so a failure later keeps the pages before.
  async seznam(smer, priStrance, ted = Date.now()) {
    const ven = smer === 'out';
    const operace = ven ? 'GetListOfSentMessages' : 'GetListOfReceivedMessages';
    let offset = 1;
    for (;;) {
      // The schema wants the fields in this order, the organisational unit present even when empty.
      const o = overStav(await this.volej('info', operace, {
        dmFromTime: new Date(ted - OKNO_SEZNAMU_MS).toISOString(),
        dmToTime: new Date(ted).toISOString(),
        [ven ? 'dmSenderOrgUnitNum' : 'dmRecipientOrgUnitNum']: PRAZDNY,
        dmStatusFilter: '-1',
        dmOffset: String(offset),
        dmLimit: String(STRANKA),
      }));
      const radky = (o.dmRecords && o.dmRecords.dmRecord) || [];
      await priStrance(radky.map((r) => zaznamZpravy(r, smer)));
      if (radky.length < STRANKA) return;
      offset += STRANKA;
    }
  }

  // A received message with its documents.
  async stahniPrijatou(id) {
    const o = overStav(await this.volej('operace', 'MessageDownload', { dmID: id }));
    const vracena = o.dmReturnedMessage || {};
    return { dokumenty: dokumentyZDm(vracena.dmDm) };
  }

  // The signed original (ZFO) as bytes.
  async stahniPodepsanou(id, smer) {
    const operace = smer === 'out' ? 'SignedSentMessageDownload' : 'SignedMessageDownload';
    const o = overStav(await this.volej('operace', operace, { dmID: id }));
    const podpis = txt(o.dmSignature).replace(/\s+/g, '');
    if (!podpis) throw new ChybaPozadavku(502, 'Služba datových schránek neposlala podepsanou zprávu.', 'isds.sluzba');
    return Buffer.from(podpis, 'base64');
  }

  async oznacStazenou(id) {
    overStav(await this.volej('info', 'MarkMessageAsDownloaded', { dmID: id }));
  }

  async hledej(dotaz) {
    const o = await this.volej('hledani', 'ISDSSearch2', {
      searchText: dotaz,
      searchType: 'GENERAL',
      searchScope: 'ALL',
      page: '0',
      pageSize: '50',
      highlighting: 'false',
    });
    const s = stav(o);
    // "Nothing found" is a status of its own, not a failure.
    if (s.kod !== '0000' && !(o.dbResults && o.dbResults.dbResult)) {
      if (/nenalezen|not found/i.test(s.text)) return [];
      overStav(o);
    }
    const vysledky = (o.dbResults && o.dbResults.dbResult) || [];
    return vysledky.map((r) => {
      const moznosti = txt(r.dbSendOptions).toUpperCase();
      return {
        id: txt(r.dbID),
        name: txt(r.dbName),
        type: txt(r.dbType),
        detail: txt(r.dbAddress),
        canReceive: moznosti !== 'NONE' && moznosti !== 'DISABLED',
      };
    });
  }

  // dokumenty: [{filename, mimeType, bajty}], the first is the main document.
  async odesli({ recipientId, subject, senderRefNumber, dokumenty }) {
    const o = overStav(await this.volej('operace', 'CreateMessage', {
      dmEnvelope: obalkaOdesilane({ dbIDRecipient: recipientId, dmAnnotation: subject, dmSenderRefNumber: senderRefNumber }),
      dmFiles: {
        dmFile: dokumenty.map((d, i) => ({
          '@_dmMimeType': d.mimeType,
          '@_dmFileMetaType': i === 0 ? 'main' : 'enclosure',
          '@_dmFileDescr': d.filename,
          dmEncodedContent: d.bajty.toString('base64'),
        })),
      },
    }));
    return { id: txt(o.dmID) || null };
  }
}

module.exports = { SluzbaIsds, zakladSluzby, zaznamZpravy, dokumentyZDm, obalkaOdesilane, ZAKLADY, CESTY };
