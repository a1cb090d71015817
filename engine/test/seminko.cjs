'use strict';
// Seeds the test server: fixtures, a large folder, special-use folders.
const fs = require('node:fs');
const path = require('node:path');

const FIXTURY = path.join(__dirname, 'fixtures');

function fixtura(jmeno) {
  return fs.readFileSync(path.join(FIXTURY, jmeno));
}

function vyrobZpravu(i, { predmet = `Zprava ${String(i).padStart(3, '0')}`, od = `odesilatel${i % 7}@example.cz`, datum = new Date(Date.UTC(2025, 0, 1) + i * 3600 * 1000) } = {}) {
  return Buffer.from([
    `From: Odesilatel ${i % 7} <${od}>`,
    'To: alena@example.cz',
    `Subject: ${predmet}`,
    `Date: ${datum.toUTCString()}`,
    `Message-ID: <gen-${i}-${Math.random().toString(36).slice(2)}@example.cz>`,
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    '',
    `Telo zpravy ${i}.`,
    '',
  ].join('\r\n'));
}

async function zalozZvlastni(klient, { sKosem = true } = {}) {
  for (const s of ['Sent', 'Drafts', 'Junk', 'Archive', ...(sKosem ? ['Trash'] : [])]) {
    await klient.mailboxCreate(s).catch(() => {});
  }
}

module.exports = { fixtura, vyrobZpravu, zalozZvlastni };
