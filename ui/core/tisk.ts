// Printing a message or an attachment, saving a message as PDF through the shell, and saving
// messages and attachments to disk. A print sheet is a complete document that forbids every
// script: it is printed from a sandboxed frame of ours and handed to the shell as an engine address.
import { klientMotoru } from './klient_motoru';
import type { DetailZpravy } from './klient/typy';
import { adresaPrilohy } from './klient/pozadavek';
import { dialogy } from './ramec';
import { naLinuxu, veShellu } from './platforma';
import { tiskniList, tiskniPdf, ulozitPdf } from './prikazy';
import { otevriOdkaz } from './pomocnici_mostu';
import { escapujHtml } from './html_pomocnici';
import { ocistiHtml } from './ocisteni_html';
import { jmenoKUlozeni, nazevSouboru } from './nazvy_souboru';
import { vytvorTiskovyRamec } from './tiskovy_ramec';
import { dokumentDoHtml } from './dokument_do_html';

export const CSP_LISTU = "default-src 'none'; script-src 'none'; img-src data: 'self'; style-src 'unsafe-inline'; font-src data:; base-uri 'none'; form-action 'none'";

export const STYL_TISKU = [
  '@page { margin: 14mm; }',
  'html, body { background: #fff; color: #000; }',
  'body { font-family: system-ui, sans-serif; font-size: 12pt; line-height: 1.45; margin: 0; }',
  '.kx-head { border-bottom: 1px solid #999; padding-bottom: 8px; margin-bottom: 12px; }',
  '.kx-subject { font-size: 15pt; font-weight: 600; margin: 0 0 6px; }',
  '.kx-meta { font-size: 10pt; color: #333; }',
  '.kx-meta div { margin: 1px 0; }',
  '.kx-meta b { font-weight: 600; }',
  '.kx-body { font-size: 12pt; }',
  '.kx-body pre { white-space: pre-wrap; word-wrap: break-word; overflow-wrap: break-word; font: inherit; margin: 0; }',
  'img { max-width: 100%; height: auto; }',
  'table { max-width: 100%; }',
  // newsletter columns are inline blocks, which never break across pages
  '[class*="mj-column"] { display: block !important; width: 100% !important; max-width: 100% !important; }',
].join('\n');

const hlava = (titulek: string, styl: string) =>
  `<head><meta charset="utf-8"><meta http-equiv="Content-Security-Policy" content="${CSP_LISTU}"><title>${escapujHtml(titulek)}</title><style>${styl}</style></head>`;

export interface PopiskyHlavicky {
  from: string;
  to: string;
  cc: string;
  replyTo: string;
}

type DetailKTisku = Pick<DetailZpravy, 'subject' | 'from' | 'to' | 'cc' | 'replyTo' | 'date' | 'html' | 'text'>;

export function listZpravy(d: DetailKTisku, blokovat: boolean, popisky: PopiskyHlavicky): string {
  const predmet = d.subject ?? '';
  const radek = (popisek: string, hodnota: string) => `<div><b>${escapujHtml(popisek)}</b> ${escapujHtml(hodnota)}</div>`;
  const meta = [radek(popisky.from, String(d.from ?? ''))];
  if (d.replyTo) meta.push(radek(popisky.replyTo, d.replyTo));
  meta.push(radek(popisky.to, String(d.to ?? '')));
  if (d.cc) meta.push(radek(popisky.cc, d.cc));
  const datum = d.date ? new Date(d.date) : null;
  if (datum && !Number.isNaN(datum.getTime())) meta.push(`<div>${escapujHtml(datum.toLocaleString())}</div>`);
  const telo = typeof d.html === 'string' && d.html ? ocistiHtml(d.html, { blockRemote: blokovat }) : `<pre>${escapujHtml(d.text ?? '')}</pre>`;
  return (
    `<!doctype html><html>${hlava(predmet, STYL_TISKU)}<body>` +
    `<div class="kx-head"><p class="kx-subject">${escapujHtml(predmet || '(bez předmětu)')}</p><div class="kx-meta">${meta.join('')}</div></div>` +
    `<div class="kx-body">${telo}</div></body></html>`
  );
}

