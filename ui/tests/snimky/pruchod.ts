import type { WebDriver } from 'selenium-webdriver';
import type { Server } from '../posta_na_serveru';
import type { motorProgramu } from '../webdriver/ovladac';

// One screen of the walk through the real program: `priprav` brings the program there from
// wherever the previous entry left it; the walk then photographs it at every size and theme.

export interface KontextPruchodu {
  d: WebDriver;
  motor: Awaited<ReturnType<typeof motorProgramu>>;
  /** The private mail server and its accounts as the settings would hand them to the engine. */
  server: Server;
  /** Asks the shell for a command, as the page does. */
  prikaz: (nazev: string, args?: Record<string, unknown>) => Promise<unknown>;
  /** The pictures' folder, for a stop that photographs another window itself. */
  vystup: string;
}

export interface Zastaveni {
  nazev: string;
  priprav: (k: KontextPruchodu) => Promise<void>;
}
