// Text recognition of a picture inside an HTML body. The picture is addressed as attachment
// 1000 + its position among the body's pictures, so its pages are stored like an attachment's.
import { klientMotoru } from '../core/klient_motoru';
import { veShellu, veWindows } from '../core/platforma';
import { ocrJazyky, type StranaOcr } from '../core/prikazy';
import { t } from '../look/texty';
import { ctiVShellu, sVlozenouStranou, type MistoZpravy } from './ocr_priloh.svelte';

export const PRVNI_INDEX_OBRAZKU = 1000;

export type StavTextuObrazku = { stav: 'cte' } | { stav: 'hotovo'; text: string } | { stav: 'chyba'; chyba: string };

const textChyby = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** The pages' texts as one text, a blank line between pages. */
export const textStran = (strany: readonly StranaOcr[]): string =>
  [...strany]
    .sort((a, b) => a.strana - b.strana)
    .map((s) => s.text)
    .join('\n\n')
    .trim();

export class TextObrazku {
  panel = $state<StavTextuObrazku | null>(null);
  #beh = 0;

  /** Forgets the panel; a reading still under way no longer reaches it. */
  zrus(): void {
    this.#beh++;
    this.panel = null;
  }

  async precti(m: MistoZpravy, poradi: number, src: string): Promise<void> {
    const beh = ++this.#beh;
    const plati = () => beh === this.#beh;
    const index = PRVNI_INDEX_OBRAZKU + poradi;
    this.panel = { stav: 'cte' };
    try {
      const ulozene = await klientMotoru.ocrText(m.account, m.folder, m.uid, index).then(
        (v) => (Array.isArray(v?.strany) ? v.strany : []),
        () => [],
      );
      if (!plati()) return;
      const znamy = textStran(ulozene);
      if (znamy || !veShellu()) {
        this.panel = { stav: 'hotovo', text: znamy };
        return;
      }
      // without a language the reader could only fail; the panel says what to install instead
      if (!(await ocrJazyky().catch(() => [])).length) {
        if (plati()) this.panel = { stav: 'chyba', chyba: t(veWindows() ? 'ocr.noLanguage' : 'ocr.noTesseract') };
        return;
      }
      if (!plati()) return;
      let strany: StranaOcr[] = [];
      await ctiVShellu(m, index, () => klientMotoru.ocrObrazek(m.account, m.folder, m.uid, index, src), 1, (s) => {
        strany = sVlozenouStranou(strany, s);
      });
      if (plati()) this.panel = { stav: 'hotovo', text: textStran(strany) };
    } catch (e) {
      if (plati()) this.panel = { stav: 'chyba', chyba: textChyby(e) };
    }
  }
}
