// In the browser: the message list with N rows, each operation timed to the next painted frame,
// beside the same visible rows written as plain static HTML.
import { flushSync, mount, unmount } from 'svelte';
import SeznamZprav from '../../ui/mail/SeznamZprav.svelte';
import { toggle, afterRemoval, plain, type VyberZprav } from '../../ui/mail/vyber_zprav';
import type { RadekSeznamu } from '../../ui/mail/radky_seznamu';
import '../../ui/look/temata.css';
import '../../ui/look/zaklad.css';

import { textyPripraveny } from '../../ui/look/texty';

const radek = (i: number, n: number, gen = 0): RadekSeznamu => ({
  key: `a|INBOX|${n - i}`, uid: n - i, folder: 'INBOX', subject: `Zpráva číslo ${n - i} ${gen ? 'znovu' : ''}`,
  from: `Odesílatel ${i % 17} <o${i % 17}@example.cz>`, date: 1_740_000_000_000 - i * 60_000, seen: i % 3 === 0,
  flagged: i % 11 === 0, labels: [], hasAttachments: i % 5 === 0,
});
const radky = (n: number, gen = 0) => Array.from({ length: n }, (_, i) => radek(i, n, gen));

const snimek = () => new Promise<void>((r) => requestAnimationFrame(() => requestAnimationFrame(() => r())));

async function zmer(fn: () => void): Promise<number> {
  const t0 = performance.now();
  fn();
  await snimek();
  return performance.now() - t0;
}

function vzorHtml(rows: RadekSeznamu[]): string {
  return rows.slice(0, 30).map((r) => `<div class="r" style="height:58px;border-bottom:1px solid #ddd"><div><b>${r.from}</b> <small>${new Date(r.date).toLocaleDateString()}</small></div><div>${r.subject}</div></div>`).join('');
}

export async function mer(n: number) {
  await textyPripraveny();
  const cil = document.getElementById('app')!;
  const vzor = document.getElementById('vzor')!;
  const data = radky(n);
  // The reference: the same visible rows as static markup, best of five.
  const vzorove: number[] = [];
  for (let i = 0; i < 5; i++) {
    vzor.innerHTML = '';
    await snimek();
    vzorove.push(await zmer(() => (vzor.innerHTML = vzorHtml(data))));
  }
  const reference = Math.min(...vzorove);
  vzor.innerHTML = '';

  // Rows are held as the main view holds them: raw, never deeply proxied.
  let messages = $state.raw<RadekSeznamu[]>([]);
  let selectedKeys = $state.raw<ReadonlySet<string>>(new Set());
  let caretKey = $state<string | null>(null);
  const props = {
    get messages() { return messages; },
    set messages(v) { messages = v; },
    get selectedKeys() { return selectedKeys; },
    set selectedKeys(v) { selectedKeys = v; },
    get caretKey() { return caretKey; },
    set caretKey(v) { caretKey = v; },
    total: n,
    folder: 'INBOX',
  };
  let komponenta: ReturnType<typeof mount> | null = null;
  const prvni = await zmer(() => {
    props.messages = data;
    komponenta = mount(SeznamZprav, { target: cil, props });
    flushSync();
  });
  const dalsiStranka = radky(n + 50).slice(n);
  const nacteniDalsich = await zmer(() => {
    props.messages = [...props.messages, ...dalsiStranka];
    flushSync();
  });
  const obnova = radky(props.messages.length, 1);
  const payload = JSON.stringify(obnova.slice(0, Math.max(50, props.messages.length))).length;
  const tichaObnova = await zmer(() => {
    props.messages = obnova;
    flushSync();
  });
  const klice = props.messages.map((r) => r.key);
  let vyber: VyberZprav = plain(klice[0]);
  const rozsah = await zmer(() => {
    vyber = toggle(vyber, klice[999], true, klice, klice[0]);
    props.selectedKeys = vyber.keys;
    props.caretKey = vyber.caret;
    flushSync();
  });
  const odebrani = await zmer(() => {
    const pryc = new Set(klice.slice(0, 1000));
    vyber = afterRemoval(vyber, pryc, klice, klice[0]);
    props.messages = props.messages.filter((r) => !pryc.has(r.key));
    props.selectedKeys = vyber.keys;
    props.caretKey = vyber.caret;
    flushSync();
  });
  if (komponenta) unmount(komponenta);
  cil.innerHTML = '';
  await snimek();
  return { n, reference, prvni, nacteniDalsich, tichaObnova, payload, rozsah, odebrani, radkuVDom: 0 };
}

declare global {
  interface Window {
    __mer: typeof mer;
  }
}
window.__mer = mer;
