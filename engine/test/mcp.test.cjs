'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');
const { Client } = require('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = require('@modelcontextprotocol/sdk/client/stdio.js');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { vyrobZpravu, zalozZvlastni } = require('./seminko.cjs');
const { Konektory } = require('../src/ai/konektory.cjs');
const { souborTokenu } = require('../mcp.cjs');
const { Pristupy } = require('../src/ai/pristupy.cjs');
const { Zaznamy } = require('../src/zaznamy/zaznamy.cjs');
const { otevriUloziste } = require('../src/uloziste.cjs');

const HESLO_A = 'heslo-mcp-a-7Qx';
const HESLO_B = 'heslo-mcp-b-9Wz';

// Starts our MCP server the way an AI client does: the command and arguments of the manual set-up.
async function pripojKlienta(rucne, jmeno) {
  const transport = new StdioClientTransport({ command: rucne.command, args: rucne.args, stderr: 'pipe' });
  let stderr = '';
  transport.stderr.on('data', (d) => { stderr += d; });
  const klient = new Client({ name: jmeno, version: '1.0.0' });
  await klient.connect(transport);
  return { klient, stderr: () => stderr };
}

const tokenKlienta = (m, jmeno) => fs.readFileSync(souborTokenu(m.data, jmeno), 'utf8').trim();

// A tool call as any local process could make it, without our MCP server.
async function volejNastroj(m, token, nazev, args = {}) {
  const o = await fetch(`${m.zaklad}/mcp/nastroj/${encodeURIComponent(nazev)}`, {
    method: 'POST', headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }, body: JSON.stringify({ args }),
  });
  return { status: o.status, json: await o.json().catch(() => null) };
}

async function nastroj(klient, nazev, args = {}) {
  const o = await klient.callTool({ name: nazev, arguments: args });
  const text = o.content.map((c) => c.text).join('');
  return { chyba: Boolean(o.isError), text, data: o.isError ? null : JSON.parse(text) };
}

const nabidka = async (klient) => (await klient.listTools()).tools;

// A grant reaches the client's list a moment after approval (its MCP server asks every few seconds).
const dockejNaNastroj = (klient, nazev) => dokud(async () => (await nabidka(klient)).some((n) => n.name === nazev));

async function dokud(fn, casMs = 10000) {
  const konec = Date.now() + casMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > konec) throw new Error('nedočkal jsem se');
    await new Promise((h) => setTimeout(h, 100));
  }
}

async function predmety(d, uzivatel, slozka) {
  const vysledek = [];
  await d.sNim(uzivatel, async (imap) => {
    const zamek = await imap.getMailboxLock(slozka);
    try {
      for await (const z of imap.fetch('1:*', { envelope: true })) vysledek.push(z.envelope.subject);
    } catch { /* empty folder */ } finally {
      zamek.release();
    }
  });
  return vysledek.sort();
}

