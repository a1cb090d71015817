// Recognising where the quoted part of a draft begins, in any of the interface languages, so that
// a draft saved in Czech is still known as a reply after a switch to English.
import { JAZYKY } from './jazyky';
import { HLAVICKY_CITACE } from './hlavicky_citace';

const SLOVA_CITACE = ['wrote', 'napsal', 'napísal', 'schrieb', 'escrib', 'écrit', 'scritto', 'написа'];

/** A line such as "On Monday Jane <jane@x> wrote:". */
export function jeHlavickaCitace(radek: string): boolean {
  const r = radek.trim();
  if (!r || !/:\s*$/.test(r)) return false;
  const mala = r.toLowerCase();
  return mala.includes('@') || SLOVA_CITACE.some((s) => mala.includes(s));
}

function vzor(text: string): RegExp {
  const escapovany = text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const sMisty = escapovany.replace(/\\\{(?:date|from|subject|to)\\\}/g, '.+?');
  return new RegExp(`^${sMisty}[ \\t\\r]*$`, 'm');
}

let vzory: RegExp[] | null = null;
function vsechnyVzory(): RegExp[] {
  vzory ??= JAZYKY.flatMap((j) => [
    vzor(HLAVICKY_CITACE[j].quote),
    vzor(HLAVICKY_CITACE[j].forwardHeader.split('\n')[0]),
  ]);
  return vzory;
}

/** The earliest quote or forward header line in the text, or an empty text. */
export function najdiRadekCitace(text: string): string {
  let nejdrive: RegExpExecArray | null = null;
  for (const v of vsechnyVzory()) {
    const s = v.exec(text);
    if (s && (!nejdrive || s.index < nejdrive.index)) nejdrive = s;
  }
  return nejdrive ? nejdrive[0].replace(/[ \t\r]+$/, '') : '';
}

export interface DruhKonceptu {
  mode: 'reply' | 'forward' | 'new';
  inReplyTo: string | null;
  references: string | null;
  quoteMarker: string;
  volby: Record<string, unknown> | null;
}

interface UlozenyKoncept {
  text?: string | null;
  html?: string | null;
  inReplyTo?: unknown;
  refs?: unknown;
  references?: unknown;
}

/** Whether a saved draft continues a reply, a forward or a new message. */
export function druhKonceptu(koncept: UlozenyKoncept, volby: Record<string, unknown> | null): DruhKonceptu {
  const text = koncept.text ?? '';
  const ulozena = typeof volby?.quoteMarker === 'string' ? volby.quoteMarker : '';
  const znacka = ulozena && (text.includes(ulozena) || (koncept.html ?? '').includes(ulozena)) ? ulozena : najdiRadekCitace(text);
  const naCo = typeof koncept.inReplyTo === 'string' && koncept.inReplyTo ? koncept.inReplyTo : null;
  // the engine answers a message's references as a list
  const odkazy = [koncept.references, koncept.refs].map((r) => (Array.isArray(r) ? r.join(' ') : r)).find((r) => typeof r === 'string' && r) as string | undefined;
  const mode = naCo ? 'reply' : znacka || (koncept.html ?? '').includes('data-kx-quote') ? 'forward' : 'new';
  return { mode, inReplyTo: naCo, references: odkazy ?? null, quoteMarker: znacka, volby };
}
