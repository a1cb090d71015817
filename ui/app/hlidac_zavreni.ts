// Before the main window closes, the user is asked when closing would lose a message being
// written here or in a compose window, or leave mail in the outbox. The guard never keeps the
// window open because of its own failure: an engine silent for 2 s counts as an empty outbox,
// and anything else that goes wrong closes without asking.
import { t } from '../look/texty';
import { poslouchej } from '../core/most';
import { okna } from '../core/ramec';
import { UDALOST_ZAVRENI } from '../core/udalosti_oken';

export const LIMIT_MOTORU_MS = 2000;

export interface PozadavekZavreni {
  zabran(): void;
}

export interface OknoProHlidace {
  /** Registers the close-request handler; answers its removal. */
  naPozadavekZavreni(h: (e: PozadavekZavreni) => Promise<void> | void): Promise<() => void>;
  vsechnaOkna(): Promise<string[]>;
  znic(label?: string): Promise<void>;
  zavri(): Promise<void>;
}

export interface HlidacDeps {
  okno: OknoProHlidace;
  kolikSeZtrati: () => number;
  odesilane: () => Promise<readonly { zastaveno?: unknown }[]>;
  potvrd: (text: string, volby: { okLabel: string; cancelLabel: string; danger: boolean }) => Promise<boolean>;
  limitMs?: number;
  log?: (zprava: string, chyba: unknown) => void;
}

function sLimitem<T>(p: Promise<T>, ms: number): Promise<T> {
  let id: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, odmitni) => {
    id = setTimeout(() => odmitni(new Error('motor neodpovídá')), ms);
  });
  return Promise.race([p, limit]).finally(() => clearTimeout(id));
}

export interface Pocty {
  rozepsane: number;
  okna: number;
  odesilane: number;
}

/** The one question asked, or null when nothing would be lost. */
export function otazka(p: Pocty): { text: string; danger: boolean } | null {
  const casti: string[] = [];
  if (p.rozepsane > 0) casti.push(t('zavrit.rozepsanaZprava'));
  if (p.okna > 0) casti.push(t('zavrit.rozepsane', { n: p.okna }));
  if (p.odesilane > 0) casti.push(t('zavrit.odesilane', { n: p.odesilane }));
  if (!casti.length) return null;
  return { text: casti.join(' '), danger: p.rozepsane > 0 || p.okna > 0 };
}

export class HlidacZavreni {
  private zaviram = false;
  private odeber: (() => void) | null = null;
  private zruseno = false;

  constructor(private d: HlidacDeps) {}

  /** Registered asynchronously; a guard stopped before that removes it as soon as it exists. */
  async spust(): Promise<void> {
    const odeber = await this.d.okno.naPozadavekZavreni((e) => this.priPozadavku(e));
    if (this.zruseno) odeber();
    else this.odeber = odeber;
  }

  zastav(): void {
    this.zruseno = true;
    this.odeber?.();
    this.odeber = null;
  }

  private log(zprava: string, chyba: unknown) {
    (this.d.log ?? ((z, c) => console.warn(z, c)))(zprava, chyba);
  }

  private async oknaPsani(): Promise<string[]> {
    try {
      return (await this.d.okno.vsechnaOkna()).filter((l) => l.startsWith('compose-'));
    } catch (e) {
      this.log('[zavirani] vysunutá okna se nedala vyjmenovat:', e);
      return [];
    }
  }

  private async neodeslane(): Promise<number> {
    try {
      const polozky = await sLimitem(this.d.odesilane(), this.d.limitMs ?? LIMIT_MOTORU_MS);
      return polozky.filter((p) => !p.zastaveno).length;
    } catch {
      return 0;
    }
  }

  async priPozadavku(e: PozadavekZavreni): Promise<void> {
    if (this.zaviram) return;
    let okna: string[] = [];
    try {
      const rozepsane = this.d.kolikSeZtrati();
      okna = await this.oknaPsani();
      const odesilane = await this.neodeslane();
      const o = otazka({ rozepsane, okna: okna.length, odesilane });
      if (!o) return;
      e.zabran();
      const ano = await this.d.potvrd(o.text, { okLabel: t('zavrit.presto'), cancelLabel: t('dialog.cancel'), danger: o.danger });
      if (!ano) return;
    } catch (chyba) {
      this.log('[zavirani] hlídač selhal, zavírám bez ptaní:', chyba);
      e.zabran();
    }
    await this.zavriNasilim(okna);
  }

  private async zavriNasilim(okna: string[]): Promise<void> {
    this.zaviram = true;
    for (const l of okna) await this.d.okno.znic(l).catch(() => {});
    try {
      await this.d.okno.znic();
    } catch {
      this.odeber?.();
      this.odeber = null;
      await this.d.okno.zavri().catch(() => {});
    }
  }
}

/**
 * The shell's side: a close request of this window arrives as an event; unless the page prevents
 * it, the page destroys the window itself.
 */
export const oknoVShellu: OknoProHlidace = {
  async naPozadavekZavreni(h) {
    return poslouchej(UDALOST_ZAVRENI, async () => {
      let zabraneno = false;
      await h({ zabran: () => (zabraneno = true) });
      if (!zabraneno) await okna.znic().catch(() => {});
    });
  },
  vsechnaOkna: () => okna.vsechna(),
  znic: (label) => okna.znic(label),
  zavri: () => okna.zavri(),
};
