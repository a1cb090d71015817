import { describe, it, expect } from 'vitest';
import { DLOUHA_ODPOVED, jsonOdpovedi } from './dlouha_odpoved';

/** An answer as the engine sends it: its length announced, its bytes arriving in pieces of `kus`. */
function odpoved(hodnota: unknown, kus: number): Response {
  const bajty = new TextEncoder().encode(JSON.stringify(hodnota));
  const proud = new ReadableStream<Uint8Array>({
    start(c) {
      for (let od = 0; od < bajty.length; od += kus) c.enqueue(bajty.slice(od, od + kus));
      c.close();
    },
  });
  return new Response(proud, { headers: { 'Content-Type': 'application/json', 'Content-Length': String(bajty.length) } });
}

describe('jsonOdpovedi', () => {
  // multi-byte characters fall across the pieces' edges
  const dlouha = { subject: 'Příliš žluťoučký kůň 🐎', html: `<p>${'úpěl ďábelské ódy 🐎 '.repeat(Math.ceil(DLOUHA_ODPOVED / 20))}</p>` };

  it.each([
    ['a short answer', { uid: 7, subject: 'Kůň' }, 3],
    ['a long answer in small pieces', dlouha, 4093],
    ['a long answer in one piece', dlouha, Infinity],
  ])('%s reads back as it was sent', async (_, hodnota, kus) => {
    expect(await jsonOdpovedi(odpoved(hodnota, kus))).toEqual(hodnota);
  });

  it('lets other tasks run between decoding, parsing and the caller, for a long answer only', async () => {
    const poradi = async (hodnota: unknown) => {
      let tasku = 0;
      let bezi = true;
      const tik = () => {
        if (!bezi) return;
        tasku++;
        setTimeout(tik, 0);
      };
      setTimeout(tik, 0);
      await jsonOdpovedi(odpoved(hodnota, 65536));
      bezi = false;
      return tasku;
    };
    expect(await poradi({ uid: 1 })).toBe(0);
    expect(await poradi(dlouha)).toBeGreaterThanOrEqual(3);
  });

  it('rejects a long answer that is not JSON', async () => {
    const text = 'x'.repeat(DLOUHA_ODPOVED + 10);
    const res = new Response(text, { headers: { 'Content-Length': String(text.length) } });
    await expect(jsonOdpovedi(res)).rejects.toThrow(SyntaxError);
  });
});
