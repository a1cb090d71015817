'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { PlanovacSystemu, argumentSystemd, programSystemd, NAZEV } = require('../src/odesilani/planovac_systemu.cjs');
const { otevriUloziste } = require('../src/uloziste.cjs');
const { Fronta } = require('../src/odesilani/fronta.cjs');
const { spustMotor, docasnaSlozka } = require('./pomocnik.cjs');
const { spustDovecot } = require('./dovecot.cjs');
const { spustSink } = require('./smtp_sink.cjs');
const { zalozZvlastni } = require('./seminko.cjs');

const FALESNY_BIN = path.join(__dirname, 'falesny_systemctl');
const PRUCHOD = path.join(__dirname, '..', 'pruchod_fronty.cjs');

// A private user config folder and a fake systemctl first on PATH.
function prostredi() {
  const koren = docasnaSlozka('korvelin-planovac-');
  const env = {
    ...process.env,
    PATH: `${FALESNY_BIN}:${process.env.PATH}`,
    XDG_CONFIG_HOME: path.join(koren, 'config'),
    FALESNY_SYSTEMCTL: path.join(koren, 'systemctl'),
  };
  fs.mkdirSync(env.FALESNY_SYSTEMCTL);
  const stav = (jmeno) => path.join(env.FALESNY_SYSTEMCTL, jmeno);
  return {
    koren,
    env,
    jednotky: path.join(env.XDG_CONFIG_HOME, 'systemd', 'user'),
    volani: () => (fs.existsSync(stav('volani')) ? fs.readFileSync(stav('volani'), 'utf8').trim().split('\n') : []),
    nastav: (jmeno) => fs.writeFileSync(stav(jmeno), ''),
  };
}

