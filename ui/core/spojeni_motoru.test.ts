// @vitest-environment node
import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest';
import { spustDvojnikaMotoru, json, volnyPort, dukazKlice, vyzvaZCesty } from '../tests/motor_dvojnik';

type Spojeni = typeof import('./spojeni_motoru');
let s: Spojeni;
const KLIC = 'ab'.repeat(32);
const uklid: (() => Promise<void>)[] = [];

function shell(port: unknown, klic: unknown, selze: boolean | ((cmd: string) => boolean) = false) {
  const invoke = vi.fn(async (cmd: string) => {
    if (selze === true || (typeof selze === 'function' && selze(cmd))) throw 'odmítnuto';
    if (cmd === 'engine_port') return port;
    if (cmd === 'engine_klic') return klic;
    throw `neznámý ${cmd}`;
  });
  vi.stubGlobal('window', {
    location: { href: 'korvelin://app.localhost/index.html' },
    __KORVELIN__: { invoke, listen: () => () => {}, once: () => () => {}, emit: async () => {}, label: 'main' },
  });
  return invoke;
}

beforeEach(async () => {
  vi.resetModules();
  s = await import('./spojeni_motoru');
  const { nastavPreklad } = await import('./preklad');
  nastavPreklad((k, h) => (h ? `${k} ${JSON.stringify(h)}` : `«${k}»`));
});

afterEach(async () => {
  while (uklid.length) await uklid.pop()!();
});

async function motor(obsluha: Parameters<typeof spustDvojnikaMotoru>[0], klic: string | null = KLIC) {
  const m = await spustDvojnikaMotoru(obsluha, 0, klic);
  uklid.push(m.zavri);
  return m;
}

describe('handshake', () => {
  it('the first request already goes to the shell port with the key, and the shell is asked once', async () => {
    const m = await motor((p, res) => json(res, 200, { ok: true }));
    const invoke = shell(m.port, KLIC);
    await Promise.all([s.pockejNaMotor(1), s.zeptejSeMotoru('/api/accounts'), s.zeptejSeMotoru('/api/x')]);
    expect(invoke.mock.calls.map((c) => c[0])).toEqual(['engine_port', 'engine_klic']);
    expect(m.pozadavky.map((p) => p.cesta).sort()).toEqual(['/api/accounts', '/api/health', '/api/x']);
    for (const p of m.pozadavky) expect(p.hlavicky.authorization).toBe(`Bearer ${KLIC}`);
    expect(s.adresaMotoru()).toBe(`http://127.0.0.1:${m.port}`);
  });

  it.each([
    ['port 0', 0, KLIC, false, 'http://127.0.0.1:3001'],
    ['a port that is no number', '4000', KLIC, false, 'http://127.0.0.1:3001'],
    ['an empty key', 4000, '', false, 'http://127.0.0.1:4000'],
    ['a refusing shell', 4000, KLIC, true, 'http://127.0.0.1:3001'],
  ])('%s keeps the defaults', async (_, port, klic, selze, adresa) => {
    shell(port, klic, selze);
    await s.pripravSpojeni();
    expect(s.adresaMotoru()).toBe(adresa);
    // No engine has proved the key yet: addresses go without it.
    expect(s.adresaSKlicem('/x')).toBe(`${adresa}/x`);
  });

  it('a failing engine_port does not cost the key: both are asked again until both answer', async () => {
    const m = await motor((p, res) => json(res, 200, { ok: true }));
    let selhani = 2;
    const invoke = shell(m.port, KLIC, (cmd) => cmd === 'engine_port' && selhani-- > 0);
    await s.zeptejSeMotoru('/api/accounts');
    expect(invoke.mock.calls.filter((c) => c[0] === 'engine_port')).toHaveLength(3);
    expect(m.pozadavky.map((p) => p.hlavicky.authorization)).toEqual([`Bearer ${KLIC}`]);
  });

  it('without a key requests go without Authorization', async () => {
    const m = await motor((p, res) => json(res, 200, {}));
    shell(m.port, null);
    await s.zeptejSeMotoru('/api/health');
    expect(m.pozadavky[0].hlavicky.authorization).toBeUndefined();
  });
});