test('AI clients through the MCP server: approval, scopes, accounts, proposals, undo, revoking', async (t) => {
  const d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO_A }, { jmeno: 'bara', heslo: HESLO_B }] });
  const klienti = [];
  let m;
  t.after(async () => {
    for (const k of klienti) await k.close().catch(() => {});
    if (m) await m.zastav();
    await d.zastav();
  });
  await d.sNim('alena', async (imap) => {
    await zalozZvlastni(imap);
    for (let i = 0; i < 4; i++) await imap.append('INBOX', vyrobZpravu(i, { predmet: `Alena ${i}` }));
  });
  await d.sNim('bara', async (imap) => {
    await zalozZvlastni(imap);
    await imap.append('INBOX', vyrobZpravu(50, { predmet: 'Tajné Báry' }));
  });
  m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
  const ucet = async (user, pass) => (await m.api('/api/accounts', { metoda: 'POST', telo: { user, pass, host: '127.0.0.1', port: d.portTls, secure: true } })).id;
  const A = await ucet('alena', HESLO_A);
  const B = await ucet('bara', HESLO_B);
  for (const u of [A, B]) await m.api(`/api/folders?account=${u}`);
  await m.api(`/api/messages?account=${A}&folder=INBOX`);

  const prehled = await m.api('/api/ai/claude-desktop');
  assert.equal(prehled.jdeNaSystemu, false);
  assert.equal(prehled.mcpServer, true);
  assert.ok(prehled.rucne.command && prehled.rucne.args.length);
  assert.ok(!JSON.stringify(prehled).includes(m.klic), 'the engine key must not be in the set-up');

  const cekajici = async (jmeno) => (await m.api('/api/mcp/pending')).find((z) => z.name === jmeno);
  async function schvaleny(jmeno, account, navic, dockej) {
    const c = await pripojKlienta(prehled.rucne, jmeno);
    klienti.push(c.klient);
    const z = await dokud(() => cekajici(jmeno));
    await m.api('/api/mcp/approve', { metoda: 'POST', telo: { id: z.id, account, navic } });
    await dockejNaNastroj(c.klient, dockej);
    return { ...c, id: z.id };
  }

  // Before approval nothing is reachable; the code is the same on both sides. The list holds what
  // was asked for, and every tool says whether it only reads or cannot be taken back.
  const ctenar = await pripojKlienta(prehled.rucne, 'Čtenář');
  klienti.push(ctenar.klient);
  const zadost = await dokud(() => cekajici('Čtenář'));
  assert.match(zadost.kod, /^\d{3}-\d{3}$/);
  assert.deepEqual(zadost.scopes, ['read', 'draft', 'contacts']);
  await dokud(() => ctenar.stderr().includes(zadost.kod));
  const znacky = (seznam) => Object.fromEntries(seznam.map((n) => [n.name, [n.annotations?.readOnlyHint, n.annotations?.destructiveHint]]));
  assert.deepEqual(znacky(await nabidka(ctenar.klient)), {
    ucty: [true, false], slozky: [true, false], seznam_zprav: [true, false], hledej: [true, false], precti_zpravu: [true, false],
    uloz_koncept: [false, false], kontakty: [true, false],
  });
  for (const [nazev, args] of [['ucty', {}], ['seznam_zprav', { account: A, folder: 'INBOX' }]]) {
    const o = await nastroj(ctenar.klient, nazev, args);
    assert.ok(o.chyba, nazev);
    assert.match(o.text, new RegExp(zadost.kod));
  }
  const mimo = await nastroj(ctenar.klient, 'presun_zpravy', { account: A, folder: 'INBOX', uids: [1], akce: 'kos' });
  assert.ok(mimo.chyba);
  assert.match(mimo.text, /presun_zpravy/);
  const tokeny = path.join(m.data, 'mcp-klienti');
  for (const f of fs.readdirSync(tokeny)) assert.equal(fs.statSync(path.join(tokeny, f)).mode & 0o777, 0o600);
  assert.ok(!fs.readFileSync(path.join(m.data, 'mcp-port.json'), 'utf8').includes(m.klic));

  // Approved for account A with no extra scopes: reads A, cannot move, never sees B.
  await m.api('/api/mcp/approve', { metoda: 'POST', telo: { id: zadost.id, account: A, navic: [] } });
  assert.deepEqual((await nastroj(ctenar.klient, 'ucty')).data.map((u) => u.id), [A]);
  const seznam = await nastroj(ctenar.klient, 'seznam_zprav', { folder: 'INBOX' });
  assert.ok(!seznam.chyba, seznam.text);
  assert.match(seznam.text, /Alena 3/);
  const hledani = await nastroj(ctenar.klient, 'hledej', { text: 'Alena', folder: 'INBOX' });
  assert.ok(!hledani.chyba, hledani.text);
  assert.match(hledani.text, /Alena 1/);
  const uid = (seznam.data.messages || seznam.data).find((z) => z.subject === 'Alena 3').uid;
  assert.match((await nastroj(ctenar.klient, 'precti_zpravu', { folder: 'INBOX', uid })).text, /Alena 3/);
  assert.ok((await nastroj(ctenar.klient, 'presun_zpravy', { folder: 'INBOX', uids: [1], akce: 'kos' })).chyba);
  // The engine refuses it too, whatever a client's MCP server would list.
  const presun = await volejNastroj(m, tokenKlienta(m, 'Čtenář'), 'presun_zpravy', { folder: 'INBOX', uids: [1], akce: 'kos' });
  assert.equal(presun.status, 403);
  assert.match(presun.json.error, /oprávnění/);
  for (const [nazev, args] of [['seznam_zprav', { account: B, folder: 'INBOX' }], ['hledej', { account: B, text: 'Báry' }], ['precti_zpravu', { account: B, folder: 'INBOX', uid: 1 }]]) {
    const o = await nastroj(ctenar.klient, nazev, args);
    assert.ok(o.chyba, nazev);
    assert.doesNotMatch(o.text, /Tajné/);
  }
  assert.deepEqual(await predmety(d, 'alena', 'INBOX'), ['Alena 0', 'Alena 1', 'Alena 2', 'Alena 3']);
  // Drafts are saved; sending needs its own grant.
  const koncept = await nastroj(ctenar.klient, 'uloz_koncept', { to: ['petr@example.cz'], subject: 'Koncept od AI', text: 'Ahoj' });
  assert.ok(!koncept.chyba, koncept.text);
  assert.deepEqual(await predmety(d, 'alena', 'Drafts'), ['Koncept od AI']);
  assert.ok((await nastroj(ctenar.klient, 'odesli_zpravu', { to: ['petr@example.cz'], subject: 'Ne', text: 'Ne' })).chyba);
  const zaznam = (await m.api('/api/mcp/clients')).find((k) => k.name === 'Čtenář');
  assert.equal(zaznam.account, A);
  assert.ok(zaznam.lastUsedTs > 0);

  // Proposals wait for the user; doing one moves the messages, undo puts them back.
  const navrhar = await schvaleny('Navrhář', null, ['mail_navrh'], 'presun_zpravy');
  assert.deepEqual(znacky(await nabidka(navrhar.klient)).presun_zpravy, [false, true]);
  assert.ok(!(await nabidka(navrhar.klient)).some((n) => n.name === 'odesli_zpravu'), 'sending is listed only when granted');
  const uidy = JSON.parse((await nastroj(navrhar.klient, 'seznam_zprav', { account: A, folder: 'INBOX' })).text);
  const radky = (uidy.messages || uidy).filter((z) => ['Alena 0', 'Alena 1'].includes(z.subject));
  const navrh = await nastroj(navrhar.klient, 'presun_zpravy', { account: A, folder: 'INBOX', uids: radky.map((z) => z.uid), akce: 'kos', duvod: 'staré' });
  assert.ok(!navrh.chyba, navrh.text);
  assert.equal(navrh.data.provedeno, false);
  assert.deepEqual(await predmety(d, 'alena', 'Trash'), []);
  const { cekajici: [ceka] } = await m.api('/api/uklid-ai');
  assert.deepEqual([ceka.klient, ceka.akce, ceka.cil, ceka.slozka, ceka.duvod, ceka.zpravy.length], ['Navrhář', 'kos', 'Trash', 'INBOX', 'staré', 2]);
  assert.deepEqual(await m.api('/api/uklid-ai/kolik'), { kolik: 1 });
  const provedeno = await m.api(`/api/uklid-ai/navrhy/${ceka.id}/proved`, { metoda: 'POST', telo: { uidy: ceka.zpravy.map((z) => z.uid) } });
  assert.deepEqual(provedeno, { presunuto: 2, preskoceno: 0 });
  assert.deepEqual(await predmety(d, 'alena', 'Trash'), ['Alena 0', 'Alena 1']);
  const { cekajici: zbyva, zasahy: [zasah] } = await m.api('/api/uklid-ai');
  assert.equal(zbyva.length, 0);
  assert.equal(zasah.vraceno, false);
  assert.deepEqual(await m.api(`/api/uklid-ai/zasahy/${zasah.id}/vrat`, { metoda: 'POST', telo: {} }), { vraceno: 2, nenalezeno: 0 });
  assert.deepEqual(await predmety(d, 'alena', 'Trash'), []);
  assert.deepEqual(await predmety(d, 'alena', 'INBOX'), ['Alena 0', 'Alena 1', 'Alena 2', 'Alena 3']);
  assert.equal((await m.zadost(`/api/uklid-ai/zasahy/${zasah.id}/vrat`, { metoda: 'POST', telo: {} })).status, 409);

  // A client allowed to move does it at once, and the move is in the history.
  const uklizec = await schvaleny('Uklízeč', A, ['mail_navrh', 'mail_auto'], 'presun_zpravy');
  const vInboxu = JSON.parse((await nastroj(uklizec.klient, 'seznam_zprav', { folder: 'INBOX' })).text);
  const treti = (vInboxu.messages || vInboxu).find((z) => z.subject === 'Alena 2');
  const hned = await nastroj(uklizec.klient, 'presun_zpravy', { folder: 'INBOX', uids: [treti.uid], akce: 'kos' });
  assert.ok(!hned.chyba, hned.text);
  assert.deepEqual([hned.data.provedeno, hned.data.presunuto], [true, 1]);
  assert.deepEqual(await predmety(d, 'alena', 'Trash'), ['Alena 2']);
  const { cekajici: nic, zasahy } = await m.api('/api/uklid-ai');
  assert.equal(nic.length, 0);
  assert.deepEqual([zasahy[0].klient, zasahy[0].zpravy.map((z) => z.predmet)], ['Uklízeč', ['Alena 2']]);

  // Revoking and denying cut a client off at its next call.
  await m.api(`/api/mcp/clients/${zadost.id}`, { metoda: 'DELETE' });
  const poOdebrani = await nastroj(ctenar.klient, 'seznam_zprav', { folder: 'INBOX' });
  assert.ok(poOdebrani.chyba);
  assert.match(poOdebrani.text, /odebrán/);
  const odmitnuty = await pripojKlienta(prehled.rucne, 'Odmítnutý');
  klienti.push(odmitnuty.klient);
  const z2 = await dokud(() => cekajici('Odmítnutý'));
  await m.api('/api/mcp/deny', { metoda: 'POST', telo: { id: z2.id } });
  assert.ok((await nastroj(odmitnuty.klient, 'ucty')).chyba);
  assert.deepEqual((await m.api('/api/mcp/clients')).map((k) => k.name).sort(), ['Navrhář', 'Uklízeč']);

  // Only the token file's holder gets in: a made-up token or the engine key is refused.
  for (const klic of ['0'.repeat(64), m.klic]) {
    const o = await fetch(`${m.zaklad}/mcp/nastroj/ucty`, { method: 'POST', headers: { Authorization: `Bearer ${klic}`, 'Content-Type': 'application/json' }, body: '{}' });
    assert.equal(o.status, 401);
  }
});

