// Character offsets over an editable region's text, so a range can be found again after the
// browser has rebuilt the nodes around it.

export function posunVTextu(oblast: Node, uzel: Node, posun: number): number {
  const r = document.createRange();
  r.setStart(oblast, 0);
  r.setEnd(uzel, posun);
  return r.toString().length;
}

export function mistoVTextu(oblast: Node, posun: number): [Node, number] {
  const chodec = document.createTreeWalker(oblast, NodeFilter.SHOW_TEXT);
  let zbyva = posun;
  let posledni: Text | null = null;
  for (let n = chodec.nextNode() as Text | null; n; n = chodec.nextNode() as Text | null) {
    if (zbyva <= n.length) return [n, zbyva];
    zbyva -= n.length;
    posledni = n;
  }
  return posledni ? [posledni, posledni.length] : [oblast, oblast.childNodes.length];
}

export function rozsahVTextu(oblast: Node, od: number, do_: number): Range {
  const r = document.createRange();
  const [a, ao] = mistoVTextu(oblast, od);
  const [b, bo] = mistoVTextu(oblast, do_);
  r.setStart(a, ao);
  r.setEnd(b, bo);
  return r;
}

/** The region's text with line breaks where blocks and `<br>` part it, quoted parts left out. */
export function textBezCitaci(oblast: HTMLElement): string {
  const kopie = oblast.cloneNode(true) as HTMLElement;
  for (const c of kopie.querySelectorAll('[data-kx-quote]')) c.remove();
  const html = kopie.innerHTML.replace(/<br\s*\/?>|<\/(?:div|p|li|tr|td|h\d|blockquote)>/gi, '$&\n');
  const telo = new DOMParser().parseFromString(html, 'text/html').body;
  return telo.textContent ?? '';
}
