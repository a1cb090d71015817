// One Escape key for the whole page: the most recently opened dialog, sheet or menu takes it.

type Obsluha = () => boolean;
const zasobnik: Obsluha[] = [];
let nainstalovano = false;

/** Pushes a handler; the answer removes its last occurrence. */
export function pridejEscape(obsluha: Obsluha): () => void {
  zasobnik.push(obsluha);
  return () => {
    const i = zasobnik.lastIndexOf(obsluha);
    if (i >= 0) zasobnik.splice(i, 1);
  };
}

/** The page's Escape listener; installed once. */
export function instalujEscape(okno: Window = window): void {
  if (nainstalovano) return;
  nainstalovano = true;
  okno.addEventListener(
    'keydown',
    (e) => {
      if (e.key !== 'Escape' || e.defaultPrevented || zasobnik.length === 0) return;
      if (zasobnik[zasobnik.length - 1]()) {
        e.preventDefault();
        e.stopPropagation();
      }
    },
    true,
  );
}
