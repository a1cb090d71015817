// The update check and installation wired to the real shell, engine and preferences.
import { poslouchej, prikaz } from '../core/most';
import { lzeAktualizace, veShellu } from '../core/platforma';
import { potvrd } from '../core/dialogy.svelte';
import { ukazHlasku } from '../core/hlasky.svelte';
import { otevriOdkaz } from '../core/pomocnici_mostu';
import { tVolne } from '../look/texty';
import { automatickaKontrola } from './automaticka_kontrola';
import { druhInstalace, muzeSpravovat, spustMotorZnovu, tvarInstalace, zastavMotor } from '../core/prikazy';
import { proces } from '../core/ramec';
import { klientMotoru } from '../core/klient_motoru';
import { idInstalace, volby } from '../core/volby.svelte';
import {
  BEZICI_VERZE,
  nainstalujAktualizaci,
  tvarZOdpovedi,
  zjistiVerzi,
  type Instalace,
  type Prubeh,
  type UdalostUpdateru,
  type ZaznamVerze,
} from './aktualizace';

const ID = /^[0-9a-f]{32}$/;

async function identifikator(): Promise<string> {
  try {
    const z = await klientMotoru.instalace().catch(() => null);
    if (z && typeof z.id === 'string' && ID.test(z.id)) return z.id;
    return idInstalace();
  } catch {
    return '0'.repeat(32);
  }
}

export const overVerzi = (): Promise<ZaznamVerze> =>
  zjistiVerzi(BEZICI_VERZE, {
    fetch: (...a) => fetch(...a),
    idInstalace: identifikator,
    ulozCasKontroly: (ms) => (volby.updatesLastCheck.hodnota = ms),
    ted: () => Date.now(),
  });

let fakta: Promise<Instalace> | null = null;

/** Asked once per page; outside the shell the defaults stay. */
export function faktaInstalace(): Promise<Instalace> {
  if (!veShellu()) return Promise.resolve({ druh: 'spravovana', tvar: 'neznamy', prava: false });
  fakta ??= Promise.all([
    druhInstalace().catch(() => 'spravovana' as const),
    tvarInstalace().catch(() => ''),
    muzeSpravovat().catch(() => false),
  ]).then(([druh, tvar, prava]) => ({
    druh: druh === 'vlastni' ? 'vlastni' : 'spravovana',
    tvar: tvarZOdpovedi(tvar),
    prava: prava === true,
  }));
  return fakta;
}

export const nainstaluj = (naPrubeh: (p: Prubeh) => void) =>
  nainstalujAktualizaci(naPrubeh, {
    veShellu: veShellu(),
    prikaz: (nazev, args) => prikaz(nazev, args),
    poslouchej: (u, f) => poslouchej<UdalostUpdateru>(u, f),
    zastavMotor,
    spustMotorZnovu,
    restartuj: () => proces.restartuj(),
  });

/** The check the main view starts once after it comes up (never on the phone or outside the shell). */
export async function spustAutomatickouKontrolu(): Promise<void> {
  if (!veShellu() || !lzeAktualizace()) return;
  await automatickaKontrola({
    ted: () => Date.now(),
    cekej: (ms) => new Promise((r) => setTimeout(r, ms)),
    interval: () => volby.updatesEvery.hodnota,
    posledniKontrola: () => volby.updatesLastCheck.hodnota,
    rezim: () => volby.updatesMode.hodnota,
    fakta: faktaInstalace,
    overVerzi,
    text: (klic, hodnoty) => tVolne(klic, hodnoty),
    hlaska: (text, druh, ms, akce, duvod) => ukazHlasku(text, druh, ms, akce, duvod),
    potvrd,
    otevriOdkaz,
    nainstaluj: () => nainstaluj(() => {}),
  });
}
