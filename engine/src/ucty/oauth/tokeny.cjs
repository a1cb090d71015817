'use strict';
// Requests to the token endpoint: the authorization code (with its PKCE verifier) for the first tokens,
// a refresh token for new ones. Public client: no secret, the refresh token is bound to the client ID.
const CAS_MS = 20000;
const NEJVIC_ZNAKU = 256 * 1024;

class ChybaTokenu extends Error {
  // kod: the endpoint's `error` (invalid_grant, …), or `nedostupny` when it could not be asked
  constructor(kod, message) {
    super(message);
    this.kod = kod;
  }
}

// The first line of the endpoint's description, without its trace and correlation ids.
function popis(text) {
  return String(text || '').split(/\r?\n/)[0].replace(/\s*Trace ID:.*$/i, '').slice(0, 300);
}

async function pozadej(url, parametry) {
  let odpoved;
  let text;
  try {
    odpoved = await fetch(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded', Accept: 'application/json' },
      body: new URLSearchParams(parametry).toString(),
      redirect: 'error',
      signal: AbortSignal.timeout(CAS_MS),
    });
    text = await odpoved.text();
  } catch {
    throw new ChybaTokenu('nedostupny', `Server přihlášení ${new URL(url).host} neodpovídá — zkus to za chvíli.`);
  }
  let json = null;
  if (text.length <= NEJVIC_ZNAKU) {
    try { json = JSON.parse(text); } catch { /* not JSON */ }
  }
  if (!odpoved.ok) {
    const kod = json && typeof json.error === 'string' ? json.error : 'server';
    const duvod = popis(json && json.error_description) || `odpověď ${odpoved.status}`;
    throw new ChybaTokenu(kod, `Přihlášení odmítnuto: ${duvod}`);
  }
  if (!json || typeof json.access_token !== 'string' || !json.access_token) {
    throw new ChybaTokenu('server', 'Server přihlášení neposlal přístupový token.');
  }
  if (json.token_type && String(json.token_type).toLowerCase() !== 'bearer') {
    throw new ChybaTokenu('server', `Server přihlášení poslal token neznámého druhu (${String(json.token_type).slice(0, 40)}).`);
  }
  return json;
}

// The address the ID token names. It comes straight from the token endpoint over our own connection,
// so its signature is not needed to trust it (OpenID Connect Core 3.1.3.7).
function adresaZIdTokenu(idToken) {
  if (typeof idToken !== 'string') return null;
  try {
    const obsah = JSON.parse(Buffer.from(idToken.split('.')[1] || '', 'base64url').toString('utf8'));
    for (const pole of ['email', 'preferred_username', 'upn']) {
      const v = obsah[pole];
      if (typeof v === 'string' && /^[^\s@]+@[^\s@]+$/.test(v)) return v;
    }
  } catch { /* no address then */ }
  return null;
}

// Seconds of validity → the moment of expiry; a missing or odd value counts as one hour.
function vyprseni(expiresIn, ted = Date.now()) {
  const s = Number(expiresIn);
  return ted + (Number.isFinite(s) && s > 0 && s < 366 * 86400 ? s : 3600) * 1000;
}

/** → {pristup, obnova, vyprsi, email} */
async function vymenKod({ token, klient, rozsah }, { kod, overovac, presmerovani }) {
  const ted = Date.now();
  const j = await pozadej(token, { client_id: klient, grant_type: 'authorization_code', code: kod, redirect_uri: presmerovani, code_verifier: overovac, scope: rozsah });
  if (typeof j.refresh_token !== 'string' || !j.refresh_token) {
    throw new ChybaTokenu('server', 'Server přihlášení nevydal obnovovací token — bez něj by se přihlášení za hodinu ztratilo.');
  }
  return { pristup: j.access_token, obnova: j.refresh_token, vyprsi: vyprseni(j.expires_in, ted), email: adresaZIdTokenu(j.id_token) };
}

/** → {pristup, obnova, vyprsi}; the endpoint may hand out a new refresh token (rotation) or keep the old one. */
async function obnov({ token, klient, rozsah }, obnova) {
  const ted = Date.now();
  const j = await pozadej(token, { client_id: klient, grant_type: 'refresh_token', refresh_token: obnova, scope: rozsah });
  return { pristup: j.access_token, obnova: typeof j.refresh_token === 'string' && j.refresh_token ? j.refresh_token : obnova, vyprsi: vyprseni(j.expires_in, ted) };
}

module.exports = { vymenKod, obnov, ChybaTokenu, adresaZIdTokenu };