describe('the key goes only to an engine that proved it knows it', () => {
  const podvodnik = async (dukaz: (vyzva: string, port: number) => unknown) => {
    let port = 0;
    const m = await motor((p, res) => {
      const vyzva = vyzvaZCesty(p.cesta);
      if (vyzva !== null) json(res, 200, { ok: true, dukaz: dukaz(vyzva, port) });
      else json(res, 200, { ok: true });
    }, null);
    port = m.port;
    return m;
  };

  it.each([
    ['answers health without a proof', () => undefined],
    ['guesses a proof', () => 'ab'.repeat(32)],
    ['passes on our engine\'s proof for the engine\'s own port', (vyzva: string, port: number) => dukazKlice(KLIC, port + 1, vyzva)],
    ['proves another key', (vyzva: string, port: number) => dukazKlice('cd'.repeat(32), port, vyzva)],
  ])('a process that %s never receives the key', async (_, dukaz) => {
    const m = await podvodnik(dukaz);
    shell(m.port, KLIC);
    const e: any = await s.zeptejSeMotoru('/api/accounts').catch((x) => x);
    expect([e instanceof s.ChybaMotoru, e.status, e.data.kod]).toEqual([true, 401, 'klic']);
    expect(s.adresaSKlicem('/x')).toBe(`http://127.0.0.1:${m.port}/x`);
    for (const p of m.pozadavky) {
      expect(p.hlavicky.authorization).toBeUndefined();
      expect(p.cesta).not.toContain(KLIC);
    }
    expect(m.pozadavky.every((p) => vyzvaZCesty(p.cesta) !== null)).toBe(true);
  });

  it('after a failed proof the shell is asked for the port again, and the engine found there gets the key', async () => {
    const cizi = await podvodnik(() => undefined);
    const nas = await motor((p, res) => json(res, 200, { ok: true }));
    let port = cizi.port;
    const invoke = vi.fn(async (cmd: string) => (cmd === 'engine_port' ? port : KLIC));
    vi.stubGlobal('window', {
      location: { href: 'korvelin://app.localhost/index.html' },
      __KORVELIN__: { invoke, listen: () => () => {}, once: () => () => {}, emit: async () => {}, label: 'main' },
    });
    await expect(s.zeptejSeMotoru('/api/accounts')).rejects.toBeInstanceOf(s.ChybaMotoru);
    port = nas.port;
    await expect(s.zeptejSeMotoru('/api/accounts')).rejects.toBeInstanceOf(s.ChybaMotoru);
    await expect(s.zeptejSeMotoru('/api/accounts')).resolves.toEqual({ ok: true });
    expect(nas.pozadavky.map((p) => p.hlavicky.authorization)).toEqual([`Bearer ${KLIC}`]);
    expect(s.adresaSKlicem('/x')).toBe(`http://127.0.0.1:${nas.port}/x?klic=${KLIC}`);
  });
});

describe('answers and errors', () => {
  it.each([
    ['overload with account', 503, { kod: 'server.pretizeni', ucet: 'Práce' }, 'error.pretizeni {"ucet":"Práce"}'],
    ['overload without account', 503, { kod: 'server.pretizeni' }, '«error.offline»'],
    ['keyring code', 500, { error: 'keyring.unavailable' }, '«keyring.unavailable»'],
    ['no keyring running', 503, { error: 'Neběží žádná klíčenka …', kod: 'keyring.notRunning' }, '«keyring.notRunning»'],
    ['ready text', 400, { error: 'Složka už existuje', kod: 'serverOdmitl' }, 'Složka už existuje'],
    ['no text', 404, { kod: 'x' }, 'HTTP 404'],
    ['JSON list', 500, [1, 2], 'HTTP 500'],
  ])('%s', async (_, status, telo, zprava) => {
    const m = await motor((p, res) => json(res, status, telo));
    shell(m.port, KLIC);
    const e: any = await s.zeptejSeMotoru('/api/x').catch((x) => x);
    expect(e).toBeInstanceOf(s.ChybaMotoru);
    expect(e.message).toBe(zprava);
    expect(e.data).toEqual(Array.isArray(telo) ? {} : telo);
  });

  it('a 500 that is not JSON gives "HTTP 500" and empty data', async () => {
    const m = await motor((p, res) => {
      res.writeHead(500);
      res.end('<html>boom</html>');
    });
    shell(m.port, KLIC);
    const e: any = await s.zeptejSeMotoru('/api/x').catch((x) => x);
    expect(e.message).toBe('HTTP 500');
    expect(e.data).toEqual({});
  });

  it('a 2xx without a JSON body fails, but not as engine-down', async () => {
    const m = await motor((p, res) => {
      res.writeHead(200);
      res.end();
    });
    shell(m.port, KLIC);
    const e: any = await s.zeptejSeMotoru('/api/x').catch((x) => x);
    expect(e).toBeInstanceOf(Error);
    expect(e).not.toBeInstanceOf(s.EngineDownError);
  });

  it('nothing listening raises EngineDownError', async () => {
    shell(await volnyPort(), KLIC);
    const e: any = await s.zeptejSeMotoru('/api/x').catch((x) => x);
    expect(e).toBeInstanceOf(s.EngineDownError);
    expect(e.name).toBe('EngineDownError');
    expect(e.message).toBe('engine-down');
  });

  it('posliMotoru sends JSON, an empty object when there is no data', async () => {
    const m = await motor((p, res) => json(res, 200, { ok: 1 }));
    shell(m.port, KLIC);
    await expect(s.posliMotoru('/api/a', { uid: 5 })).resolves.toEqual({ ok: 1 });
    await s.posliMotoru('/api/b');
    expect(m.pozadavky.map((p) => [p.metoda, p.hlavicky['content-type'], p.telo, p.hlavicky.authorization])).toEqual([
      ['POST', 'application/json', '{"uid":5}', `Bearer ${KLIC}`],
      ['POST', 'application/json', '{}', `Bearer ${KLIC}`],
    ]);
  });
});

