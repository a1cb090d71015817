import { volby, type VelikostiPanelu as Velikosti } from '../core/volby.svelte';
import { automatickaSirkaSeznamu, jeRadkovy, konecnaSirkaStredni, omezVelikost, type DruhVelikosti } from '../core/rozvrzeni';

// The pane sizes of one main view: read from the stored preference, changed by dragging a
// gutter, and written back whole when a drag ends.

export class VelikostiPanelu implements Velikosti {
  folders = $state(0);
  list = $state(0);
  bottomList = $state(0);
  vertFolders = $state(0);
  vertList = $state(0);
  stredniList = $state(0);

  constructor(ulozene: Velikosti = volby.paneSizes.hodnota) {
    this.folders = ulozene.folders;
    this.list = ulozene.list;
    this.bottomList = ulozene.bottomList;
    this.vertFolders = ulozene.vertFolders;
    this.vertList = ulozene.vertList;
    this.stredniList = ulozene.stredniList;
  }

  get hodnoty(): Velikosti {
    const { folders, list, bottomList, vertFolders, vertList, stredniList } = this;
    return { folders, list, bottomList, vertFolders, vertList, stredniList };
  }

  save(): void {
    volby.paneSizes.hodnota = this.hodnoty;
  }

  /**
   * Starts a drag on a gutter. `automaticka` is the middle-width list's automatic width, used as
   * the start when that size is automatic and as the point it snaps back to.
   */
  startResize(druh: DruhVelikosti, e: PointerEvent, rozlozeni: HTMLElement | null, automaticka?: number): void {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    e.preventDefault();
    const radek = jeRadkovy(druh);
    let start = this[druh];
    if (druh === 'stredniList' && start === 0) {
      const seznam = rozlozeni?.querySelector<HTMLElement>('.kx-sloupec-seznamu');
      start = seznam?.getBoundingClientRect().width || 320;
    }
    const ramec = rozlozeni?.getBoundingClientRect();
    const delka = radek ? ramec?.height || 800 : ramec?.width || 1200;
    const od = radek ? e.clientY : e.clientX;
    const vertFolders = this.vertFolders;
    const id = e.pointerId;
    const telo = document.body.style;
    const puvodni = { kurzor: telo.cursor, vyber: telo.userSelect };
    telo.cursor = radek ? 'row-resize' : 'col-resize';
    telo.userSelect = 'none';

    const pohyb = (m: PointerEvent) => {
      if (m.pointerId !== id) return;
      const posun = (radek ? m.clientY : m.clientX) - od;
      this[druh] = omezVelikost(druh, start + posun, delka, vertFolders);
    };
    const konec = (m: PointerEvent) => {
      if (m.pointerId !== id) return;
      window.removeEventListener('pointermove', pohyb);
      window.removeEventListener('pointerup', konec);
      window.removeEventListener('pointercancel', konec);
      if (druh === 'stredniList') {
        const auto = automaticka ?? automatickaSirkaSeznamu(window.innerWidth, null);
        this.stredniList = konecnaSirkaStredni(this.stredniList, auto);
      }
      telo.cursor = puvodni.kurzor;
      telo.userSelect = puvodni.vyber;
      this.save();
    };
    window.addEventListener('pointermove', pohyb);
    window.addEventListener('pointerup', konec);
    window.addEventListener('pointercancel', konec);
  }
}
