'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Client } = require('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = require('@modelcontextprotocol/sdk/client/stdio.js');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { vyrobZpravu, zalozZvlastni } = require('./seminko.cjs');
const { Konektory } = require('../src/ai/konektory.cjs');
const { souborTokenu } = require('../mcp.cjs');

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
