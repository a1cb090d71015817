// A row of buttons that gives up its less needed labels, one step at a time, rather than wrap.

/** A row wraps when the vertical centres of its visible children lie more than 4 px apart. */
export function zalomeno(stredy: readonly number[]): boolean {
  if (stredy.length < 2) return false;
  return Math.max(...stredy) - Math.min(...stredy) > 4;
}

function stredyDeti(radek: HTMLElement): number[] {
  const stredy: number[] = [];
  for (const d of radek.children) {
    const r = d.getBoundingClientRect();
    if (r.height > 0) stredy.push(r.top + r.height / 2);
  }
  return stredy;
}

/**
 * Sets `data-skryto` on the row to the smallest step (0 … `kroku`) at which it fits on one line;
 * the style sheet says what each step hides. Re-checked whenever the row changes size.
 */
export function skryvejPriZalomeni(kroku: number) {
  return (radek: HTMLElement) => {
    const zmer = () => {
      let krok = 0;
      radek.dataset.skryto = '0';
      while (krok < kroku && zalomeno(stredyDeti(radek))) radek.dataset.skryto = String(++krok);
    };
    zmer();
    if (typeof ResizeObserver === 'undefined') return;
    // the row's own width changes with the window; its height changes when it wraps
    const pozorovatel = new ResizeObserver(() => requestAnimationFrame(zmer));
    pozorovatel.observe(radek);
    return () => pozorovatel.disconnect();
  };
}
