// The AI tab without the DOM: what an approval grants, how scopes and connectors read.

export type Uroven = 'cist' | 'navrhy' | 'rovnou';

export interface Volby {
  account: string;
  kontakty: Uroven;
  posta: Uroven;
  kabatky: boolean;
  odeslat: boolean;
}

export const vychoziVolby = (): Volby => ({ account: '', kontakty: 'cist', posta: 'cist', kabatky: false, odeslat: false });

const ZA_UROVEN: Record<Uroven, (predpona: string) => string[]> = {
  cist: () => [],
  navrhy: (p) => [`${p}_navrh`],
  rovnou: (p) => [`${p}_navrh`, `${p}_auto`],
};

/** The extra scopes an approval grants, in the engine's order. */
export function navicZaVolby(v: Volby): string[] {
  return [
    ...ZA_UROVEN[v.kontakty]('contacts'),
    ...ZA_UROVEN[v.posta]('mail'),
    ...(v.kabatky ? ['kabatky'] : []),
    ...(v.odeslat ? ['mail_odeslat'] : []),
  ];
}

/** One account leaves no choice: the approval covers all accounts (null). */
export const uctyProSchvaleni = (v: Volby, pocetUctu: number): string | null => (pocetUctu > 1 && v.account ? v.account : null);

export const KLICE_ROZSAHU: Record<string, string> = {
  read: 'ai.scopeRead',
  draft: 'ai.scopeDraft',
  contacts: 'ai.scopeContacts',
  contacts_navrh: 'ai.scopeContactsDraft',
  contacts_auto: 'ai.scopeContactsAuto',
  kabatky: 'ai.scopeCoats',
  mail_navrh: 'ai.scopeMailDraft',
  mail_auto: 'ai.scopeMailAuto',
  mail_odeslat: 'ai.scopeMailSend',
};

export function textRozsahu(scopes: readonly string[], t: (klic: string) => string): string {
  return scopes.map((s) => (s in KLICE_ROZSAHU ? t(KLICE_ROZSAHU[s]!) : s)).join(' · ');
}

const BEZ_SCHVALENI = new Set(['contacts_auto', 'mail_auto', 'mail_odeslat']);
export const jednaSam = (scopes: readonly string[]) => scopes.some((s) => BEZ_SCHVALENI.has(s));

export type StavPropojeni = 'chybi' | 'necitelne' | 'pripojeno' | 'opravit' | 'pripojit';

export function stavPropojeni(instalace: readonly { stav: string }[] | undefined): StavPropojeni {
  const i = instalace ?? [];
  if (i.length === 0) return 'chybi';
  if (i.some((x) => x.stav === 'neplatna-konfigurace')) return 'necitelne';
  if (i.every((x) => x.stav === 'pripojeno')) return 'pripojeno';
  return i.some((x) => x.stav === 'zastarale') ? 'opravit' : 'pripojit';
}

/** What `claudeDesktop` and `githubCopilot` answer about a desktop AI client. */
export interface PrehledPropojeni {
  instalace?: { stav: string }[];
  jdeNaSystemu?: boolean;
  prikazClaudeCode?: string;
  prikazCli?: string | null;
  mcpServer?: boolean;
  rucne?: { command?: unknown; args?: unknown };
}

/** The manual set-up's command and its arguments as one line; null when the overview has none. */
export function rucniNastaveni(p: PrehledPropojeni | null): { command: string; arg: string } | null {
  const r = p?.rucne;
  if (!r || typeof r.command !== 'string' || !r.command) return null;
  const args = Array.isArray(r.args) ? r.args.filter((a): a is string => typeof a === 'string') : [];
  return { command: r.command, arg: args.join(' ') };
}

export const kratkyNazev = (cesta: string) => cesta.split(/[./]/).filter(Boolean).pop() ?? cesta;
