// A recipient field holds one comma-separated text. These read and change that text; a comma
// inside a quoted name or inside angle brackets does not split an address.

export interface Token {
  text: string;
  od: number;
  do: number;
}

export function rozdelNaTokeny(text: string): Token[] {
  const tokeny: Token[] = [];
  let uvozovky = false;
  let zavorky = 0;
  let zacatek = 0;
  const uzavri = (konec: number) => {
    const kus = text.slice(zacatek, konec);
    const vlevo = kus.length - kus.trimStart().length;
    const orezany = kus.trim();
    if (orezany) tokeny.push({ text: orezany, od: zacatek + vlevo, do: zacatek + vlevo + orezany.length });
  };
  for (let i = 0; i < text.length; i++) {
    const z = text[i];
    if (z === '"' && zavorky === 0) uvozovky = !uvozovky;
    else if (z === '<' && !uvozovky) zavorky++;
    else if (z === '>' && !uvozovky && zavorky > 0) zavorky--;
    else if (z === ',' && !uvozovky && zavorky === 0) {
      uzavri(i);
      zacatek = i + 1;
    }
  }
  uzavri(text.length);
  return tokeny;
}

export function tokenNaPozici(text: string, pozice: number): Token | null {
  return rozdelNaTokeny(text).find((t) => t.od <= pozice && pozice <= t.do) ?? null;
}

export interface RozebranaAdresa {
  jmeno: string;
  adresa: string;
}

/** Name and address of a token, or null when it is not an address. */
export function rozeberAdresu(token: string): RozebranaAdresa | null {
  const t = token.trim();
  const otevreni = t.lastIndexOf('<');
  const zavreni = t.lastIndexOf('>');
  let adresa = t;
  let jmeno = '';
  if (otevreni >= 0 && zavreni > otevreni) {
    adresa = t.slice(otevreni + 1, zavreni).trim();
    jmeno = t.slice(0, otevreni).trim().replace(/^"(.*)"$/, '$1');
  }
  return /^[^\s@<>]+@[^\s@<>]+$/.test(adresa) ? { jmeno, adresa } : null;
}

const spoj = (casti: string[]) => (casti.length ? casti.join(', ') + ', ' : '');

export function odeberToken(text: string, token: Token): string {
  return spoj(rozdelNaTokeny(text).filter((t) => t.od !== token.od).map((t) => t.text));
}

/** Adds an address unless the field already has it (letter case aside); separators become ", ". */
export function pridejAdresu(text: string, nova: string): string {
  const tokeny = rozdelNaTokeny(text).map((t) => t.text);
  const rozebrana = rozeberAdresu(nova);
  if (rozebrana) {
    const hledana = rozebrana.adresa.toLowerCase();
    if (tokeny.some((t) => rozeberAdresu(t)?.adresa.toLowerCase() === hledana)) return spoj(tokeny);
  }
  const orezana = nova.trim();
  return spoj(orezana ? [...tokeny, orezana] : tokeny);
}

/** What the user is typing now: the text after the last comma. */
export function aktualniVyraz(text: string): string {
  return text.slice(text.lastIndexOf(',') + 1).trimStart();
}

function predponaVyrazu(text: string): string {
  const carka = text.lastIndexOf(',');
  return carka < 0 ? '' : text.slice(0, carka + 1) + ' ';
}

/** The typed term replaced by a chosen address. */
export function vezmiAdresu(text: string, adresa: string): string {
  return `${predponaVyrazu(text)}${adresa}, `;
}

/** The typed term replaced by a group's addresses, none twice. */
export function vezmiSkupinu(text: string, adresy: readonly string[]): string {
  let vysledek = predponaVyrazu(text);
  for (const a of adresy) vysledek = pridejAdresu(vysledek, a);
  return vysledek;
}
