// The translation offer of a received message: its language is guessed here from word lists,
// before anything leaves the page; the engine translates only when it has the direction.

export interface StavPrekladu {
  kDispozici: boolean;
  zapnuto?: boolean;
  smery?: string[];
  stazene?: { klic: string; uplny: boolean }[];
  pohony?: { klic: string; smery?: string[]; pripraven?: boolean; prekladac?: boolean }[];
  pohon?: 'auto' | 'bergamot' | 'ollama' | null;
  stahuje?: { chyba?: string | null } | null;
}

const ADRESA_V_ZAVORKACH = /[ \t]*\(\s*https?:\/\/[^\s)]*\s*\)/gi;
const RADEK_ADRESY = /^[ \t]*<?https?:\/\/\S+>?[ \t]*$/gim;

export function pripravTextKPrekladu(text: string, zHtml = false): string {
  let s = String(text ?? '').replace(/\r\n?/g, '\n').replace(/\u00a0/g, ' ');
  s = s.replace(ADRESA_V_ZAVORKACH, '').replace(RADEK_ADRESY, '');
  if (zHtml) s = s.replace(/^[ \t]+/gm, '');
  return s.replace(/[ \t]+$/gm, '').replace(/\n{3,}/g, '\n\n').trim();
}

type Jazyk = [kod: string, slova: string, pismena: string];

const JAZYKY: Jazyk[] = [
  ['cs', 'a se na je že to v s do za který jsme byl také podle ale nebo když což vás vám děkuji dobrý den prosím', 'řůě'],
  ['sk', 'a sa na je že to v s do za ktorý sme bol aj podľa ale alebo keď vás vám ďakujem dobrý deň prosím nie', 'ôľŕäĺ'],
  ['pl', 'i się na jest że to w z do za który jesteśmy był także według ale lub kiedy państwa dziękuję dzień dobry proszę nie', 'ąęłżźś'],
  ['en', 'the and of to in is you that for on with as are be this have from or we your please thank regards dear will', ''],
  ['de', 'der die das und ist sie nicht mit den von zu für auf ein eine wir ich haben werden bitte danke sehr geehrte grüßen freundlichen', 'ßäöü'],
  ['es', 'el la de que y en los se por con para una es las del su gracias saludos estimado favor puede hemos sobre', 'ñ¿¡'],
  ['fr', 'le la de et les des en un une que pour dans est vous nous sur avec merci cordialement madame monsieur votre bien', 'àâçéèêëîïôùûœ'],
  ['it', 'il la di che e in un una per con non sono del della gli grazie cordiali saluti gentile vostro abbiamo', 'àèéìòù'],
  ['pt', 'o a de que e em um uma para com não os as do da obrigado cumprimentos prezado favor temos sobre', 'ãõçáâê'],
  ['ru', 'и в не на что с по это как мы вы для от за спасибо уважаемый пожалуйста здравствуйте будет', 'ыъэё'],
  ['uk', 'і в не на що з по це як ми ви для від за дякую шановний будь ласка вітаю буде', 'їєґі'],
  ['bg', 'и в не на че с по това как ние вие за от благодаря уважаеми моля здравейте ще', 'ъщ'],
  ['et', 'ja on ei et see kui ka ning oma aga või tere aitäh palun lugupidamisega meie teie', 'õäöü'],
];

const TABULKA = JAZYKY.map(([kod, slova, pismena]) => ({ kod, slova: new Set(slova.split(' ')), pismena: [...pismena] }));

export function odhadniJazyk(text: string): { jazyk: string | null; jistota: number } {
  const maly = String(text ?? '')
    .toLowerCase()
    .replace(/https?:\/\/\S+/g, ' ')
    .replace(/\S*@\S*/g, ' ')
    .replace(/\d/g, ' ')
    .slice(0, 4000);
  const slova = maly.split(/[^\p{L}]+/u).filter(Boolean);
  if (slova.length < 5) return { jazyk: null, jistota: 0 };
  const skore = TABULKA.map((j) => ({
    kod: j.kod,
    s: slova.filter((w) => j.slova.has(w)).length / slova.length + (j.pismena.some((p) => maly.includes(p)) ? 0.04 : 0),
  })).sort((a, b) => b.s - a.s);
  const [prvni, druhy] = skore;
  if (prvni.s < 0.05) return { jazyk: null, jistota: 0 };
  const jistota = druhy ? (prvni.s - druhy.s) / prvni.s : 1;
  return jistota < 0.15 ? { jazyk: null, jistota } : { jazyk: prvni.kod, jistota };
}

