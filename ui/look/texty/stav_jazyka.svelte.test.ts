import { describe, it, expect } from 'vitest';
import { flushSync } from 'svelte';
import { sledujJazykDokumentu, vytvorStavJazyka, type TextyJazyku, type UlozisteJazyka } from './stav_jazyka.svelte';
import type { Jazyk } from '../../core/jazyky';
import { preloz } from './preloz';

class Uloziste implements UlozisteJazyka {
  data = new Map<string, string>();
  getItem(k: string) {
    return this.data.get(k) ?? null;
  }
  setItem(k: string, v: string) {
    this.data.set(k, v);
  }
  removeItem(k: string) {
    this.data.delete(k);
  }
}

function stav(ulozena: string | null, prohlizec = 'cs-CZ') {
  const uloziste = new Uloziste();
  if (ulozena !== null) uloziste.setItem('{brand}.locale', ulozena);
  let jazykProhlizece = prohlizec;
  const s = vytvorStavJazyka({ uloziste: () => uloziste, jazykProhlizece: () => jazykProhlizece });
  return { s, uloziste, zmenProhlizec: (j: string) => (jazykProhlizece = j) };
}

describe('language choice', () => {
  it('reads and writes the literal key {brand}.locale', () => {
    const { s, uloziste } = stav('de');
    expect(s.volba).toBe('de');
    expect(s.jazyk).toBe('de');
    s.nastavVolbu('sk');
    expect([...uloziste.data]).toEqual([['{brand}.locale', 'sk']]);
    expect(s.lokal).toBe('sk-SK');
  });

  it('a stored value that is not a language counts as system', () => {
    const { s } = stav('klingon', 'uk-UA');
    expect(s.volba).toBe('system');
    expect(s.jazyk).toBe('uk');
  });

  it('choosing system after a language removes the key and follows the browser again', () => {
    const { s, uloziste, zmenProhlizec } = stav('de', 'es-ES');
    zmenProhlizec('sk-SK');
    s.nastavVolbu('system');
    expect(uloziste.data.has('{brand}.locale')).toBe(false);
    expect(s.volba).toBe('system');
    expect(s.jazyk).toBe('sk');
  });

  it('a storage that fails still lets the language change for this run', () => {
    const rozbite: UlozisteJazyka = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('full');
      },
      removeItem: () => {
        throw new Error('denied');
      },
    };
    const s = vytvorStavJazyka({ uloziste: () => rozbite, jazykProhlizece: () => 'de-AT' });
    expect(s.volba).toBe('system');
    expect(s.jazyk).toBe('de');
    s.nastavVolbu('en');
    expect(s.jazyk).toBe('en');
    s.nastavVolbu('system');
    expect(s.jazyk).toBe('de');
  });

  it('without any storage the browser decides', () => {
    const s = vytvorStavJazyka({ uloziste: () => null, jazykProhlizece: () => 'sk' });
    expect(s.jazyk).toBe('sk');
    s.nastavVolbu('cs');
    expect(s.jazyk).toBe('cs');
  });

  it('a language whose texts have not arrived yet takes over when they do; the last choice wins', async () => {
    const { texty, dorazi } = pomaleTexty(['en']);
    const uloziste = new Uloziste();
    const s = vytvorStavJazyka({ uloziste: () => uloziste, jazykProhlizece: () => 'en-GB', texty });
    s.nastavVolbu('de');
    expect(s.volba).toBe('de');
    expect(s.jazyk).toBe('en');
    expect(uloziste.getItem('{brand}.locale')).toBe('de');
    s.nastavVolbu('sk');
    await dorazi('de');
    expect(s.jazyk).toBe('en');
    await dorazi('sk');
    expect(s.jazyk).toBe('sk');
  });

  it('the starting language is ready once its texts have loaded, and a failed load does not block it', async () => {
    const { texty, dorazi } = pomaleTexty([]);
    const s = vytvorStavJazyka({ uloziste: () => null, jazykProhlizece: () => 'cs', texty });
    let hotovo = false;
    void s.pripraveno.then(() => (hotovo = true));
    await Promise.resolve();
    expect(hotovo).toBe(false);
    await dorazi('cs');
    expect(hotovo).toBe(true);
    expect(s.jazyk).toBe('cs');

    const { texty: rozbite } = pomaleTexty([], true);
    await expect(vytvorStavJazyka({ uloziste: () => null, jazykProhlizece: () => 'de', texty: rozbite }).pripraveno).resolves.toBeUndefined();
  });

  // Effects only run in the client runtime; the server one that plain resolution picks is inert.
  it.skipIf(!klientskyBeh())('texts shown through t follow a language change', () => {
    const { s } = stav('en', 'cs-CZ');
    const videno: string[] = [];
    const konec = $effect.root(() => {
      $effect(() => {
        videno.push(s.t('compose.send'));
      });
    });
    flushSync();
    s.nastavVolbu('de');
    flushSync();
    s.nastavVolbu('system');
    flushSync();
    konec();
    expect(videno).toEqual([preloz('en', 'compose.send'), preloz('de', 'compose.send'), preloz('cs', 'compose.send')]);
  });
});

// Tables that arrive when the test says so (or never, failing).
function pomaleTexty(nactene: Jazyk[], selze = false): { texty: TextyJazyku; dorazi: (j: Jazyk) => Promise<void> } {
  const hotove = new Set<Jazyk>(nactene);
  const cekajici = new Map<Jazyk, () => void>();
  const texty: TextyJazyku = {
    jeNacten: (j) => hotove.has(j),
    nacti: (j) =>
      selze
        ? Promise.reject(new Error('chunk failed'))
        : new Promise<void>((r) => cekajici.set(j, () => (hotove.add(j), r()))),
  };
  const dorazi = async (j: Jazyk) => {
    cekajici.get(j)?.();
    for (let i = 0; i < 3; i++) await Promise.resolve();
  };
  return { texty, dorazi };
}

function klientskyBeh(): boolean {
  let bezi = false;
  const konec = $effect.root(() => {
    $effect(() => {
      bezi = true;
    });
  });
  flushSync();
  konec();
  return bezi;
}

describe('document language', () => {
  it('follows the shown language, also after a switch', () => {
    const { s } = stav('de');
    const koren = { lang: 'cs' };
    const stop = sledujJazykDokumentu(s, koren);
    flushSync();
    expect(koren.lang).toBe('de');
    s.nastavVolbu('uk');
    flushSync();
    expect(koren.lang).toBe('uk');
    stop();
  });
});
