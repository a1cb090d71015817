'use strict';
// How the MCP server an AI client started reaches the engine. The port file may be left from an
// earlier run and the port taken by anyone since, so nothing secret is sent until the listener has
// proven, on the very connection the request then uses, that it knows the secret the engine wrote
// beside its port, for the port we reached it on.
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { dukazMcp } = require('../http/klic.cjs');
const { SOUBOR_PORTU } = require('./pristupy.cjs');
const { HLAVICKA_TAJEMSTVI } = require('./brana_mcp.cjs');

const NEJVETSI_ODPOVED = 64 * 1024 * 1024;
const LHUTA_DUKAZU_MS = 10_000;

// The engine is not there (not running, or someone else holds its old port).
class MotorNebezi extends Error {}

function prectiPort(data) {
  let obsah;
  try {
    obsah = JSON.parse(fs.readFileSync(path.join(data, SOUBOR_PORTU), 'utf8'));
  } catch {
    throw new MotorNebezi('korvelin neběží — spusť ho a zkus to znovu.');
  }
  const { port, tajemstvi } = obsah || {};
  if (!Number.isInteger(port) || port <= 0 || port >= 65536 || typeof tajemstvi !== 'string' || !/^[0-9a-f]{64}$/.test(tajemstvi)) {
    throw new MotorNebezi('korvelin neběží — spusť ho a zkus to znovu.');
  }
  return { port, tajemstvi };
}

// One request on the agent's connection. `naSoketu(socket)` decides, before the headers leave,
// whether the request may go out on that socket.
/** @param {(socket: import('node:net').Socket) => boolean} [naSoketu] */
function posli(agent, port, { metoda, cesta, hlavicky = {}, telo = null, casMs }, naSoketu = () => true) {
  return new Promise((hotovo, chyba) => {
    const data = telo === null ? null : Buffer.from(JSON.stringify(telo));
    const req = http.request({
      agent, host: '127.0.0.1', port, method: metoda, path: cesta, signal: AbortSignal.timeout(casMs),
      headers: { ...hlavicky, ...(data ? { 'Content-Type': 'application/json', 'Content-Length': data.length } : {}) },
    }, (res) => {
      const kusy = [];
      let delka = 0;
      res.on('data', (kus) => {
        delka += kus.length;
        if (delka > NEJVETSI_ODPOVED) req.destroy(new Error('odpověď je příliš velká'));
        else kusy.push(kus);
      });
      res.on('end', () => {
        let json = {};
        try { json = JSON.parse(Buffer.concat(kusy).toString('utf8')); } catch { /* not JSON */ }
        hotovo({ status: res.statusCode, data: json, socket: req.socket });
      });
      res.on('error', chyba);
    });
    req.on('error', chyba);
    req.once('socket', (socket) => {
      if (!naSoketu(socket)) {
        req.destroy(new MotorNebezi('spojení s korvelinem se přerušilo'));
        return;
      }
      req.end(data || undefined);
    });
  });
}

// → {status, data} of the engine's answer to POST `cesta`. `tajne`: headers sent only to a proven engine;
// with `sTajemstvim` the local secret goes along too.
async function zeptejSe(dataSlozka, cesta, { telo = {}, tajne = {}, sTajemstvim = false, casMs = 120_000 } = {}) {
  for (let pokus = 0; ; pokus++) {
    const { port, tajemstvi } = prectiPort(dataSlozka);
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    try {
      const vyzva = crypto.randomBytes(24).toString('base64url');
      let dukaz;
      try {
        dukaz = await posli(agent, port, { metoda: 'GET', cesta: `/mcp/dukaz?vyzva=${vyzva}`, casMs: LHUTA_DUKAZU_MS });
      } catch {
        throw new MotorNebezi('korvelin neběží — spusť ho a zkus to znovu.');
      }
      const ocekavany = Buffer.from(dukazMcp(tajemstvi, port, vyzva));
      const prijaty = Buffer.from(String(dukaz.data.dukaz || ''));
      if (dukaz.status !== 200 || prijaty.length !== ocekavany.length || !crypto.timingSafeEqual(prijaty, ocekavany)) {
        throw new MotorNebezi(`na portu ${port} neodpovídá korvelin — spusť ho a zkus to znovu.`);
      }
      const proverene = dukaz.socket;
      // The agent takes the connection back once the answer has ended; the request then finds it free.
      await new Promise((h) => setImmediate(h));
      const hlavicky = { ...tajne, ...(sTajemstvim ? { [HLAVICKA_TAJEMSTVI]: tajemstvi } : {}) };
      try {
        return await posli(agent, port, { metoda: 'POST', cesta, hlavicky, telo, casMs },
          (socket) => socket === proverene && !socket.destroyed);
      } catch (err) {
        // The proven connection closed before the request could use it: prove afresh, once.
        if (err instanceof MotorNebezi && pokus === 0) continue;
        if (err instanceof MotorNebezi) throw err;
        throw new MotorNebezi('korvelin neodpovídá — běží?');
      }
    } finally {
      agent.destroy();
    }
  }
}

module.exports = { zeptejSe, MotorNebezi };