export const klicSmeru = (z: string, na: string) => `${z}${na}`.toLowerCase();

export function lzeSmer(z: string | null | undefined, na: string | null | undefined, smery: readonly string[] | undefined): boolean {
  return !!z && !!na && z.toLowerCase() !== na.toLowerCase() && (smery ?? []).includes(klicSmeru(z, na));
}

export interface Nabidka {
  nabidnout: boolean;
  jazyk: string | null;
  rovnou: boolean;
  duvod: 'vypnuto' | 'neznamy-jazyk' | 'stejny-jazyk' | 'neni-model' | 'ok';
}

export function rozhodniNabidku(v: {
  text: string;
  predmet: string;
  jazykAppky: string;
  umiSmery: readonly string[] | undefined;
  zapnuto: boolean;
  vzdyOd: readonly string[];
  odesilatel: string;
}): Nabidka {
  if (!v.zapnuto) return { nabidnout: false, jazyk: null, rovnou: false, duvod: 'vypnuto' };
  const { jazyk } = odhadniJazyk(`${v.predmet}\n${v.text}`);
  if (!jazyk) return { nabidnout: false, jazyk: null, rovnou: false, duvod: 'neznamy-jazyk' };
  if (jazyk === v.jazykAppky.toLowerCase()) return { nabidnout: false, jazyk, rovnou: false, duvod: 'stejny-jazyk' };
  if (!lzeSmer(jazyk, v.jazykAppky, v.umiSmery)) return { nabidnout: false, jazyk, rovnou: false, duvod: 'neni-model' };
  return { nabidnout: true, jazyk, rovnou: !!v.odesilatel && v.vzdyOd.includes(v.odesilatel), duvod: 'ok' };
}

/** Switched on: available, and not switched off explicitly. */
export const prekladZapnut = (s: StavPrekladu | null) => !!s && s.kDispozici === true && s.zapnuto !== false;

export function vyberPohon(preferovany: string | null | undefined, vestavenyUmi: boolean, serverUmi: boolean, serverJePrekladac: boolean): 'bergamot' | 'ollama' | null {
  const p = preferovany ?? 'auto';
  if (p === 'bergamot') return vestavenyUmi ? 'bergamot' : null;
  if (p === 'ollama') return serverUmi ? 'ollama' : null;
  if (serverUmi && serverJePrekladac) return 'ollama';
  if (vestavenyUmi) return 'bergamot';
  return serverUmi ? 'ollama' : null;
}

/** The part in angle brackets or the whole, trimmed and lower-cased. */
export function normalizujOdesilatele(a: string | null | undefined): string {
  const s = String(a ?? '');
  const m = /<([^>]*)>/.exec(s);
  return (m ? m[1] : s).trim().toLowerCase();
}

export const modelStazen = (s: StavPrekladu | null | undefined, klic: string) =>
  !!s?.stazene?.some((p) => p.klic === klic && p.uplny === true);

const pohonStavu = (s: StavPrekladu | null | undefined, klic: string) => s?.pohony?.find((p) => p.klic === klic);

/** The engine that would translate the direction, by the user's preference and what each engine has. */
export function zvolenyPohon(s: StavPrekladu | null | undefined, smer: string): 'bergamot' | 'ollama' | null {
  const ma = (klic: string) => !!pohonStavu(s, klic)?.smery?.includes(smer);
  return vyberPohon(s?.pohon, ma('bergamot'), ma('ollama'), pohonStavu(s, 'ollama')?.prekladac === true);
}

/** The built-in translator needs the direction's model on disk before it can translate. */
export const potrebujeStazeni = (s: StavPrekladu | null | undefined, smer: string) =>
  zvolenyPohon(s, smer) === 'bergamot' && !modelStazen(s, smer);

export const serverPripraven = (s: StavPrekladu | null | undefined) => pohonStavu(s, 'ollama')?.pripraven === true;