export function listDokumentu(nazev: string, html: string): string {
  const styl = `${STYL_TISKU}\ntable { border-collapse: collapse; }\ntd, th { border: 1px solid #bbb; padding: 2px 6px; }`;
  return `<!doctype html><html>${hlava(nazev, styl)}<body><div class="kx-body">${html}</div></body></html>`;
}

export function listObrazku(nazev: string, adresa: string): string {
  const styl =
    `${STYL_TISKU}\nbody { min-height: 98vh; display: flex; align-items: center; justify-content: center; }\n` +
    'img { max-width: 100%; max-height: 98vh; }';
  return `<!doctype html><html>${hlava(nazev, styl)}<body><img src="${escapujHtml(adresa)}" alt=""></body></html>`;
}

export const CEKANI_NA_OBRAZKY_MS = 4000;

/** Prints a sheet from a hidden frame once its pictures have loaded or failed, or after 4 s. */
export function vytiskniDokument(list: string, blokovat = true): HTMLIFrameElement {
  const f = vytvorTiskovyRamec(list, blokovat);
  let hotovo = false;
  const tiskni = () => {
    if (hotovo) return;
    hotovo = true;
    try {
      f.contentWindow?.focus();
      f.contentWindow?.print();
    } catch {
      /* the dialog simply does not open */
    }
    setTimeout(() => f.remove(), 1000);
  };
  // The frame's load event waits for every picture, so a picture that never answers would hold
  // the print back for good: the sheet is taken as soon as its document has been parsed.
  let pripraven = false;
  const pripravenDokument = (poNacteni: boolean) => {
    if (pripraven) return;
    const w = f.contentWindow;
    const d = f.contentDocument;
    if (!f.isConnected) return konecSledovani();
    if (!w || !d) {
      if (!poNacteni) return;
      pripraven = true;
      konecSledovani();
      setTimeout(() => f.remove(), 1000);
      return;
    }
    if (d.URL !== 'about:srcdoc' || d.readyState === 'loading') return;
    pripraven = true;
    konecSledovani();
    const cekajici = [...d.images].filter((i) => !i.complete);
    if (!cekajici.length) return tiskni();
    let zbyva = cekajici.length;
    for (const img of cekajici) {
      let zapocteno = false;
      const hotov = () => {
        if (zapocteno) return;
        zapocteno = true;
        if (--zbyva === 0) tiskni();
      };
      img.addEventListener('load', hotov);
      img.addEventListener('error', hotov);
    }
    setTimeout(tiskni, CEKANI_NA_OBRAZKY_MS);
  };
  const sledovani = setInterval(() => pripravenDokument(false), 50);
  const konecSledovani = () => clearInterval(sledovani);
  f.addEventListener('load', () => pripravenDokument(true), { once: true });
  return f;
}

/** Prints what an address shows (a PDF); false when the frame could not print it. */
export function vytiskniAdresu(adresa: string): Promise<boolean> {
  return new Promise((resolve) => {
    const f = document.createElement('iframe');
    f.setAttribute('aria-hidden', 'true');
    f.style.cssText = 'position:fixed;left:-10000px;top:0;width:800px;height:1000px;border:0;';
    f.addEventListener(
      'load',
      () => {
        try {
          f.contentWindow?.focus();
          f.contentWindow?.print();
          resolve(true);
        } catch {
          resolve(false);
        }
        setTimeout(() => f.remove(), 2000);
      },
      { once: true },
    );
    f.addEventListener('error', () => {
      f.remove();
      resolve(false);
    });
    f.src = adresa;
    document.body.append(f);
  });
}

export interface UmisteniPrilohy {
  account: string;
  folder: string;
  uid: number;
}

export interface PrilohaZpravy {
  index: number;
  filename: string;
  contentType: string;
  size?: number;
}

