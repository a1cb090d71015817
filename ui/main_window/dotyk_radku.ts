// Touch and pen on a narrow screen's list row: long press opens the menu, a sideways swipe
// deletes or snoozes, two quick taps open the message.
import { DLOUHY_STISK_MS, konecTahu, posunRadku, rozhodni } from './tah_radku';

export interface ObsluhyDotyku {
  tahVpravo: boolean;
  tahVlevo: boolean;
  rezimVyberu: () => boolean;
  dlouhyStisk: (key: string, x: number, y: number) => void;
  smazat: (key: string) => void;
  odlozit: (key: string) => void;
  dvojklepnuti: (key: string) => void;
}

const DVOJKLEP_MS = 350;
const DVOJKLEP_PX = 30;
const PO_DVOJKLEPU_MS = 600;

/** Moments that swallow the click or context menu that browsers send after a gesture. */
export class Polykani {
  klikDo = 0;
  menuDo = 0;
}

export function dotykRadku(o: ObsluhyDotyku, polykani: Polykani) {
  let posledniZdvih: { t: number; x: number; y: number } | null = null;
  let posledniDvojklep = 0;

  return (uzel: HTMLElement, key: string) => {
    let start: { x: number; y: number; id: number } | null = null;
    let casovac: ReturnType<typeof setTimeout> | null = null;
    let stav: 'ceka' | 'tah' | 'posun' = 'ceka';
    let posun = 0;

    const zrus = () => {
      if (casovac) clearTimeout(casovac);
      casovac = null;
    };
    const nastavPosun = (px: number) => {
      posun = px;
      uzel.style.transform = px ? `translateX(${px}px)` : '';
      uzel.dataset.tah = px > 0 ? 'smazat' : px < 0 ? 'odlozit' : '';
    };

    const dolu = (e: PointerEvent) => {
      if (e.pointerType === 'mouse' || e.button !== 0) return;
      start = { x: e.clientX, y: e.clientY, id: e.pointerId };
      stav = 'ceka';
      zrus();
      casovac = setTimeout(() => {
        casovac = null;
        if (stav !== 'ceka' || !start) return;
        stav = 'posun';
        polykani.klikDo = Date.now() + 400;
        polykani.menuDo = Date.now() + 1000;
        o.dlouhyStisk(key, start.x, start.y);
      }, DLOUHY_STISK_MS);
    };
    const pohyb = (e: PointerEvent) => {
      if (!start || e.pointerId !== start.id) return;
      const dx = e.clientX - start.x;
      if (stav === 'ceka') {
        stav = rozhodni(dx, e.clientY - start.y, !o.rezimVyberu() && (o.tahVpravo || o.tahVlevo));
        if (stav === 'ceka') return;
        zrus();
        if (stav === 'tah') uzel.setPointerCapture?.(e.pointerId);
      }
      if (stav === 'tah') nastavPosun(posunRadku(dx, o.tahVpravo, o.tahVlevo));
    };
    const nahoru = (e: PointerEvent) => {
      if (!start || e.pointerId !== start.id) return;
      zrus();
      if (stav === 'tah') {
        const konec = konecTahu(posun);
        nastavPosun(0);
        if (konec) {
          polykani.klikDo = Date.now() + 60;
          if (konec === 'smazat') o.smazat(key);
          else o.odlozit(key);
        }
      } else if (stav === 'ceka' && !o.rezimVyberu() && !(e.target as Element)?.closest?.('[data-ovladac]')) {
        const ted = Date.now();
        const p = posledniZdvih;
        if (p && ted - p.t <= DVOJKLEP_MS && Math.hypot(e.clientX - p.x, e.clientY - p.y) <= DVOJKLEP_PX && ted - posledniDvojklep > PO_DVOJKLEPU_MS) {
          posledniDvojklep = ted;
          posledniZdvih = null;
          o.dvojklepnuti(key);
        } else posledniZdvih = { t: ted, x: e.clientX, y: e.clientY };
      }
      start = null;
      stav = 'ceka';
    };
    const zruseno = () => {
      zrus();
      nastavPosun(0);
      start = null;
    };

    uzel.addEventListener('pointerdown', dolu);
    uzel.addEventListener('pointermove', pohyb);
    uzel.addEventListener('pointerup', nahoru);
    uzel.addEventListener('pointercancel', zruseno);
    return {
      destroy() {
        zrus();
        uzel.removeEventListener('pointerdown', dolu);
        uzel.removeEventListener('pointermove', pohyb);
        uzel.removeEventListener('pointerup', nahoru);
        uzel.removeEventListener('pointercancel', zruseno);
      },
    };
  };
}

/** A desktop double click on a narrow screen counts like a double tap, once per 600 ms. */
export function jeNovyDvojklik(posledni: number, ted: number): boolean {
  return ted - posledni > PO_DVOJKLEPU_MS;
}
