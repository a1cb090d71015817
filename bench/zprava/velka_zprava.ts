// Opening a 5 MB HTML message in the reading pane of the real program, against opening a short
// one, in one run: the engine's answer alone (and its size), then from the click the page's
// answer, the header, the first screen of the body (the content frame's script reporting its
// document) and the longest time the page did not get a turn meanwhile. Then, for showing the
// whole long message, which the user asks for, the time until the frame holds all of it.
// Run from ui/ under a display and a session bus: make bench does.
import type { WebDriver } from 'selenium-webdriver';
import { motorProgramu, over, pockejNaKonecMotoru, pockejNaObrazovku, spustOvladac } from '../../ui/tests/webdriver/ovladac';
import { spustKlicenku, spustServer, type Schranka } from '../../ui/tests/posta_na_serveru';

const CEKANI = 60_000;
const VELKA = 'Velky newsletter';
const MALA = 'Kratka zprava';

const SCHRANKA: Schranka = { jmeno: 'eva', heslo: 'heslo-evy-5', zpravy: [] };

function newsletter(velikost: number): string {
  const blok = `<table width="600" cellpadding="4" style="border:1px solid #ccc"><tr><td bgcolor="#f4f4f4">
    <h2 style="color:#333;font-family:Arial">Weekly news</h2><p style="margin:0 0 8px">Lorem ipsum <b>dolor</b> sit amet,
    <a href="https://example.test/a?utm=x&amp;b=2">consectetur</a> adipiscing elit, see www.example.test/more.</p>
    <img src="https://cdn.example.test/p.png" width="560" alt="Picture"><img src="https://t.example.test/px.gif" width="1" height="1">
    <div style="background:url(https://cdn.example.test/bg.png)">sed do <i>eiusmod</i> tempor &amp; incididunt</div>
    <ul><li>one</li><li>two <span style="color:red">red</span></li></ul></td></tr></table>\n`;
  return `<html><head><style>p{color:#222}</style></head><body>${blok.repeat(Math.ceil(velikost / blok.length))}</body></html>`;
}

function mime(predmet: string, html: string): string {
  return [
    'From: Novinky <news@example.test>', 'To: eva@example.cz', `Subject: ${predmet}`, 'Date: Fri, 14 Mar 2025 10:00:00 +0000',
    `Message-ID: <${predmet.replaceAll(' ', '-')}@example.test>`, 'MIME-Version: 1.0', 'Content-Type: text/html; charset=utf-8',
    'Content-Transfer-Encoding: base64', '', Buffer.from(html).toString('base64').replace(/.{76}/g, '$&\r\n'), '',
  ].join('\r\n');
}

/** The engine's answer alone, as the page asks for it: the best of a few, and its size. */
async function odpovedMotoru(api: (cesta: string) => Promise<string>, cesta: string): Promise<{ ms: number; bajtu: number }> {
  let ms = Infinity;
  let bajtu = 0;
  for (let i = 0; i < 3; i++) {
    const od = performance.now();
    bajtu = (await api(cesta)).length;
    ms = Math.min(ms, performance.now() - od);
  }
  return { ms, bajtu };
}

interface Mereni {
  /** to the end of the page's request for the message's detail (-1 when it asked none) */
  odpoved: number;
  /** to the header showing the message's subject (-1 when it did not change) */
  hlavicka: number;
  /** to the first screen of the body: a new content frame reporting its document (-1 when none came) */
  ms: number;
  /** to the frame holding the whole body it was given */
  cely: number;
  zastaveni: number;
}

/**
 * Runs `akce` in the page and measures until the content frame holds the whole body it was given
 * (for a long message first opened, its beginning: then until a new frame reports its document).
 */
async function mer(d: WebDriver, akce: 'radek' | 'tlacitko', argument: string): Promise<Mereni> {
  return d.executeAsyncScript<Mereni>(
    function (akce: string, argument: string, hotovo: (m: Mereni) => void) {
      const stary = document.querySelector('.kx-obsah-zpravy');
      let zastaveni = 0;
      let posledni = performance.now();
      let bezi = true;
      const tik = () => {
        const t = performance.now();
        zastaveni = Math.max(zastaveni, t - posledni);
        posledni = t;
        if (bezi) setTimeout(tik, 4);
      };
      performance.clearResourceTimings();
      performance.setResourceTimingBufferSize(1000);
      const od = performance.now();
      let hlavicka = -1;
      let ms = -1;
      let cely = -1;
      let konci = false;
      const dlouha = () => document.querySelector('.kx-dlouha-zprava') !== null;
      const skonci = () => {
        if (konci) return;
        konci = true;
        // the page's own work right after counts as well
        setTimeout(() => {
          bezi = false;
          window.removeEventListener('message', naZpravu);
          pozorovatel.disconnect();
          const dotazy = performance.getEntriesByType('resource').filter((z) => z.startTime >= od && /\/api\/message\?/.test(z.name));
          const odpoved = dotazy.length ? Math.max(...dotazy.map((z) => (z as PerformanceResourceTiming).responseEnd)) - od : -1;
          hotovo({ odpoved, hlavicka, ms, cely, zastaveni });
        }, 500);
      };
      const pozorovatel = new MutationObserver(() => {
        const t = performance.now() - od;
        if (hlavicka < 0 && akce === 'radek' && document.querySelector('.kx-pohled-zpravy h2')?.textContent === argument) hlavicka = t;
        const ramec = document.querySelector<HTMLIFrameElement>('.kx-obsah-zpravy');
        if (cely < 0 && ramec?.dataset.cely === '1' && (akce === 'tlacitko' || ramec !== stary)) {
          cely = t;
          skonci();
        }
      });
      pozorovatel.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true, attributeFilter: ['data-cely'] });
      const naZpravu = (e: MessageEvent) => {
        const ramec = document.querySelector<HTMLIFrameElement>('.kx-obsah-zpravy');
        if (!ramec || ramec === stary || e.source !== ramec.contentWindow || typeof e.data?.korvelinNaSirku !== 'number' || ms >= 0) return;
        ms = performance.now() - od;
        // a long message shows its beginning only, until the user asks for the rest
        if (dlouha()) skonci();
      };
      window.addEventListener('message', naZpravu);
      tik();
      if (akce === 'radek') [...document.querySelectorAll<HTMLElement>('.kx-seznam .kx-radek')].find((r) => r.textContent?.includes(argument))?.click();
      else document.querySelector<HTMLElement>(argument)?.click();
    },
    akce,
    argument,
  );
}