async function otevriVen(m: UmisteniPrilohy, cesta: number[]): Promise<void> {
  const { index, nested } = adresaPrilohy(cesta);
  try {
    await otevriOdkaz(await klientMotoru.attachmentOdkaz(m.account, m.folder, m.uid, index, nested));
  } catch {
    /* failures of opening outside are not reported */
  }
}

async function bajtyPdf(adresa: string): Promise<ArrayBuffer> {
  const r = await fetch(adresa);
  if (!r.ok) throw new Error(`HTTP ${r.status}`);
  return r.arrayBuffer();
}

/**
 * A PDF is printed by the shell on Linux, whose print dialog renders its pages (a web view's frame
 * would print only its viewer); elsewhere from a hidden frame. Failing that, it opens outside.
 */
async function vytiskniPdf(adresa: string, nazev: string, m: UmisteniPrilohy, cesta: number[]): Promise<void> {
  if (naLinuxu()) {
    try {
      await tiskniPdf(await bajtyPdf(adresa), nazev);
      return;
    } catch {
      return otevriVen(m, cesta);
    }
  }
  if (!(await vytiskniAdresu(adresa))) await otevriVen(m, cesta);
}

/** The attachment's name with the extension .pdf, for a document converted to PDF. */
const jakoPdf = (nazev: string) => `${nazev.replace(/\.[^./\\]*$/, '') || 'dokument'}.pdf`;

export type DruhDokumentu = 'sheet' | 'docx' | 'legacy' | null;

export function druhDokumentu(p: Pick<PrilohaZpravy, 'filename' | 'contentType'>): DruhDokumentu {
  const jmeno = (p.filename ?? '').toLowerCase();
  const tecka = jmeno.lastIndexOf('.');
  const pripona = tecka >= 0 ? jmeno.slice(tecka + 1) : '';
  const typ = (p.contentType ?? '').toLowerCase();
  if (['xlsx', 'xls', 'xlsm', 'csv'].includes(pripona) || typ.includes('spreadsheet') || typ.includes('ms-excel')) return 'sheet';
  if (pripona === 'docx' || typ.includes('wordprocessingml')) return 'docx';
  if (['doc', 'ppt', 'pptx', 'odt', 'ods', 'odp', 'rtf'].includes(pripona)) return 'legacy';
  return null;
}

export type CestaNahledu = 'pdf' | 'html' | null;

export function cestaNahledu(druh: DruhDokumentu, prevodDostupny: boolean): CestaNahledu {
  if (druh === 'legacy') return prevodDostupny ? 'pdf' : null;
  if (druh === 'docx') return prevodDostupny ? 'pdf' : 'html';
  if (druh === 'sheet') return 'html';
  return null;
}

/** Whether the engine converts office documents; a failure counts as no and is asked again next time. */
export async function prevodDostupny(): Promise<boolean> {
  try {
    return (await klientMotoru.officeSupport())?.available === true;
  } catch {
    return false;
  }
}

async function stahniPdf(adresa: string): Promise<Blob> {
  const r = await fetch(adresa);
  if (!r.ok) throw new Error(`HTTP ${r.status}`);
  return new Blob([await r.arrayBuffer()], { type: 'application/pdf' });
}

export async function vytiskniPrilohu(m: UmisteniPrilohy, p: PrilohaZpravy, cesta: number[] = [p.index]): Promise<void> {
  const { index, nested } = adresaPrilohy(cesta);
  const adresa = klientMotoru.attachmentUrl(m.account, m.folder, m.uid, index, nested);
  if (/pdf/i.test(p.contentType)) return vytiskniPdf(adresa, p.filename || 'dokument.pdf', m, cesta);
  if (/^image\//i.test(p.contentType)) {
    vytiskniDokument(listObrazku(p.filename, adresa), false);
    return;
  }
  const druh = druhDokumentu(p);
  const cestaN = cestaNahledu(druh, druh === 'legacy' || druh === 'docx' ? await prevodDostupny() : false);
  const html = () => dokumentDoHtml(adresa, druh === 'sheet' ? 'sheet' : 'docx');
  if (druh === 'docx' && cestaN === 'pdf') {
    try {
      const url = URL.createObjectURL(await stahniPdf(klientMotoru.officePdfUrl(m.account, m.folder, m.uid, index, nested)));
      setTimeout(() => URL.revokeObjectURL(url), 60_000);
      return vytiskniPdf(url, jakoPdf(p.filename ?? ''), m, cesta);
    } catch {
      vytiskniDokument(listDokumentu(p.filename, await html()));
      return;
    }
  }
  if (cestaN === 'html') {
    vytiskniDokument(listDokumentu(p.filename, await html()));
    return;
  }
  if (druh === 'legacy' && cestaN === 'pdf') return vytiskniPdf(klientMotoru.officePdfUrl(m.account, m.folder, m.uid, index, nested), jakoPdf(p.filename ?? ''), m, cesta);
  await otevriVen(m, cesta);
}