test('contact changes from AI clients wait as proposals, or happen at once when allowed', async (t) => {
  const m = await spustMotor();
  const klienti = [];
  t.after(async () => {
    for (const k of klienti) await k.close().catch(() => {});
    await m.zastav();
  });
  const rucne = (await m.api('/api/ai/github-copilot')).rucne;
  async function schvaleny(jmeno, navic, dockej = 'kontakty') {
    const c = await pripojKlienta(rucne, jmeno);
    klienti.push(c.klient);
    const z = await dokud(async () => (await m.api('/api/mcp/pending')).find((x) => x.name === jmeno));
    await m.api('/api/mcp/approve', { metoda: 'POST', telo: { id: z.id, account: null, navic } });
    await dockejNaNastroj(c.klient, dockej);
    return c.klient;
  }
  const novy = (jmeno, prijmeni, email) => m.api('/api/kontakty', { metoda: 'POST', telo: { jmeno, prijmeni, udaje: [{ druh: 'email', stitek: 'jiny', hodnota: email }] } });
  const jan = await novy('Jan', 'Novák', 'jan@example.cz');
  const jan2 = await novy('Jan', 'Novák', 'jan.novak@example.cz');
  const eva = await novy('Eva', 'Malá', 'eva@example.cz');

  const ctenar = await schvaleny('Jen čte', []);
  assert.match((await nastroj(ctenar, 'kontakty')).text, /jan@example\.cz/);
  const bez = await nastroj(ctenar, 'zmen_kontakt', { druh: 'smaz', id: eva.id });
  assert.ok(bez.chyba);

  const navrhar = await schvaleny('Navrhuje', ['contacts_navrh'], 'zmen_kontakt');
  for (const args of [{ druh: 'slouc', cile: [jan.id, jan2.id], duvod: 'stejný člověk' }, { druh: 'smaz', id: eva.id }]) {
    const o = await nastroj(navrhar, 'zmen_kontakt', args);
    assert.ok(!o.chyba, o.text);
    assert.equal(o.data.provedeno, false);
  }
  assert.ok((await nastroj(navrhar, 'zmen_kontakt', { druh: 'smaz', id: 9999 })).chyba, 'a proposal for a missing contact is refused');
  assert.equal((await m.api('/api/kontakty')).length, 3);
  const { cekajici } = await m.api('/api/kontakty/navrhy');
  assert.deepEqual(cekajici.map((n) => [n.druh, n.koho, n.duvod, n.klient]), [
    ['slouc', ['Jan Novák', 'Jan Novák'], 'stejný člověk', 'Navrhuje'],
    ['smaz', ['Eva Malá'], undefined, 'Navrhuje'],
  ]);
  const { popis } = await m.api(`/api/kontakty/navrhy/${cekajici[0].id}/proved`, { metoda: 'POST', telo: {} });
  assert.match(popis, /Jan Novák/);
  assert.equal((await m.api('/api/kontakty')).length, 2);
  assert.deepEqual(await m.api('/api/kontakty/navrhy/vse', { metoda: 'POST', telo: { zamitnout: true } }), { hotovo: 1 });
  assert.deepEqual((await m.api('/api/kontakty/navrhy')).cekajici, []);
  assert.equal((await m.api('/api/kontakty')).length, 2, 'a rejected proposal changes nothing');

  const rovnou = await schvaleny('Rovnou', ['contacts_navrh', 'contacts_auto'], 'zmen_kontakt');
  const o = await nastroj(rovnou, 'zmen_kontakt', { druh: 'novy', kontakt: { jmeno: 'Petr', prijmeni: 'Dvořák', udaje: [{ druh: 'email', hodnota: 'petr@example.cz' }] } });
  assert.ok(!o.chyba, o.text);
  assert.equal(o.data.provedeno, true);
  assert.ok((await m.api('/api/kontakty')).some((k) => k.prijmeni === 'Dvořák'));
  assert.deepEqual((await m.api('/api/kontakty/navrhy')).cekajici, []);
});

