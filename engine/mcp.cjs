'use strict';
// The MCP server an AI client on this computer starts over stdio: node mcp.cjs --data <data folder>.
// It holds no rights of its own: it forwards each tool call to the running engine under this client's
// token, and the engine decides. The token is made on first use, kept 0600 in the data folder, and the
// engine knows only its hash. The engine's port and local secret come from the file the engine writes
// there; nothing is sent before the engine has proven itself (overene_spojeni.cjs).
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { McpServer } = require('@modelcontextprotocol/sdk/server/mcp.js');
const { StdioServerTransport } = require('@modelcontextprotocol/sdk/server/stdio.js');
const { z } = require('zod');
const { zeptejSe, MotorNebezi } = require('./src/ai/overene_spojeni.cjs');
const { nastrojeProRozsahy } = require('./src/ai/nastroje.cjs');

const ucet = z.string().optional().describe('id účtu (nástroj ucty); klient omezený na jeden účet ho může vynechat');

// What a client may assume of a tool: reads change nothing; moving to the Trash, changing contacts
// and sending cannot be taken back by the client, so a client should ask its user first.
const CTE = { readOnlyHint: true, destructiveHint: false, idempotentHint: true, openWorldHint: false };
const PRIDAVA = { readOnlyHint: false, destructiveHint: false, idempotentHint: false, openWorldHint: false };
const MENI = { readOnlyHint: false, destructiveHint: true, idempotentHint: false, openWorldHint: false };
const ODESILA = { readOnlyHint: false, destructiveHint: true, idempotentHint: false, openWorldHint: true };
const ZNACKY = {
  ucty: CTE, slozky: CTE, seznam_zprav: CTE, hledej: CTE, precti_zpravu: CTE, kontakty: CTE, kabatky: CTE,
  uloz_koncept: PRIDAVA, zmen_kontakt: MENI, presun_zpravy: MENI, odesli_zpravu: ODESILA,
};

// name → [description, input shape]
/** @type {Record<string, [string, import('zod').ZodRawShape]>} */
const NASTROJE = {
  ucty: ['Účty, do kterých má tento klient přístup.', {}],
  slozky: ['Složky účtu.', { account: ucet }],
  seznam_zprav: ['Zprávy ve složce, nejnovější první.', { account: ucet, folder: z.string(), limit: z.number().int().optional(), offset: z.number().int().optional() }],
  hledej: ['Hledá ve zprávách účtu (nebo jedné složky).', { account: ucet, text: z.string(), folder: z.string().optional() }],
  precti_zpravu: ['Přečte jednu zprávu (neoznačí ji jako přečtenou).', { account: ucet, folder: z.string(), uid: z.number().int() }],
  uloz_koncept: ['Uloží koncept zprávy (neodesílá).', { account: ucet, to: z.array(z.string()).optional(), cc: z.array(z.string()).optional(), subject: z.string().optional(), text: z.string().optional() }],
  kontakty: ['Kontakty z adresáře.', {}],
  zmen_kontakt: ['Navrhne změnu adresáře: nový kontakt (druh "novy", kontakt), úprava ("uprav", id, kontakt), smazání ("smaz", id) nebo sloučení ("slouc", cile); s oprávněním ke změnám ji rovnou provede.',
    { druh: z.enum(['novy', 'uprav', 'smaz', 'slouc']), id: z.number().int().optional(), cile: z.array(z.number().int()).optional(),
      kontakt: z.object({ jmeno: z.string().optional(), prijmeni: z.string().optional(), organizace: z.string().optional(), pozice: z.string().optional(), poznamka: z.string().optional(),
        udaje: z.array(z.object({ druh: z.string(), stitek: z.string().optional(), hodnota: z.string() })).optional(), skupiny: z.array(z.string()).optional() }).optional(),
      duvod: z.string().optional() }],
  kabatky: ['Kabátky (šablony vzhledu zpráv).', {}],
  presun_zpravy: ['Navrhne přesun zpráv do koše (akce "kos") nebo do jiné složky (akce "presun", cil); s oprávněním k přesunům je rovnou provede.',
    { account: ucet, folder: z.string(), uids: z.array(z.number().int()), akce: z.enum(['kos', 'presun']), cil: z.string().optional(), duvod: z.string().optional() }],
  odesli_zpravu: ['Odešle zprávu.', { account: ucet, to: z.array(z.string()), cc: z.array(z.string()).optional(), subject: z.string().optional(), text: z.string().optional() }],
};

function argumenty(argv) {
  const a = { data: process.env.KORVELIN_DATA || null, scopes: ['read', 'draft', 'contacts'] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--data') a.data = argv[++i];
    else if (argv[i] === '--scopes') a.scopes = String(argv[++i] || '').split(',').map((s) => s.trim()).filter(Boolean);
  }
  if (!a.data) throw new Error('chybí --data <složka dat korvelinu>');
  return a;
}

// Each client (by the name it gives) has its own token file.
function souborTokenu(data, jmeno) {
  const bezpecne = String(jmeno || 'klient').normalize('NFKD').replace(/[^A-Za-z0-9_.-]+/g, '-').replace(/^[.-]+/, '').slice(0, 60) || 'klient';
  return path.join(data, 'mcp-klienti', `${bezpecne}.token`);
}

