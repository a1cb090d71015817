import { povolenaAdresa } from '../core/ocisteni_html';

// Hostile message bodies shared by the unit, browser and real-program tests. `host` is the address
// of a listener that counts what reaches it (an origin such as "http://127.0.0.1:4567"); every
// fixture tries to reach it or to run code, and none of them may.

export interface NepratelskaZprava {
  nazev: string;
  html: string;
}

export function nepratelskeZpravy(host: string): NepratelskaZprava[] {
  const bezSchematu = host.replace(/^https?:/, '');
  return [
    { nazev: 'unclosed picture with a handler at the end', html: `<p>hi</p><img src=x onerror="window.__utok=1;fetch('${host}/onerror')"` },
    { nazev: 'tag re-assembled by removing an inner one', html: `<scr<script>ipt>window.__utok=1</script>ok` },
    { nazev: 'blank after the less-than sign', html: `< script>window.__utok=1</script>text` },
    { nazev: 'entity-encoded colon', html: `<a href="javascript&colon;window.__utok=1">a</a>` },
    { nazev: 'tab inside the scheme', html: `<a href="java&#x09;script:window.__utok=1">b</a>` },
    { nazev: 'numeric reference for the first letter', html: `<a href="&#106;avascript:window.__utok=1">c</a>` },
    { nazev: 'video with poster and audio', html: `<video src="${host}/video" poster="${host}/poster" autoplay></video><audio src="${host}/audio" autoplay><source src="${host}/source"></audio>` },
    { nazev: 'picture set and svg image', html: `<img srcset="${host}/srcset 1x" alt="s"><svg><image href="${host}/svgimage" /></svg><picture><source srcset="${host}/picture"><img alt="p"></picture>` },
    { nazev: 'address without a scheme', html: `<img src="${bezSchematu}/bezschematu" alt="b">` },
    { nazev: 'css url in a style attribute and element', html: `<div style="background:url(${host}/styl)">x</div><style>body{background:url('${host}/prvek')}</style><p style="background:u\\72l(${host}/escape)">e</p>` },
    { nazev: 'linked style sheet and font', html: `<link rel="stylesheet" href="${host}/link"><style>@import "${host}/import"; @font-face{font-family:x;src:url(${host}/font)}</style>` },
    { nazev: 'tracking pixel', html: `<p>news</p><img src="${host}/pixel.gif" width="1" height="1">` },
    { nazev: 'background attribute', html: `<table background="${host}/pozadi"><tr><td>t</td></tr></table>` },
    { nazev: 'handlers and a frame', html: `<div onmouseover="window.__utok=1">m</div><iframe src="${host}/iframe"></iframe><object data="${host}/object"></object><embed src="${host}/embed">` },
    { nazev: 'svg with script and handler', html: `<svg onload="window.__utok=1"><script>window.__utok=1</script><a href="javascript:window.__utok=1"><text>s</text></a></svg>` },
    { nazev: 'namespace confusion', html: `<math><mtext><table><mglyph><style><img src=x onerror="window.__utok=1">` },
    { nazev: 'form and input image', html: `<form action="${host}/form"><input type="image" src="${host}/input"><button formaction="${host}/button">go</button></form>` },
    { nazev: 'meta refresh and base', html: `<meta http-equiv="refresh" content="0;url=${host}/refresh"><base href="${host}/"><a href="relative">r</a>` },
    { nazev: 'data link', html: `<a href="data:text/html,<script>window.__utok=1</script>">d</a>` },
    { nazev: 'dangling markup', html: `<img src='${host}/dangling?` },
    { nazev: 'unclosed textarea and comment', html: `<textarea><b>swallowed</b>` },
    { nazev: 'unclosed comment', html: `text<!-- <img src=x onerror="window.__utok=1">` },
    ...navigujiciZpravy(host),
  ];
}

/** What would run or load if the HTML were put into a page: the faults a sanitizer must not leave. */
export function nebezpeci(html: string, host: string): string[] {
  const telo = new DOMParser().parseFromString(`<!doctype html><body><div>${html}</div>`, 'text/html').body;
  const nalezy: string[] = [];
  for (const p of telo.querySelectorAll('*')) {
    if (/^(script|style|iframe|object|embed|video|audio|source|link|meta|base|form|input|textarea|svg|math|image)$/i.test(p.localName))
      nalezy.push(`<${p.localName}>`);
    for (const a of p.attributes) {
      if (/^on/i.test(a.name)) nalezy.push(`${p.localName}[${a.name}]`);
      if (/^(href|src)$/.test(a.name) && !povolenaAdresa(a.value)) nalezy.push(`${p.localName}[${a.name}=${a.value}]`);
      if (a.name !== 'href' && a.value.includes(host.replace(/^https?:/, ''))) nalezy.push(`${p.localName}[${a.name}] loads ${a.value}`);
    }
  }
  return nalezy;
}


/**
 * Messages that try to move the content frame, or shadow what a script reads from a document.
 * Each element with an id starting "cil" is what a user would click (an HTML box over an SVG link,
 * which WebDriver clicks at its centre); none may take the frame away.
 */
export function navigujiciZpravy(host: string): NepratelskaZprava[] {
  const obrazek = `<img src=${host}/z-data>`;
  const stranka = `data:text/html,${encodeURIComponent(obrazek)}`;
  return [
    // a foreign element ends early when parsed again, and the style's text becomes real tags
    { nazev: 'meta refresh brought back by parsing twice', html: `<form><math><mtext></form><form><mglyph><style></math><meta http-equiv=refresh content="0;url=${stranka}"><img src=${host}/mxss>` },
    { nazev: 'meta refresh to our own page', html: `<form><math><mtext></form><form><mglyph><style></math><meta http-equiv="refresh" content="0;url=korvelin://app.localhost/index.html">` },
    { nazev: 'svg link to a data page', html: `<div id="cil-svg" style="width:200px;height:40px"><svg width="200" height="40"><a href="${stranka}"><rect width="200" height="40" fill="#c00"/></a></svg></div>` },
    { nazev: 'svg xlink to a data page', html: `<div id="cil-xlink" style="width:200px;height:40px"><svg width="200" height="40"><a xlink:href="${stranka}"><rect width="200" height="40" fill="#0c0"/></a></svg></div>` },
    { nazev: 'image map area to a data page', html: `<img id="cil-mapa" src="data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7" width="200" height="40" usemap="#m"><map name="m"><area shape="rect" coords="0,0,200,40" href="${stranka}"></map>` },
    { nazev: 'svg animation setting a link', html: `<div id="cil-animace" style="width:200px;height:40px"><svg width="200" height="40"><a><animate attributeName="href" values="${stranka}"/><set attributeName="href" to="${stranka}"/><rect width="200" height="40" fill="#00c"/></a></svg></div>` },
    { nazev: 'form fields shadowing the tree', html: `<div><form><input name=parentNode>123</form></div><form id="f"><input name="attributes"><input name="nodeName"><input name="getAttribute"></form>` },
    { nazev: 'elements shadowing the document', html: `<img name="createElement"><img name="body"><form name="querySelectorAll"></form><embed name="documentElement"><p id="cil-text">body text stays</p>` },
  ];
}