/**
 * On Linux the shell turns the sheet into a PDF and opens its print dialog on those pages: a web
 * view's own print would print from a dialog the page cannot reach. Should the shell fail, and
 * elsewhere, the sheet prints from a hidden frame.
 */
export async function vytiskniZpravu(d: DetailKTisku, blokovat: boolean, popisky: PopiskyHlavicky): Promise<void> {
  const list = listZpravy(d, blokovat, popisky);
  if (naLinuxu()) {
    try {
      await tiskniList(await klientMotoru.printSheet(list), d.subject || '(bez předmětu)');
      return;
    } catch {
      /* the page's own print below */
    }
  }
  vytiskniDokument(list, blokovat);
}

export const MIMO_APPKU_PDF = 'Ukládání do PDF funguje jen v nainstalované appce.';
export const MIMO_APPKU_ZPRAVY = 'Ukládání zpráv na disk funguje jen v nainstalované appce.';
export const NEURCENA_ZPRAVA = 'Zprávu se nepodařilo určit.';

/** Saves a print sheet as PDF; the written path, or null when the user cancelled. */
export async function ulozJakoPdf(vychoziNazev: string, list: string): Promise<string | null> {
  if (!veShellu()) throw new Error(MIMO_APPKU_PDF);
  const kam = await dialogy.uloz({ defaultPath: vychoziNazev, filters: [{ name: 'PDF', extensions: ['pdf'] }] });
  if (!kam) return null;
  return zapisPdf(kam, list);
}

/** Writes a print sheet as PDF to a path already chosen; the written path. */
export async function zapisPdf(kam: string, list: string): Promise<string> {
  if (!veShellu()) throw new Error(MIMO_APPKU_PDF);
  const adresa = await klientMotoru.printSheet(list);
  return ulozitPdf(adresa, kam);
}

export interface ZpravaKUlozeni {
  key: string;
  subject?: string | null;
  date?: string | number | Date | null;
}

export interface VysledekUlozeni {
  pocet: number;
  path: string;
  dir: string;
  chyby: string[];
}

function rozeberKlic(klic: string): { account: string; folder: string; uid: number } | null {
  const prvni = klic.indexOf('|');
  const posledni = klic.lastIndexOf('|');
  if (prvni <= 0 || posledni <= prvni) return null;
  const uid = Number(klic.slice(posledni + 1));
  if (!Number.isInteger(uid) || uid <= 0) return null;
  return { account: klic.slice(0, prvni), folder: klic.slice(prvni + 1, posledni), uid };
}

const textChyby = (e: unknown) => (e instanceof Error ? e.message : String(e));
const seznamChyb = (c: unknown): string[] => (Array.isArray(c) ? c.map((x) => (typeof x === 'string' ? x : JSON.stringify(x))) : []);