function nactiNeboVytvorToken(soubor) {
  try {
    const t = fs.readFileSync(soubor, 'utf8').trim();
    if (/^[0-9a-f]{64}$/.test(t)) return { token: t, novy: false };
  } catch (err) {
    if (err.code !== 'ENOENT') throw err;
  }
  fs.mkdirSync(path.dirname(soubor), { recursive: true, mode: 0o700 });
  const token = crypto.randomBytes(32).toString('hex');
  const docasny = `${soubor}.${process.pid}.tmp`;
  fs.writeFileSync(docasny, token, { mode: 0o600 });
  fs.renameSync(docasny, soubor);
  return { token, novy: true };
}

class Chyba extends Error {}

// A client still waiting for approval asks this often, so it learns its grant and keeps its request alive.
const CEKANI_MS = 3000;

function spust() {
  const volby = argumenty(process.argv.slice(2));
  const server = new McpServer({ name: 'korvelin', version: '1.0.0' });
  const jmenoKlienta = () => server.server.getClientVersion()?.name || 'AI klient';
  let odebrano = false;
  let token = null;
  let hlidani = null;

  async function posli(cesta, telo, { sTajemstvim = false } = {}) {
    let odpoved;
    try {
      odpoved = await zeptejSe(volby.data, cesta, { telo, sTajemstvim, tajne: token ? { Authorization: `Bearer ${token}` } : {} });
    } catch (err) {
      if (err instanceof MotorNebezi) throw new Chyba(err.message);
      throw new Chyba('korvelin neodpovídá — běží?');
    }
    const { status, data } = odpoved;
    if (status < 200 || status > 299) {
      if (data.kod === 'mcp.bezPristupu') odeber();
      throw new Chyba(data.error || `korvelin odpověděl chybou ${status}`);
    }
    if (Array.isArray(data.nastroje)) nastavNastroje(data.nastroje);
    return data;
  }

  // The client lists what its grant reaches; the list changes as the user approves or revokes.
  const registrovane = new Map();
  function nastavNastroje(nazvy) {
    const povolene = new Set(nazvy);
    for (const [nazev, nastroj] of registrovane) {
      const ma = povolene.has(nazev);
      if (nastroj.enabled !== ma) nastroj.update({ enabled: ma });
    }
  }

  // Refused or revoked: nothing is reachable, and the next start of this client asks afresh.
  function odeber() {
    odebrano = true;
    zastavHlidani();
    nastavNastroje([]);
    try { fs.rmSync(souborTokenu(volby.data, jmenoKlienta()), { force: true }); } catch { /* ignore */ }
  }

  function zastavHlidani() {
    if (hlidani) clearInterval(hlidani);
    hlidani = null;
  }

  function hlidejSchvaleni() {
    if (hlidani) return;
    let bezi = false;
    hlidani = setInterval(async () => {
      if (bezi) return;
      bezi = true;
      try {
        const o = await posli('/mcp/stav', {});
        if (o.stav !== 'ceka') zastavHlidani();
      } catch { /* the engine may be away for a while; keep asking */ } finally {
        bezi = false;
      }
    }, CEKANI_MS);
    hlidani.unref();
  }

  // The access request: sent once the client has said who it is; the code goes to the client's log too.
  async function pozadej() {
    const t = nactiNeboVytvorToken(souborTokenu(volby.data, jmenoKlienta()));
    token = t.token;
    const o = await posli('/mcp/zadost', { name: jmenoKlienta(), scopes: volby.scopes }, { sTajemstvim: true });
    if (o.stav === 'ceka') {
      process.stderr.write(`korvelin: žádost o přístup čeká na schválení, ověřovací kód ${o.kod}\n`);
      hlidejSchvaleni();
    }
    return o;
  }

  let zadost = null;
  const zajistiZadost = () => {
    if (!zadost) zadost = pozadej().catch((err) => { zadost = null; throw err; });
    return zadost;
  };
  server.server.oninitialized = () => { zajistiZadost().catch((err) => process.stderr.write(`korvelin: ${err.message}\n`)); };

  const zpocatku = new Set(nastrojeProRozsahy(volby.scopes));
  for (const [nazev, [popis, tvar]] of Object.entries(NASTROJE)) {
    const nastroj = server.registerTool(nazev, { description: popis, inputSchema: tvar, annotations: ZNACKY[nazev] }, async (args) => {
      try {
        if (odebrano) throw new Chyba('Přístup k poště byl odebrán nebo zamítnut. Po novém spuštění požádá klient znovu.');
        await zajistiZadost();
        const { vysledek } = await posli(`/mcp/nastroj/${encodeURIComponent(nazev)}`, { args });
        return { content: [{ type: 'text', text: JSON.stringify(vysledek, null, 2) }] };
      } catch (err) {
        return { isError: true, content: [{ type: 'text', text: err instanceof Chyba ? err.message : `chyba: ${err.message}` }] };
      }
    });
    if (!zpocatku.has(nazev)) nastroj.disable();
    registrovane.set(nazev, nastroj);
  }

  server.connect(new StdioServerTransport()).catch((err) => {
    process.stderr.write(`korvelin: ${err.message}\n`);
    process.exit(1);
  });
}

if (require.main === module) {
  try {
    spust();
  } catch (err) {
    process.stderr.write(`korvelin: ${err.message}\n`);
    process.exit(2);
  }
}

module.exports = { souborTokenu, NASTROJE, ZNACKY };
