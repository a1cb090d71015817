// A message with an embedded picture, a PDF and a remote picture, read in the real program.
import { describe, it, expect, beforeAll, afterAll } from 'vitest';
import { By, type WebDriver } from 'selenium-webdriver';
import { createServer, type Server as HttpServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { pockejNaObrazovku } from './ovladac';
import { otevriZpravu, programSeServerem } from './se_serverem';
import { ALENA } from '../posta_na_serveru';

import { PNG, PREDMET, zpravaSObrazky } from '../zprava_s_obrazky';
import { PREDMET_KONVERZACE, PREDMET_ODPOVEDI, zpravyKonverzace } from '../konverzace';

describe('a message with pictures in the real program', () => {
  const program = programSeServerem([ALENA]);
  let vzdaleny: HttpServer | undefined;
  let dotazuNaVzdaleny = 0;

  beforeAll(async () => {
    vzdaleny = createServer((_req, res) => {
      dotazuNaVzdaleny++;
      res.writeHead(200, { 'Content-Type': 'image/png' });
      res.end(Buffer.from(PNG, 'base64'));
    });
    await new Promise<void>((h) => vzdaleny!.listen(0, '127.0.0.1', h));
    const adresa = `http://127.0.0.1:${(vzdaleny.address() as AddressInfo).port}/pixel.png`;
    await program.server.dovecot.sNim('alena', (k) => k.append('INBOX', zpravaSObrazky(adresa)));
  });

  afterAll(() => {
    vzdaleny?.close();
  });

  /** The natural widths of the pictures in the content frame, by id (the frame prefixes a message's ids). */
  async function obrazkyVRamci(d: WebDriver): Promise<Record<string, number>> {
    await d.switchTo().frame(await d.findElement(By.css('.kx-obsah-zpravy')));
    try {
      return await d.executeScript<Record<string, number>>(() =>
        Object.fromEntries([...document.querySelectorAll('img')].map((i) => [i.id.replace(/^user-content-/, '') || i.getAttribute('src')?.slice(0, 20) || '?', i.complete ? i.naturalWidth : -1])),
      );
    } finally {
      await d.switchTo().defaultContent();
    }
  }

  it('blocks the remote picture, shows the embedded one and the PDF, and allows the sender; a reply quotes the body', async () => {
    const d = program.d;
    const { id, motor } = await program.zacniVeSchrance(ALENA, 'Alena');
    await otevriZpravu(d, PREDMET);

    // Blocked: the bar says so and nothing asked the remote server; the embedded picture came through the engine.
    await d.wait(async () => (await d.findElements(By.css('.kx-pruh-vzdaleneho'))).length === 1, 10_000, 'no remote-content bar');
    await d.wait(async () => ((await obrazkyVRamci(d)).vlozeny ?? 0) > 0, 15_000, 'the embedded picture did not show');
    expect(dotazuNaVzdaleny).toBe(0);
    const prilohy = await d.executeScript<string[]>(() => [...document.querySelectorAll('.kx-prilohy-zpravy .kx-jmeno')].map((l) => l.textContent ?? ''));
    expect(prilohy.some((p) => p.includes('zapis.pdf'))).toBe(true);
    expect(prilohy.some((p) => p.includes('graf.png'))).toBe(true);
    // the picture card's thumbnail is read from the engine in the page, across origins
    await d.wait(
      async () => d.executeScript<boolean>(() => (document.querySelector<HTMLImageElement>('.kx-karta-obrazku img')?.naturalWidth ?? 0) > 0),
      10_000,
      'the picture card shows no thumbnail',
    );
    // the PDF's preview opens in the list and closes again
    const nahledPdf = async () =>
      d.executeScript<boolean>(() => {
        const radek = [...document.querySelectorAll<HTMLElement>('.kx-prilohy-zpravy .kx-nahled')].find((b) => b.closest('.kx-radek-prilohy')?.querySelector('.kx-jmeno')?.textContent === 'zapis.pdf');
        radek?.click();
        return !!radek;
      });
    expect(await nahledPdf()).toBe(true);
    await d.wait(async () => (await d.findElements(By.css('.kx-oblast-nahledu'))).length === 1, 10_000, 'the PDF preview did not open');
    expect(await nahledPdf()).toBe(true);
    await d.wait(async () => (await d.findElements(By.css('.kx-oblast-nahledu'))).length === 0, 10_000, 'the PDF preview did not close');

    // The engine's attachment answers stay same-site: our page reads them through CORS (which the
    // engine grants to our origin alone), while a plain picture load of the same address is refused.
    const { messages } = (await motor.api(`/api/messages?account=${encodeURIComponent(id)}&folder=INBOX`)) as { messages: { uid: number; subject: string }[] };
    const uid = messages.find((m) => m.subject === PREDMET)!.uid;
    const detail = (await motor.api(`/api/message?account=${encodeURIComponent(id)}&folder=INBOX&uid=${uid}&peek=1`)) as { attachments: { index: number; filename: string }[] };
    const index = detail.attachments.find((a) => a.filename === 'graf.png')!.index;
    const adresa = `http://127.0.0.1:${motor.port}/api/attachment?account=${encodeURIComponent(id)}&folder=INBOX&uid=${uid}&index=${index}&klic=${motor.klic}`;
    const nacteni = await d.executeAsyncScript<{ cors: number; obrazek: string }>(function (url: string, hotovo: (v: unknown) => void) {
      const obrazek = new Promise<string>((h) => {
        const i = new Image();
        i.onload = () => h(`nacten ${i.naturalWidth}`);
        i.onerror = () => h('odmitnut');
        i.src = url;
      });
      void Promise.all([fetch(url).then((r) => r.status, () => -1), obrazek]).then(([cors, o]) => hotovo({ cors, obrazek: o }));
    }, adresa);
    expect(nacteni).toEqual({ cors: 200, obrazek: 'odmitnut' });

    // Always from this sender: the document is rebuilt, both pictures load.
    await d.findElement(By.css('.kx-vzdy-odesilatel')).click();
    await d.wait(async () => (await d.findElements(By.css('.kx-pruh-vzdaleneho'))).length === 0, 10_000, 'the bar stayed');
    await d.wait(async () => dotazuNaVzdaleny > 0, 15_000, 'the allowed remote picture was not asked for');
    await d.wait(async () => ((await obrazkyVRamci(d)).vlozeny ?? 0) > 0, 15_000, 'the embedded picture went missing');

    // Reply: the compose form opens with the quoted body.
    await d.findElement(By.css('.kx-odpovedet')).click();
    const navrh = await d.wait(
      async () =>
        d.executeScript<string | null>(
          () =>
            document.querySelector<HTMLTextAreaElement>('[data-psani] textarea[name="body"]')?.value ??
            document.querySelector<HTMLElement>('[data-psani] [contenteditable="true"]')?.innerText ??
            null,
        ),
      10_000,
    );
    expect(navrh).toContain('Citovaný řádek odpovědi.');
  });

  it('the reply of a conversation shows the strip, whose previous step opens the first message', async () => {
    const d = program.d;
    await program.server.dovecot.sNim('alena', async (k) => {
      for (const z of zpravyKonverzace()) await k.append('INBOX', z);
    });
    await d.navigate().refresh();
    await pockejNaObrazovku(d, 'posta');
    const nadpis = () => d.executeScript<string | null>(() => document.querySelector('.kx-pohled-zpravy h2')?.textContent ?? null);
    const poloha = () => d.executeScript<string | null>(() => document.querySelector('.kx-konverzace .kx-konv-poloha')?.textContent ?? null);
    await d.wait(
      async () => d.executeScript<boolean>((p: string) => {
        const r = [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((x) => x.textContent?.includes(p));
        r?.click();
        return !!r;
      }, PREDMET_ODPOVEDI),
      30_000,
      'the reply did not show in the list',
    );
    await d.wait(async () => (await poloha()) === '2/2', 15_000, 'no conversation strip at 2/2');
    await d.findElement(By.css('.kx-konverzace .kx-konv-predchozi')).click();
    await d.wait(async () => (await nadpis()) === PREDMET_KONVERZACE, 15_000, 'the previous message did not open');
    await d.wait(async () => (await poloha()) === '1/2', 10_000, 'the strip did not follow');
  });
});
