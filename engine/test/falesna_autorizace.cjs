'use strict';
// A stand-in OAuth 2.0 authorization server on 127.0.0.1, shaped like Microsoft's identity platform:
// the authorize endpoint signs the user in at once and redirects to the loopback address with a code;
// the token endpoint checks the PKCE verifier (S256) and issues and rotates tokens; the introspection
// endpoint (RFC 7662) answers Dovecot's oauth2 passdb and the SMTP sink.
const crypto = require('node:crypto');
const http = require('node:http');

const b64url = (buf) => Buffer.from(buf).toString('base64url');
const nahodne = (n = 24) => b64url(crypto.randomBytes(n));

// An unsigned JWT: the client takes the id_token straight from the token endpoint over its own connection.
function idToken(email) {
  const cast = (o) => b64url(JSON.stringify(o));
  return `${cast({ alg: 'none', typ: 'JWT' })}.${cast({ email, preferred_username: email, iat: Math.floor(Date.now() / 1000) })}.`;
}

function telo(req) {
  return new Promise((hotovo, chyba) => {
    const kusy = [];
    let delka = 0;
    req.on('data', (k) => {
      delka += k.length;
      if (delka > 64 * 1024) { req.destroy(); chyba(new Error('příliš velké tělo')); } else kusy.push(k);
    });
    req.on('end', () => hotovo(new URLSearchParams(Buffer.concat(kusy).toString('utf8'))));
    req.on('error', chyba);
  });
}

/**
 * email: the signed-in user; klient: the registered client ID.
 * stav.platnostS: lifetime of the next access token in seconds (tests shorten it to force a refresh);
 * stav.odmitnout: the authorize endpoint answers access_denied instead of a code.
 */
