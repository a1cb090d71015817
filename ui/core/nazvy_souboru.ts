// File names for saved messages: date first so a folder sorts by time, then a subject that every
// file system accepts (no reserved device names, no separators, nothing invisible).

const NEJDELSI = 60;
// Controls (C0, DEL, C1), direction marks, overrides and isolates, line and paragraph separators:
// "faktura\u202efdp.exe" would read as "fakturaexe.pdf".
const KLAMAVE_ZNAKY = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028\u2029\u202a-\u202e\u2066-\u2069]/g;

/** A sender's attachment name as offered for saving: every character that could disguise it becomes "_". */
export function jmenoKUlozeni(jmeno: string | null | undefined): string {
  return String(jmeno ?? '').replace(KLAMAVE_ZNAKY, '_');
}
const REZERVOVANE = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])$/i;

export function bezpecnyNazev(text: string, nejvic = NEJDELSI): string {
  let s = String(text ?? '')
    .replace(KLAMAVE_ZNAKY, '_')
    .replace(/[\\/:*?"<>|]/g, '_')
    .replace(/\s+/g, '_')
    .replace(/_+/g, '_')
    .replace(/^[._]+|[._]+$/g, '');
  if (s.length > nejvic) {
    s = s.slice(0, nejvic);
    const posledni = s.lastIndexOf('_');
    if (posledni >= Math.floor(nejvic / 3)) s = s.slice(0, posledni);
    s = s.replace(/[._]+$/, '');
  }
  return REZERVOVANE.test(s) ? `${s}_` : s;
}

const dve = (n: number) => String(n).padStart(2, '0');

function castData(datum: Date | string | number | null | undefined): string {
  const d = datum === null || datum === undefined || datum === '' ? null : new Date(datum);
  if (!d || Number.isNaN(d.getTime())) return 'bez_data';
  return `${d.getFullYear()}-${dve(d.getMonth() + 1)}-${dve(d.getDate())}_${dve(d.getHours())}-${dve(d.getMinutes())}`;
}

export function nazevSouboru(datum: Date | string | number | null | undefined, predmet: string | null | undefined, pripona: string): string {
  const p = pripona.startsWith('.') ? pripona : `.${pripona}`;
  return `${castData(datum)}_${bezpecnyNazev(predmet ?? '') || 'bez_predmetu'}${p}`;
}
