import { mount, type Component } from 'svelte';
import { appReady } from '../core/prikazy';
import { naLinuxu, naPocitaci, veShellu } from '../core/platforma';
import { pockejNaMotor, pockejNaStartMotoru } from '../core/spojeni_motoru';
import { spustZrcadleni, zrcadliVolby } from '../core/zrcadlo_voleb';
import { rezimOkna, type RezimOkna } from '../core/rezim_okna';
import { pouzijZvetseni, sledujZvetseni } from '../core/okna';
import { instalujKontextovouNabidku, poslouchejNabidkuTextu, type OtevrenaNabidka } from '../core/nabidka_textu';
import { instalujTitulek } from '../core/titulek';
import { instalujUpravy } from '../core/upravy_linux';
import { IkonaOkna } from '../look/ikona_okna';
import { proverMost } from '../core/provera_mostu';
import { obdobi, sledujObdobi } from '../look/obdobi.svelte';
import { sledujTema } from '../look/tema.svelte';
import { instalujEscape } from '../look/escape';
import { textovaNabidka } from '../look/textova_nabidka.svelte';
import { sledujUkazatel } from '../look/ukazatel.svelte';
import { kontextStranky } from './zapujcky';

export const LIMIT_CEKANI_NA_MOTOR = 10_000;
export const DRUHE_OHLASENI = 1200;

// Svelte components of any props; the modes below pass theirs.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type NacteniKomponenty = () => Promise<Component<any>>;

/** Each window's component, loaded when its mode starts: a window fetches only its own code. */
export interface KomponentyOken {
  hlavni: NacteniKomponenty;
  zprava: NacteniKomponenty;
  psani: NacteniKomponenty;
}

export interface ZavislostiStartu {
  pockej: () => Promise<boolean>;
  zrcadleni: typeof spustZrcadleni;
  hlidejZapisy: () => void;
  znovuNacti: () => void;
  pripojit: typeof mount;
  ohlas: () => Promise<void>;
  otevriNabidku: (n: OtevrenaNabidka) => void;
}

const snimek = () =>
  new Promise<void>((r) => (typeof requestAnimationFrame === 'function' ? requestAnimationFrame(() => r()) : setTimeout(r, 16)));

/** After two animation frames, and again 1200 ms later; failures are ignored. */
export async function ohlasPripravenost(ohlas: () => Promise<void> = appReady): Promise<void> {
  const druhe = new Promise<void>((r) =>
    setTimeout(() => {
      ohlas().catch(() => {}).finally(r);
    }, DRUHE_OHLASENI),
  );
  await snimek();
  await snimek();
  await ohlas().catch(() => {});
  await druhe;
}

/**
 * The main window's handshake, run beside the mounted view: the health wait raced against 10 s.
 * When the engine answers in time the preferences are pulled ('znovu': one changed, the page must
 * reload); otherwise mirroring starts in the background without applying the engine's values.
 */
export async function pripravHlavniOkno(z: Pick<ZavislostiStartu, 'pockej' | 'zrcadleni'>): Promise<'pripojit' | 'znovu'> {
  const zdravi = z.pockej();
  const vyprseni = new Promise<'cas'>((r) => setTimeout(() => r('cas'), LIMIT_CEKANI_NA_MOTOR));
  const prvni = await Promise.race([zdravi.then((ok) => (ok ? 'motor' : 'cas')), vyprseni]);
  if (prvni === 'motor') {
    // A failing pull must not keep the window from mounting.
    const zmena = await z.zrcadleni(false, { pockej: () => zdravi }).catch(() => false);
    return zmena ? 'znovu' : 'pripojit';
  }
  void z.zrcadleni(true, { pockej: () => zdravi.then((ok) => ok || pockejNaMotor()) }).catch(() => {});
  return 'pripojit';
}

/** The entry script of every window. */
export async function spustOkno(
  cil: HTMLElement,
  komponenty: KomponentyOken,
  zavislosti: Partial<ZavislostiStartu> = {},
  rezim: RezimOkna = rezimOkna(window.location.search),
): Promise<void> {
  const z: ZavislostiStartu = {
    pockej: pockejNaStartMotoru,
    zrcadleni: spustZrcadleni,
    hlidejZapisy: () => zrcadliVolby(),
    znovuNacti: () => window.location.reload(),
    pripojit: mount,
    ohlas: appReady,
    otevriNabidku: (n) => textovaNabidka.otevri(n),
    ...zavislosti,
  };
  void proverMost();
  sledujTema();
  sledujObdobi();
  document.title = 'korvelino';
  if (naPocitaci()) {
    const ikona = new IkonaOkna();
    void ikona.pouzij(obdobi.hodnota);
    obdobi.priZmene((o) => void ikona.pouzij(o));
  }
  document.documentElement.spellcheck = false;
  instalujKontextovouNabidku();
  instalujEscape();
  sledujUkazatel();
  instalujTitulek();
  if (veShellu()) poslouchejNabidkuTextu(z.otevriNabidku);
  if (naLinuxu()) instalujUpravy();

  const hlavni = rezim.rezim === 'hlavni';
  if (veShellu()) {
    void pouzijZvetseni(hlavni);
    sledujZvetseni(hlavni);
  }

  if (rezim.rezim === 'psani') {
    const { account, folder, uid } = rezim;
    z.pripojit(await komponenty.psani(), { target: cil, props: { account, folder, uid }, context: kontextStranky() });
  } else if (rezim.rezim === 'zprava') {
    const { account, folder, uid, standalone } = rezim;
    z.pripojit(await komponenty.zprava(), { target: cil, props: { account, folder, uid, standalone }, context: kontextStranky() });
  } else {
    // The view shows its own loading state until the engine answers, so nothing waits for it here.
    // Writes are watched from the start: one made before the pull is marked unsent, and the pull
    // then keeps it instead of overwriting it with the engine's older value.
    const hlavni = await komponenty.hlavni();
    z.hlidejZapisy();
    z.pripojit(hlavni, { target: cil, props: {}, context: kontextStranky() });
    void pripravHlavniOkno(z).then((r) => {
      if (r === 'znovu') z.znovuNacti();
    });
  }
  await ohlasPripravenost(z.ohlas);
}
