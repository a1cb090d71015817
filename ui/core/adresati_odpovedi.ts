// Who a reply goes to and from which of the user's accounts.
import type { DetailZpravy, Ucet } from './klient/typy';

type Adresy = Pick<DetailZpravy, 'from' | 'fromAddress' | 'to' | 'cc' | 'replyTo'>;

/** The address inside the first angle brackets, else the whole text; trimmed and lower-cased. */
export function normalizujAdresu(text: string): string {
  const v = /<([^>]*)>/.exec(text);
  return (v ? v[1] : text).trim().toLowerCase();
}

export function rozdelAdresy(seznam: string | null | undefined): string[] {
  return (seznam ?? '').split(',').map((a) => a.trim()).filter(Boolean);
}

function odesilatel(z: Adresy): string {
  return z.fromAddress || z.from || '';
}

export function jeOdeMne(z: Adresy, mojeAdresa: string): boolean {
  const ja = normalizujAdresu(mojeAdresa);
  return ja !== '' && ja === normalizujAdresu(odesilatel(z));
}

function cileOdpovedi(z: Adresy): string[] {
  const odpovedNa = rozdelAdresy(z.replyTo);
  return odpovedNa.length ? odpovedNa : rozdelAdresy(odesilatel(z));
}

/** The To of a reply. */
export function adresatiOdpovedi(z: Adresy, mojeAdresa: string): string {
  if (jeOdeMne(z, mojeAdresa)) return (z.to ?? '').trim() || odesilatel(z);
  return cileOdpovedi(z).join(', ');
}

/** The Cc of a reply to all: everybody else, each address once, as written. */
export function dalsiAdresatiVsem(z: Adresy, mojeAdresa: string): string[] {
  const vynechat = new Set([normalizujAdresu(mojeAdresa)]);
  let kandidati: string[];
  if (jeOdeMne(z, mojeAdresa)) {
    kandidati = rozdelAdresy(z.cc);
    for (const a of rozdelAdresy(z.to)) vynechat.add(normalizujAdresu(a));
  } else {
    kandidati = [...rozdelAdresy(z.to), ...rozdelAdresy(z.cc)];
    for (const a of cileOdpovedi(z)) vynechat.add(normalizujAdresu(a));
  }
  const vysledek: string[] = [];
  for (const k of kandidati) {
    const a = normalizujAdresu(k);
    if (!a || vynechat.has(a)) continue;
    vynechat.add(a);
    vysledek.push(k);
  }
  return vysledek;
}

type UcetOdpovedi = Pick<Ucet, 'id' | 'user'>;

/** The account that answers: the one the message was addressed to, when that is another of ours. */
export function uctemOdpovedi(z: Adresy, aktualni: string, ucty: readonly UcetOdpovedi[]): string {
  const muj = ucty.find((u) => u.id === aktualni);
  if (!muj) return aktualni;
  const adresati = new Set([...rozdelAdresy(z.to), ...rozdelAdresy(z.cc)].map(normalizujAdresu));
  if (adresati.has(normalizujAdresu(muj.user)) || jeOdeMne(z, muj.user)) return aktualni;
  return ucty.find((u) => u.id !== aktualni && adresati.has(normalizujAdresu(u.user)))?.id ?? aktualni;
}

/** Who a reply is written as: an account with its signature and address. */
export interface IdentitaOdpovedi {
  account: string;
  signature: string;
  selfAddress: string;
}

/**
 * The identity a reply starts with: the current one, unless the message was addressed to another
 * of our accounts, which then answers with its own signature and address.
 */
export function identitaOdpovedi(z: Adresy, aktualni: IdentitaOdpovedi, ucty: readonly (UcetOdpovedi & { signature?: unknown })[]): IdentitaOdpovedi {
  const id = uctemOdpovedi(z, aktualni.account, ucty);
  const jiny = id === aktualni.account ? undefined : ucty.find((u) => u.id === id);
  if (!jiny) return aktualni;
  return { account: jiny.id, signature: typeof jiny.signature === 'string' ? jiny.signature : '', selfAddress: jiny.user };
}

/** How a sending identity reads in the From choice. */
export function popisIdentity(ucet: Pick<Ucet, 'user' | 'label'> & { fromName?: unknown }): string {
  const jmeno = typeof ucet.fromName === 'string' ? ucet.fromName.trim() : '';
  let popis = jmeno ? `${jmeno} <${ucet.user}>` : ucet.user;
  const stitek = (ucet.label ?? '').trim();
  if (stitek && !popis.toLowerCase().includes(stitek.toLowerCase())) popis += ` (${stitek})`;
  return popis;
}
