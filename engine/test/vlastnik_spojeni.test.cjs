'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { uidProtistrany } = require('../src/http/vlastnik_spojeni.cjs');

// Both ends of a loopback connection, over IPv4 and over an IPv6 socket speaking to an IPv4 listener.
test('the socket table names the user at the other end of a loopback connection', async () => {
  const server = net.createServer();
  await new Promise((h) => server.listen(0, '127.0.0.1', h));
  try {
    for (const [nazev, host] of [['IPv4', '127.0.0.1'], ['IPv4 through an IPv6 socket', '::ffff:127.0.0.1']]) {
      const prijato = new Promise((h) => server.once('connection', h));
      const klient = net.connect({ port: server.address().port, host });
      const spojeni = await prijato;
      try {
        assert.equal(await uidProtistrany(spojeni), process.getuid(), nazev);
        // A socket the tables do not list is not vouched for.
        assert.equal(await uidProtistrany(spojeni, { tabulky: ['/nonexistent'] }), null, nazev);
      } finally {
        klient.destroy();
        spojeni.destroy();
      }
    }
  } finally {
    await new Promise((h) => server.close(h));
  }
});