async function spustAutorizaci({ email, klient }) {
  const stav = {
    platnostS: 3600,
    odmitnout: false,
    zadosti: [], // every token request: {grant_type, client_id, ok}
    vydane: [], // every issued pair: {grant, access, refresh}
    introspekce: [], // every introspected token with the answer
    kody: new Map(),
    pristupove: new Map(), // access token → {email, vyprsi}
    obnovovaci: new Map(), // refresh token → {email, client_id}
  };

  function vydej(res, { email: kdo, client_id, sId, grant }) {
    const access = nahodne(32);
    const refresh = nahodne(32);
    stav.vydane.push({ grant, access, refresh });
    stav.pristupove.set(access, { email: kdo, vyprsi: Date.now() + stav.platnostS * 1000 });
    stav.obnovovaci.set(refresh, { email: kdo, client_id });
    const odpoved = { token_type: 'Bearer', access_token: access, refresh_token: refresh, expires_in: stav.platnostS, scope: 'https://outlook.office.com/IMAP.AccessAsUser.All https://outlook.office.com/SMTP.Send' };
    if (sId) odpoved.id_token = idToken(kdo);
    json(res, 200, odpoved);
  }

  function json(res, status, o) {
    const t = JSON.stringify(o);
    res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(t), 'Cache-Control': 'no-store' });
    res.end(t);
  }

  const chybaTokenu = (res, zadost, error, popis) => {
    zadost.ok = false;
    zadost.chyba = error;
    json(res, 400, { error, error_description: popis });
  };

  async function obsluz(req, res) {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (req.method === 'GET' && url.pathname === '/authorize') {
      const p = url.searchParams;
      const presmeruj = p.get('redirect_uri') || '';
      let cil;
      try { cil = new URL(presmeruj); } catch { return json(res, 400, { error: 'invalid_request', error_description: 'redirect_uri' }); }
      if (cil.protocol !== 'http:' || cil.hostname !== '127.0.0.1') return json(res, 400, { error: 'invalid_request', error_description: 'redirect_uri must be a loopback address' });
      if (p.get('client_id') !== klient) return json(res, 400, { error: 'unauthorized_client' });
      const predej = (pole) => {
        for (const [k, v] of Object.entries(pole)) cil.searchParams.set(k, v);
        if (p.has('state')) cil.searchParams.set('state', p.get('state'));
        res.writeHead(302, { Location: cil.toString() });
        res.end();
      };
      if (p.get('response_type') !== 'code' || p.get('code_challenge_method') !== 'S256' || !/^[A-Za-z0-9_-]{43}$/.test(p.get('code_challenge') || '')) {
        return predej({ error: 'invalid_request', error_description: 'PKCE with S256 is required' });
      }
      if (stav.odmitnout) return predej({ error: 'access_denied', error_description: 'The user has denied access to the scope requested by the client application.' });
      const kod = nahodne();
      stav.kody.set(kod, { client_id: klient, redirect_uri: presmeruj, vyzva: p.get('code_challenge'), scope: p.get('scope') || '' });
      return predej({ code: kod });
    }
    if (req.method === 'POST' && url.pathname === '/token') {
      const p = await telo(req);
      const zadost = { grant_type: p.get('grant_type'), client_id: p.get('client_id'), ok: true };
      stav.zadosti.push(zadost);
      if (p.get('client_id') !== klient) return chybaTokenu(res, zadost, 'invalid_client', 'unknown client');
      if (p.get('grant_type') === 'authorization_code') {
        const kod = stav.kody.get(p.get('code') || '');
        stav.kody.delete(p.get('code') || '');
        if (!kod) return chybaTokenu(res, zadost, 'invalid_grant', 'unknown or used code');
        if (kod.redirect_uri !== p.get('redirect_uri')) return chybaTokenu(res, zadost, 'invalid_grant', 'redirect_uri differs');
        const overovac = p.get('code_verifier') || '';
        if (!/^[A-Za-z0-9._~-]{43,128}$/.test(overovac) || b64url(crypto.createHash('sha256').update(overovac).digest()) !== kod.vyzva) {
          return chybaTokenu(res, zadost, 'invalid_grant', 'PKCE verification failed');
        }
        return vydej(res, { email, client_id: klient, sId: /\bopenid\b/.test(kod.scope), grant: 'authorization_code' });
      }
      if (p.get('grant_type') === 'refresh_token') {
        const r = stav.obnovovaci.get(p.get('refresh_token') || '');
        if (!r || r.client_id !== p.get('client_id')) return chybaTokenu(res, zadost, 'invalid_grant', 'refresh token expired or revoked');
        // Rotation: the used refresh token stops working.
        stav.obnovovaci.delete(p.get('refresh_token'));
        return vydej(res, { email: r.email, client_id: r.client_id, sId: false, grant: 'refresh_token' });
      }
      return chybaTokenu(res, zadost, 'unsupported_grant_type', 'grant');
    }
    if (req.method === 'POST' && url.pathname === '/introspect') {
      const p = await telo(req);
      const token = p.get('token') || '';
      const t = stav.pristupove.get(token);
      const active = Boolean(t && t.vyprsi > Date.now());
      stav.introspekce.push({ token, active });
      return json(res, 200, active ? { active: true, email: t.email, exp: Math.floor(t.vyprsi / 1000) } : { active: false });
    }
    json(res, 404, { error: 'not_found' });
  }

  const server = http.createServer((req, res) => {
    obsluz(req, res).catch((err) => { if (!res.headersSent) json(res, 500, { error: 'server_error', error_description: err.message }); });
  });
  await new Promise((hotovo) => server.listen(0, '127.0.0.1', hotovo));
  const zaklad = `http://127.0.0.1:${server.address().port}`;

  // A token the stand-in would accept right now, for a client checking one on its own.
  async function overToken(kdo, token) {
    const o = await fetch(`${zaklad}/introspect`, { method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: new URLSearchParams({ token }) });
    const j = await o.json();
    return j.active === true && String(j.email).toLowerCase() === String(kdo).toLowerCase();
  }

  async function zastav() {
    server.closeAllConnections();
    await new Promise((hotovo) => server.close(hotovo));
  }

  return {
    stav,
    zaklad,
    autorizace: `${zaklad}/authorize`,
    token: `${zaklad}/token`,
    introspekce: `${zaklad}/introspect`,
    overToken,
    zastav,
  };
}

module.exports = { spustAutorizaci };
