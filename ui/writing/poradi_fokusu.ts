// Tab inside the compose form: the order of its focusable elements and where Tab goes next.

const ZAMERITELNE = 'input:not([type=hidden]), select, textarea, button, [contenteditable=true], [tabindex]';

/** Visible, enabled elements that take focus, in the form's order: those of the header last. */
export function poradiFokusu(koren: ParentNode, vynechat: (p: HTMLElement) => boolean, hlavicka: string): HTMLElement[] {
  const prvky = [...koren.querySelectorAll<HTMLElement>(ZAMERITELNE)].filter(
    (p) => p.tabIndex !== -1 && !(p as HTMLButtonElement).disabled && p.offsetParent !== null && !vynechat(p),
  );
  return [...prvky.filter((p) => !p.closest(hlavicka)), ...prvky.filter((p) => p.closest(hlavicka))];
}

/**
 * The element Tab (or Shift+Tab with `zpet`) moves to. From an element outside the order, Tab takes
 * the nearest listed one after it in the document and Shift+Tab the one listed before that, so focus
 * continues from where it was instead of jumping to an end.
 */
export function dalsiVPoradi(poradi: readonly HTMLElement[], aktivni: Element | null, zpet: boolean): HTMLElement | null {
  const n = poradi.length;
  if (!n) return null;
  let i = aktivni ? poradi.indexOf(aktivni as HTMLElement) : -1;
  if (i >= 0) return poradi[(i + (zpet ? -1 : 1) + n) % n];
  const poNem = aktivni
    ? [...poradi]
        .sort((a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1))
        .find((p) => aktivni.compareDocumentPosition(p) & Node.DOCUMENT_POSITION_FOLLOWING)
    : undefined;
  i = poNem ? poradi.indexOf(poNem) : n;
  return zpet ? poradi[(i - 1 + n) % n] : poradi[i % n];
}
