// The preferences that travel with the engine, told by the ending of their storage key.

export const ZRCADLENE_PRIPONY = [
  '.locale', '.theme', '.layout', '.listDensity', '.vzhledSlozek', '.threads', '.zoomZpravy',
  '.blockRemote', '.allowSenders', '.prekladVzdyOd', '.seenDelaySeconds', '.startWhere',
  '.refreshSeconds', '.folderUnread', '.folderSize', '.folderTotal', '.showUpcoming', '.sort',
  '.isdsEnabled', '.podobaZnacky', '.vychoziFormat', '.kontrolaPravopisu', '.velikostPisma', '.listaDole',
] as const;

/** By ending only, so the literal language key `{brand}.locale` qualifies. */
export function jeZrcadlena(klic: string): boolean {
  return ZRCADLENE_PRIPONY.some((p) => klic.endsWith(p));
}
