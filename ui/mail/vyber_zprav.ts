// The list's multi-selection: a set of message keys, the anchor a Shift range starts from, and the
// caret the keyboard moves. Every operation answers a new state; the caller owns the old one.

export interface VyberZprav {
  keys: ReadonlySet<string>;
  anchor: string | null;
  caret: string | null;
}

export const PRAZDNY_VYBER: VyberZprav = { keys: new Set(), anchor: null, caret: null };

/** A plain click: nothing selected, the clicked row becomes anchor and caret. */
export function plain(key: string): VyberZprav {
  return { keys: new Set(), anchor: key, caret: key };
}

function rozsah(visible: readonly string[], od: number, po: number): string[] {
  const [a, b] = od <= po ? [od, po] : [po, od];
  return visible.slice(a, b + 1);
}

/** Ctrl+click (range false) or Shift+click (range true). */
export function toggle(v: VyberZprav, key: string, range: boolean, visible: readonly string[], selectedKey: string | null): VyberZprav {
  const keys = new Set(v.keys);
  // Starting a selection while a message is open keeps that message in it.
  if (keys.size === 0 && selectedKey && selectedKey !== key) keys.add(selectedKey);
  const iKotvy = range && v.anchor ? visible.indexOf(v.anchor) : -1;
  const iKlice = visible.indexOf(key);
  if (iKotvy >= 0 && iKlice >= 0) {
    for (const k of rozsah(visible, iKotvy, iKlice)) keys.add(k);
    return { keys, anchor: v.anchor, caret: key };
  }
  if (keys.has(key)) keys.delete(key);
  else keys.add(key);
  return { keys, anchor: key, caret: key };
}

export interface PosunVyberu {
  vyber: VyberZprav;
  /** The row to open, when the move opens one. */
  otevrit: string | null;
}

/** Arrow up (-1) or down (+1); with Shift it extends the selection and opens nothing. */
export function nav(v: VyberZprav, smer: 1 | -1, extend: boolean, visible: readonly string[], selectedKey: string | null): PosunVyberu {
  if (!visible.length) return { vyber: v, otevrit: null };
  let start: string | null = null;
  if (v.caret && visible.includes(v.caret)) start = v.caret;
  else if (selectedKey && visible.includes(selectedKey)) start = selectedKey;
  const iStart = start ? visible.indexOf(start) : smer > 0 ? -1 : visible.length;
  const i = Math.min(visible.length - 1, Math.max(0, iStart + smer));
  const radek = visible[i];
  if (extend) {
    const anchor = v.anchor ?? start ?? radek;
    const iKotvy = visible.indexOf(anchor);
    const keys = new Set(iKotvy >= 0 ? rozsah(visible, iKotvy, i) : [radek]);
    return { vyber: { keys, anchor, caret: radek }, otevrit: null };
  }
  return { vyber: { keys: new Set(), anchor: radek, caret: radek }, otevrit: radek === selectedKey ? null : radek };
}

/** After rows went away: caret and anchor move to the nearest remaining row. */
export function afterRemoval(v: VyberZprav, removed: Iterable<string>, visible: readonly string[], selectedKey: string | null): VyberZprav {
  const pryc = new Set(removed);
  const keys = new Set([...v.keys].filter((k) => !pryc.has(k)));
  let anchor = v.anchor && pryc.has(v.anchor) ? null : v.anchor;
  const caretPryc = v.caret != null && pryc.has(v.caret);
  const otevrenaPryc = selectedKey != null && pryc.has(selectedKey);
  if (!caretPryc && !otevrenaPryc) {
    return { keys, anchor: anchor ?? v.caret, caret: v.caret };
  }
  const odkud = caretPryc ? v.caret! : selectedKey!;
  const misto = visible.indexOf(odkud);
  let novy: string | null = null;
  if (misto >= 0) {
    novy = visible.slice(misto).find((k) => !pryc.has(k)) ?? null;
    if (novy == null) novy = [...visible.slice(0, misto)].reverse().find((k) => !pryc.has(k)) ?? null;
  }
  anchor = novy;
  return { keys, anchor, caret: novy };
}

/** On every change of place. */
export function reset(): VyberZprav {
  return { keys: new Set(), anchor: null, caret: null };
}

/** Empties the keys, keeping where the keyboard stands. */
export function clear(v: VyberZprav): VyberZprav {
  return { keys: new Set(), anchor: v.anchor, caret: v.caret };
}
