// The back gesture on narrow screens: while a back step is possible a history entry of ours sits
// on top, so the browser's back lands on it instead of leaving the page, and the step is done as
// an Escape (each open overlay closes itself; the main view's Escape does the rest).

const PREKRYVY = '.backdrop, .kx-list, .picker, .ctx, .msgpopup, [role="dialog"]';

/** Where the synthetic Escape goes: the focus, unless an overlay at the centre does not hold it. */
export function cilKrokuZpet(d: Document = document): Element {
  const w = d.defaultView;
  const stred = w ? d.elementFromPoint(w.innerWidth / 2, w.innerHeight / 2) : null;
  const prekryv = stred?.closest(PREKRYVY) ?? null;
  const fokus = d.activeElement && d.activeElement !== d.body ? d.activeElement : null;
  if (fokus && (!prekryv || prekryv.contains(fokus))) return fokus;
  return stred ?? d.body;
}

export function krokZpet(d: Document = document): void {
  cilKrokuZpet(d).dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
}

export class StrazZpet {
  #ma = false;
  #ignoruj = false;
  #mozne: () => boolean = () => false;
  readonly #w: Window;
  readonly #popstate = (e: PopStateEvent) => this.#priZpet(e);

  constructor(w: Window = window) {
    this.#w = w;
    w.addEventListener('popstate', this.#popstate);
  }

  /** Re-evaluates: pushes the entry while a step is possible, takes it away when not. */
  nastav(mozne: () => boolean): void {
    this.#mozne = mozne;
    const ted = mozne();
    if (ted && !this.#ma) {
      this.#w.history.pushState({ kxStraz: true }, '');
      this.#ma = true;
    } else if (!ted && this.#ma) {
      this.#ma = false;
      this.#ignoruj = true;
      this.#w.history.back();
    }
  }

  #priZpet(_e: PopStateEvent): void {
    if (this.#ignoruj) {
      this.#ignoruj = false;
      return;
    }
    if (!this.#ma) return;
    // our entry is gone: do the step, then look again once the page has drawn it
    this.#ma = false;
    krokZpet(this.#w.document);
    this.#w.requestAnimationFrame(() => this.nastav(this.#mozne));
  }

  zrus(): void {
    this.#w.removeEventListener('popstate', this.#popstate);
    if (this.#ma) {
      this.#ma = false;
      this.#ignoruj = true;
      this.#w.history.back();
    }
  }
}
