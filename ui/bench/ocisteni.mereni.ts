// Cleaning a 5 MB HTML message and building the three quotations of a reply to it, against one
// bare pass of the sanitizer library over the same HTML, in the same run.
import { it } from 'vitest';
import DOMPurify from 'dompurify';
import { ocistiHtml } from '../core/ocisteni_html';
import { citace } from '../core/citace';

function zprava(velikost: number): string {
  const blok = `<table width="600" cellpadding="4" style="border:1px solid #ccc"><tr><td bgcolor="#f4f4f4">
    <h2 style="color:#333;font-family:Arial">Weekly news</h2><p style="margin:0 0 8px">Lorem ipsum <b>dolor</b> sit amet,
    <a href="https://example.test/a?utm=x&amp;b=2" onclick="track()">consectetur</a> adipiscing elit.</p>
    <img src="https://cdn.example.test/p.png" width="560" alt="Picture"><img src="https://t.example.test/px.gif" width="1" height="1">
    <div style="background:url(https://cdn.example.test/bg.png)">sed do <i>eiusmod</i> tempor &amp; incididunt</div>
    <ul><li>one</li><li>two <span style="color:red">red</span></li></ul></td></tr></table>
    <blockquote><p>On Monday someone wrote:</p><blockquote>older text <!-- comment --></blockquote></blockquote>\n`;
  return `<html><head><style>p{color:#222}</style></head><body>${blok.repeat(Math.ceil(velikost / blok.length))}</body></html>`;
}

/** The time of the work; the event loop gets a turn after it, so the test runner hears from us. */
async function cas(prace: () => unknown): Promise<number> {
  const od = performance.now();
  prace();
  const ms = performance.now() - od;
  await new Promise((r) => setTimeout(r, 0));
  return ms;
}

it('ocistiHtml and the three quotations of a 5 MB message', async () => {
  const html = zprava(5 * 1024 * 1024);
  const holy = DOMPurify(window);
  // one round of each first, so neither pays for warming up
  holy.sanitize(html.slice(0, 100_000));
  ocistiHtml(html.slice(0, 100_000));
  const reference = await cas(() => holy.sanitize(html));
  const nase = (await cas(() => ocistiHtml(html, { blockRemote: true }))) + (await cas(() => citace({ html, text: '' }, { vyberHtml: '' }, true)));
  console.log(`sanitize: ${(html.length / 1048576).toFixed(1)} MB, bare DOMPurify ${reference.toFixed(0)} ms, ocistiHtml + quotations ${nase.toFixed(0)} ms, ratio ${(nase / reference).toFixed(2)}`);
});
