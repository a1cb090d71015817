// Makes pasted or loaded text readable on the editor's background: a colour that was chosen for
// another page is dropped, and under a dark background of the sender's own the text turns light.
import { citelnyText, kontrast, prectiBarvu, slozBarvy, type Rgba } from './editor';

const BILA: Rgba = [255, 255, 255, 1];
const NEJVIC_PRVKU = 4000;
const PRUCHODY = 4;
const POKUSY = 6;

function zakladniPozadi(oblast: HTMLElement): Rgba {
  const vrstvy: Rgba[] = [];
  for (let e: HTMLElement | null = oblast; e; e = e.parentElement) {
    const b = prectiBarvu(getComputedStyle(e).backgroundColor);
    if (!b || b[3] === 0) continue;
    vrstvy.push(b);
    if (b[3] >= 1) break;
  }
  return vrstvy.reduceRight<Rgba>((dole, nahore) => slozBarvy(nahore, dole), BILA);
}

const maPrimyText = (e: Element) =>
  [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && (n.textContent ?? '').trim() !== '');

function pozadiPrvku(e: Element, oblast: HTMLElement, zaklad: Rgba): { barva: Rgba; vlastni: boolean } {
  for (let p: Element | null = e; p && p !== oblast; p = p.parentElement) {
    const b = prectiBarvu(getComputedStyle(p).backgroundColor);
    if (b && b[3] >= 0.5) return { barva: slozBarvy(b, zaklad), vlastni: true };
  }
  return { barva: zaklad, vlastni: false };
}

/** Removes the nearest explicit colour on the element or above it inside the region. */
function odeberBarvu(e: Element, oblast: HTMLElement): boolean {
  for (let p: Element | null = e; p && p !== oblast; p = p.parentElement) {
    const h = p as HTMLElement;
    if (h.style?.color) {
      h.style.removeProperty('color');
      if (!h.getAttribute('style')?.trim()) h.removeAttribute('style');
      return true;
    }
    if (p.localName === 'font' && p.hasAttribute('color')) {
      p.removeAttribute('color');
      return true;
    }
  }
  return false;
}

/** Repairs the candidates (every element of the region unless given); true when anything changed. */
export function opravKontrast(oblast: HTMLElement, jen?: Element[]): boolean {
  const zaklad = zakladniPozadi(oblast);
  const kandidati = (jen ?? [...oblast.querySelectorAll('*')]).filter(maPrimyText).slice(0, NEJVIC_PRVKU);
  let zmeneno = false;
  for (let pruchod = 0; pruchod < PRUCHODY; pruchod++) {
    let vPruchodu = false;
    for (const e of kandidati) {
      for (let pokus = 0; pokus < POKUSY; pokus++) {
        const pozadi = pozadiPrvku(e, oblast, zaklad);
        const barva = prectiBarvu(getComputedStyle(e).color);
        if (!barva || kontrast(slozBarvy(barva, pozadi.barva), pozadi.barva) >= 4.5) break;
        if (odeberBarvu(e, oblast)) {
          vPruchodu = true;
          continue;
        }
        if (pozadi.vlastni) {
          (e as HTMLElement).style.color = citelnyText(pozadi.barva);
          vPruchodu = true;
        }
        break;
      }
    }
    if (!vPruchodu) break;
    zmeneno = true;
  }
  return zmeneno;
}
