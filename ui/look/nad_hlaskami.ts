// On narrow screens toasts rise from the bottom edge. A bar pinned there besides the bottom
// navigation (a message's action row) lifts them by its height, so a toast never hides its buttons.
// Used as a Svelte attachment: <div {@attach zvedaHlasky}>.
const vysky = new Map<HTMLElement, number>();

function zapis(koren: HTMLElement) {
  const nejvys = Math.max(0, ...vysky.values());
  if (nejvys > 0) koren.style.setProperty('--kx-toast-nad', `${nejvys}px`);
  else koren.style.removeProperty('--kx-toast-nad');
}

export function zvedaHlasky(uzel: HTMLElement): () => void {
  const koren = uzel.ownerDocument.documentElement;
  const zmer = () => {
    vysky.set(uzel, uzel.offsetHeight);
    zapis(koren);
  };
  zmer();
  const pozorovatel = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(zmer);
  pozorovatel?.observe(uzel);
  return () => {
    pozorovatel?.disconnect();
    vysky.delete(uzel);
    zapis(koren);
  };
}
