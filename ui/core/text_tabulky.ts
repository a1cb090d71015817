// A spreadsheet that is plain text (CSV and the like) comes as bytes in an unknown encoding; the
// parser would read them as Latin-1 and break every accented letter.

const ZACATKY_SOUBORU = [
  [0x50, 0x4b, 0x03, 0x04], // ZIP: xlsx, ods
  [0xd0, 0xcf, 0x11, 0xe0], // compound file: xls
];

/** The text of a plain-text spreadsheet (UTF-8, else Windows-1250), or null for a binary format. */
export function textTabulky(bajty: Uint8Array): string | null {
  if (ZACATKY_SOUBORU.some((z) => z.every((b, i) => bajty[i] === b))) return null;
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bajty);
  } catch {
    // not UTF-8: what spreadsheet programs here save CSV in
    return new TextDecoder('windows-1250').decode(bajty);
  }
}
