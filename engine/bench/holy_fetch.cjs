'use strict';
// The floor: a bare imapflow fetch of the same headers the engine syncs, over the same TLS port,
// in its own process. argv: port user pass folder range|"all"
const fs = require('node:fs');
const { ImapFlow } = require('imapflow');
const { DOTAZ_HLAVICEK } = require('../src/imap/synchronizace.cjs');

async function hlavni() {
  const [port, user, pass, slozka, rozsah] = process.argv.slice(2);
  const k = new ImapFlow({ host: '127.0.0.1', port: Number(port), secure: true, auth: { user, pass }, logger: false });
  await k.connect();
  const zamek = await k.getMailboxLock(slozka);
  const start = process.hrtime.bigint();
  let pocet = 0;
  for await (const m of k.fetch(rozsah === 'all' ? '1:*' : rozsah, DOTAZ_HLAVICEK)) if (m.envelope) pocet++;
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  zamek.release();
  await k.logout();
  const hwm = Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'))[1]);
  process.stdout.write(JSON.stringify({ ms, pocet, hwmKb: hwm }) + '\n');
}

hlavni().catch((err) => { console.error(err); process.exit(1); });