describe('addresses with the key', () => {
  it('appends the key with ? or &, percent-encoded', async () => {
    const m = await motor((p, res) => json(res, 200, { ok: true }), 'a+b/c');
    shell(m.port, 'a+b/c');
    await s.zeptejSeMotoru('/api/health');
    const z = `http://127.0.0.1:${m.port}`;
    expect(s.adresaSKlicem('/api/print/sheet')).toBe(`${z}/api/print/sheet?klic=a%2Bb%2Fc`);
    expect(s.adresaSKlicem('/api/attachment?uid=3')).toBe(`${z}/api/attachment?uid=3&klic=a%2Bb%2Fc`);
    expect(s.adresaUdalosti('a&b', 'Odeslaná pošta/2024')).toBe(
      `${z}/api/events?account=a%26b&folder=Odeslan%C3%A1%20po%C5%A1ta%2F2024&klic=a%2Bb%2Fc`,
    );
  });
});

describe('health wait', () => {
  it('answers true once the engine comes up', async () => {
    let pokus = 0;
    const m = await motor((p, res) => (++pokus < 3 ? json(res, 503, {}) : json(res, 200, { ok: true })));
    shell(m.port, KLIC);
    await expect(s.pockejNaMotor(5, 10)).resolves.toBe(true);
    expect(m.pozadavky.length).toBe(3);
  });

  it("the start's wait is asked once per page, however many wait on it", async () => {
    const m = await motor((p, res) => json(res, 200, { ok: true }));
    shell(m.port, KLIC);
    await expect(Promise.all([s.pockejNaStartMotoru(), s.pockejNaStartMotoru()])).resolves.toEqual([true, true]);
    await expect(s.pockejNaStartMotoru()).resolves.toBe(true);
    expect(m.pozadavky.map((p) => p.cesta)).toEqual(['/api/health']);
    // any other wait asks the engine itself
    await s.pockejNaMotor(1);
    expect(m.pozadavky).toHaveLength(2);
  });

  it('gives false after the last try and never throws when nothing listens', async () => {
    shell(await volnyPort(), KLIC);
    await expect(s.pockejNaMotor(3, 5)).resolves.toBe(false);
  });

  it('an engine that accepts and never answers does not hold the wait', async () => {
    const m = await motor(() => {});
    shell(m.port, KLIC);
    const zacatek = Date.now();
    await expect(s.pockejNaMotor(3, 10, 100)).resolves.toBe(false);
    expect(m.pozadavky.length).toBe(3);
    expect(Date.now() - zacatek).toBeLessThan(5000);
  });
});

describe('connection-failure texts', () => {
  it.each([
    ['connect ECONNREFUSED 127.0.0.1:993', true],
    ['Error: getaddrinfo ENOTFOUND imap.example.cz', true],
    ['TypeError: Failed to fetch', true],
    ['Command failed: read ETIMEDOUT on socket', true],
    ['Command failed with status 3', false],
    ['Spojení se serverem se přerušilo.', true],
    ['Spojení se serverem se přerušilo. Zkus to znovu', false],
    ['Server imap.x.cz se nepodařilo najít. Zkontroluj adresu serveru', true],
    ['Server neodpovídá. Zkontroluj adresu a port', true],
    ['Server se nedá dosáhnout — vypadá to na výpadek sítě', true],
    ['Špatné heslo', false],
  ])('%s → %s', (text, vypadek) => {
    expect(s.jeVypadekSpojeni(text)).toBe(vypadek);
    expect(s.jeVypadekSpojeni(new Error(text))).toBe(vypadek);
  });
});

describe('generation counter', () => {
  it('only the latest request is current; dropping cancels all in flight', () => {
    const g = new s.CitacGeneraci();
    const a = g.zacni();
    const b = g.zacni();
    expect([g.jeAktualni(a), g.jeAktualni(b)]).toEqual([false, true]);
    g.zahodRozdelane();
    expect(g.jeAktualni(b)).toBe(false);
  });
});
