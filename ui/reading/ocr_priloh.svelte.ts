// Text recognition of attachments: the shell reads the engine's temporary copy page by page, ten
// pages a run, and every page it reports is stored with the engine so it shows at once next time.
import { klientMotoru } from '../core/klient_motoru';
import { poslouchej } from '../core/most';
import { veShellu, veWindows } from '../core/platforma';
import { ocrJazyky, ocrPocetStran, ocrPrecti, type StranaOcr } from '../core/prikazy';
import { t } from '../look/texty';

export const STRAN_NA_BEH = 10;

export interface PanelOcr {
  index: number;
  strany: StranaOcr[];
  doStrany: number;
  celkem: number;
  chyba: string | null;
}

export interface MistoZpravy {
  account: string;
  folder: string;
  uid: number;
}

const textChyby = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** The page replaced in place, the list kept sorted by page. */
export function sVlozenouStranou(strany: readonly StranaOcr[], s: StranaOcr): StranaOcr[] {
  return [...strany.filter((x) => x.strana !== s.strana), { strana: s.strana, text: s.text }].sort((a, b) => a.strana - b.strana);
}

/** How many pages the "more" button offers; 0 when none remain. */
export const zbyvaPrecist = (p: Pick<PanelOcr, 'doStrany' | 'celkem'>): number => Math.max(0, Math.min(STRAN_NA_BEH, p.celkem - p.doStrany));

export class CteniOcr {
  panel = $state<PanelOcr | null>(null);
  /** The attachment being read; null while idle. */
  bezi = $state<number | null>(null);
  #misto: () => MistoZpravy;

  constructor(misto: () => MistoZpravy) {
    this.#misto = misto;
  }

  zavri(): void {
    if (this.bezi === null) this.panel = null;
  }

  async #ulozene(index: number): Promise<StranaOcr[]> {
    if (this.panel?.index === index) return this.panel.strany;
    const m = this.#misto();
    try {
      const v = await klientMotoru.ocrText(m.account, m.folder, m.uid, index);
      return Array.isArray(v?.strany) ? [...v.strany].sort((a, b) => a.strana - b.strana) : [];
    } catch {
      return [];
    }
  }

  /** Reads from `od` (else after the last page known) the next ten pages of an attachment. */
  async precti(index: number, od?: number): Promise<void> {
    if (this.bezi !== null) return;
    this.bezi = index;
    try {
      const jazyky = await ocrJazyky();
      if (!jazyky.length) {
        this.panel = { index, strany: [], doStrany: 0, celkem: 0, chyba: t(veWindows() ? 'ocr.noLanguage' : 'ocr.noTesseract') };
        return;
      }
      const strany = await this.#ulozene(index);
      const doStrany = strany.reduce((n, s) => Math.max(n, s.strana), 0);
      this.panel = { index, strany, doStrany, celkem: 0, chyba: null };
      await this.#ctiVShellu(index, od ?? doStrany + 1);
    } finally {
      this.bezi = null;
    }
  }

  async #ctiVShellu(index: number, od: number): Promise<void> {
    const m = this.#misto();
    if (!veShellu()) return;
    try {
      const celkem = await ctiVShellu(m, index, () => klientMotoru.ocrSoubor(m.account, m.folder, m.uid, index), od, (s) => {
        if (this.panel?.index !== index) return;
        const p = this.panel;
        this.panel = { ...p, strany: sVlozenouStranou(p.strany, s), doStrany: Math.max(p.doStrany, s.strana) };
      });
      if (this.panel?.index === index) this.panel = { ...this.panel, celkem };
    } catch (e) {
      if (this.panel?.index === index) this.panel = { ...this.panel, chyba: textChyby(e) };
    }
  }
}

/**
 * One run of the shell's reader over the engine's temporary copy: ten pages from `od`, each page
 * handed on and stored with the engine as it comes. Answers the page count (1 when the shell cannot
 * tell); the copy is removed afterwards, also after a failure.
 */
export async function ctiVShellu(
  m: MistoZpravy,
  index: number,
  soubor: () => Promise<{ cesta: string }>,
  od: number,
  naStranu: (s: StranaOcr) => void,
): Promise<number> {
  let prestan = () => {};
  try {
    const { cesta } = await soubor();
    const celkem = await ocrPocetStran(cesta).catch(() => 1);
    prestan = poslouchej<StranaOcr>('ocr-strana', (s) => {
      if (!s || typeof s.strana !== 'number') return;
      const strana = { strana: s.strana, text: String(s.text ?? '') };
      naStranu(strana);
      void klientMotoru.ocrUlozStranu(m.account, m.folder, m.uid, index, strana.strana, strana.text).catch(() => {});
    });
    await ocrPrecti(cesta, od, STRAN_NA_BEH);
    return celkem;
  } finally {
    prestan();
    void klientMotoru.ocrUklid(m.account, m.uid, index).catch(() => {});
  }
}
