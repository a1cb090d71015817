// Long-press tooltip for touch and pen: icon buttons have no visible text and no hover.

const PRODLEVA = 500;
const TOLERANCE = 8;
const ZOBRAZENI = 2500;
const OKRAJ = 8;

function kandidat(cil: EventTarget | null): { prvek: Element; text: string } | null {
  if (!(cil instanceof Element)) return null;
  const prvek = cil.closest('[data-titulek], button');
  if (!prvek) return null;
  if (!prvek.hasAttribute('data-titulek') && (prvek.textContent ?? '').trim() !== '') return null;
  for (const a of ['data-titulek', 'title', 'aria-label']) {
    const t = (prvek.getAttribute(a) ?? '').trim();
    if (t) return { prvek, text: t };
  }
  return null;
}

export function instalujTitulek(doc: Document = document): () => void {
  let casovac: ReturnType<typeof setTimeout> | null = null;
  let skryti: ReturnType<typeof setTimeout> | null = null;
  let stisk: { id: number; x: number; y: number } | null = null;
  let bublina: HTMLDivElement | null = null;
  let spolknoutKlik = false;

  const zastav = () => {
    if (casovac !== null) clearTimeout(casovac);
    casovac = null;
    stisk = null;
  };
  const skryj = () => {
    if (skryti !== null) clearTimeout(skryti);
    skryti = null;
    bublina?.remove();
    bublina = null;
  };
  const ukaz = (prvek: Element, text: string) => {
    skryj();
    const b = doc.createElement('div');
    b.className = 'kx-titulek';
    b.setAttribute('role', 'tooltip');
    b.textContent = text;
    doc.body.appendChild(b);
    const r = prvek.getBoundingClientRect();
    const sirka = b.offsetWidth;
    const vyska = b.offsetHeight;
    const okno = doc.defaultView?.innerWidth ?? 0;
    let x = r.left + r.width / 2 - sirka / 2;
    x = Math.max(OKRAJ, Math.min(x, okno - OKRAJ - sirka));
    let y = r.top - OKRAJ - vyska;
    if (y < OKRAJ) y = r.bottom + OKRAJ;
    b.style.position = 'fixed';
    b.style.left = `${Math.round(x)}px`;
    b.style.top = `${Math.round(y)}px`;
    bublina = b;
    spolknoutKlik = true;
    skryti = setTimeout(skryj, ZOBRAZENI);
  };

  const priStisku = (e: PointerEvent) => {
    skryj();
    spolknoutKlik = false;
    zastav();
    if (e.pointerType === 'mouse' || !e.isPrimary) return;
    const k = kandidat(e.target);
    if (!k) return;
    stisk = { id: e.pointerId, x: e.clientX, y: e.clientY };
    casovac = setTimeout(() => {
      casovac = null;
      stisk = null;
      ukaz(k.prvek, k.text);
    }, PRODLEVA);
  };
  const priPohybu = (e: PointerEvent) => {
    if (!stisk || e.pointerId !== stisk.id) return;
    if (Math.abs(e.clientX - stisk.x) > TOLERANCE || Math.abs(e.clientY - stisk.y) > TOLERANCE) zastav();
  };
  const priKonci = (e: PointerEvent) => {
    if (stisk && e.pointerId === stisk.id) zastav();
  };
  const priKliku = (e: MouseEvent) => {
    if (!spolknoutKlik) return;
    spolknoutKlik = false;
    e.preventDefault();
    e.stopPropagation();
  };
  const priNabidce = (e: MouseEvent) => {
    if (!bublina) return;
    e.preventDefault();
    e.stopPropagation();
  };

  const volby = { capture: true } as const;
  doc.addEventListener('pointerdown', priStisku, volby);
  doc.addEventListener('pointermove', priPohybu, volby);
  doc.addEventListener('pointerup', priKonci, volby);
  doc.addEventListener('pointercancel', priKonci, volby);
  doc.addEventListener('click', priKliku, volby);
  doc.addEventListener('contextmenu', priNabidce, volby);
  doc.addEventListener('scroll', skryj, volby);
  return () => {
    zastav();
    skryj();
    doc.removeEventListener('pointerdown', priStisku, volby);
    doc.removeEventListener('pointermove', priPohybu, volby);
    doc.removeEventListener('pointerup', priKonci, volby);
    doc.removeEventListener('pointercancel', priKonci, volby);
    doc.removeEventListener('click', priKliku, volby);
    doc.removeEventListener('contextmenu', priNabidce, volby);
    doc.removeEventListener('scroll', skryj, volby);
  };
}
