import { klientMotoru } from './klient_motoru';
import { pockejNaMotor } from './spojeni_motoru';
import { PREDPONA, ctiText, vsechnyKlice, zapisTextTise } from './uloziste';
import { ZRCADLENE_PRIPONY, jeZrcadlena } from './zrcadlene_klice';

// 24 preferences travel with the engine, so they survive a new profile, the hosted-service
// synchronisation and the settings file.

export { ZRCADLENE_PRIPONY, jeZrcadlena };

export type ZdrojVoleb = () => Promise<unknown>;
export type OdesilatelVolby = (klic: string, hodnota: string | null, keepalive?: boolean) => Promise<unknown>;

export const PRODLEVA_ODESLANI = 400;

// Keys changed locally that the engine has not confirmed yet. Kept in storage so that a write
// that never reached the engine is sent at the next start instead of being overwritten there
// by the engine's older value.
export const KLIC_NEODESLANYCH = PREDPONA + 'volbyKOdeslani';

function neodeslane(): Set<string> {
  try {
    const v: unknown = JSON.parse(ctiText(KLIC_NEODESLANYCH) ?? '[]');
    return new Set(Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);
  } catch {
    return new Set();
  }
}

function ulozNeodeslane(klice: Set<string>): void {
  zapisTextTise(KLIC_NEODESLANYCH, klice.size ? JSON.stringify([...klice]) : null);
}

function oznacNeodeslanou(klic: string): void {
  const s = neodeslane();
  if (!s.has(klic)) {
    s.add(klic);
    ulozNeodeslane(s);
  }
}

// Confirmed only while the local value is still the one sent and no newer one waits.
function potvrd(klic: string, hodnota: string | null): void {
  if (fronta.has(klic) || ctiText(klic) !== hodnota) return;
  const s = neodeslane();
  if (s.delete(klic)) ulozNeodeslane(s);
}

function posli(odesilatel: OdesilatelVolby, klic: string, hodnota: string | null, keepalive = false): Promise<void> {
  let odeslani: Promise<unknown>;
  try {
    odeslani = odesilatel(klic, hodnota, keepalive);
  } catch (e) {
    odeslani = Promise.reject(e);
  }
  return odeslani.then(
    () => potvrd(klic, hodnota),
    () => {},
  );
}

function jeMapa(v: unknown): v is Record<string, unknown> {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function pouzijMapu(mapa: Record<string, unknown>): boolean {
  const cekajici = neodeslane();
  let zmena = false;
  for (const [klic, hodnota] of Object.entries(mapa)) {
    if (!jeZrcadlena(klic) || typeof hodnota !== 'string' || cekajici.has(klic)) continue;
    if (ctiText(klic) === hodnota) continue;
    zapisTextTise(klic, hodnota);
    zmena = true;
  }
  return zmena;
}

/** Pulls the engine's map and applies it locally; answers whether anything changed. */
export async function stahniVolby(zdroj: ZdrojVoleb = klientMotoru.volby): Promise<boolean> {
  let mapa: unknown;
  try {
    mapa = await zdroj();
  } catch {
    return false;
  }
  return jeMapa(mapa) ? pouzijMapu(mapa) : false;
}

const fronta = new Map<string, string | null>();
let casovac: ReturnType<typeof setTimeout> | null = null;
let odesilatelFronty: OdesilatelVolby | null = null;

function odesliFrontu(keepalive: boolean): void {
  if (casovac !== null) {
    clearTimeout(casovac);
    casovac = null;
  }
  const odesilatel = odesilatelFronty;
  if (!odesilatel || fronta.size === 0) return;
  const davka = [...fronta];
  fronta.clear();
  for (const [klic, hodnota] of davka) void posli(odesilatel, klic, hodnota, keepalive);
}

function zarad(klic: string, hodnota: string | null): void {
  fronta.set(klic, hodnota);
  oznacNeodeslanou(klic);
  if (casovac !== null) clearTimeout(casovac);
  casovac = setTimeout(() => odesliFrontu(false), PRODLEVA_ODESLANI);
}

/** Sends mirrored writes of local storage to the engine, 400 ms after the last one. Once per page. */
export function zrcadliVolby(odesilatel: OdesilatelVolby = klientMotoru.ulozVolbu): void {
  if (odesilatelFronty) return;
  odesilatelFronty = odesilatel;
  const proto = Storage.prototype;
  const setItem = proto.setItem;
  const removeItem = proto.removeItem;
  proto.setItem = function (this: Storage, klic: string, hodnota: string) {
    setItem.call(this, klic, hodnota);
    if (this === window.localStorage && jeZrcadlena(String(klic))) zarad(String(klic), String(hodnota));
  };
  proto.removeItem = function (this: Storage, klic: string) {
    removeItem.call(this, klic);
    if (this === window.localStorage && jeZrcadlena(String(klic))) zarad(String(klic), null);
  };
  window.addEventListener('pagehide', () => odesliFrontu(true));
}

export interface ZavislostiZrcadleni {
  pockej: () => Promise<boolean>;
  zdroj: ZdrojVoleb;
  odesilatel: OdesilatelVolby;
}

/**
 * The main window's start step: wait for the engine, send what it has not confirmed, push the
 * local values it lacks, apply its values unless asked to skip, then mirror. Answers whether
 * applying changed anything (the page then reloads).
 */
export async function spustZrcadleni(preskocitPouziti = false, zavislosti: Partial<ZavislostiZrcadleni> = {}): Promise<boolean> {
  const z: ZavislostiZrcadleni = {
    pockej: () => pockejNaMotor(),
    zdroj: klientMotoru.volby,
    odesilatel: klientMotoru.ulozVolbu,
    ...zavislosti,
  };
  if (!(await z.pockej())) return false;
  for (const klic of neodeslane()) await posli(z.odesilatel, klic, ctiText(klic));
  let mapa: unknown;
  try {
    mapa = await z.zdroj();
  } catch {
    return false;
  }
  if (!jeMapa(mapa)) return false;
  for (const klic of vsechnyKlice()) {
    if (!jeZrcadlena(klic) || klic in mapa) continue;
    const hodnota = ctiText(klic);
    if (hodnota === null) continue;
    oznacNeodeslanou(klic);
    await posli(z.odesilatel, klic, hodnota);
  }
  const zmena = preskocitPouziti ? false : pouzijMapu(mapa);
  zrcadliVolby(z.odesilatel);
  return zmena;
}