describe('the system timer that sends scheduled mail while the program is closed', () => {
  test('unit file quoting keeps spaces, quotes, backslashes, % and $ literal and refuses line breaks', () => {
    const pripady = [
      ['/home/jan/Pošta', '"/home/jan/Pošta"'],
      ['/a b/c', '"/a b/c"'],
      ['/data/50%', '"/data/50%%"'],
      ['/data/$HOME', '"/data/$$HOME"'],
      ['/data/"x"', '"/data/\\"x\\""'],
      ['/data/a\\b', '"/data/a\\\\b"'],
    ];
    for (const [vstup, ocekavano] of pripady) assert.equal(argumentSystemd(vstup), ocekavano, vstup);
    assert.throws(() => argumentSystemd('/data/a\nExecStartPost=/bin/rm'), /řídicí znak/);
    assert.equal(programSystemd('/opt/k 1%/node'), '"/opt/k 1%%/node"');
    assert.throws(() => programSystemd('/opt/a"b/node'), /nepřijme/);
    assert.throws(() => programSystemd('node'), /není absolutní/);
  });

  test('without a systemd user manager the answer is unsupported and nothing is written', async () => {
    const p = prostredi();
    p.nastav('bez-spravce');
    const planovac = new PlanovacSystemu({ data: p.koren, env: p.env });
    const stav = await planovac.stav();
    assert.equal(stav.podporovano, false);
    assert.equal(stav.zapnuto, false);
    assert.match(stav.chyba, /systemd/);
    const poZapnuti = await planovac.nastav(true);
    assert.equal(poZapnuti.podporovano, false);
    assert.equal(poZapnuti.zapnuto, false);
    assert.equal(fs.existsSync(p.jednotky), false);
  });

  test('switching on and off twice each: the same two units, then none; quoted paths pass systemd\'s own check', async () => {
    const p = prostredi();
    const data = path.join(p.koren, 'Moje "data" 100% $HOME');
    const planovac = new PlanovacSystemu({ data, env: p.env });
    assert.deepEqual(await planovac.stav(), { podporovano: true, zapnuto: false, kazdychMinut: 5, chyba: null });

    assert.equal((await planovac.nastav(true)).zapnuto, true);
    const sluzba = fs.readFileSync(path.join(p.jednotky, `${NAZEV}.service`), 'utf8');
    const casovac = fs.readFileSync(path.join(p.jednotky, `${NAZEV}.timer`), 'utf8');
    assert.ok(sluzba.includes(`ExecStart=${programSystemd(process.execPath)} ${argumentSystemd(PRUCHOD)} "--data" ${argumentSystemd(data)}`), sluzba);
    assert.match(casovac, /^OnCalendar=\*:0\/5$/m);
    assert.equal((await planovac.nastav(true)).zapnuto, true);
    assert.equal(fs.readFileSync(path.join(p.jednotky, `${NAZEV}.service`), 'utf8'), sluzba);
    assert.deepEqual(fs.readdirSync(p.jednotky).sort(), [`${NAZEV}.service`, `${NAZEV}.timer`]);

    assert.equal((await planovac.nastav(false)).zapnuto, false);
    const poVypnuti = p.volani().length;
    assert.equal((await planovac.nastav(false)).zapnuto, false);
    assert.deepEqual(fs.readdirSync(p.jednotky), []);
    // The second switch-off finds nothing and asks systemd only whether it is there.
    assert.deepEqual(p.volani().slice(poVypnuti), ['--user show-environment', '--user show-environment']);
    assert.ok(p.volani().includes(`--user enable --now ${NAZEV}.timer`));
    assert.ok(p.volani().includes(`--user disable --now ${NAZEV}.timer`));
  });

  test('a refused switch-on answers the refusal and stays off; quick switches run in order', async () => {
    const p = prostredi();
    p.nastav('odmitni');
    const planovac = new PlanovacSystemu({ data: p.koren, env: p.env });
    const stav = await planovac.nastav(true);
    assert.equal(stav.zapnuto, false);
    assert.match(stav.chyba, /Access denied/);
    fs.rmSync(path.join(p.env.FALESNY_SYSTEMCTL, 'odmitni'));
    const [a, b, c] = await Promise.all([planovac.nastav(true), planovac.nastav(false), planovac.nastav(true)]);
    assert.deepEqual([a.zapnuto, b.zapnuto, c.zapnuto], [true, false, true]);
    assert.equal((await planovac.stav()).zapnuto, true);
  });

  test('the engine answers the switch over HTTP', async () => {
    const p = prostredi();
    const m = await spustMotor({ env: { PATH: p.env.PATH, XDG_CONFIG_HOME: p.env.XDG_CONFIG_HOME, FALESNY_SYSTEMCTL: p.env.FALESNY_SYSTEMCTL } });
    try {
      assert.equal((await m.api('/api/scheduler/os')).zapnuto, false);
      const zapnuto = await m.api('/api/scheduler/os', { metoda: 'POST', telo: { enabled: true } });
      assert.deepEqual({ ...zapnuto, chyba: null }, { podporovano: true, zapnuto: true, kazdychMinut: 5, chyba: null });
      assert.ok(fs.readFileSync(path.join(p.jednotky, `${NAZEV}.service`), 'utf8').includes(argumentSystemd(m.data)));
      assert.equal((await m.api('/api/scheduler/os', { metoda: 'POST', telo: { enabled: false } })).zapnuto, false);
    } finally {
      await m.zastav();
    }
  });
});

