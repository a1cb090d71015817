// The three-state flag of a message: none, important, done.
export type StavZnacky = 'zadna' | 'dulezite' | 'hotovo';

export function stavZnacky(flagged: boolean, keywords: readonly string[] = []): StavZnacky {
  if (keywords.some((k) => k.toLowerCase() === '$completed')) return 'hotovo';
  return flagged ? 'dulezite' : 'zadna';
}

export function dalsiStavZnacky(stav: string): StavZnacky {
  return stav === 'zadna' ? 'dulezite' : stav === 'dulezite' ? 'hotovo' : 'zadna';
}

export function priznakyZnacky(stav: StavZnacky): { flagged: boolean; hotovo: boolean } {
  return { flagged: stav === 'dulezite', hotovo: stav === 'hotovo' };
}

export function ikonaZnacky(stav: StavZnacky, vzhled: string): string {
  const vlajka = vzhled === 'vlajka';
  if (stav === 'hotovo') return 'check';
  if (stav === 'dulezite') return vlajka ? 'flagFilled' : 'starFilled';
  return vlajka ? 'flag' : 'star';
}
