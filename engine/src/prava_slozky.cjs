'use strict';
// The data folders hold the user's mail, contacts and signing keys: only the user may read them.
// Older versions created them with the default mode and the files followed the umask, so every
// start also repairs what it finds.
const fs = require('node:fs');
const path = require('node:path');

const SLOZKA = 0o700;
const SOUBOR = 0o600;

function pripravSoukromouSlozku(slozka) {
  fs.mkdirSync(slozka, { recursive: true, mode: SLOZKA });
  oprav(slozka);
}

// The roaming folder of older versions is only repaired: the engine never creates it.
function opravExistujici(slozka) {
  if (slozka && fs.existsSync(slozka)) oprav(slozka);
}

// Walks the folder without following links: a link may point anywhere, its target is not ours to change.
function oprav(slozka) {
  const zbyva = [slozka];
  while (zbyva.length) {
    const d = zbyva.pop();
    nastav(d, SLOZKA);
    let polozky;
    try {
      polozky = fs.readdirSync(d, { withFileTypes: true });
    } catch {
      continue;
    }
    for (const p of polozky) {
      const cesta = path.join(d, p.name);
      if (p.isDirectory()) zbyva.push(cesta);
      else if (p.isFile()) nastav(cesta, SOUBOR);
    }
  }
}

function nastav(cesta, mod) {
  try {
    const st = fs.lstatSync(cesta);
    if ((st.mode & 0o777) !== mod) fs.chmodSync(cesta, mod);
  } catch {
    // a file that went away or is not ours is left as it is
  }
}

// SQLite gives the -wal and -shm files the mode of the database file, so creating that file
// private first keeps the whole database private.
function vytvorSoukromySoubor(cesta) {
  fs.closeSync(fs.openSync(cesta, fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_NOFOLLOW, SOUBOR));
  nastav(cesta, SOUBOR);
}

module.exports = { pripravSoukromouSlozku, opravExistujici, vytvorSoukromySoubor };
