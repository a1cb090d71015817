'use strict';
// Accounts signed in through Microsoft: a browser sign-in with PKCE against a stand-in authorization
// server, then IMAP and SMTP with XOAUTH2 against a Dovecot and an SMTP sink that check each bearer token
// at the stand-in's introspection endpoint.
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { spustSink } = require('./smtp_sink.cjs');
const { spustAutorizaci } = require('./falesna_autorizace.cjs');
const { cekejNaPresmerovani } = require('../src/ucty/oauth/presmerovani.cjs');

const KLIENT = '0b7a3c2e-5d41-4f7e-9a61-6c0d2f4e8b13';
const EMAIL = 'jana@outlook.test';

async function cekej(podminka, { casMs = 15000, krokMs = 100, co = 'podmínka' } = {}) {
  const konec = Date.now() + casMs;
  for (;;) {
    const v = await podminka();
    if (v) return v;
    if (Date.now() > konec) throw new Error(`nesplněno včas: ${co}`);
    await new Promise((h) => setTimeout(h, krokMs));
  }
}

// What the system browser does with the sign-in address: the authorization server answers with a
// redirect to the loopback, which the browser then loads.
async function prohlizec(url, upravPresmerovani = (u) => u) {
  const o = await fetch(url, { redirect: 'manual' });
  assert.equal(o.status, 302, `authorize answered ${o.status}`);
  const cil = upravPresmerovani(new URL(o.headers.get('location')));
  const stranka = await fetch(cil);
  return { cil, status: stranka.status, text: await stranka.text() };
}

function souboryPod(slozka) {
  const vse = [];
  for (const polozka of fs.readdirSync(slozka, { withFileTypes: true })) {
    const cesta = path.join(slozka, polozka.name);
    if (polozka.isDirectory()) vse.push(...souboryPod(cesta));
    else if (polozka.isFile()) vse.push(cesta);
  }
  return vse;
}

describe('Microsoft sign-in without the application ID', () => {
  for (const [nazev, env, zmini] of [
    ['no application ID', {}, /KORVELIN_MICROSOFT_KLIENT/],
    ['a token endpoint in plain http elsewhere than the loopback', { KORVELIN_MICROSOFT_KLIENT: KLIENT, KORVELIN_MICROSOFT_TOKEN: 'http://login.example.com/token' }, /KORVELIN_MICROSOFT_TOKEN/],
  ]) {
    test(`${nazev}: the sign-in answers unavailable and names the setting`, async () => {
      const m = await spustMotor({ env: { KORVELIN_MICROSOFT_KLIENT: '', ...env } });
      try {
        const o = await m.zadost('/api/oauth/microsoft/start', { metoda: 'POST', telo: {} });
        assert.equal(o.status, 503);
        assert.equal(o.json.kod, 'oauth.nedostupne');
        assert.match(o.json.error, zmini);
        const nezname = await m.zadost('/api/oauth/microsoft/stav/neexistuje');
        assert.equal(nezname.status, 404);
        // Without a finished sign-in no Microsoft account can be made.
        const ucet = await m.zadost('/api/accounts', { metoda: 'POST', telo: { user: EMAIL, auth: 'microsoft', oauthId: 'x', host: '127.0.0.1', port: 993 } });
        assert.equal(ucet.status, 400);
        assert.equal(ucet.json.kod, 'oauth.chybi');
      } finally {
        await m.zastav();
      }
    });
  }
});