export async function ulozZpravy(polozky: readonly ZpravaKUlozeni[]): Promise<VysledekUlozeni | null> {
  if (!polozky.length) return null;
  if (!veShellu()) throw new Error(MIMO_APPKU_ZPRAVY);
  const poUctech = new Map<string, { folder: string; uid: number; name: string }[]>();
  for (const p of polozky) {
    const k = rozeberKlic(p.key);
    if (!k) continue;
    const seznam = poUctech.get(k.account) ?? [];
    seznam.push({ folder: k.folder, uid: k.uid, name: nazevSouboru(p.date ?? null, p.subject ?? '', '.eml') });
    poUctech.set(k.account, seznam);
  }
  if (!poUctech.size) throw new Error(NEURCENA_ZPRAVA);
  const vsechny = [...poUctech.values()].flat();
  if (vsechny.length === 1) {
    const [[ucet, polozkyUctu]] = [...poUctech];
    const kam = await dialogy.uloz({ defaultPath: polozkyUctu[0].name, filters: [{ name: 'E-mail', extensions: ['eml'] }] });
    if (!kam) return null;
    const v = await klientMotoru.saveEml(ucet, polozkyUctu, { path: kam });
    return { pocet: v.pocet, path: v.path, dir: '', chyby: seznamChyb(v.chyby) };
  }
  const vybrana = await dialogy.otevri({ directory: true, multiple: false });
  const dir = Array.isArray(vybrana) ? (vybrana[0] ?? null) : vybrana;
  if (!dir) return null;
  const vysledek: VysledekUlozeni = { pocet: 0, path: '', dir, chyby: [] };
  for (const [ucet, polozkyUctu] of poUctech) {
    try {
      const v = await klientMotoru.saveEml(ucet, polozkyUctu, { dir });
      vysledek.pocet += v.pocet ?? 0;
      if (v.path) vysledek.path = v.path;
      vysledek.chyby.push(...seznamChyb(v.chyby));
    } catch (e) {
      vysledek.chyby.push(textChyby(e));
    }
  }
  return vysledek;
}

export interface KontextPriloh extends UmisteniPrilohy {
  /** The attachment path of the message these attachments live in; empty for a top-level one. */
  cesta: number[];
}

function stahniOdkazem(adresa: string, nazev: string): void {
  const a = document.createElement('a');
  a.href = adresa;
  a.download = nazev;
  a.rel = 'noopener';
  document.body.append(a);
  a.click();
  a.remove();
}

/** Saves one attachment; the written path, or null when cancelled (or downloaded by the browser). */
export async function ulozPrilohu(k: KontextPriloh, p: PrilohaZpravy): Promise<string | null> {
  const { index, nested } = adresaPrilohy([...k.cesta, p.index]);
  if (!veShellu()) {
    stahniOdkazem(klientMotoru.attachmentUrl(k.account, k.folder, k.uid, index, nested), jmenoKUlozeni(p.filename));
    return null;
  }
  const kam = await dialogy.uloz({ defaultPath: jmenoKUlozeni(p.filename) });
  if (!kam) return null;
  return (await klientMotoru.saveAttachment(k.account, k.folder, k.uid, index, { path: kam }, nested)).path;
}

/** Saves every attachment into one folder; the count and the folder, or null when cancelled. */
export async function ulozVsechnyPrilohy(k: KontextPriloh, prilohy: readonly PrilohaZpravy[]): Promise<{ pocet: number; dir: string } | null> {
  if (!prilohy.length) return null;
  if (!veShellu()) {
    if (prilohy.length === 1) {
      await ulozPrilohu(k, prilohy[0]);
      return null;
    }
    const indexy = prilohy.map((p) => p.index);
    stahniOdkazem(
      klientMotoru.attachmentsZipUrl(k.account, k.folder, k.uid, indexy, 'prilohy.zip', k.cesta.length ? k.cesta : undefined),
      'prilohy.zip',
    );
    return null;
  }
  const vybrana = await dialogy.otevri({ directory: true, multiple: false });
  const dir = Array.isArray(vybrana) ? (vybrana[0] ?? null) : vybrana;
  if (!dir) return null;
  let pocet = 0;
  for (const p of prilohy) {
    const { index, nested } = adresaPrilohy([...k.cesta, p.index]);
    try {
      await klientMotoru.saveAttachment(k.account, k.folder, k.uid, index, { dir }, nested);
      pocet++;
    } catch {
      /* a failed attachment is skipped; the count tells */
    }
  }
  return { pocet, dir };
}