describe('the timer\'s pass beside a running engine', () => {
  test('two senders on one store take each due item once; the pass leaves the engine\'s item in flight alone', async () => {
    const data = docasnaSlozka();
    const poslane = [];
    let pust;
    const brana = new Promise((h) => { pust = h; });
    const odesilani = {
      odesli: async (ucet, msg) => { poslane.push(msg.subject); await brana; return {}; },
    };
    const udalosti = { publikuj() {} };
    const db1 = otevriUloziste(data);
    const db2 = otevriUloziste(data);
    try {
      db1.prepare("INSERT INTO ucty (id, poradi, data) VALUES ('u1', 1, '{}')").run();
      const motor = new Fronta({ db: db1, odesilani, udalosti, konfigurace: {} });
      const minule = Date.now() - 1000;
      for (const s of ['A', 'B', 'C']) motor.pridej('u1', 'planovana', { subject: s, to: 'x@example.cz' }, minule);
      clearTimeout(motor.casovac);
      // Both list the due items before either takes one, as two processes may.
      const radky = db1.prepare('SELECT * FROM odchozi ORDER BY id').all();
      const motorBezi = motor.zkus(radky[0]);
      // The pass starts while the engine is sending A: that is no leftover of a crash.
      const pruchod = new Fronta({ db: db2, odesilani, udalosti, konfigurace: { pruchod: true } });
      assert.equal(pruchod.seznam('planovana').find((i) => i.id === radky[0].id).zastaveno, false);
      const vsichni = Promise.all([motorBezi, ...radky.slice(1).map((r) => motor.zkus(r)), ...radky.map((r) => pruchod.zkus(r))]);
      pust();
      await vsichni;
      assert.deepEqual(poslane.sort(), ['A', 'B', 'C']);
      assert.deepEqual(motor.seznam('planovana'), []);
    } finally {
      db1.close();
      db2.close();
    }
  });

  describe('against Dovecot and an SMTP sink', () => {
    const HESLO = 'heslo-alena-7Pz';
    let d;
    let sink;
    let m;
    let ucet;
    before(async () => {
      d = await spustDovecot({ uzivatele: [{ jmeno: 'alena', heslo: HESLO }] });
      await d.sNim('alena', (k) => zalozZvlastni(k));
      sink = await spustSink({ uzivatel: 'alena@example.cz', heslo: HESLO });
      m = await spustMotor({ env: { NODE_EXTRA_CA_CERTS: d.certifikat } });
      ucet = (await m.api('/api/accounts', {
        metoda: 'POST',
        telo: { user: 'alena@example.cz', pass: HESLO, host: '127.0.0.1', port: d.portTls, secure: true, smtpHost: '127.0.0.1', smtpPort: sink.port, smtpSecure: false },
      })).id;
    });
    after(async () => {
      if (m) await m.zastav();
      if (sink) await sink.zastav();
      if (d) await d.zastav();
    });

    const pruchod = () => new Promise((hotovo) => {
      const dite = spawn(process.execPath, [PRUCHOD, '--data', m.data], { env: { ...process.env, NODE_EXTRA_CA_CERTS: d.certifikat }, stdio: ['ignore', 'pipe', 'pipe'] });
      let vystup = '';
      dite.stdout.on('data', (x) => { vystup += x; });
      dite.stderr.on('data', (x) => { vystup += x; });
      dite.on('exit', (kod) => hotovo({ kod, vystup }));
    });

    test('passes racing the running engine send every due message exactly once', async () => {
      const kdy = Date.now() + 2500;
      const predmety = ['Plan 1', 'Plan 2', 'Plan 3', 'Plan 4'];
      for (const s of predmety) {
        await m.api(`/api/schedule?account=${encodeURIComponent(ucet)}`, { metoda: 'POST', telo: { sendAt: kdy, msg: { to: 'jana@example.cz', subject: s, text: s } } });
      }
      // Passes start while the items fall due, as a timer firing beside the open program would.
      const behy = [];
      for (const za of [2000, 2400, 2600, 2800]) {
        behy.push(new Promise((h) => setTimeout(h, kdy - 2500 + za - Date.now())).then(pruchod));
      }
      const vysledky = await Promise.all(behy);
      for (const v of vysledky) assert.equal(v.kod, 0, v.vystup);
      const konec = Date.now() + 20000;
      while ((await m.api(`/api/scheduled?account=${encodeURIComponent(ucet)}`)).length && Date.now() < konec) await new Promise((h) => setTimeout(h, 200));
      assert.deepEqual(await m.api(`/api/scheduled?account=${encodeURIComponent(ucet)}`), []);
      for (const s of predmety) assert.equal(sink.sPredmetem(s).length, 1, s);
    });

    test('with the engine stopped the pass alone sends what is due', async () => {
      await m.api(`/api/schedule?account=${encodeURIComponent(ucet)}`, { metoda: 'POST', telo: { sendAt: Date.now() + 60_000, msg: { to: 'jana@example.cz', subject: 'Zavreny', text: 'x' } } });
      await m.zastav();
      const db = otevriUloziste(m.data);
      db.prepare('UPDATE odchozi SET odeslat_v = ?').run(Date.now() - 1000);
      db.close();
      const v = await pruchod();
      assert.equal(v.kod, 0, v.vystup);
      assert.equal(sink.sPredmetem('Zavreny').length, 1);
      const po = otevriUloziste(m.data);
      assert.equal(po.prepare('SELECT COUNT(*) AS n FROM odchozi').get().n, 0);
      po.close();
    });
  });
});
