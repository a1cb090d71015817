// The real program with a keyring of its own and a Dovecot holding the given mailboxes, for the
// tests of one describe block: started before them, and ended after them in order (the driver,
// the program, its engine, the server, the keyring), whatever the tests left behind.
import { beforeAll, afterAll } from 'vitest';
import type { WebDriver } from 'selenium-webdriver';
import { spustKlicenku, spustServer, type Schranka, type Server } from '../posta_na_serveru';
import { koren, motorProgramu, over, pockejNaKonecMotoru, pockejNaObrazovku, spustOvladac } from './ovladac';

type Klicenka = Awaited<ReturnType<typeof spustKlicenku>>;
type Ovladac = Awaited<ReturnType<typeof spustOvladac>>;
export type Motor = Awaited<ReturnType<typeof motorProgramu>>;

/** `prostredi` adds to the environment the program inherits. */
export function programSeServerem(schranky: Schranka[], prostredi: Record<string, string> = {}) {
  let klicenka: Klicenka | undefined;
  let server: Server | undefined;
  let ovladac: Ovladac | undefined;
  let driver: WebDriver | undefined;
  let portMotoru: string | undefined;

  beforeAll(async () => {
    over();
    const [k, s] = await Promise.allSettled([spustKlicenku(), spustServer(schranky)]);
    if (k.status === 'fulfilled') klicenka = k.value;
    if (s.status === 'fulfilled') server = s.value;
    if (k.status === 'rejected') throw k.reason;
    if (s.status === 'rejected') throw s.reason;
    // The engine keeps the password on the private bus's keyring and trusts the server's certificate.
    ovladac = await spustOvladac({ DBUS_SESSION_BUS_ADDRESS: klicenka!.env.DBUS_SESSION_BUS_ADDRESS, NODE_EXTRA_CA_CERTS: server!.certifikat, ...prostredi });
    driver = await ovladac.relace(['--automation']);
  });

  afterAll(async () => {
    if (driver) {
      portMotoru ??= await koren(driver).then((k) => k.enginePort, () => undefined);
      await driver.quit().catch(() => {});
    }
    await pockejNaKonecMotoru(portMotoru);
    await ovladac?.zastav();
    await server?.zastav();
    await klicenka?.zastav();
  });

  async function motor(): Promise<Motor> {
    const m = await motorProgramu(driver!);
    portMotoru = m.port;
    return m;
  }

  return {
    get d() {
      return driver!;
    },
    get server() {
      return server!;
    },
    get ovladac() {
      return ovladac!;
    },
    /** The engine of the running program; its port is remembered for the end. */
    motor,
    /**
     * From the welcome screen: adds the mailbox's account through the engine (`zmeny` over the
     * server's settings for it) and reloads the program into that account's INBOX.
     */
    async zacniVeSchrance(schranka: Schranka, jmeno: string, zmeny: Record<string, unknown> = {}): Promise<{ id: string; motor: Motor }> {
      const d = driver!;
      await pockejNaObrazovku(d, 'uvitani');
      const m = await motor();
      const ucet = { ...server!.ucet(schranka, jmeno), ...zmeny };
      const { id } = (await m.api('/api/accounts', { method: 'POST', body: JSON.stringify(ucet) })) as { id: string };
      // with its folders known the program starts in the INBOX, not in All mail while it waits for them
      await d.wait(
        async () => ((await m.api(`/api/folders?account=${encodeURIComponent(id)}`).catch(() => [])) as { path: string }[]).some((f) => f.path === 'INBOX'),
        30_000,
        'the engine did not list the INBOX',
      );
      await d.executeScript((id: string) => localStorage.setItem('korvelin.lastPlace', JSON.stringify({ account: id, folder: 'INBOX' })), id);
      await d.navigate().refresh();
      await pockejNaObrazovku(d, 'posta');
      return { id, motor: m };
    },
  };
}

/** Opens the list's message with this subject in the reading pane. */
export async function otevriZpravu(d: WebDriver, predmet: string): Promise<void> {
  await d.wait(
    async () =>
      d.executeScript<boolean>((p: string) => {
        const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p));
        r?.click();
        return !!r;
      }, predmet),
    30_000,
    'the message row did not show',
  );
  await d.wait(async () => (await d.executeScript<string | null>(() => document.querySelector('.kx-pohled-zpravy h2')?.textContent ?? null)) === predmet, 15_000);
}

/** Resizes the main window (its minimum lowered first, as far as the page allows) and waits until the page has the width. */
export async function velikostOkna(d: WebDriver, width: number, height: number): Promise<void> {
  await d.executeAsyncScript(
    function (w: number, h: number, hotovo: () => void) {
      const i = window.__KORVELIN__!.invoke;
      void i('plugin:window|set_min_size', { label: 'main', width: Math.min(w, 900), height: Math.min(h, 560) })
        .then(() => i('plugin:window|set_size', { label: 'main', width: w, height: h }))
        .then(hotovo, hotovo);
    },
    width,
    height,
  );
  await d.wait(async () => (await d.executeScript<number>(() => window.innerWidth)) === width, 10_000, `the window did not take ${width} px`);
}
