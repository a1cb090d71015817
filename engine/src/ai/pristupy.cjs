'use strict';
// AI clients' access to the engine. A client proves itself with a random token of its own, which the
// engine keeps only as a hash; it is nobody until the user approves its request with an account
// (or all) and the scopes granted. Denying or revoking removes the record, so the next call fails.
// Only a process of this user may ask: it must show the local secret the engine writes beside its port.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const DRUH = 'mcp-klient';
const SOUBOR_PORTU = 'mcp-port.json';
const ROZSAHY = ['read', 'draft', 'contacts', 'contacts_navrh', 'contacts_auto', 'kabatky', 'mail_navrh', 'mail_auto', 'mail_odeslat'];
const ZAKLADNI = new Set(['read', 'draft', 'contacts']);
const NEJVIC_CEKAJICICH = 20;
// A request nobody asks about for this long is dropped; a waiting client's MCP server asks every few seconds.
const ZADOST_PLATI_MS = 10 * 60 * 1000;

const hashTokenu = (token) => crypto.createHash('sha256').update(String(token)).digest('hex');

// Six digits both sides can work out from the token alone, so the user can match the two screens.
function kodZHashe(hash) {
  const n = parseInt(hash.slice(0, 8), 16) % 1000000;
  const t = String(n).padStart(6, '0');
  return `${t.slice(0, 3)}-${t.slice(3)}`;
}

class Pristupy {
  constructor({ zaznamy, ucty, konfigurace }, { ted = Date.now } = {}) {
    this.zaznamy = zaznamy;
    this.ucty = ucty;
    this.data = konfigurace.data;
    this.ted = ted;
    // New at every start: a port file left by an earlier run proves nothing to anyone.
    this.tajemstvi = crypto.randomBytes(32).toString('hex');
    this.spusteno = ted();
    // token hash → when its client last asked; a request from before this start counts from the start.
    this.naposledy = new Map();
  }

  // The MCP server started by an AI client finds the engine through this file (0600, no key in it):
  // the port, and the secret with which the engine proves itself and the client shows it is this user's.
  zapisPort(port) {
    const cil = path.join(this.data, SOUBOR_PORTU);
    const docasny = `${cil}.${process.pid}.tmp`;
    fs.rmSync(docasny, { force: true });
    fs.writeFileSync(docasny, JSON.stringify({ port, tajemstvi: this.tajemstvi }), { mode: 0o600, flag: 'wx' });
    fs.renameSync(docasny, cil);
  }

  tajemstviSedi(kandidat) {
    if (typeof kandidat !== 'string' || kandidat.length !== this.tajemstvi.length) return false;
    return crypto.timingSafeEqual(Buffer.from(kandidat), Buffer.from(this.tajemstvi));
  }

  vsechny() {
    const ted = this.ted();
    const vse = this.zaznamy.seznam(DRUH);
    const platne = [];
    for (const z of vse) {
      const od = Math.max(z.vytvoreno || 0, this.naposledy.get(z.hash) || this.spusteno);
      if (z.stav === 'ceka' && ted - od > ZADOST_PLATI_MS) {
        this.zaznamy.smaz(DRUH, z.id);
        this.naposledy.delete(z.hash);
      } else {
        platne.push(z);
      }
    }
    return platne;
  }

  cekajici() {
    return this.vsechny().filter((z) => z.stav === 'ceka').map(({ id, name, scopes, kod }) => ({ id, name, scopes, kod }));
  }

  klienti() {
    return this.vsechny().filter((z) => z.stav === 'schvalen')
      .map(({ id, name, scopes, account, lastUsedTs }) => ({ id, name, scopes, account: account ?? null, lastUsedTs: lastUsedTs ?? null }));
  }