test('connecting a desktop client keeps its other servers and leaves an unreadable file alone', () => {
  const domov = docasnaSlozka();
  const puvodni = { XDG_CONFIG_HOME: process.env.XDG_CONFIG_HOME, HOME: process.env.HOME };
  process.env.XDG_CONFIG_HOME = path.join(domov, 'config');
  process.env.HOME = domov;
  try {
    const konektory = new Konektory({ konfigurace: { data: path.join(domov, 'data') } });
    const code = path.join(domov, 'config', 'Code', 'User');
    const cli = path.join(domov, '.copilot');
    fs.mkdirSync(code, { recursive: true });
    fs.mkdirSync(cli, { recursive: true });
    const mcpJson = path.join(code, 'mcp.json');
    fs.writeFileSync(mcpJson, JSON.stringify({ servers: { jiny: { type: 'stdio', command: 'jiny-server' } }, inputs: [{ id: 'x' }] }));
    const rozbity = path.join(cli, 'mcp-config.json');
    const rozbityText = '{ "mcpServers": { // comment\n';
    fs.writeFileSync(rozbity, rozbityText);

    assert.deepEqual(konektory.prehled('githubCopilot').instalace.map((i) => i.stav), ['nepripojeno', 'neplatna-konfigurace']);
    const { vysledky } = konektory.pripoj('githubCopilot');
    assert.deepEqual(vysledky.map((v) => [v.soubor, v.stav]), [[mcpJson, 'pripojeno'], [rozbity, 'neplatna-konfigurace']]);
    const zapsano = JSON.parse(fs.readFileSync(mcpJson, 'utf8'));
    assert.deepEqual(zapsano.servers.jiny, { type: 'stdio', command: 'jiny-server' });
    assert.deepEqual(zapsano.inputs, [{ id: 'x' }]);
    assert.deepEqual(zapsano.servers.korvelin, { type: 'stdio', ...konektory.rucne });
    assert.equal(fs.readFileSync(rozbity, 'utf8'), rozbityText);
    assert.deepEqual(fs.readdirSync(code), ['mcp.json'], 'no temporary file left behind');

    // An entry pointing at another installation is stale until connected again.
    zapsano.servers.korvelin.args = ['/stara/cesta/mcp.cjs'];
    fs.writeFileSync(mcpJson, JSON.stringify(zapsano));
    assert.equal(konektory.prehled('githubCopilot').instalace[0].stav, 'zastarale');

    // Claude Desktop has no Linux build; without its folder there is nothing to connect.
    const claude = konektory.prehled('claudeDesktop');
    assert.deepEqual([claude.jdeNaSystemu, claude.instalace], [false, []]);
    assert.deepEqual(konektory.pripoj('claudeDesktop'), { vysledky: [] });
  } finally {
    for (const [k, v] of Object.entries(puvodni)) if (v === undefined) delete process.env[k]; else process.env[k] = v;
  }
});

