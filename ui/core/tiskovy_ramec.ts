// The hidden frame a print sheet is printed from. Our page must be able to open the frame's print
// dialog, so the frame shares our origin; in exchange nothing in it may run at all (the sandbox
// has no scripts) and its policy lets it load nothing but the pictures the blocking allows.

/** Same origin for the print call, modals for the dialog, and no scripts, forms or navigation. */
export const SANDBOX_TISKU = 'allow-same-origin allow-modals';

export function cspTisku(blokovat: boolean): string {
  const obrazky = blokovat ? 'img-src data:' : 'img-src data: https: http:';
  return `default-src 'none'; ${obrazky}; style-src 'unsafe-inline'; font-src data:; base-uri 'none'; form-action 'none'`;
}

/** The sheet with our policy first in its head, and no policy, refresh or base of the message's. */
export function sPolitikouTisku(list: string, blokovat: boolean): string {
  const d = new DOMParser().parseFromString(list, 'text/html');
  for (const p of d.querySelectorAll('meta[http-equiv], base, script, link, iframe, object, embed')) p.remove();
  const meta = d.createElement('meta');
  meta.setAttribute('http-equiv', 'Content-Security-Policy');
  meta.setAttribute('content', cspTisku(blokovat));
  d.head.prepend(meta);
  return `<!doctype html>${d.documentElement.outerHTML}`;
}

/** A hidden print frame holding the sheet, appended to the page's body. */
export function vytvorTiskovyRamec(list: string, blokovat: boolean): HTMLIFrameElement {
  const f = document.createElement('iframe');
  f.setAttribute('aria-hidden', 'true');
  f.setAttribute('sandbox', SANDBOX_TISKU);
  f.style.cssText = 'position:fixed;left:-10000px;top:0;width:800px;height:1000px;border:0;';
  f.srcdoc = sPolitikouTisku(list, blokovat);
  document.body.append(f);
  return f;
}
