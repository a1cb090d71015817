'use strict';
// AI clients' access to the engine. A client proves itself with a random token of its own, which the
// engine keeps only as a hash; it is nobody until the user approves its request with an account
// (or all) and the scopes granted. Denying or revoking removes the record, so the next call fails.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { ChybaPozadavku } = require('../http/odpovedi.cjs');

const DRUH = 'mcp-klient';
const SOUBOR_PORTU = 'mcp-port.json';
const ROZSAHY = ['read', 'draft', 'contacts', 'contacts_navrh', 'contacts_auto', 'kabatky', 'mail_navrh', 'mail_auto', 'mail_odeslat'];
const ZAKLADNI = new Set(['read', 'draft', 'contacts']);
const NEJVIC_CEKAJICICH = 20;

const hashTokenu = (token) => crypto.createHash('sha256').update(String(token)).digest('hex');

// Six digits both sides can work out from the token alone, so the user can match the two screens.
function kodZHashe(hash) {
  const n = parseInt(hash.slice(0, 8), 16) % 1000000;
  const t = String(n).padStart(6, '0');
  return `${t.slice(0, 3)}-${t.slice(3)}`;
}

class Pristupy {
  constructor({ zaznamy, ucty, konfigurace }) {
    this.zaznamy = zaznamy;
    this.ucty = ucty;
    this.data = konfigurace.data;
  }

  // The MCP server started by an AI client finds the engine through this file (0600, no key in it).
  zapisPort(port) {
    const cil = path.join(this.data, SOUBOR_PORTU);
    const docasny = `${cil}.${process.pid}.tmp`;
    fs.writeFileSync(docasny, JSON.stringify({ port }), { mode: 0o600 });
    fs.renameSync(docasny, cil);
  }

  vsechny() {
    return this.zaznamy.seznam(DRUH);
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
    if (existujici) return { stav: existujici.stav, kod: existujici.kod };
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
      vytvoreno: Date.now(),
    };
    const id = crypto.randomBytes(8).toString('hex');
    this.zaznamy.uloz(DRUH, id, zaznam);
    return { stav: 'ceka', kod: zaznam.kod };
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
    if (typeof token !== 'string' || !token) throw new ChybaPozadavku(401, 'Chybí přístupový token klienta.', 'mcp.token');
    const hash = hashTokenu(token);
    const z = this.vsechny().find((k) => crypto.timingSafeEqual(Buffer.from(k.hash, 'hex'), Buffer.from(hash, 'hex')));
    if (!z) throw new ChybaPozadavku(401, 'Tenhle klient nemá přístup: žádost byla zamítnuta nebo přístup odebrán.', 'mcp.bezPristupu');
    if (z.stav !== 'schvalen') {
      throw new ChybaPozadavku(403, `Přístup čeká na schválení v nastavení korvelinu (AI), ověřovací kód ${z.kod}.`, 'mcp.ceka', { kod: z.kod });
    }
    return z;
  }

  pouzito(klient) {
    const z = this.zaznamy.jeden(DRUH, klient.id);
    if (z) this.zaznamy.uloz(DRUH, z.id, { ...z, lastUsedTs: Date.now() });
  }
}

module.exports = { Pristupy, ROZSAHY, hashTokenu, kodZHashe, SOUBOR_PORTU };