describe('a Microsoft account signed in through the stand-in authorization server', () => {
  let a;
  let d;
  let sink;
  let m;
  let ucet;
  const q = (o) => new URLSearchParams(o).toString();
  const env = () => ({
    NODE_EXTRA_CA_CERTS: d.certifikat,
    KORVELIN_MICROSOFT_KLIENT: KLIENT,
    KORVELIN_MICROSOFT_AUTORIZACE: a.autorizace,
    KORVELIN_MICROSOFT_TOKEN: a.token,
  });
  const obnovy = () => a.stav.zadosti.filter((z) => z.grant_type === 'refresh_token');
  const vSeznamu = (predmet) => cekej(async () => (await m.api(`/api/messages?${q({ account: ucet, folder: 'INBOX' })}`)).messages.find((z) => z.subject === predmet), { co: `${predmet} in the Inbox list`, krokMs: 300 });
  const posli = (predmet) => m.zadost(`/api/send?${q({ account: ucet })}`, { metoda: 'POST', telo: { to: 'petr@example.cz', subject: predmet, text: `Tělo ${predmet}` } });
  const pridejDoSchranky = (predmet) => d.sNim('jana', (k) => k.append('INBOX', Buffer.from(
    `From: Petr <petr@example.cz>\r\nTo: ${EMAIL}\r\nSubject: ${predmet}\r\nDate: ${new Date().toUTCString()}\r\nMessage-ID: <${predmet.replace(/\W/g, '')}@example.cz>\r\n\r\nAhoj.\r\n`,
  )));

  async function prihlas() {
    const start = await m.api('/api/oauth/microsoft/start', { metoda: 'POST', telo: {} });
    const prohlizeno = await prohlizec(start.url);
    const stav = await cekej(async () => {
      const s = await m.api(`/api/oauth/microsoft/stav/${start.id}`);
      return s.stav !== 'ceka' && s;
    }, { co: 'sign-in finished' });
    return { start, prohlizeno, stav };
  }

  before(async () => {
    a = await spustAutorizaci({ email: EMAIL, klient: KLIENT });
    d = await spustDovecot({ uzivatele: [{ jmeno: 'jana', heslo: 'jen-pro-plneni-schranky' }], introspekce: a.introspekce });
    sink = await spustSink({ overToken: a.overToken });
    m = await spustMotor({ env: env() });
  });

  after(async () => {
    if (m) await m.zastav();
    if (sink) await sink.zastav();
    if (d) await d.zastav();
    if (a) await a.zastav();
  });

  test('the browser signs in with PKCE over a one-time loopback redirect and the account syncs and sends with XOAUTH2', async () => {
    await pridejDoSchranky('Vitej v Outlooku');
    // The first access token is about to run out: the engine must renew it before using it.
    a.stav.platnostS = 120;
    const start = await m.api('/api/oauth/microsoft/start', { metoda: 'POST', telo: {} });
    assert.deepEqual(start.servery, { host: 'outlook.office365.com', port: 993, smtpHost: 'smtp.office365.com', smtpPort: 587, smtpSecure: false });
    const url = new URL(start.url);
    assert.equal(`${url.origin}${url.pathname}`, a.autorizace);
    const p = url.searchParams;
    assert.equal(p.get('client_id'), KLIENT);
    assert.equal(p.get('response_type'), 'code');
    assert.equal(p.get('code_challenge_method'), 'S256');
    assert.match(p.get('code_challenge'), /^[A-Za-z0-9_-]{43}$/);
    assert.ok(p.get('state').length >= 22);
    assert.match(p.get('redirect_uri'), /^http:\/\/127\.0\.0\.1:\d+\/$/);
    for (const rozsah of ['https://outlook.office.com/IMAP.AccessAsUser.All', 'https://outlook.office.com/SMTP.Send', 'offline_access']) {
      assert.ok(p.get('scope').split(' ').includes(rozsah), rozsah);
    }
    assert.deepEqual(await m.api(`/api/oauth/microsoft/stav/${start.id}`), { stav: 'ceka' });

    const prohlizeno = await prohlizec(start.url);
    assert.equal(prohlizeno.status, 200);
    assert.match(prohlizeno.text, /Přihlášení proběhlo/);
    assert.deepEqual(await m.api(`/api/oauth/microsoft/stav/${start.id}`), { stav: 'hotovo', email: EMAIL });
    a.stav.platnostS = 3600;
    // Single use: the listener is gone once the redirect came.
    await assert.rejects(fetch(prohlizeno.cil));

    ucet = (await m.api('/api/accounts', {
      metoda: 'POST',
      telo: { user: EMAIL, auth: 'microsoft', oauthId: start.id, label: EMAIL, host: '127.0.0.1', port: d.portTls, secure: true, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false },
    })).id;
    const zaznam = (await m.api('/api/accounts')).find((u) => u.id === ucet);
    assert.equal(zaznam.auth, 'microsoft');
    assert.equal(zaznam.oauthId, undefined);

    await vSeznamu('Vitej v Outlooku');
    const odeslano = await posli('Z Outlooku');
    assert.equal(odeslano.status, 200, odeslano.text);
    assert.equal(odeslano.json.queued, false);
    assert.equal(sink.sPredmetem('Z Outlooku').length, 1);
    assert.deepEqual(sink.stav.prihlaseni.at(-1), { metoda: 'XOAUTH2', uzivatel: EMAIL });

    // One renewal, before the first use; the sign-in's own token never reached a server.
    assert.equal(obnovy().length, 1);
    assert.ok(obnovy().every((z) => z.ok && z.client_id === KLIENT));
    const [zPrihlaseni, obnoveny] = a.stav.vydane;
    const predlozene = new Set(a.stav.introspekce.map((i) => i.token));
    assert.ok(!predlozene.has(zPrihlaseni.access));
    assert.ok(predlozene.has(obnoveny.access));

    // The sign-in is spent with the account.
    const znovu = await m.zadost('/api/accounts', { metoda: 'POST', telo: { user: EMAIL, auth: 'microsoft', oauthId: start.id, host: '127.0.0.1', port: d.portTls } });
    assert.equal(znovu.status, 400);
    assert.equal(znovu.json.kod, 'oauth.chybi');
  });

  test('a token refused before its stated expiry is renewed once and the message still goes', async () => {
    const pred = obnovy().length;
    a.stav.pristupove.clear();
    // The renewed token runs out within minutes: the next use, after a restart, renews it again.
    a.stav.platnostS = 200;
    const odeslano = await posli('Po odvolani');
    assert.equal(odeslano.status, 200, odeslano.text);
    assert.equal(sink.sPredmetem('Po odvolani').length, 1);
    assert.ok(obnovy().length > pred);
  });

  test('an engine started again signs in with the stored tokens; a rotated refresh token is the one kept', async () => {
    a.stav.platnostS = 3600;
    // The stored access token is about to run out: renewing it needs the refresh token the last rotation
    // handed out (the stand-in refuses every older one).
    let pred = obnovy().length;
    await m.zastav();
    m = await spustMotor({ data: m.data, env: env() });
    await pridejDoSchranky('Po restartu');
    await vSeznamu('Po restartu');
    assert.equal(obnovy().length, pred + 1);
    assert.ok(obnovy().every((z) => z.ok), 'no refresh was refused');
    // A fresh stored token is used as it is.
    pred = obnovy().length;
    await m.zastav();
    m = await spustMotor({ data: m.data, env: env() });
    await pridejDoSchranky('Po druhem restartu');
    await vSeznamu('Po druhem restartu');
    assert.equal(obnovy().length, pred);
  });

  test('a refresh token the provider revoked asks for a new sign-in, which the account form saves', async () => {
    a.stav.pristupove.clear();
    a.stav.obnovovaci.clear();
    const odeslano = await posli('Bez prihlaseni');
    assert.equal(odeslano.status, 502);
    assert.equal(odeslano.json.kod, 'odeslani.odmitnuto');
    assert.match(odeslano.json.error, /přihlas se znovu/);
    assert.equal(sink.sPredmetem('Bez prihlaseni').length, 0);

    const { start, stav } = await prihlas();
    assert.equal(stav.stav, 'hotovo');
    await m.api(`/api/accounts/${ucet}`, { metoda: 'PUT', telo: { auth: 'microsoft', oauthId: start.id } });
    const znovu = await posli('Po novem prihlaseni');
    assert.equal(znovu.status, 200, znovu.text);
    assert.equal(sink.sPredmetem('Po novem prihlaseni').length, 1);
  });

  test('the tokens are kept in the Secret Service only: not in the data folder, not in the log', async () => {
    const tokeny = a.stav.vydane.flatMap((v) => [v.access, v.refresh]);
    for (const soubor of souboryPod(m.data)) {
      const obsah = fs.readFileSync(soubor).toString('latin1');
      for (const t of tokeny) assert.ok(!obsah.includes(t), `${path.relative(m.data, soubor)} holds a token`);
    }
    for (const t of tokeny) assert.ok(!m.vystup().includes(t), 'the log holds a token');
  });

  test('a settings file carries the account but no token; the account it makes asks for a new sign-in', async () => {
    const kam = path.join(docasnaSlozka(), 'nastaveni.kvln');
    await m.api('/api/prenos/vyvez', { metoda: 'POST', telo: { kam, heslo: 'heslo-souboru-9Xq' } });
    const jinde = await spustMotor({ env: env() });
    try {
      const hotovo = await jinde.api('/api/prenos/pouzij', { metoda: 'POST', telo: { odkud: kam, heslo: 'heslo-souboru-9Xq' } });
      assert.equal(hotovo.vysledek.uctyPridane, 1);
      const [prevzaty] = await jinde.api('/api/accounts');
      assert.deepEqual([prevzaty.user, prevzaty.auth], [EMAIL, 'microsoft']);
      const o = await jinde.zadost(`/api/messages?${q({ account: prevzaty.id, folder: 'INBOX' })}`);
      assert.equal(o.status, 409);
      assert.match(o.json.error, /přihlas se znovu/);
    } finally {
      await jinde.zastav();
    }
  });

  test('a redirect without the sign-in state is turned away and the sign-in keeps waiting', async () => {
    const start = await m.api('/api/oauth/microsoft/start', { metoda: 'POST', telo: {} });
    const presmerovani = new URL(new URL(start.url).searchParams.get('redirect_uri'));
    for (const dotaz of ['?code=podvrh', '?code=podvrh&state=jiny']) {
      const o = await fetch(new URL(dotaz, presmerovani));
      assert.equal(o.status, 400);
    }
    assert.deepEqual(await m.api(`/api/oauth/microsoft/stav/${start.id}`), { stav: 'ceka' });
    const prohlizeno = await prohlizec(start.url);
    assert.equal(prohlizeno.status, 200);
    assert.equal((await m.api(`/api/oauth/microsoft/stav/${start.id}`)).stav, 'hotovo');
  });

  for (const [nazev, priprav, zmena, text] of [
    ['the user declines in the browser', () => { a.stav.odmitnout = true; }, (u) => u, /denied access/],
    ['a code the authorization server does not know', () => {}, (u) => { u.searchParams.set('code', 'podvrzeny-kod'); return u; }, /unknown or used code/],
  ]) {
    test(`${nazev}: the sign-in ends with the server's reason`, async () => {
      priprav();
      try {
        const start = await m.api('/api/oauth/microsoft/start', { metoda: 'POST', telo: {} });
        const prohlizeno = await prohlizec(start.url, zmena);
        assert.equal(prohlizeno.status, 400);
        assert.doesNotMatch(prohlizeno.text, /denied|unknown/, 'the page shows nothing the redirect carried');
        const stav = await m.api(`/api/oauth/microsoft/stav/${start.id}`);
        assert.equal(stav.stav, 'chyba');
        assert.match(stav.chyba, text);
      } finally {
        a.stav.odmitnout = false;
      }
    });
  }
});

describe('the loopback redirect listener', () => {
  test('closes at its deadline and the wait ends with the time-out', async () => {
    const p = await cekejNaPresmerovani({ stav: 'abc', lhutaMs: 200 });
    await assert.rejects(p.vysledek, (err) => err.kod === 'lhuta');
    await assert.rejects(fetch(`${p.adresa}?state=abc&code=x`));
  });

  test('answers only GET on its own path', async () => {
    const p = await cekejNaPresmerovani({ stav: 'abc', lhutaMs: 5000 });
    try {
      assert.equal((await fetch(`${p.adresa}favicon.ico`)).status, 404);
      assert.equal((await fetch(`${p.adresa}?state=abc&code=x`, { method: 'POST' })).status, 404);
    } finally {
      p.zavri();
    }
    await assert.rejects(p.vysledek, (err) => err.kod === 'zavreno');
  });
});
