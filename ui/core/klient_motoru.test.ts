// @vitest-environment node
import { describe, it, expect, vi, beforeAll, afterAll, beforeEach } from 'vitest';
import { spustDvojnikaMotoru, json } from '../tests/motor_dvojnik';
import { OPERACE_POSTY, OPERACE_SLUZEB, OPERACE_PODPISU, type Operace } from '../tests/operace_motoru';
import { klientMotoru, skupinyPosty, skupinySluzeb } from './klient_motoru';

const KLIC = 'cd'.repeat(32);
const ODPOVED = { ok: true, url: '/api/tisk/7', servery: { imap: 'imap.x.cz', imapPort: 993, smtp: 'smtp.x.cz', smtpPort: 465 }, pred: 10, po: 25 };
let motor: Awaited<ReturnType<typeof spustDvojnikaMotoru>>;
let zaklad: string;

beforeAll(async () => {
  motor = await spustDvojnikaMotoru((p, res) => {
    if (p.cesta.startsWith('/api/attachment?')) {
      res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      res.end(Buffer.from('%PDF'));
    } else json(res, 200, ODPOVED);
  }, 0, KLIC);
  zaklad = `http://127.0.0.1:${motor.port}`;
});
afterAll(async () => {
  await motor.zavri();
});
beforeEach(() => {
  motor.pozadavky.length = 0;
  vi.stubGlobal('window', {
    location: { href: 'korvelin://app.localhost/' },
    __KORVELIN__: {
      invoke: async (cmd: string) => (cmd === 'engine_port' ? motor.port : KLIC),
      listen: () => () => {},
      once: () => () => {},
      emit: async () => {},
      label: 'main',
    },
  });
});

const VSE = [...OPERACE_POSTY, ...OPERACE_SLUZEB, ...OPERACE_PODPISU];

describe('engine client members', () => {
  it('are the 215 operations of the contract, each once', () => {
    expect([OPERACE_POSTY.length, OPERACE_SLUZEB.length, OPERACE_PODPISU.length]).toEqual([92, 117, 6]);
    const clenove = Object.keys(klientMotoru).sort();
    expect(clenove).toHaveLength(215);
    expect(clenove).toEqual(VSE.map((o) => o.clen).sort());
    const pocet = (skupiny: Record<string, object>) => Object.values(skupiny).reduce((n, s) => n + Object.keys(s).length, 0);
    expect(pocet(skupinyPosty)).toBe(92);
    expect(pocet(skupinySluzeb)).toBe(123);
  });

  it.each(VSE.map((o) => [o.clen, o] as const))('%s', async (_, o: Operace) => {
    const clen = (klientMotoru as unknown as Record<string, (...a: unknown[]) => unknown>)[o.clen];
    const vysledek = await clen(...o.args);

    if (o.vraci === 'url') {
      expect(motor.pozadavky).toHaveLength(0);
      expect(vysledek).toBe(`${zaklad}${o.p}${o.p.includes('?') ? '&' : '?'}klic=${KLIC}`);
      return;
    }
    expect(motor.pozadavky).toHaveLength(1);
    const [p] = motor.pozadavky;
    expect(p.metoda).toBe(o.m);
    const cesta = p.cesta.replace(new RegExp(`[?&]klic=${KLIC}$`), '');
    expect(cesta).toBe(o.p);
    if (o.vraci === 'soubor') expect(p.cesta).toContain(`klic=${KLIC}`);
    else expect(p.hlavicky.authorization).toBe(`Bearer ${KLIC}`);

    if (o.telo === undefined) {
      expect(p.telo).toBe('');
      expect(p.hlavicky['content-type']).toBeUndefined();
    } else {
      expect(JSON.parse(p.telo)).toEqual(o.telo);
      if (o.druhTela === 'json') expect(p.hlavicky['content-type']).toBe('application/json');
      else expect(p.hlavicky['content-type']).not.toMatch(/json/);
    }

    switch (o.vraci ?? 'json') {
      case 'json':
        expect(vysledek).toEqual(ODPOVED);
        break;
      case 'servery':
        expect(vysledek).toEqual(ODPOVED.servery);
        break;
      case 'adresa':
        expect(vysledek).toBe(`${zaklad}/api/tisk/7`);
        break;
      case 'uvolneno':
        expect(vysledek).toMatchObject({ pred: 10, po: 25, uvolneno: 0 });
        break;
      case 'soubor': {
        const f = vysledek as File;
        expect(f).toBeInstanceOf(File);
        expect([f.name, f.type, await f.text()]).toEqual(['a.pdf', 'application/pdf', '%PDF']);
        break;
      }
    }
  });
});
