// The folder menu and what its entries do: mark all read, new folder, rename, move by dragging,
// delete, All-mail membership and the automatic clean-up of Trash and Junk.
import { t } from '../look/texty';
import { ChybaMotoru } from '../core/spojeni_motoru';
import type { PolozkaMenu } from '../look/textova_nabidka.svelte';
import { druhSlozky, jeJmenoOdkladani, lzePresunout, nazevSlozky, novaCestaPod } from '../look/druhy_slozek';
import type { SlozkaStromu } from './strom_slozek';

export interface UklidUctu {
  trash: string | null;
  junk: string | null;
  dny: { trash: number; junk: number };
}

export interface KlientSlozek {
  createFolder: (account: string, path: string) => Promise<{ created: boolean; path: string }>;
  renameFolder: (account: string, path: string, newPath: string) => Promise<unknown>;
  deleteFolder: (account: string, path: string) => Promise<unknown>;
  markFolderSeen: (account: string, folder: string) => Promise<{ pocet: number }>;
  setUnifiedMember: (account: string, folder: string, included: boolean) => Promise<unknown>;
  uklidNastav: (account: string, druh: 'trash' | 'junk', dny: number) => Promise<{ dny: number }>;
}

export interface AkceSlozekDeps {
  klient: KlientSlozek;
  ucet: () => string | null;
  slozky: () => SlozkaStromu[];
  otevrena: () => string | null;
  vsechnaPosta: () => boolean;
  clenove: () => ReadonlySet<string>;
  uklid: () => UklidUctu | null;
  potvrd: (text: string, volby?: { danger?: boolean }) => Promise<boolean>;
  zeptejSe: (text: string, pocatek?: string) => Promise<string | null>;
  hlaska: (text: string, druh?: 'success' | 'error' | 'info', ms?: number) => void;
  chyba: (e: unknown) => void;
  nactiSlozky: (duvod: string) => Promise<void>;
  nactiUklid: () => Promise<void>;
  nastavClenstvi: (cesty: Set<string>) => void;
  nactiSeznamTise: () => void;
  nactiSouhrn: () => void;
  otevriVsechnuPostu: () => void;
  /** The open folder moved or went away. */
  otevrenaJinde: (nova: string | null) => void;
  /** A folder created in the account becomes its fresh target in the move picker. */
  novaCerstva: (ucet: string, cesta: string) => void;
  /** The move picker's remembered targets follow a renamed or moved folder. */
  prejmenujNedavne: (ucet: string, z: string, na: string) => void;
  nastaveniUklidu: () => void;
}

const LHUTY = [30, 90, 180, 365];
const textLhuty = (d: number) => (d === 1 ? t('uklid.lhuta1') : t('uklid.lhuta', { d }));

/** A refusal of the mail server has its own text; everything else goes to the error handler. */
function odmitnuti(e: unknown): boolean {
  return e instanceof ChybaMotoru && e.data?.kod === 'serverOdmitl';
}