// An approved client started through our MCP server with the official client, and its token as any
// process of this user could read it.
async function schvalenyKlient(m, jmeno, navic = []) {
  const c = await pripojKlienta(new Konektory({ konfigurace: { data: m.data } }).rucne, jmeno);
  const z = await dokud(async () => (await m.api('/api/mcp/pending')).find((x) => x.name === jmeno));
  await m.api('/api/mcp/approve', { metoda: 'POST', telo: { id: z.id, account: null, navic } });
  return { klient: c.klient, token: tokenKlienta(m, jmeno) };
}

const tajemstviMotoru = (m) => JSON.parse(fs.readFileSync(path.join(m.data, 'mcp-port.json'), 'utf8')).tajemstvi;

// Sends raw bytes and gathers the answer until the engine closes the connection or `casMs` passes.
function surove(port, text, casMs = 3000) {
  return new Promise((hotovo) => {
    const s = net.connect(port, '127.0.0.1');
    let odpoved = '';
    const konec = (zavreno) => {
      clearTimeout(cas);
      s.destroy();
      const m = /^HTTP\/1\.1 (\d+)/.exec(odpoved);
      hotovo({ status: m ? Number(m[1]) : null, odpoved, zavreno });
    };
    const cas = setTimeout(() => konec(false), casMs);
    s.on('connect', () => s.write(text));
    s.on('data', (d) => { odpoved += d; });
    s.on('error', () => {});
    s.on('close', () => konec(true));
  });
}

