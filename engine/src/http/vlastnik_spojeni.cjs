'use strict';
// Which account's process is at the other end of a loopback connection. Addresses handed to other
// programs sit on command lines every local user can read; the kernel's socket table tells whose
// process asks, so another user's watcher cannot redeem them.
const fs = require('node:fs');
const net = require('node:net');

const hex4 = (n) => n.toString(16).toUpperCase().padStart(4, '0');

// An IPv4 address as the socket tables print it: its four bytes as one little-endian word.
function ipv4(adresa) {
  return adresa.split('.').map((b) => Number(b).toString(16).toUpperCase().padStart(2, '0')).reverse().join('');
}

// The forms a loopback IPv4 endpoint takes in /proc/net/tcp and, for an IPv6 socket, /proc/net/tcp6.
function tvary(adresa, port) {
  const v4 = adresa.replace(/^::ffff:/i, '');
  if (net.isIPv4(v4)) return [`${ipv4(v4)}:${hex4(port)}`, `0000000000000000FFFF0000${ipv4(v4)}:${hex4(port)}`];
  if (adresa === '::1') return [`00000000000000000000000001000000:${hex4(port)}`];
  return [];
}

// → the uid owning the peer's socket, or null when it cannot be told.
async function uidProtistrany(socket, { tabulky = ['/proc/net/tcp', '/proc/net/tcp6'] } = {}) {
  const jeho = new Set(tvary(socket.remoteAddress || '', socket.remotePort || 0));
  const nase = new Set(tvary(socket.localAddress || '', socket.localPort || 0));
  if (!jeho.size || !nase.size) return null;
  for (const tabulka of tabulky) {
    let text;
    try {
      text = await fs.promises.readFile(tabulka, 'utf8');
    } catch {
      continue;
    }
    for (const radek of text.split('\n').slice(1)) {
      // sl local rem st tx:rx tr:when retrnsmt uid …
      const pole = radek.trim().split(/\s+/);
      if (pole.length > 7 && jeho.has(pole[1]) && nase.has(pole[2])) return Number(pole[7]);
    }
  }
  return null;
}

// Whether the peer runs as this process's user.
async function jeTentyzUzivatel(socket) {
  if (typeof process.getuid !== 'function') return true;
  return (await uidProtistrany(socket)) === process.getuid();
}

module.exports = { uidProtistrany, jeTentyzUzivatel };
