'use strict';
// Hub of server-sent events: streams subscribe per account; publishers name an account or none (all).
const { ZAKLADNI_HLAVICKY } = require('./http/odpovedi.cjs');
const { corsHlavicky } = require('./http/cors.cjs');

const INTERVAL_UDRZBY_MS = 15000;
const OPAKOVAT_PO_MS = 3000;

class Udalosti {
  constructor({ intervalUdrzby = INTERVAL_UDRZBY_MS } = {}) {
    this.odberatele = new Set();
    this.casovac = setInterval(() => this.udrz(), intervalUdrzby);
    this.casovac.unref();
  }

  // Answers at once, also for an account the engine does not know.
  otevri(req, res, url) {
    res.writeHead(200, {
      ...ZAKLADNI_HLAVICKY,
      ...corsHlavicky(req),
      'Content-Type': 'text/event-stream; charset=utf-8',
      Connection: 'keep-alive',
      'X-Accel-Buffering': 'no',
    });
    res.write(`retry: ${OPAKOVAT_PO_MS}\n\n`);
    const odberatel = {
      res,
      ucet: url.searchParams.get('account') || null,
      slozka: url.searchParams.get('folder') || null,
    };
    this.odberatele.add(odberatel);
    const konec = () => this.odberatele.delete(odberatel);
    req.on('close', konec);
    res.on('error', konec);
  }

  // ucet null reaches every stream; otherwise the streams of that account and those without one.
  publikuj(ucet, nazev, data) {
    const zprava = `event: ${nazev}\ndata: ${JSON.stringify(data ?? {})}\n\n`;
    for (const o of this.odberatele) {
      if (ucet == null || o.ucet == null || o.ucet === String(ucet)) o.res.write(zprava);
    }
  }

  udrz() {
    for (const o of this.odberatele) o.res.write(': udrzba\n\n');
  }

  pocetOdberatelu() {
    return this.odberatele.size;
  }

  zavri() {
    clearInterval(this.casovac);
    for (const o of this.odberatele) o.res.end();
    this.odberatele.clear();
  }
}

module.exports = { Udalosti };
