import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { smazSlozku } from './motor';
import { vlozMostDoStranky, type NastaveniMostu } from './most_v_prohlizeci';

// Debian's Chromium as the page tests start it: a new empty profile, only the listed switches,
// and nothing of the browser's own reaching out of this closed network.

export const CHROMIUM = process.env.KORVELIN_CHROMIUM ?? '/usr/bin/chromium';
export const jeChromium = () => existsSync(CHROMIUM);

const PRIZNAKY = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--hide-scrollbars',
];

export interface Prohlizec {
  prohlizec: Browser;
  zavri: () => Promise<void>;
}

export async function spustProhlizec(): Promise<Prohlizec> {
  const profil = mkdtempSync(join(tmpdir(), 'korvelin-e2e-chromium-'));
  const prohlizec = await chromium.launch({
    executablePath: CHROMIUM,
    ignoreDefaultArgs: true,
    args: [...PRIZNAKY, `--user-data-dir=${profil}`, '--remote-debugging-pipe', 'about:blank'],
  });
  return {
    prohlizec,
    zavri: async () => {
      await prohlizec.close();
      smazSlozku(profil);
    },
  };
}

export interface VolbyKontextu {
  locale?: string;
  colorScheme?: 'light' | 'dark';
  viewport?: { width: number; height: number };
  /** a touch screen: fingers can be put down through the page's debugging session */
  hasTouch?: boolean;
}

/** A new context with the stand-in bridge and any further scripts run before the page's own. */
export async function otevriStranku(
  prohlizec: Browser,
  adresa: string,
  most: NastaveniMostu,
  volby: VolbyKontextu = {},
  skripty: (() => void)[] = [],
): Promise<{ kontext: BrowserContext; page: Page }> {
  const kontext = await prohlizec.newContext({ locale: 'en-GB', viewport: { width: 1100, height: 720 }, ...volby });
  await kontext.addInitScript(vlozMostDoStranky, most);
  for (const s of skripty) await kontext.addInitScript(s);
  const page = await kontext.newPage();
  await page.goto(adresa);
  return { kontext, page };
}
