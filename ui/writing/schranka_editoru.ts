// Pasting from a menu instead of the keyboard: the page has to read the system clipboard itself
// and hand the content to the editor as if the user had pressed the paste keys.

export interface ObsahSchranky {
  text: string;
  html: string;
  /** pictures, named `obrazek.<subtype>` */
  soubory: File[];
}

type CteniSchranky = Pick<Clipboard, 'read' | 'readText'>;

/** The clipboard's text, HTML and pictures; rejects when the page may not read it. */
export async function prectiSchranku(schranka: Partial<CteniSchranky> | undefined = navigator.clipboard): Promise<ObsahSchranky> {
  if (!schranka) throw new Error('clipboard unavailable');
  if (typeof schranka.read !== 'function') {
    if (typeof schranka.readText !== 'function') throw new Error('clipboard unavailable');
    return { text: await schranka.readText(), html: '', soubory: [] };
  }
  const obsah: ObsahSchranky = { text: '', html: '', soubory: [] };
  for (const polozka of await schranka.read()) {
    for (const typ of polozka.types) {
      if (typ === 'text/plain' && !obsah.text) obsah.text = await (await polozka.getType(typ)).text();
      else if (typ === 'text/html' && !obsah.html) obsah.html = await (await polozka.getType(typ)).text();
      else if (typ.startsWith('image/')) {
        const data = await polozka.getType(typ);
        obsah.soubory.push(new File([data], `obrazek.${typ.slice('image/'.length)}`, { type: typ }));
      }
    }
  }
  return obsah;
}

/** A paste event carrying the content; null where the engine cannot build one with its data. */
export function udalostVlozeni(obsah: ObsahSchranky): ClipboardEvent | null {
  try {
    const dt = new DataTransfer();
    if (obsah.text) dt.setData('text/plain', obsah.text);
    if (obsah.html) dt.setData('text/html', obsah.html);
    for (const f of obsah.soubory) dt.items.add(f);
    const e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
    return e.clipboardData ? e : null;
  } catch {
    return null;
  }
}
