'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { spustMotor } = require('./pomocnik.cjs');
const { spustFalesnouOllamu } = require('./falesna_ollama.cjs');
const { KlientOllamy, adresaOllamy } = require('../src/preklad/klient_ollamy.cjs');
const { useky, vlozPreklady } = require('../src/preklad/html_text.cjs');
const { naKusy } = require('../src/preklad/preklad.cjs');

test('only an address on this computer may receive the text of messages', () => {
  const pripady = [
    [null, 'http://127.0.0.1:11434'],
    ['http://127.0.0.1:5000', 'http://127.0.0.1:5000'],
    ['http://localhost:11434/', 'http://localhost:11434'],
    ['http://[::1]:11434', 'http://[::1]:11434'],
    ['http://10.0.0.5:11434', null],
    ['http://ollama.example.com:11434', null],
    ['http://127.0.0.1.example.com:11434', null],
    ['https://127.0.0.1:11434', null],
    ['http://user:heslo@127.0.0.1:11434', null],
    ['nesmysl', null],
  ];
  for (const [vstup, ocekavano] of pripady) assert.equal(adresaOllamy(vstup), ocekavano, String(vstup));
});

test('long text is cut at the coarsest boundary that fits, and joins back unchanged', () => {
  const odstavec = (n) => `${'Věta číslo jedna. '.repeat(n).trim()}`;
  const pripady = [
    ['krátký text', 'Dobrý den,\n\nděkuji.', 1],
    ['paragraphs', [odstavec(50), odstavec(50), odstavec(50)].join('\n\n'), 3],
    ['one huge paragraph falls back to sentences', odstavec(300), 4],
    ['no blank at all is cut hard', 'x'.repeat(4000), 3],
  ];
  for (const [nazev, text, nejmene] of pripady) {
    const kusy = naKusy(text, 1500);
    assert.equal(kusy.map((k) => k.text).join(''), text, nazev);
    assert.ok(kusy.filter((k) => k.prelozit).length >= nejmene, nazev);
    for (const k of kusy) assert.ok(k.text.length <= 1500, `${nazev}: piece of ${k.text.length}`);
  }
});

test('HTML keeps every tag and attribute; only readable text is replaced, escaped', () => {
  const html =
    '<html><head><title>Faktura</title><style>p{color:red}</style></head><body>' +
    '<p class="a" title="Dobrý den">Dobr&yacute; den, <b>faktura</b> je v&nbsp;příloze.</p>' +
    '<script>var s = "Dobrý den";</script><pre>řádek 1\n  řádek 2</pre><code>faktura()</code>' +
    '<!-- Dobrý den --><p>12 345</p><img src="x.png" alt="Dobrý den"></body></html>';
  const seznam = useky(html);
  assert.deepEqual(seznam.map((u) => [u.text, u.pre]), [['Dobrý den, ', false], ['faktura', false], [' je v\u00a0příloze.', false], ['řádek 1\n  řádek 2', true]]);
  const vysledek = vlozPreklady(html, seznam, ['Good day <x>', 'invoice', 'is in attachment & more', null]);
  assert.equal(
    vysledek,
    '<html><head><title>Faktura</title><style>p{color:red}</style></head><body>' +
      '<p class="a" title="Dobrý den">Good day &lt;x&gt; <b>invoice</b> is in attachment &amp; more</p>' +
      '<script>var s = "Dobrý den";</script><pre>řádek 1\n  řádek 2</pre><code>faktura()</code>' +
      '<!-- Dobrý den --><p>12 345</p><img src="x.png" alt="Dobrý den"></body></html>',
  );
});

test('the model server client: a clear error for each way a server fails, never a hang', async (t) => {
  const ollama = await spustFalesnouOllamu();
  t.after(() => ollama.zavri());
  const klient = new KlientOllamy({ adresa: ollama.adresa, casy: { seznam: 1000, prvniKus: 1000, meziKusy: 300, celkem: 3000 } });
  const chat = () => klient.chat({ model: 'gemma3:4b', system: 'x', text: 'Dobrý den, děkuji za vaši zprávu a prosím o odpověď.' });

  assert.equal(await chat(), 'Good day, thank you for your message and please about reply.');
  const pripady = [
    ['pad', 502, 'preklad.ollamaPreruseno'],
    ['ticho', 504, 'preklad.ollamaCas'],
    ['chyba', 502, 'preklad.ollamaChyba'],
  ];
  for (const [rezim, status, kod] of pripady) {
    ollama.stav.rezim = rezim;
    const zacatek = Date.now();
    await assert.rejects(chat(), (e) => e.status === status && e.kod === kod, rezim);
    assert.ok(Date.now() - zacatek < 2500, `${rezim} took ${Date.now() - zacatek} ms`);
  }
  ollama.stav.rezim = 'normalni';
  await assert.rejects(klient.chat({ model: 'neni:1b', system: 'x', text: 'a' }), (e) => e.kod === 'preklad.nedostupne.model' && /not found/.test(e.message));

  // A port where nothing listens: refused at once.
  const volny = await new Promise((h) => { const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => h(p)); }); });
  const nikdo = new KlientOllamy({ adresa: `http://127.0.0.1:${volny}` });
  await assert.rejects(nikdo.modely(), (e) => e.status === 503 && e.kod === 'preklad.nedostupne.nebezi');

  // A server that accepts and never answers the model list.
  const hluchy = net.createServer(() => {}).listen(0, '127.0.0.1');
  await new Promise((h) => hluchy.once('listening', h));
  t.after(() => hluchy.close());
  const zacatek = Date.now();
  await assert.rejects(new KlientOllamy({ adresa: `http://127.0.0.1:${hluchy.address().port}`, casy: { seznam: 500 } }).modely(), (e) => e.kod === 'preklad.ollamaCas');
  assert.ok(Date.now() - zacatek < 2000);
});

