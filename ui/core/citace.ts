// The three quotations of a reply (the last message only, the whole conversation, the selection)
// in the format of the answered message.
import type { DetailZpravy } from './klient/typy';
import { escapujHtml, formatTela, textDoHtml, textZpravy } from './html_pomocnici';
import { jeHlavickaCitace } from './hlavicka_citace';
import { ocistiDoTela, ocistiHtml, serializuj } from './ocisteni_html';

export interface Citace {
  last: string;
  all: string;
  selected: string;
}

export interface Vyber {
  vyber?: string;
  vyberHtml?: string;
}

const sOdrazkou = (text: string) => (text ? text.split('\n').map((r) => `> ${r}`).join('\n') : '');

/** The text above the first quoted line, without the "… wrote:" line that introduces the quote. */
export function posledniText(zdroj: string): string {
  const radky = zdroj.replace(/\r\n?/g, '\n').split('\n');
  const konec = radky.findIndex((r) => /^\s*>/.test(r));
  const nahore = konec < 0 ? radky : radky.slice(0, konec);
  const bezPrazdnych = () => {
    while (nahore.length && !nahore.at(-1)!.trim()) nahore.pop();
  };
  bezPrazdnych();
  if (nahore.length && jeHlavickaCitace(nahore.at(-1)!)) {
    nahore.pop();
    bezPrazdnych();
  }
  return nahore.join('\n').trim();
}

const jeBlok = (u: Node | null): u is HTMLElement => u instanceof HTMLElement && (u.localName === 'div' || u.localName === 'p');
const jePrazdny = (u: Node) =>
  (u.nodeType === Node.TEXT_NODE && !(u.nodeValue ?? '').trim()) ||
  (u instanceof HTMLElement && (u.localName === 'br' || (jeBlok(u) && !(u.textContent ?? '').trim() && !u.querySelector('img'))));

function odstranPrazdnyKonec(prvek: Node) {
  while (prvek.lastChild && jePrazdny(prvek.lastChild)) prvek.lastChild.remove();
}

/** A copy of the content without any quote; copying is linear where removing one by one is not. */
function kopieBezCitaci(zdroj: Node, cil: Node) {
  for (const uzel of zdroj.childNodes) {
    if (uzel.nodeName === 'BLOCKQUOTE') continue;
    const kopie = cil.appendChild(uzel.cloneNode(false));
    if (uzel.hasChildNodes()) kopieBezCitaci(uzel, kopie);
  }
}

/** The cleaned HTML without the quoted conversation below it. */
function posledniZTela(cely: HTMLElement, cele: string): string {
  const telo = cely.ownerDocument.createElement('body');
  kopieBezCitaci(cely, telo);
  odstranPrazdnyKonec(telo);
  // the innermost block at the very end; a wrapper holding the whole message is never it
  let posledni: HTMLElement | null = null;
  for (let u: Node | null = telo.lastChild; jeBlok(u); u = u.lastChild) {
    posledni = u;
    odstranPrazdnyKonec(u);
  }
  if (posledni && jeHlavickaCitace(posledni.textContent ?? '')) {
    const rodic = posledni.parentNode!;
    posledni.remove();
    odstranPrazdnyKonec(rodic);
    odstranPrazdnyKonec(telo);
  }
  return (telo.textContent ?? '').trim() || telo.querySelector('img') ? serializuj(telo).trim() : cele;
}

export function posledniHtml(zdroj: string): string {
  return posledniZTela(new DOMParser().parseFromString(zdroj, 'text/html').body, zdroj);
}

export function citace(detail: Pick<DetailZpravy, 'text' | 'html'>, vyber: Vyber, blokujeObrazky: boolean): Citace {
  if (formatTela(detail) === 'text') {
    const zdroj = textZpravy(detail);
    return { all: sOdrazkou(zdroj.trim()), last: sOdrazkou(posledniText(zdroj)), selected: sOdrazkou(vyber.vyber ?? '') };
  }
  const telo = ocistiDoTela(detail.html ?? '', { blockRemote: blokujeObrazky });
  const zdroj = serializuj(telo);
  const vybraneHtml = vyber.vyberHtml ? ocistiHtml(vyber.vyberHtml, { blockRemote: blokujeObrazky }) : '';
  const selected = vybraneHtml ? `<div>${vybraneHtml}</div>` : vyber.vyber ? `<div>${textDoHtml(vyber.vyber)}</div>` : '';
  return { all: zdroj, last: posledniZTela(telo, zdroj), selected };
}

export const STYL_CITACE = 'margin:0 0 0 8px;padding-left:10px;border-left:2px solid #c8c8c8';

/** The marked quote block: the header line(s) above the quoted HTML. */
export function blokCitace(hlavicka: string, html: string): string {
  const radky = hlavicka.split('\n').map(escapujHtml).join('<br>');
  return `<div data-kx-quote="1"><div>${radky}</div><blockquote style="${STYL_CITACE}">${html}</blockquote></div>`;
}

export const PRAZDNE_RADKY = '<div><br></div><div><br></div>';
