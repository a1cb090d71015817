'use strict';
// Entry of the mail engine: node server.cjs, configured by the environment the program sets.

// node:sqlite still announces itself as experimental in Node 22; keep that out of the program's log.
const puvodniVarovani = process.emitWarning;
process.emitWarning = function (varovani, ...zbytek) {
  const text = typeof varovani === 'string' ? varovani : varovani && varovani.message;
  if (typeof text === 'string' && text.includes('SQLite')) return;
  return puvodniVarovani.call(process, varovani, ...zbytek);
};

const protokol = require('./src/protokol.cjs');
const { nactiKonfiguraci } = require('./src/konfigurace.cjs');
const { hlidejRodice } = require('./src/hlidac_rodice.cjs');
const { sestavMotor } = require('./src/motor.cjs');

function hlavni() {
  let konfigurace;
  try {
    konfigurace = nactiKonfiguraci();
  } catch (err) {
    protokol.chyba(err.message);
    process.exit(2);
  }
  protokol.pridejTajnost(konfigurace.klic);

  let motor;
  try {
    motor = sestavMotor(konfigurace);
  } catch (err) {
    protokol.chyba(`úložiště enginu v ${konfigurace.data} nelze otevřít — engine končí`, err);
    process.exit(4);
  }
  let konci = false;
  async function skonci(duvod, kod = 0) {
    if (konci) return;
    konci = true;
    protokol.info(duvod);
    const pojistka = setTimeout(() => process.exit(kod), 3000);
    pojistka.unref();
    try {
      await motor.zastav();
    } catch (err) {
      protokol.chyba('engine se nezastavil čistě', err);
    }
    process.exit(kod);
  }

  // Someone else may have taken the port the program chose between its probe and our start: we
  // then take any free port and say which, so the program and its pages find us there. A page
  // checks that the engine it reached knows the key before it sends it.
  let naslouchaNa = konfigurace.port;
  motor.server.on('error', (/** @type {NodeJS.ErrnoException} */ err) => {
    if (err && err.code === 'EADDRINUSE' && naslouchaNa !== 0) {
      protokol.chyba(`port 127.0.0.1:${naslouchaNa} je obsazený — engine si bere jiný`);
      naslouchaNa = 0;
      motor.server.listen(0, '127.0.0.1');
      return;
    }
    protokol.chyba(`engine nemůže naslouchat na 127.0.0.1:${naslouchaNa}`, err);
    process.exit(3);
  });
  motor.server.once('listening', () => {
    const { port } = /** @type {import('node:net').AddressInfo} */ (motor.server.address());
    protokol.info(`engine naslouchá na 127.0.0.1:${port}`);
    if (motor.poSpusteni) motor.poSpusteni(port);
  });
  motor.server.listen(konfigurace.port, '127.0.0.1');

  hlidejRodice(konfigurace.rodic, () => skonci('program skončil — engine končí'));
  process.on('SIGTERM', () => skonci('engine dostal SIGTERM — končí'));
  process.on('SIGINT', () => skonci('engine dostal SIGINT — končí'));
  process.on('unhandledRejection', (err) => protokol.chyba('neošetřené odmítnutí', err));
  process.on('uncaughtException', (err) => protokol.chyba('neošetřená výjimka', err));
}

hlavni();
