import qrcode from 'qrcode-generator';

// The payment's QR code, drawn only on the support page: the encoder stays out of the start script.

/** The QR code's SVG markup, or null when the data does not fit a code. */
export function svgKodu(data: string): string | null {
  try {
    const q = qrcode(0, 'M');
    q.addData(data);
    q.make();
    return q.createSvgTag({ cellSize: 6, margin: 2, scalable: true });
  } catch {
    return null;
  }
}
