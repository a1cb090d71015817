// Small helpers around message HTML: escaping our own texts into HTML and telling what a body is.
import type { DetailZpravy } from './klient/typy';
import { htmlNaText } from './html_na_text';

/** `&`, `<`, `>` and `"` as references; the apostrophe stays (we always quote with `"`). */
export function escapujHtml(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');
}

export function textDoHtml(text: string): string {
  return escapujHtml(text).replace(/\r?\n/g, '<br>');
}

export function textDoBloku(text: string): string {
  return `<div style="font-family:system-ui,sans-serif;font-size:14px;white-space:pre-wrap">${escapujHtml(text)}</div>`;
}

const PROSTE = new Set(['div', 'br', 'p', 'span']);
const VZHLED = new Set(['style', 'class', 'color', 'align', 'face', 'size']);

const atributyPrvku = Object.getOwnPropertyDescriptor(Element.prototype, 'attributes')!.get!;

/** Whether the HTML carries formatting beyond plain paragraphs and line breaks. */
export function jeBohatyHtml(html: string): boolean {
  if (!html) return false;
  // an inert fragment of our page: no document of the message whose properties it could shadow
  const t = document.createElement('template');
  t.innerHTML = html;
  for (const prvek of t.content.querySelectorAll('*')) {
    if (!PROSTE.has(prvek.localName)) return true;
    // a form's field named "attributes" stands in for the form's own
    for (const a of atributyPrvku.call(prvek) as NamedNodeMap) if (VZHLED.has(a.name)) return true;
  }
  return false;
}

type Telo = Pick<DetailZpravy, 'text' | 'html'>;

export function formatTela(detail: Telo): 'html' | 'text' {
  return detail.html?.trim() ? 'html' : 'text';
}

export function textZpravy(detail: Telo): string {
  if (detail.text?.trim()) return detail.text;
  return detail.html ? htmlNaText(detail.html) : '';
}