export function vytvorAkceSlozek(d: AkceSlozekDeps) {
  const najdi = (cesta: string) => d.slozky().find((s) => s.path === cesta) ?? null;
  const odkladaci = () => d.slozky().find((s) => druhSlozky(s) === 'snoozed') ?? null;

  async function provedSOdmitnutim(fn: () => Promise<void>, textOdmitnuti: string) {
    try {
      await fn();
    } catch (e) {
      if (odmitnuti(e)) d.hlaska(t(textOdmitnuti as never), 'error');
      else d.chyba(e);
    }
  }

  async function precistVse(cesta: string) {
    const ucet = d.ucet();
    const s = najdi(cesta);
    if (!ucet || !s) return;
    const n = s.unseen ?? 0;
    if (n === 0) {
      d.hlaska(t('folder.nothingUnread'), 'info');
      return;
    }
    if (n > 1 && !(await d.potvrd(t('folder.markAllConfirm', { n, folder: cesta })))) return;
    try {
      const o = await d.klient.markFolderSeen(ucet, cesta);
      d.hlaska(t('folder.markedRead', { n: o.pocet }), 'success');
      await d.nactiSlozky('slozky');
      await d.nactiUklid();
      if (d.otevrena() === cesta || d.vsechnaPosta()) d.nactiSeznamTise();
    } catch (e) {
      d.chyba(e);
    }
  }

  async function novaSlozka(rodic: SlozkaStromu | null) {
    const ucet = d.ucet();
    if (!ucet) return;
    const jmeno = (await d.zeptejSe(t('folder.newPrompt')))?.trim();
    if (!jmeno) return;
    const cesta = rodic ? rodic.path + (rodic.delimiter || '.') + jmeno : jmeno;
    if (najdi(cesta)) {
      d.hlaska(t('folder.moveExists', { name: jmeno }), 'error');
      return;
    }
    const snooze = odkladaci();
    if (jeJmenoOdkladani(jmeno) && snooze) {
      d.hlaska(t('folder.moveExists', { name: nazevSlozky(snooze) }), 'error');
      return;
    }
    await provedSOdmitnutim(async () => {
      const o = await d.klient.createFolder(ucet, cesta);
      if (!o?.created) {
        d.hlaska(t('folder.moveExists', { name: jmeno }), 'error');
        return;
      }
      d.novaCerstva(ucet, o.path || cesta);
      await d.nactiSlozky('zalozeni');
    }, 'folder.createRefused');
  }

  async function prejmenuj(s: SlozkaStromu) {
    const ucet = d.ucet();
    if (!ucet) return;
    const jmeno = (await d.zeptejSe(t('folder.renamePrompt'), s.name))?.trim();
    if (!jmeno || jmeno === s.name) return;
    const i = s.path.lastIndexOf(s.delimiter || '.');
    const nova = (i > 0 ? s.path.slice(0, i + 1) : '') + jmeno;
    const snooze = odkladaci();
    if (jeJmenoOdkladani(jmeno) && snooze && snooze.path !== s.path) {
      d.hlaska(t('folder.moveExists', { name: nazevSlozky(snooze) }), 'error');
      return;
    }
    await provedSOdmitnutim(async () => {
      await d.klient.renameFolder(ucet, s.path, nova);
      await d.nactiSlozky('prejmenovani');
      d.prejmenujNedavne(ucet, s.path, nova);
      if (d.otevrena() === s.path) d.otevrenaJinde(nova);
    }, 'folder.renameRefused');
  }

  async function presun(z: string, na: string) {
    const ucet = d.ucet();
    const a = najdi(z);
    const b = najdi(na);
    if (!ucet || !a || !b || b.noinferiors || !lzePresunout(a, b)) return;
    const nova = novaCestaPod(a, b);
    if (najdi(nova)) {
      d.chyba(new Error(t('folder.moveExists', { name: a.name })));
      return;
    }
    if (!(await d.potvrd(t('folder.moveConfirm', { name: a.name, target: nazevSlozky(b) || b.path })))) return;
    await provedSOdmitnutim(async () => {
      await d.klient.renameFolder(ucet, z, nova);
      await d.nactiSlozky('presun');
      d.prejmenujNedavne(ucet, z, nova);
      const otevrena = d.otevrena();
      const oddelovac = a.delimiter || '.';
      if (otevrena === z) d.otevrenaJinde(nova);
      else if (otevrena?.startsWith(z + oddelovac)) d.otevrenaJinde(nova + otevrena.slice(z.length));
      d.hlaska(t('folder.moved', { name: a.name }), 'success');
    }, 'folder.moveRefused');
  }

  async function smaz(s: SlozkaStromu) {
    const ucet = d.ucet();
    if (!ucet) return;
    if (!(await d.potvrd(t('folder.deleteConfirm', { name: s.path }), { danger: true }))) return;
    await provedSOdmitnutim(async () => {
      await d.klient.deleteFolder(ucet, s.path);
      await d.nactiSlozky('smazani');
      if (d.otevrena() === s.path) d.otevrenaJinde(null);
    }, 'folder.deleteRefused');
  }

  async function clenstvi(s: SlozkaStromu, zahrnout: boolean) {
    const ucet = d.ucet();
    if (!ucet) return;
    try {
      await d.klient.setUnifiedMember(ucet, s.path, zahrnout);
      const nove = new Set(d.clenove());
      if (zahrnout) nove.add(s.path);
      else nove.delete(s.path);
      d.nastavClenstvi(nove);
      if (d.vsechnaPosta()) d.otevriVsechnuPostu();
      else d.nactiSouhrn();
    } catch (e) {
      d.chyba(e);
    }
  }

  async function nastavUklid(druh: 'trash' | 'junk', dny: number) {
    const ucet = d.ucet();
    if (!ucet) return;
    if (dny > 0 && !(await d.potvrd(t('uklid.confirm', { folder: t(druh === 'trash' ? 'folders.trash' : 'folders.junk'), lhuta: textLhuty(dny) }), { danger: true }))) return;
    try {
      const o = await d.klient.uklidNastav(ucet, druh, dny);
      d.hlaska(o.dny > 0 ? t('uklid.saved', { lhuta: textLhuty(o.dny) }) : t('uklid.off'), 'success');
      await d.nactiUklid();
    } catch (e) {
      d.hlaska(e instanceof Error ? e.message : String(e), 'error');
    }
  }

  /** The folder's context menu, in the order the user knows it. */
  function nabidka(cesta: string): PolozkaMenu[] {
    const s = najdi(cesta);
    if (!s) return [];
    const druh = druhSlozky(s);
    const polozky: PolozkaMenu[] = [
      { label: t('folder.markAllRead'), icon: 'envelopeOpen', action: () => void precistVse(cesta) },
      { label: t('folder.newTop'), icon: 'folderPlus', action: () => void novaSlozka(null) },
    ];
    if (!s.noinferiors) polozky.push({ label: t('folder.new'), icon: 'folderPlus', action: () => void novaSlozka(s) });
    const clen = d.clenove().has(s.path);
    if (druh === 'inbox' || druh === 'normal' || clen) {
      polozky.splice(3, 0, clen
        ? { label: t('unified.exclude'), checked: true, action: () => void clenstvi(s, false) }
        : { label: t('unified.include'), action: () => void clenstvi(s, true) });
    }
    if (druh === 'normal') {
      polozky.push({ label: t('folder.rename'), icon: 'pencil', action: () => void prejmenuj(s) });
      polozky.push({ label: t('folder.delete'), icon: 'trash', danger: true, action: () => void smaz(s) });
    } else if (druh === 'snoozed' && (s.messages ?? 0) === 0) {
      polozky.push({ label: t('folder.delete'), icon: 'trash', danger: true, action: () => void smaz(s) });
    }
    const u = d.uklid();
    const uklidDruh = u && u.trash === s.path ? 'trash' : u && u.junk === s.path ? 'junk' : null;
    if (u && uklidDruh) {
      const dny = u.dny[uklidDruh] ?? 0;
      polozky.push({
        label: dny > 0 ? t('uklid.menuOn', { dny }) : t('uklid.menu'),
        aktivni: dny > 0,
        title: dny > 0 ? t('uklid.menuHint', { lhuta: textLhuty(dny) }) : t('uklid.menuHintOff'),
        submenu: [
          { label: t('uklid.off0'), checked: dny === 0, action: () => void nastavUklid(uklidDruh, 0) },
          ...LHUTY.map((l) => ({ label: textLhuty(l), checked: dny === l, action: () => void nastavUklid(uklidDruh, l) })),
          { label: t('uklid.custom'), checked: dny > 0 && !LHUTY.includes(dny), action: () => d.nastaveniUklidu() },
        ],
      });
    }
    return polozky;
  }

  return { nabidka, precistVse, novaSlozka, prejmenuj, presun, smaz, clenstvi, nastavUklid };
}