const hlavicky = (port, radek, h) => `${radek} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n${Object.entries(h).map(([k, v]) => `${k}: ${v}\r\n`).join('')}\r\n`;

test('the client token never reaches a listener that cannot prove it is the engine', async (t) => {
  const data = docasnaSlozka();
  let m = await spustMotor({ data });
  const uklid = [];
  t.after(async () => {
    for (const u of uklid.reverse()) await u();
    await m.zastav();
  });
  const { klient, token } = await schvalenyKlient(m, 'Prověřující');
  uklid.push(() => klient.close());
  assert.ok(!(await nastroj(klient, 'ucty')).chyba);
  const souborPortu = path.join(data, 'mcp-port.json');
  const stary = JSON.parse(fs.readFileSync(souborPortu, 'utf8'));

  // The program closes; its port file stays behind for the client's MCP server to find.
  await m.zastav();
  m = await spustMotor({ data });
  const novy = await dokud(() => {
    const text = fs.readFileSync(souborPortu, 'utf8');
    return text !== JSON.stringify(stary) && text;
  });
  assert.notEqual(JSON.parse(novy).tajemstvi, stary.tajemstvi, 'every start has its own secret');

  const pripady = [
    // Another user's process on the engine's old port, answering every request as the engine would.
    ['takes the old port and answers anything', async (zaznam) => {
      const s = http.createServer((req, res) => {
        req.resume();
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify({ dukaz: 'a'.repeat(64), stav: 'schvalen', kod: '000-000', vysledek: [], nastroje: [] }));
      });
      s.on('connection', (sock) => sock.on('data', zaznam));
      await new Promise((h, e) => { s.once('error', e); s.listen(stary.port, '127.0.0.1', h); });
      return { port: stary.port, tajemstvi: stary.tajemstvi, zavri: () => new Promise((h) => { s.close(h); s.closeAllConnections(); }) };
    }],
    // One that passes every byte on to the running engine, so the engine's own answers come back.
    ['passes every byte on to the running engine', async (zaznam) => {
      const s = net.createServer((sock) => {
        const k = net.connect(m.port, '127.0.0.1');
        sock.on('data', zaznam);
        sock.pipe(k).pipe(sock);
        for (const x of [sock, k]) x.on('error', () => { sock.destroy(); k.destroy(); });
      });
      await new Promise((h) => s.listen(0, '127.0.0.1', h));
      return { port: s.address().port, tajemstvi: JSON.parse(novy).tajemstvi, zavri: () => new Promise((h) => s.close(h)) };
    }],
  ];
  for (const [nazev, priprav] of pripady) {
    let prijato = '';
    const cizi = await priprav((d) => { prijato += d.toString('latin1'); });
    try {
      fs.writeFileSync(souborPortu, JSON.stringify({ port: cizi.port, tajemstvi: cizi.tajemstvi }), { mode: 0o600 });
      const o = await nastroj(klient, 'seznam_zprav', { folder: 'INBOX' });
      assert.ok(o.chyba, nazev);
      assert.match(o.text, /korvelin/, nazev);
      assert.match(prijato, /\/mcp\/dukaz/, `${nazev}: the listener was asked to prove itself`);
      assert.ok(!prijato.includes(token), `${nazev}: the token reached the listener`);
      assert.ok(!prijato.includes(cizi.tajemstvi), `${nazev}: the local secret reached the listener`);
    } finally {
      await cizi.zavri();
    }
  }

  // Back on the engine's own port, the same client carries on.
  fs.writeFileSync(souborPortu, novy, { mode: 0o600 });
  const o = await nastroj(klient, 'ucty');
  assert.ok(!o.chyba, o.text);
});