  // A client's request. Asking again with the same token answers the same request.
  zadost({ token, name, scopes }) {
    if (typeof token !== 'string' || !/^[0-9a-f]{64}$/.test(token)) throw new ChybaPozadavku(400, 'neplatný token klienta', 'mcp.token');
    const hash = hashTokenu(token);
    const existujici = this.vsechny().find((z) => z.hash === hash);
    if (existujici) {
      this.naposledy.set(hash, this.ted());
      return { stav: existujici.stav, kod: existujici.kod, scopes: existujici.scopes };
    }
    if (this.vsechny().filter((z) => z.stav === 'ceka').length >= NEJVIC_CEKAJICICH) {
      throw new ChybaPozadavku(429, 'Čeká příliš mnoho žádostí o přístup — vyřiď je v nastavení AI.', 'mcp.mnoho');
    }
    const jmeno = String(name || '').replace(/[\u0000-\u001f]/g, '').trim().slice(0, 100) || 'AI klient';
    const pozadovane = (Array.isArray(scopes) ? scopes : ['read']).filter((s) => ZAKLADNI.has(s));
    const zaznam = {
      name: jmeno,
      scopes: [...new Set(pozadovane.length ? pozadovane : ['read'])],
      kod: kodZHashe(hash),
      hash,
      stav: 'ceka',
      vytvoreno: this.ted(),
    };
    const id = crypto.randomBytes(8).toString('hex');
    this.zaznamy.uloz(DRUH, id, zaznam);
    this.naposledy.set(hash, zaznam.vytvoreno);
    return { stav: 'ceka', kod: zaznam.kod, scopes: zaznam.scopes };
  }

  // Where a client's request stands; asking keeps a waiting request alive. Never makes a new one.
  stav(token) {
    const z = this.#najdiToken(token);
    this.naposledy.set(z.hash, this.ted());
    return { stav: z.stav, kod: z.kod, scopes: z.scopes };
  }

  najdi(id) {
    const z = this.zaznamy.jeden(DRUH, String(id || ''));
    if (!z) throw new ChybaPozadavku(404, 'Tenhle klient už není v seznamu.', 'mcp.nenalezen');
    return z;
  }

  schval({ id, account, navic }) {
    const z = this.najdi(id);
    if (z.stav !== 'ceka') throw new ChybaPozadavku(409, 'Žádost už byla vyřízena.', 'mcp.vyrizeno');
    const ucet = account === null || account === undefined || account === '' ? null : this.ucty.najdi(String(account)).id;
    const pridane = (Array.isArray(navic) ? navic : []).filter((s) => ROZSAHY.includes(s));
    this.zaznamy.uloz(DRUH, z.id, { ...z, stav: 'schvalen', account: ucet, scopes: [...new Set([...z.scopes, ...pridane])], lastUsedTs: null });
    return { ok: true };
  }

  zamitni(id) {
    this.zaznamy.smaz(DRUH, String(id || ''));
    return { ok: true };
  }

  // → the approved client behind a token; a pending, refused or revoked one gets a clear refusal.
  overToken(token) {
    const z = this.#najdiToken(token);
    if (z.stav !== 'schvalen') {
      this.naposledy.set(z.hash, this.ted());
      throw new ChybaPozadavku(403, `Přístup čeká na schválení v nastavení korvelinu (AI), ověřovací kód ${z.kod}.`, 'mcp.ceka', { kod: z.kod });
    }
    return z;
  }

  #najdiToken(token) {
    if (typeof token !== 'string' || !token) throw new ChybaPozadavku(401, 'Chybí přístupový token klienta.', 'mcp.token');
    const hash = hashTokenu(token);
    const z = this.vsechny().find((k) => crypto.timingSafeEqual(Buffer.from(k.hash, 'hex'), Buffer.from(hash, 'hex')));
    if (!z) throw new ChybaPozadavku(401, 'Tenhle klient nemá přístup: žádost byla zamítnuta nebo přístup odebrán.', 'mcp.bezPristupu');
    return z;
  }

  pouzito(klient) {
    const z = this.zaznamy.jeden(DRUH, klient.id);
    if (z) this.zaznamy.uloz(DRUH, z.id, { ...z, lastUsedTs: Date.now() });
  }
}

module.exports = { Pristupy, ROZSAHY, hashTokenu, kodZHashe, SOUBOR_PORTU, ZADOST_PLATI_MS };
