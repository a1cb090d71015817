'use strict';
const { PUVOD_STRANEK } = require('../konfigurace.cjs');

const POVOLENE_METODY = 'GET, POST, PUT, DELETE, OPTIONS';
const POVOLENE_HLAVICKY = 'Authorization, Content-Type';

function jeNasPuvod(req) {
  return req.headers.origin === PUVOD_STRANEK;
}

// CORS headers for our pages only; every other origin gets none, so a browser hides the answer.
function corsHlavicky(req) {
  const h = { Vary: 'Origin' };
  if (jeNasPuvod(req)) {
    h['Access-Control-Allow-Origin'] = PUVOD_STRANEK;
    h['Access-Control-Expose-Headers'] = 'Content-Disposition, Content-Type';
  }
  return h;
}

function nastavCors(req, res) {
  for (const [k, v] of Object.entries(corsHlavicky(req))) res.setHeader(k, v);
}

// A preflight carries no key: answered without one, but only for our origin.
function odpovezPreflight(req, res) {
  if (!jeNasPuvod(req)) {
    res.writeHead(403, { Vary: 'Origin', 'Content-Length': 0 });
    res.end();
    return;
  }
  res.writeHead(204, {
    ...corsHlavicky(req),
    'Access-Control-Allow-Methods': POVOLENE_METODY,
    'Access-Control-Allow-Headers': POVOLENE_HLAVICKY,
    'Access-Control-Max-Age': '600',
    'Content-Length': 0,
  });
  res.end();
}

module.exports = { nastavCors, odpovezPreflight, corsHlavicky, jeNasPuvod };
