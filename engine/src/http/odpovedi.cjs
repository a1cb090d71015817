'use strict';
// Answers of the HTTP interface: every 2xx carries JSON; errors carry {error, kod, …}.

class ChybaPozadavku extends Error {
  // status: HTTP status; kod: machine code the page reads; navic: further body fields
  constructor(status, error, kod, navic = {}) {
    super(error);
    this.status = status;
    this.kod = kod;
    this.navic = navic;
    /** @type {boolean | undefined} set on a sign-in the provider refused: asking again would be refused too */
    this.prihlaseniOdmitnuto;
  }
}

const ZAKLADNI_HLAVICKY = {
  'Cache-Control': 'no-store',
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
};

function posliJson(res, status, telo) {
  const text = JSON.stringify(telo === undefined ? {} : telo);
  res.writeHead(status, {
    ...ZAKLADNI_HLAVICKY,
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
  });
  res.end(text);
}

function posliChybu(res, status, error, kod, navic = {}) {
  posliJson(res, status, { ...navic, error, kod });
}

module.exports = { ChybaPozadavku, posliJson, posliChybu, ZAKLADNI_HLAVICKY };