test('translation through the local model server, end to end', async (t) => {
  const ollama = await spustFalesnouOllamu();
  const m = await spustMotor({ env: { KORVELIN_OLLAMA: ollama.adresa } });
  t.after(async () => { await m.zastav(); await ollama.zavri(); });
  const nastav = (zmeny) => m.api('/api/settings', { metoda: 'PUT', telo: zmeny });
  const preloz = (telo) => m.zadost('/api/preklad', { metoda: 'POST', telo });

  // Switched off by default: the engine has the translator, but does not look for the server.
  let stav = await m.api('/api/preklad/stav');
  assert.equal(stav.kDispozici, true);
  assert.equal(stav.zapnuto, true);
  assert.deepEqual(stav.smery, []);
  assert.deepEqual(stav.pohony.map((p) => [p.klic, p.pripraven]), [['bergamot', false], ['ollama', false]]);
  assert.deepEqual(ollama.stav.dotazy, [], 'nothing may reach the model server while it is off');
  assert.equal((await preloz({ text: 'Dobrý den', z: 'cs', do: 'en' })).json.kod, 'preklad.nedostupne.vypnuto');

  await nastav({ prekladOllamaZapnut: true });
  stav = await m.api('/api/preklad/stav');
  const pohon = stav.pohony.find((p) => p.klic === 'ollama');
  assert.deepEqual([pohon.pripraven, pohon.prekladac, pohon.podrobnost], [true, true, 'gemma3:4b']);
  assert.deepEqual(stav.ollamaModely, ['gemma3:4b', 'qwen3:8b'], 'an embedding model cannot translate');
  for (const smer of ['csen', 'encs', 'deen', 'skuk']) assert.ok(stav.smery.includes(smer) && pohon.smery.includes(smer), smer);
  assert.ok(!stav.smery.includes('cscs'));

  // Plain text, as the message view and the compose form send it.
  const text = 'Dobrý den,\n\nděkuji za vaši zprávu.\nFaktura je v příloze.\n\nS pozdravem\nJana';
  let o = await preloz({ text, z: 'cs', do: 'en', html: false });
  assert.equal(o.status, 200, o.text);
  assert.deepEqual(o.json, { text: 'Good day,\n\nthank you for your message.\nInvoice is in attachment.\n\nWith regards\nJana', jeHtml: false, pohon: 'ollama' });
  const chat = ollama.stav.chaty.at(-1);
  assert.equal(chat.model, 'gemma3:4b');
  assert.equal(chat.stream, true);
  assert.match(chat.messages[0].content, /from Czech to English/);

  // The chosen model is used; one the server no longer has gives way to the first.
  await nastav({ prekladOllamaModel: 'qwen3:8b' });
  assert.equal((await m.api('/api/preklad/stav')).pohony[1].podrobnost, 'qwen3:8b');
  await preloz({ text: 'Dobrý den', z: 'cs', do: 'en' });
  assert.equal(ollama.stav.chaty.at(-1).model, 'qwen3:8b');
  ollama.stav.modely = ollama.stav.modely.filter((x) => x.name !== 'qwen3:8b');
  await new Promise((h) => setTimeout(h, 3100));
  assert.equal((await m.api('/api/preklad/stav')).pohony[1].podrobnost, 'gemma3:4b');

  // HTML: the markup stays the sender's, the model sees text only.
  const html = '<div style="color:#333"><p>Dobrý den,</p><p>faktura je <a href="https://example.cz/f/1">v příloze</a>.</p><pre>Dobrý den\n  S pozdravem</pre><script>alert("Dobrý den")</script></div>';
  const pred = ollama.stav.chaty.length;
  o = await preloz({ text: html, z: 'cs', do: 'en', html: true });
  assert.equal(o.status, 200, o.text);
  assert.deepEqual(o.json, {
    text: '<div style="color:#333"><p>Good day,</p><p>invoice is <a href="https://example.cz/f/1">in attachment</a>.</p><pre>Good day\n  With regards</pre><script>alert("Dobrý den")</script></div>',
    jeHtml: true,
    pohon: 'ollama',
  });
  const poslane = ollama.stav.chaty.slice(pred).map((c) => c.messages.at(-1).content).join('');
  assert.ok(!/[<>]|example\.cz|alert/.test(poslane), poslane);
  // A model that answers with the wrong number of pieces: each piece is translated on its own.
  ollama.stav.rezim = 'spatny-pocet';
  o = await preloz({ text: html, z: 'cs', do: 'en', html: true });
  assert.match(o.json.text, /<p>Good day,<\/p><p>invoice is <a href="https:\/\/example.cz\/f\/1">in attachment<\/a>/);
  ollama.stav.rezim = 'normalni';

  // A long message goes in several requests and comes back whole.
  const dlouhy = Array.from({ length: 12 }, () => 'Zítra schůzka bude ve kanceláři. '.repeat(8).trim()).join('\n\n');
  const predDlouhym = ollama.stav.chaty.length;
  o = await preloz({ text: dlouhy, z: 'cs', do: 'en' });
  assert.ok(ollama.stav.chaty.length - predDlouhym >= 2);
  assert.equal(o.json.text, Array.from({ length: 12 }, () => 'Tomorrow meeting will be at office. '.repeat(8).trim()).join('\n\n'));
  assert.equal((await preloz({ text: 'a'.repeat(30_001), z: 'cs', do: 'en' })).json.kod, 'preklad.dlouhy');

  // Refused before anything is sent.
  for (const telo of [{ text: 'x', z: 'cs', do: 'cs' }, { text: 'x', z: 'xx', do: 'en' }, { z: 'cs', do: 'en' }]) {
    assert.equal((await preloz(telo)).status, 400, JSON.stringify(telo));
  }

  // A page that goes away while the model works stops the model's work too.
  ollama.stav.rezim = 'ticho';
  const predOdchodem = ollama.stav.chaty.length;
  const odchod = new AbortController();
  const marne = fetch(`${m.zaklad}/api/preklad`, {
    method: 'POST', signal: odchod.signal,
    headers: { Authorization: `Bearer ${m.klic}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ text: 'Dobrý den, děkuji za vaši zprávu a prosím o odpověď.', z: 'cs', do: 'en' }),
  }).catch(() => null);
  for (let i = 0; i < 100 && ollama.stav.chaty.length === predOdchodem; i++) await new Promise((h) => setTimeout(h, 20));
  assert.equal(ollama.stav.preruseneChaty, 0);
  odchod.abort();
  await marne;
  for (let i = 0; i < 100 && ollama.stav.preruseneChaty === 0; i++) await new Promise((h) => setTimeout(h, 20));
  assert.equal(ollama.stav.preruseneChaty, 1);

  // The server stops in the middle of an answer, then is not there at all.
  ollama.stav.rezim = 'pad';
  o = await preloz({ text: 'Dobrý den, děkuji za vaši zprávu a prosím o odpověď.', z: 'cs', do: 'en' });
  assert.deepEqual([o.status, o.json.kod], [502, 'preklad.ollamaPreruseno']);
  assert.match(o.json.error, /uprostřed překladu/);
  ollama.stav.rezim = 'normalni';
  await ollama.zavri();
  o = await preloz({ text: 'Dobrý den, děkuji za vaši zprávu.', z: 'cs', do: 'en' });
  assert.deepEqual([o.status, o.json.kod], [503, 'preklad.nedostupne.nebezi']);
  stav = await m.api('/api/preklad/stav');
  assert.deepEqual([stav.pohony[1].pripraven, stav.smery], [false, []]);
});

test('the built-in translator says plainly that it is not in this build', async (t) => {
  const ollama = await spustFalesnouOllamu();
  const m = await spustMotor({ env: { KORVELIN_OLLAMA: ollama.adresa } });
  t.after(async () => { await m.zastav(); await ollama.zavri(); });
  await m.api('/api/settings', { metoda: 'PUT', telo: { prekladOllamaZapnut: true, prekladPohon: 'bergamot' } });
  const stav = await m.api('/api/preklad/stav');
  assert.deepEqual(stav.smery, [], 'nothing is offered for an engine without models');
  assert.equal(stav.pohon, 'bergamot');
  for (const [cesta, telo] of [['/api/preklad', { text: 'Dobrý den', z: 'cs', do: 'en' }], ['/api/preklad/stahni', { klic: 'encs' }], ['/api/preklad/rejstrik', {}]]) {
    const o = await m.zadost(cesta, { metoda: 'POST', telo });
    assert.deepEqual([o.status, o.json.kod], [503, 'preklad.nedostupne.vestaveny'], cesta);
    assert.match(o.json.error, /Vestavěný překladač v téhle verzi není/);
  }
  assert.equal(ollama.stav.chaty.length, 0);
});

test('an address off this computer is never used, whatever the environment says', async (t) => {
  const m = await spustMotor({ env: { KORVELIN_OLLAMA: 'http://192.0.2.10:11434' } });
  t.after(() => m.zastav());
  await m.api('/api/settings', { metoda: 'PUT', telo: { prekladOllamaZapnut: true } });
  assert.equal((await m.api('/api/preklad/stav')).pohony[1].pripraven, false);
  const o = await m.zadost('/api/preklad', { metoda: 'POST', telo: { text: 'Dobrý den', z: 'cs', do: 'en' } });
  assert.deepEqual([o.status, o.json.kod], [503, 'preklad.nedostupne.adresa']);
  assert.match(m.vystup(), /nemíří na tenhle počítač/);
});
