// Whether the last pointer input was a finger or a pen: menus then open as sheets.

export const ukazatel = $state({ dotyk: false });
let sleduje = false;

export function sledujUkazatel(doc: Document = document): void {
  if (sleduje) return;
  sleduje = true;
  doc.addEventListener(
    'pointerdown',
    (e) => {
      ukazatel.dotyk = e.pointerType === 'touch' || e.pointerType === 'pen';
      doc.documentElement.dataset.dotyk = ukazatel.dotyk ? '1' : '0';
    },
    true,
  );
  doc.addEventListener(
    'mousemove',
    (e) => {
      // a real mouse movement (touch input fires no movement without a press)
      if (ukazatel.dotyk && (e as MouseEvent & { sourceCapabilities?: { firesTouchEvents?: boolean } }).sourceCapabilities?.firesTouchEvents !== true) {
        ukazatel.dotyk = false;
        doc.documentElement.dataset.dotyk = '0';
      }
    },
    true,
  );
}
