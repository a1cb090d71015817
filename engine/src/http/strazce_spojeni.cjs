'use strict';
// Keeps the engine answering when a local process floods it with idle connections: the number
// of open connections is capped well below the process's descriptor limit, a connection that
// has not yet shown the key gets only a short time to do so, and when the cap is reached the
// oldest such connections are closed to make room. AI clients' connections (a client token, not the
// key) have a small cap of their own and go next; connections that carried the key (the program's
// own pages, the event streams) are never closed to make room.

const fs = require('node:fs');

// Room left for the database, the mail servers and the files the engine opens itself.
const REZERVA_DESKRIPTORU = 256;
const NEJVIC_SPOJENI = 1000;
const VYCHOZI_LHUTA_BEZ_KLICE_MS = 10_000;
// An AI client's MCP server makes one call at a time per client; a few clients side by side fit.
const NEJVIC_SPOJENI_AI = 16;
// A tool call may wait on the mail server, but no AI connection sits silent for longer.
const LHUTA_AI_MS = 120_000;

class StrazceSpojeni {
  constructor({ limit = vychoziLimit(), lhutaBezKliceMs = VYCHOZI_LHUTA_BEZ_KLICE_MS, limitAi = NEJVIC_SPOJENI_AI, lhutaAiMs = LHUTA_AI_MS } = {}) {
    this.limit = limit;
    this.lhutaBezKliceMs = lhutaBezKliceMs;
    this.limitAi = limitAi;
    this.lhutaAiMs = lhutaAiMs;
    // Insertion order is age order: the first entry of a set is its oldest.
    this.bezKlice = new Set();
    this.ai = new Set();
    this.sKlicem = new Set();
  }

  get pocet() {
    return this.bezKlice.size + this.ai.size + this.sKlicem.size;
  }

  prijmi(socket) {
    while (this.pocet >= this.limit) {
      const nejstarsi = this.bezKlice.values().next().value || this.ai.values().next().value;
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
      this.ai.delete(socket);
      this.sKlicem.delete(socket);
    });
  }

  // The connection carried the right key: from now on only the server's own idle limits apply.
  overeno(socket) {
    if (!socket || !this.bezKlice.delete(socket)) return;
    this.sKlicem.add(socket);
    socket.setTimeout(0);
  }

  // The connection carried an approved AI client's token. → false when the AI clients' own cap is full
  // (the caller refuses the request and closes the connection).
  overenoAi(socket) {
    if (!socket || this.sKlicem.has(socket) || this.ai.has(socket)) return true;
    if (!this.bezKlice.has(socket) || this.ai.size >= this.limitAi) return false;
    this.bezKlice.delete(socket);
    this.ai.add(socket);
    socket.setTimeout(this.lhutaAiMs, () => {
      if (this.ai.has(socket)) this.#zavri(socket);
    });
    return true;
  }

  #zavri(socket) {
    this.bezKlice.delete(socket);
    this.ai.delete(socket);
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
