// A long JSON answer (a 5 MB HTML message) is read in steps: decoding and parsing megabytes in the
// task that receives the body holds the page for a tenth of a second. Its bytes are taken as they
// arrive, decoded in a task of their own, then parsed in another; whoever shows the result does so
// in the next, so no task does two of these. A short answer is parsed as it comes.

/** Bytes past which an answer is read in steps. */
export const DLOUHA_ODPOVED = 1024 * 1024;

const dalsiUloha = () => new Promise<void>((r) => setTimeout(r, 0));

export async function jsonOdpovedi<T>(res: Response): Promise<T> {
  const delka = Number(res.headers.get('Content-Length'));
  if (!res.body || !(delka > DLOUHA_ODPOVED)) return (await res.json()) as T;
  const ctenar = res.body.getReader();
  const kusy: Uint8Array[] = [];
  let bajtu = 0;
  for (;;) {
    const { done, value } = await ctenar.read();
    if (done) break;
    kusy.push(value);
    bajtu += value.length;
  }
  // decoded whole: text decoded piece by piece joins into a string that parses twice as slowly
  const bajty = new Uint8Array(bajtu);
  let kde = 0;
  for (const k of kusy) {
    bajty.set(k, kde);
    kde += k.length;
  }
  await dalsiUloha();
  const text = new TextDecoder().decode(bajty);
  await dalsiUloha();
  const hodnota = JSON.parse(text) as T;
  await dalsiUloha();
  return hodnota;
}
