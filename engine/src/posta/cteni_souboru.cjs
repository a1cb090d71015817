'use strict';
// Reading a file the user pointed at. The path may name anything: a FIFO would block an open
// forever, /dev/zero has size 0 and never ends. So: open without blocking, insist on a regular
// file, and count the bytes actually read rather than trust the size the file claims.
const fs = require('node:fs');

const { O_RDONLY, O_NONBLOCK, O_NOCTTY } = fs.constants;
const KUS = 1024 * 1024;

class ChybaCteni extends Error {
  // duvod: 'neniSoubor' | 'velky' | the system's error code
  constructor(duvod) {
    super(`soubor nelze číst (${duvod})`);
    this.duvod = duvod;
  }
}

async function prectiSoubor(cesta, nejvic) {
  let fh;
  try {
    fh = await fs.promises.open(cesta, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  } catch (err) {
    throw new ChybaCteni(err.code || 'open');
  }
  try {
    const st = await fh.stat();
    if (!st.isFile()) throw new ChybaCteni('neniSoubor');
    if (st.size > nejvic) throw new ChybaCteni('velky');
    const kusy = [];
    let celkem = 0;
    for (;;) {
      const buf = Buffer.allocUnsafe(Math.min(KUS, nejvic + 1 - celkem));
      const { bytesRead } = await fh.read(buf, 0, buf.length, null);
      if (bytesRead === 0) break;
      celkem += bytesRead;
      if (celkem > nejvic) throw new ChybaCteni('velky');
      kusy.push(buf.subarray(0, bytesRead));
    }
    return Buffer.concat(kusy, celkem);
  } catch (err) {
    if (err instanceof ChybaCteni) throw err;
    throw new ChybaCteni(err.code || 'read');
  } finally {
    await fh.close();
  }
}

module.exports = { prectiSoubor, ChybaCteni };