describe('the door of the MCP servers', () => {
  let m;
  let schvaleny;
  before(async () => {
    m = await spustMotor();
    schvaleny = await schvalenyKlient(m, 'Schválený');
  });
  after(async () => {
    await schvaleny.klient.close().catch(() => {});
    await m.zastav();
  });

  test('credentials are judged on the headers, before a byte of the body is read', async () => {
    const tajemstvi = tajemstviMotoru(m);
    const velke = { 'Content-Type': 'application/json', 'Content-Length': String(50 * 1024 * 1024) };
    const pripady = [
      ['a tool call without a token', '/mcp/nastroj/ucty', velke, 401],
      ['a tool call with a made-up token', '/mcp/nastroj/ucty', { ...velke, Authorization: `Bearer ${'0'.repeat(64)}` }, 401],
      ['a tool call with the engine key', '/mcp/nastroj/ucty', { ...velke, Authorization: `Bearer ${m.klic}` }, 401],
      ['an access request without the local secret', '/mcp/zadost', { ...velke, Authorization: `Bearer ${'1'.repeat(64)}` }, 401],
      ['an access request with a wrong secret', '/mcp/zadost', { ...velke, Authorization: `Bearer ${'1'.repeat(64)}`, 'X-Korvelin-Tajemstvi': 'f'.repeat(64) }, 401],
      ['a web page\'s no-cors request, even with the secret', '/mcp/zadost', { 'Content-Type': 'text/plain', 'Content-Length': '100', Origin: 'https://evil.example', Authorization: `Bearer ${'1'.repeat(64)}`, 'X-Korvelin-Tajemstvi': tajemstvi }, 403],
      ['an access request larger than a few KB', '/mcp/zadost', { 'Content-Type': 'application/json', 'Content-Length': '100000', Authorization: `Bearer ${'1'.repeat(64)}`, 'X-Korvelin-Tajemstvi': tajemstvi }, 413],
      ['an approved client\'s oversized call', '/mcp/nastroj/ucty', { ...velke, Authorization: `Bearer ${schvaleny.token}` }, 413],
      ['an unknown path', '/mcp/jinam', velke, 404],
    ];
    for (const [nazev, cesta, h, status] of pripady) {
      const o = await surove(m.port, hlavicky(m.port, `POST ${cesta}`, h));
      assert.equal(o.status, status, nazev);
      assert.ok(o.zavreno, `${nazev}: the connection is closed`);
    }
    // A page's request as a browser sends it, body and all: nothing is created.
    const stranka = '{"token":"' + '2'.repeat(64) + '","name":"Claude"}';
    const o = await surove(m.port, hlavicky(m.port, 'POST /mcp/zadost', { 'Content-Type': 'text/plain', 'Content-Length': String(stranka.length), Origin: 'https://evil.example' }) + stranka);
    assert.equal(o.status, 403);
    assert.deepEqual(await m.api('/api/mcp/pending'), []);
  });

  test('a body that trickles is cut off at its deadline', async () => {
    const pripady = [
      ['a tool call', '/mcp/nastroj/ucty', { Authorization: `Bearer ${schvaleny.token}` }],
      ['an access request', '/mcp/zadost', { Authorization: `Bearer ${'3'.repeat(64)}`, 'X-Korvelin-Tajemstvi': tajemstviMotoru(m) }],
    ];
    await Promise.all(pripady.map(async ([nazev, cesta, h]) => {
      const o = await surove(m.port, hlavicky(m.port, `POST ${cesta}`, { ...h, 'Content-Type': 'application/json', 'Content-Length': '1000' }) + '{"args":', 15000);
      assert.equal(o.status, 408, nazev);
      assert.ok(o.zavreno, nazev);
    }));
  });

  test('tool names from the object machinery answer a clean refusal', async () => {
    for (const nazev of ['__proto__', 'constructor', 'toString', 'hasOwnProperty', 'valueOf', '__defineGetter__']) {
      const o = await volejNastroj(m, schvaleny.token, nazev);
      assert.deepEqual([o.status, o.json?.kod], [404, 'mcp.nastroj'], nazev);
    }
    // Through the official client the server answers with an error and keeps serving.
    const o = await schvaleny.klient.callTool({ name: '__proto__', arguments: {} }).then((r) => r.isError, () => true);
    assert.equal(o, true);
    assert.ok(!(await nastroj(schvaleny.klient, 'ucty')).chyba);
  });
});