async function main() {
  over();
  const klicenka = await spustKlicenku();
  const server = await spustServer([SCHRANKA]);
  const html = newsletter(5 * 1024 * 1024);
  await server.dovecot.sNim(SCHRANKA.jmeno, async (k) => {
    await k.append('INBOX', mime(MALA, '<p>Hello, <b>a short note</b>.</p>'));
    await k.append('INBOX', mime(VELKA, html));
  });
  const ovladac = await spustOvladac({ DBUS_SESSION_BUS_ADDRESS: klicenka.env.DBUS_SESSION_BUS_ADDRESS, NODE_EXTRA_CA_CERTS: server.certifikat });
  let port = '';
  try {
    const d = await ovladac.relace(['--automation']);
    d.manage().setTimeouts({ script: CEKANI });
    await pockejNaObrazovku(d, 'uvitani');
    const motor = await motorProgramu(d);
    port = motor.port;
    const { id } = (await motor.api('/api/accounts', { method: 'POST', body: JSON.stringify(server.ucet(SCHRANKA, 'Eva')) })) as { id: string };
    await d.executeScript((id: string) => localStorage.setItem('korvelin.lastPlace', JSON.stringify({ account: id, folder: 'INBOX' })), id);
    await d.navigate().refresh();
    await pockejNaObrazovku(d, 'posta', CEKANI);
    await d.wait(async () => (await d.executeScript<number>(() => document.querySelectorAll('.kx-seznam .kx-radek').length)) === 2, CEKANI, 'the two messages did not show');

    // each message once before, so the engine's cache serves both alike; the first opening of the
    // long one (its body fetched from the server and indexed for search) is shown on its own
    await mer(d, 'radek', MALA);
    const prvni = await mer(d, 'radek', VELKA);
    const surove = async (cesta: string) => {
      const r = await fetch(`http://127.0.0.1:${motor.port}${cesta}`, { headers: { Authorization: `Bearer ${motor.klic}` } });
      const text = await r.text();
      if (!r.ok) throw new Error(`GET ${cesta} → ${r.status} ${text.slice(0, 200)}`);
      return text;
    };
    const { messages } = JSON.parse(await surove(`/api/messages?account=${encodeURIComponent(id)}&folder=INBOX`)) as { messages: { uid: number; subject: string }[] };
    const detail = (predmet: string) => `/api/message?account=${encodeURIComponent(id)}&folder=INBOX&uid=${messages.find((m) => m.subject === predmet)!.uid}&peek=1`;
    const motorMala = await odpovedMotoru(surove, detail(MALA));
    const motorVelka = await odpovedMotoru(surove, detail(VELKA));
    const mala = await mer(d, 'radek', MALA);
    const velka = await mer(d, 'radek', VELKA);
    const cela = await mer(d, 'tlacitko', '.kx-dlouha-zprava button');
    const f = (x: number) => x.toFixed(0).padStart(5);
    const mb = (html.length / 1048576).toFixed(1);
    const kb = (b: number) => `${(b / 1024).toFixed(0)} KB`;
    const pomer = (a: number, b: number) => (a / b).toFixed(2);
    console.log(
      `message view: ${mb} MB HTML — engine answer alone ${f(motorVelka.ms)} ms, ${kb(motorVelka.bajtu)} (short ${f(motorMala.ms)} ms, ${kb(motorMala.bajtu)}); ` +
        `in the page: answer ${f(velka.odpoved)} ms (short ${f(mala.odpoved)} ms)`,
    );
    console.log(
      `message view: ${mb} MB HTML — header ${f(velka.hlavicka)} ms (short ${f(mala.hlavicka)} ms, ratio ${pomer(velka.hlavicka, mala.hlavicka)}), ` +
        `first screen ${f(velka.ms)} ms (short ${f(mala.ms)} ms, ratio ${pomer(velka.ms, mala.ms)}), ` +
        `longest stall ${f(velka.zastaveni)} ms (short ${f(mala.zastaveni)} ms)  (goals ≤ 1000 ms, stall ≤ 100 ms)`,
    );
    console.log(
      `message view: ${mb} MB HTML opened first (fetched from the server) — header ${f(prvni.hlavicka)} ms, first screen ${f(prvni.ms)} ms, longest stall ${f(prvni.zastaveni)} ms`,
    );
    console.log(`message view: the whole ${mb} MB on request — all in the frame after ${f(cela.cely)} ms, longest stall ${f(cela.zastaveni)} ms  (goal: stall ≤ 100 ms)`);
    await d.quit().catch(() => {});
  } finally {
    await pockejNaKonecMotoru(port);
    await ovladac.zastav();
    await server.zastav();
    await klicenka.zastav();
  }
}

await main();
