'use strict';
// A stand-in for the local model server: its HTTP API as the real one speaks it (model list,
// chat streamed as JSON lines with a closing `done` line, `{error}` answers, 404 for an unknown
// model). It "translates" Czech word by word from a small dictionary. `rezim` makes it fail the
// ways a real server does: stop mid-answer, stall, report an error inside the stream.
const http = require('node:http');

const SLOVNIK = {
  dobrý: 'good', den: 'day', děkuji: 'thank you', za: 'for', vaši: 'your', zprávu: 'message', faktura: 'invoice',
  je: 'is', v: 'in', příloze: 'attachment', s: 'with', pozdravem: 'regards', prosím: 'please', o: 'about', odpověď: 'reply',
  zítra: 'tomorrow', služby: 'services', schůzka: 'meeting', bude: 'will be', ve: 'at', kanceláři: 'office', a: 'and', to: 'it',
};

function prelozSlova(text) {
  return text.replace(/\p{L}+/gu, (slovo) => {
    const p = SLOVNIK[slovo.toLowerCase()];
    if (!p) return slovo;
    return slovo[0] === slovo[0].toUpperCase() && slovo[0] !== slovo[0].toLowerCase() ? p[0].toUpperCase() + p.slice(1) : p;
  });
}

const VYCHOZI_MODELY = [
  { name: 'nomic-embed-text:latest', details: { family: 'nomic-bert', families: ['nomic-bert'] } },
  { name: 'gemma3:4b', details: { family: 'gemma3', families: ['gemma3'] } },
  { name: 'qwen3:8b', details: { family: 'qwen3', families: ['qwen3'] } },
];

async function spustFalesnouOllamu({ modely = VYCHOZI_MODELY } = {}) {
  // `preruseneChaty`: answers whose connection the engine closed before the answer ended.
  const stav = { rezim: 'normalni', modely, dotazy: [], chaty: [], preruseneChaty: 0 };
  const server = http.createServer((req, res) => {
    const kusy = [];
    req.on('data', (k) => kusy.push(k));
    req.on('end', () => {
      stav.dotazy.push(`${req.method} ${req.url}`);
      const json = (status, telo) => {
        res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8' });
        res.end(JSON.stringify(telo));
      };
      if (req.method === 'GET' && req.url === '/api/version') return json(200, { version: '0.12.6' });
      if (req.method === 'GET' && req.url === '/api/tags') {
        return json(200, {
          models: stav.modely.map((m) => ({
            name: m.name, model: m.name, modified_at: '2026-11-02T10:11:12.5+01:00', size: 3338801804,
            digest: 'a2af6cc3eb7fa8be8504abaf9b04e88f17a119ec3f04a3addf55f92841195f5a',
            details: { parent_model: '', format: 'gguf', parameter_size: '4.3B', quantization_level: 'Q4_K_M', ...m.details },
          })),
        });
      }
      if (req.method !== 'POST' || req.url !== '/api/chat') return json(404, { error: '404 page not found' });
      let telo;
      try {
        telo = JSON.parse(Buffer.concat(kusy).toString('utf8'));
      } catch (err) {
        return json(400, { error: err.message });
      }
      stav.chaty.push(telo);
      if (!stav.modely.some((m) => m.name === telo.model)) return json(404, { error: `model "${telo.model}" not found, try pulling it first` });
      const zadani = telo.messages.at(-1).content;
      let odpoved;
      if (telo.format === 'json') {
        const useky = JSON.parse(zadani).map(prelozSlova);
        odpoved = JSON.stringify({ preklad: stav.rezim === 'spatny-pocet' ? useky.slice(1) : useky });
      } else {
        odpoved = prelozSlova(zadani);
      }
      const kostra = () => ({ model: telo.model, created_at: new Date().toISOString() });
      if (telo.stream === false) return json(200, { ...kostra(), message: { role: 'assistant', content: odpoved }, done: true, done_reason: 'stop' });
      res.on('close', () => { if (!res.writableFinished) stav.preruseneChaty++; });
      res.writeHead(200, { 'Content-Type': 'application/x-ndjson' });
      const radek = (o) => res.write(`${JSON.stringify(o)}\n`);
      const tokeny = odpoved.match(/[\s\S]{1,5}/g) ?? [];
      let i = 0;
      const dalsi = () => {
        if (res.destroyed) return;
        if (i === 2 && stav.rezim === 'pad') return res.socket.destroy();
        if (i === 2 && stav.rezim === 'ticho') return; // holds the connection, says nothing more
        if (i === 2 && stav.rezim === 'chyba') {
          radek({ error: 'an error was encountered while running the model: unexpected EOF' });
          return res.end();
        }
        if (i < tokeny.length) {
          radek({ ...kostra(), message: { role: 'assistant', content: tokeny[i++] }, done: false });
          return setImmediate(dalsi);
        }
        radek({
          ...kostra(), message: { role: 'assistant', content: '' }, done: true, done_reason: 'stop',
          total_duration: 123456789, load_duration: 1234567, prompt_eval_count: 42, eval_count: tokeny.length, eval_duration: 1234567,
        });
        res.end();
      };
      dalsi();
    });
  });
  await new Promise((h) => server.listen(0, '127.0.0.1', h));
  return {
    stav,
    adresa: `http://127.0.0.1:${server.address().port}`,
    zavri: () => new Promise((h) => { server.closeAllConnections(); server.close(() => h()); }),
  };
}

module.exports = { spustFalesnouOllamu, prelozSlova };
