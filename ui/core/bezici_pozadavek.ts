/**
 * A reload that is sent at most once at a time: `pripoj` joins the one in flight (or sends one),
 * `znovu` sends a new one whose answer then counts, the earlier one no longer joined.
 */
export class BeziciPozadavek<T> {
  #bezi: Promise<T> | null = null;
  readonly #posli: () => Promise<T>;

  constructor(posli: () => Promise<T>) {
    this.#posli = posli;
  }

  pripoj(): Promise<T> {
    return this.#bezi ?? this.znovu();
  }

  znovu(): Promise<T> {
    const p: Promise<T> = this.#posli().finally(() => {
      if (this.#bezi === p) this.#bezi = null;
    });
    this.#bezi = p;
    return p;
  }
}