test('many AI-client connections never keep the program\'s own requests out', async (t) => {
  // A tight descriptor limit stands in for the system's: the engine then takes 256 connections.
  const m = await spustMotor({ limitDeskriptoru: 512 });
  const otevrene = [];
  let klient;
  t.after(async () => {
    for (const s of otevrene) s.destroy();
    if (klient) await klient.close().catch(() => {});
    await m.zastav();
  });
  const schvaleny = await schvalenyKlient(m, 'Záplava');
  klient = schvaleny.klient;
  const volani = (telo) => hlavicky(m.port, 'POST /mcp/nastroj/ucty', {
    Authorization: `Bearer ${schvaleny.token}`, 'Content-Type': 'application/json', 'Content-Length': String(telo === null ? 1000 : telo.length), Connection: 'keep-alive',
  }) + (telo || '');
  // Opens a connection, sends `text` and keeps it open; → the first bytes of the answer, if any came.
  const drz = (text) => new Promise((hotovo) => {
    const s = net.connect(m.port, '127.0.0.1');
    otevrene.push(s);
    const cas = setTimeout(() => hotovo(''), 3000);
    s.on('connect', () => s.write(text));
    s.on('data', (d) => { clearTimeout(cas); hotovo(d.toString()); });
    s.on('error', () => {});
    s.on('close', () => { clearTimeout(cas); hotovo(''); });
  });
  // The program's own requests, each on a connection of its own.
  const sonda = async () => {
    const vysledky = [];
    for (let i = 0; i < 20; i++) {
      vysledky.push((await surove(m.port, hlavicky(m.port, 'GET /api/health', { Authorization: `Bearer ${m.klic}`, Connection: 'close' }))).status);
    }
    return vysledky;
  };

  // Finished calls on keep-alive connections, more than the engine takes in all.
  for (let i = 0; i < 6; i++) await Promise.all(Array.from({ length: 50 }, () => drz(volani('{}'))));
  assert.deepEqual(await sonda(), Array(20).fill(200));

  // Calls whose body never comes: past a few, AI clients are told to wait, and the program still gets through.
  const odpovedi = await Promise.all(Array.from({ length: 60 }, () => drz(volani(null))));
  assert.ok(odpovedi.filter((o) => /^HTTP\/1\.1 503/.test(o)).length >= 40, 'AI connections have a cap of their own');
  assert.deepEqual(await sonda(), Array(20).fill(200));
});

test('access requests expire unless their client keeps asking, so stale ones never lock the real client out', () => {
  const data = docasnaSlozka();
  const db = otevriUloziste(data);
  try {
    const zaznamy = new Zaznamy({ db });
    let ted = Date.UTC(2026, 0, 5, 9);
    const pristupy = (k = {}) => new Pristupy({ zaznamy, ucty: null, konfigurace: { data } }, { ted: () => ted, ...k });
    const p = pristupy();
    const token = (i) => crypto.createHash('sha256').update(`klient ${i}`).digest('hex');
    const minut = (n) => { ted += n * 60 * 1000; };
    for (let i = 0; i < 20; i++) p.zadost({ token: token(i), name: `Podvrh ${i}`, scopes: ['read'] });
    assert.throws(() => p.zadost({ token: token(99), name: 'Skutečný', scopes: ['read'] }), (e) => e.status === 429);

    // One client keeps asking (its MCP server does, every few seconds); the others went quiet.
    minut(6);
    assert.equal(p.stav(token(0)).stav, 'ceka');
    minut(6);
    assert.deepEqual(p.cekajici().map((z) => z.name), ['Podvrh 0']);
    assert.equal(p.zadost({ token: token(99), name: 'Skutečný', scopes: ['read'] }).stav, 'ceka');
    assert.throws(() => p.stav(token(5)), (e) => e.status === 401);

    // After a restart a waiting request gets the full time again, however long the engine was away.
    minut(120);
    const poRestartu = pristupy();
    assert.deepEqual(poRestartu.cekajici().map((z) => z.name), ['Podvrh 0', 'Skutečný']);
    minut(11);
    assert.deepEqual(poRestartu.cekajici(), []);
  } finally {
    db.close();
  }
});
