// Screens the first view never shows load on first use: their code stays out of the start script,
// and the page parses and keeps it only once somebody opens them. Each chunk is fetched once.
const jednou = <T>(nacti: () => Promise<{ default: T }>) => {
  let slib: Promise<T> | null = null;
  return () =>
    (slib ??= nacti().then(
      (m) => m.default,
      (e: unknown) => {
        slib = null; // the next opening tries again
        throw e;
      },
    ));
};

export const odlozene = {
  pohledZpravy: jednou(() => import('../reading/PohledZpravy.svelte')),
  prilozene: jednou(() => import('../reading/PanelyPrilozenych.svelte')),
  nastaveni: jednou(() => import('../settings/Nastaveni.svelte')),
  zapujckyNastaveni: jednou(() => import('./zapujcky_nastaveni')),
  psani: jednou(() => import('../writing/FormularPsani.svelte')),
  adresar: jednou(() => import('../contacts/PohledAdresare.svelte')),
  kalendar: jednou(() => import('../calendar/Kalendar.svelte')),
  zprava: jednou(() => import('./OknoZpravy.svelte')),
  datovky: jednou(() => import('../databoxes/Datovky.svelte')),
  fronta: jednou(() => import('../outbox/DatovkyAOdesilani.svelte')),
  podpora: jednou(() => import('./Podpora.svelte')),
};
