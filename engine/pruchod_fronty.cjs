'use strict';
// The scheduled-send pass the system timer starts while the program is closed:
//   node pruchod_fronty.cjs --data <data folder>
// Sends the scheduled messages that are due and ends. It may meet a running engine: each item is taken by
// one sender only (the queue's waiting → sending step), so nothing leaves twice.
const puvodniVarovani = process.emitWarning;
process.emitWarning = function (varovani, ...zbytek) {
  const text = typeof varovani === 'string' ? varovani : varovani && varovani.message;
  if (typeof text === 'string' && text.includes('SQLite')) return;
  return puvodniVarovani.call(process, varovani, ...zbytek);
};

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const protokol = require('./src/protokol.cjs');
const { sestavMotor } = require('./src/motor.cjs');

function argumenty(argv) {
  const a = {};
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--data') a.data = argv[++i];
  }
  return a;
}

async function hlavni() {
  const { data } = argumenty(process.argv.slice(2));
  if (!data || !path.isAbsolute(data)) {
    protokol.chyba('chybí --data <absolutní cesta ke složce dat> — průchod frontou končí');
    return 2;
  }
  // No data folder, no queue: the user removed the program's data and the timer outlived it.
  if (!fs.existsSync(path.join(data, 'mail.db'))) return 0;
  const motor = sestavMotor({ klic: crypto.randomBytes(32).toString('hex'), data, dataPuvodni: null, port: 0, rodic: null, rejstrik: null, pruchod: true });
  try {
    await motor.kontext.fronta.odesliSplatne({ druh: 'planovana' });
  } finally {
    await motor.zastav();
  }
  return 0;
}

hlavni().then(
  (kod) => process.exit(kod),
  (err) => {
    protokol.chyba('průchod frontou naplánovaných zpráv selhal', err);
    process.exit(1);
  },
);
