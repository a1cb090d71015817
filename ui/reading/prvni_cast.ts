// A very long HTML body is shown by its beginning first: cleaning and laying out megabytes at once
// holds the page for seconds. The rest comes when the user asks for it.

/** Characters of HTML shown before the user asks for the rest: longer than nearly any newsletter. */
export const PRVNI_CAST = 100 * 1024;

/**
 * The beginning of the HTML up to `delka` characters, cut before a tag rather than inside one,
 * and whether anything was left out. The sanitizer closes whatever the cut leaves open.
 */
export function prvniCast(html: string, delka = PRVNI_CAST): { html: string; zkraceno: boolean } {
  if (html.length <= delka) return { html, zkraceno: false };
  const tag = html.lastIndexOf('<', delka);
  // without a tag in the second half (one long text), the text itself is cut
  const konec = tag > delka / 2 ? tag : delka;
  return { html: html.slice(0, konec), zkraceno: true };
}
