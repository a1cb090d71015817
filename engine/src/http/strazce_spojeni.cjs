'use strict';
// Keeps the engine answering when a local process floods it with idle connections: the number
// of open connections is capped well below the process's descriptor limit, a connection that
// has not yet shown the key gets only a short time to do so, and when the cap is reached the
// oldest such connections are closed to make room. Connections that carried the key (the
// program's own pages, the event streams) are closed last.

const fs = require('node:fs');

// Room left for the database, the mail servers and the files the engine opens itself.
const REZERVA_DESKRIPTORU = 256;
const NEJVIC_SPOJENI = 1000;
const VYCHOZI_LHUTA_BEZ_KLICE_MS = 10_000;

class StrazceSpojeni {
  constructor({ limit = vychoziLimit(), lhutaBezKliceMs = VYCHOZI_LHUTA_BEZ_KLICE_MS } = {}) {
    this.limit = limit;
    this.lhutaBezKliceMs = lhutaBezKliceMs;
    // Insertion order is age order: the first unproven entry is the oldest.
    this.bezKlice = new Set();
    this.sKlicem = new Set();
  }

  get pocet() {
    return this.bezKlice.size + this.sKlicem.size;
  }

  prijmi(socket) {
    while (this.pocet >= this.limit) {
      const nejstarsi = this.bezKlice.values().next().value;
      if (!nejstarsi) break;
      this.#zavri(nejstarsi);
    }
    if (this.pocet >= this.limit) {
      // Every open connection carried the key: the newcomer is the one to go.
      socket.destroy();
      return;
    }
    this.bezKlice.add(socket);
    socket.setTimeout(this.lhutaBezKliceMs, () => {
      if (this.bezKlice.has(socket)) this.#zavri(socket);
    });
    socket.once('close', () => {
      this.bezKlice.delete(socket);
      this.sKlicem.delete(socket);
    });
  }

  // The connection carried the right key: from now on only the server's own idle limits apply.
  overeno(socket) {
    if (!socket || !this.bezKlice.delete(socket)) return;
    this.sKlicem.add(socket);
    socket.setTimeout(0);
  }

  #zavri(socket) {
    this.bezKlice.delete(socket);
    socket.destroy();
  }
}

function vychoziLimit(limity = prectiLimity()) {
  const m = /^Max open files\s+(\d+)/m.exec(limity);
  if (!m) return NEJVIC_SPOJENI;
  return Math.max(32, Math.min(NEJVIC_SPOJENI, Math.floor(Number(m[1]) / 2), Number(m[1]) - REZERVA_DESKRIPTORU));
}

function prectiLimity() {
  try {
    return fs.readFileSync('/proc/self/limits', 'utf8');
  } catch {
    return '';
  }
}

module.exports = { StrazceSpojeni, vychoziLimit };
