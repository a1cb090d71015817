// The two ways the program asks for the user's attention: a desktop notification and the window's
// attention request. Both are best effort; a failure never reaches the caller.
import { okna, oznameni } from '../core/ramec';

export interface Oznamovatel {
  povoleno: () => Promise<boolean>;
  pozadejOPovoleni: () => Promise<boolean>;
  ukaz: (title: string, body: string) => Promise<void>;
  upozorni: () => Promise<void>;
}

const vychozi: Oznamovatel = {
  povoleno: () => oznameni.povoleno(),
  pozadejOPovoleni: () => oznameni.pozadejOPovoleni(),
  ukaz: (title, body) => oznameni.ukaz(title, body),
  upozorni: () => okna.upozorni('informational'),
};

/** Asked once per page life; a refusal or a failure counts as no and is remembered too. */
export class Upozorneni {
  #o: Oznamovatel;
  #povoleni: Promise<boolean> | null = null;

  constructor(o: Oznamovatel = vychozi) {
    this.#o = o;
  }

  povoleno(): Promise<boolean> {
    this.#povoleni ??= (async () => {
      try {
        return (await this.#o.povoleno()) || (await this.#o.pozadejOPovoleni());
      } catch {
        return false;
      }
    })();
    return this.#povoleni;
  }

  /** `tag` identifies the notification for the caller's own bookkeeping; it is not sent. */
  async systemova(title: string, body: string, _tag: string, _druh: 'posta' | string = 'jine'): Promise<void> {
    if (!(await this.povoleno())) return;
    try {
      await this.#o.ukaz(title, body);
    } catch (e) {
      console.warn('[upozornění] systémová bublina neprošla:', e);
    }
  }

  async pozornost(): Promise<void> {
    try {
      await this.#o.upozorni();
    } catch {
      // the window simply doesn't flash
    }
  }
}

export const upozorneni = new Upozorneni();
