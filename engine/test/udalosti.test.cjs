'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { EventEmitter } = require('node:events');
const { Udalosti } = require('../src/udalosti.cjs');

function proud(hub, dotaz) {
  const req = new EventEmitter();
  req.headers = {};
  const res = new EventEmitter();
  res.zapsano = '';
  res.writeHead = (status, hlavicky) => { res.status = status; res.hlavicky = hlavicky; };
  res.write = (t) => { res.zapsano += t; return true; };
  res.end = () => { res.konec = true; };
  hub.otevri(req, res, new URL(`http://127.0.0.1/api/events?${dotaz}`));
  return { req, res };
}

test('the hub delivers per account, keeps streams alive and forgets closed ones', async () => {
  const hub = new Udalosti({ intervalUdrzby: 30 });
  const a = proud(hub, 'account=a&folder=INBOX');
  const b = proud(hub, 'account=b');
  const vse = proud(hub, '');
  hub.publikuj('a', 'new-mail', { account: 'a' });
  hub.publikuj(null, 'mail-notice', { subject: 'pro všechny' });
  const prijato = (p) => [...p.res.zapsano.matchAll(/^event: (.+)$/gm)].map((x) => x[1]);
  assert.deepEqual(prijato(a), ['new-mail', 'mail-notice']);
  assert.deepEqual(prijato(b), ['mail-notice']);
  assert.deepEqual(prijato(vse), ['new-mail', 'mail-notice']);
  assert.match(a.res.zapsano, /^retry: \d+\n\n/);
  assert.match(a.res.zapsano, /data: \{"subject":"pro všechny"\}\n\n/);
  await new Promise((h) => setTimeout(h, 80));
  assert.match(b.res.zapsano, /^: udrzba$/m);
  b.req.emit('close');
  assert.equal(hub.pocetOdberatelu(), 2);
  hub.zavri();
  assert.ok(a.res.konec && vse.res.konec);
});
