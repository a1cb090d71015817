// A message is named across the interface by its account, folder and UID joined with "|".
// Folder paths may themselves hold "|", so a key is read from both ends.

export interface AdresaZpravy {
  account: string;
  folder: string;
  uid: number;
}

export function klicZpravy(account: string, folder: string, uid: number): string {
  return `${account}|${folder}|${uid}`;
}

/** null for anything that is not a key of a real message. */
export function rozeberKlic(klic: string): AdresaZpravy | null {
  if (typeof klic !== 'string') return null;
  const prvni = klic.indexOf('|');
  const posledni = klic.lastIndexOf('|');
  if (prvni <= 0 || posledni <= prvni + 1) return null;
  const uidText = klic.slice(posledni + 1);
  if (!/^\d+$/.test(uidText)) return null;
  const uid = Number(uidText);
  if (!Number.isSafeInteger(uid) || uid <= 0) return null;
  return { account: klic.slice(0, prvni), folder: klic.slice(prvni + 1, posledni), uid };
}
