'use strict';
// The program never asks the engine to stop; the engine leaves when the program's process is gone.

function rodicZije(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (err) {
    return err.code === 'EPERM';
  }
}

function hlidejRodice(pid, priKonci, intervalMs = 1000) {
  if (!pid) return null;
  const casovac = setInterval(() => {
    if (!rodicZije(pid)) {
      clearInterval(casovac);
      priKonci();
    }
  }, intervalMs);
  casovac.unref();
  return casovac;
}

module.exports = { hlidejRodice, rodicZije };
