// Work that would be lost if the window closed now: compose forms register while open.

export interface Rozdelane {
  coZtratim: () => boolean;
  uloz?: () => Promise<boolean>;
  koncept?: () => Promise<unknown>;
}

const registr = new Set<Rozdelane>();

/** Registers work in progress; the answer unregisters it (more calls do nothing). */
export function zaregistrujRozdelane(coZtratim: () => boolean, volby: Omit<Rozdelane, 'coZtratim'> = {}): () => void {
  const zaznam: Rozdelane = { coZtratim, ...volby };
  registr.add(zaznam);
  return () => void registr.delete(zaznam);
}

export function jeNecoRozdelane(): boolean {
  return registr.size > 0;
}

// A check that throws counts as losing something.
function ztratiSe(z: Rozdelane): boolean {
  try {
    return z.coZtratim() === true;
  } catch {
    return true;
  }
}

export function kolikSeZtrati(): number {
  let n = 0;
  for (const z of registr) if (ztratiSe(z)) n++;
  return n;
}

export async function ulozVseRozdelane(): Promise<{ ulozeno: number; neulozeno: number }> {
  let ulozeno = 0;
  let neulozeno = 0;
  for (const z of [...registr]) {
    if (!z.uloz || !ztratiSe(z)) continue;
    try {
      if ((await z.uloz()) === true) ulozeno++;
      else neulozeno++;
    } catch {
      neulozeno++;
    }
  }
  return { ulozeno, neulozeno };
}

export async function sesbirejKoncepty(): Promise<unknown[]> {
  const koncepty: unknown[] = [];
  for (const z of [...registr]) {
    if (!z.koncept || !ztratiSe(z)) continue;
    try {
      const k = await z.koncept();
      if (k !== null && k !== undefined) koncepty.push(k);
    } catch {
      // skipped
    }
  }
  return koncepty;
}
