import type { Slozka } from '../core/klient/typy';

// Sorting rules in the mail tab: which folders may receive mail, how a rule reads, and when the
// form may add one.

const KONCE_MIMO = new Set(['trash', 'koš', 'junk', 'spam', 'draft', 'drafts', 'sent', 'sent items', 'snoozed']);
const KDEKOLI_MIMO = ['nevyžádan', 'koncept', 'odeslan', 'odložen'];

/** Folders a rule may move mail into: not the Inbox, nor trash, junk, drafts, sent or snoozed ones. */
export function cilovaSlozka(cesta: string): boolean {
  const c = cesta.toLowerCase();
  if (c === 'inbox') return false;
  const konec = c.split(/[./]/).pop() ?? c;
  if (KONCE_MIMO.has(konec)) return false;
  return !KDEKOLI_MIMO.some((k) => c.includes(k));
}

export function cilovePravidla(slozky: readonly Slozka[]): string[] {
  return slozky.map((s) => s.path).filter(cilovaSlozka);
}

export interface Pravidlo {
  id: string | number;
  kind: string;
  pattern?: string;
  subject?: string;
  text?: string;
  target: string;
}

type Tr = (klic: string, hodnoty?: Record<string, unknown>) => string;

export function popisPravidla(p: Pravidlo, t: Tr): string {
  const casti: string[] = [];
  if (p.kind === 'domain') casti.push(`@${p.pattern ?? ''}`);
  else if (p.kind === 'sender') casti.push(p.pattern ?? '');
  if (p.subject) casti.push(t('rules.showSubject', { subject: p.subject }));
  if (p.text) casti.push(t('rules.showText', { text: p.text }));
  return `${casti.join(' · ')} → ${p.target}`;
}

export function titulekDruhu(kind: string): string {
  return kind === 'domain' ? 'rules.kindDomain' : kind === 'sender' ? 'rules.kindSender' : 'rules.kindSubject';
}

export interface FormularPravidla {
  od: string;
  predmet: string;
  text: string;
  cil: string;
}

export function lzePridat(f: FormularPravidla): boolean {
  return (f.od.trim() !== '' || f.predmet.trim() !== '') && f.cil !== '';
}

/** The fields sent: the text only belongs to a rule with a sender. */
export function poleP(f: FormularPravidla): { pattern: string; subject: string; text: string } {
  return { pattern: f.od, subject: f.predmet, text: f.od.trim() !== '' ? f.text : '' };
}

export function radkyNahledu(n: { vDorucene: number; jinde: { n: number; folder: string }[] }, cil: string, t: Tr): string[] {
  const r: string[] = [];
  if (n.vDorucene > 0) r.push(t('rules.previewMove', { n: n.vDorucene, target: cil }));
  for (const j of n.jinde ?? []) r.push(t('rules.previewElsewhere', { n: j.n, folder: j.folder, target: cil }));
  return r;
}
