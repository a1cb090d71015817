// The one script of the message content frame. It runs in the frame's head, before any of the
// message exists, and listens on the document in the capture phase, so nothing in the message can
// come between it and the user's clicks and keys. It talks to the page only by posted messages,
// each carrying the document's token; it takes messages only from the page that holds the frame.
// The message's elements can shadow properties of the document and of forms (an element named
// "body" or "parentNode"), so everything it reads from them goes through the prototypes, taken
// here while the message does not exist yet, and every walk up the tree has a bound.
(function () {
  'use strict';
  var D = document;
  var vytvor = D.createElement.bind(D);
  var textovyUzel = D.createTextNode.bind(D);
  var chodecDokumentu = D.createTreeWalker.bind(D);
  var vyberVse = D.querySelectorAll.bind(D);
  var novyRozsah = D.createRange.bind(D);
  var naDokumentu = D.addEventListener.bind(D);
  var naOkne = window.addEventListener.bind(window);
  var cteni = function (proto, jmeno) {
    var g = Object.getOwnPropertyDescriptor(proto, jmeno).get;
    return function (o) {
      return g.call(o);
    };
  };
  var teloDokumentu = cteni(Document.prototype, 'body');
  var korenDokumentu = cteni(Document.prototype, 'documentElement');
  var posuvnyKoren = cteni(Document.prototype, 'scrollingElement');
  var obrazkyDokumentu = cteni(Document.prototype, 'images');
  var rodicUzlu = cteni(Node.prototype, 'parentNode');
  var textUzlu = cteni(Node.prototype, 'textContent');
  var jmenoPrvku = cteni(Element.prototype, 'localName');
  var hrefSvg = cteni(SVGAElement.prototype, 'href');
  var pripoj = Node.prototype.appendChild;
  var vlozHtml = Element.prototype.insertAdjacentHTML;
  var atributPrvku = Element.prototype.getAttribute;
  var maAtribut = Element.prototype.hasAttribute;
  // deeper than any parser builds a tree
  var NEJVIC_PREDKU = 10000;
  var telo = function () {
    return teloDokumentu(D);
  };
  var atribut = function (p, jmeno) {
    return p instanceof Element ? atributPrvku.call(p, jmeno) : null;
  };
  var jmeno = function (u) {
    return u instanceof Element ? jmenoPrvku(u) : '';
  };
  var skript = D.currentScript;
  if (!skript) return;
  var token = skript.getAttribute('data-k') || '';
  var volby = {};
  try {
    volby = JSON.parse(skript.getAttribute('data-volby') || '{}');
  } catch (e) {
    volby = {};
  }
  var rodic = window.parent;

  function posli(data) {
    try {
      data.k = token;
      rodic.postMessage(data, '*');
    } catch (e) {
      // the page went away; nothing to tell
    }
  }

  // Every element that navigates when clicked: an HTML link or image-map area with an address,
  // and any SVG link, whose address an animation can change after it was checked.
  function jeOdkaz(u) {
    if (u instanceof HTMLAnchorElement || u instanceof HTMLAreaElement) return maAtribut.call(u, 'href');
    return u instanceof SVGAElement;
  }
  function odkazUzlu(uzel) {
    var u = uzel;
    for (var i = 0; u && u !== D && i < NEJVIC_PREDKU; i++, u = rodicUzlu(u)) {
      if (jeOdkaz(u)) return u;
    }
    return null;
  }
  function adresaOdkazu(a) {
    if (a instanceof SVGAElement) {
      var h = hrefSvg(a);
      return String((h && h.animVal) || '');
    }
    return atributPrvku.call(a, 'href') || '';
  }
  var textOdkazu = function (a) {
    var t = a instanceof HTMLAreaElement ? atributPrvku.call(a, 'alt') : textUzlu(a);
    return (t || '').trim().slice(0, 300);
  };
  function vPrvku(n, jmena) {
    var p = rodicUzlu(n);
    for (var i = 0; p && p !== telo() && i < NEJVIC_PREDKU; i++, p = rodicUzlu(p)) {
      if (jmena.test(jmeno(p))) return true;
    }
    return false;
  }

  // Insecure pictures (phone): a picture that loaded nothing over plain http gives way to a note.
  function nahradNezabezpecene(img) {
    var src = atribut(img, 'src') || '';
    if (!/^http:\/\//i.test(src) || !img.complete || img.naturalWidth !== 0) return;
    var w = parseInt(atribut(img, 'width') || '', 10);
    var h = parseInt(atribut(img, 'height') || '', 10);
    if (w <= 8 || h <= 8) {
      img.remove();
      return;
    }
    var s = vytvor('span');
    s.className = 'kx-cedulka';
    s.append(volby.insecure);
    var z = vytvor('span');
    z.className = 'kx-cedulka-znacka';
    var konec = vytvor('span');
    konec.textContent = String(volby.znacka || '').slice(4);
    z.append(String(volby.znacka || '').slice(0, 4), konec);
    s.append(z);
    img.replaceWith(s);
  }
  if (volby.insecure) {
    naDokumentu('error', function (e) {
      if (e.target instanceof HTMLImageElement) nahradNezabezpecene(e.target);
    }, true);
  }

  // Link detection in plain text.
  var ADRESA = /(?:https?:\/\/|www\.)[^\s<>"']+/gi;
  function orizni(a) {
    for (;;) {
      var b = a;
      if (/[.,;:!?"'>]$/.test(a)) a = a.slice(0, -1);
      else if (a.endsWith(')') && a.indexOf('(') < 0) a = a.slice(0, -1);
      else if (a.endsWith(']') && a.indexOf('[') < 0) a = a.slice(0, -1);
      if (a === b) return a;
    }
  }
  function sAdresou(n) {
    if (vPrvku(n, /^(script|style|textarea|a)$/)) return NodeFilter.FILTER_REJECT;
    return /https?:\/\/|www\./i.test(n.nodeValue) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_REJECT;
  }
  // From `od` on (a slice added at the end), or the whole body.
  function najdiOdkazy(od) {
    if (!telo()) return;
    var chodec = chodecDokumentu(telo(), NodeFilter.SHOW_TEXT, { acceptNode: sAdresou });
    var uzly = [];
    if (od) {
      chodec.currentNode = od;
      if (od instanceof Text && sAdresou(od) === NodeFilter.FILTER_ACCEPT) uzly.push(od);
    }
    while (chodec.nextNode()) uzly.push(chodec.currentNode);
    uzly.forEach(function (n) {
      var text = n.nodeValue;
      var kusy = [];
      var posledni = 0;
      text.replace(ADRESA, function (shoda, kde) {
        var adresa = orizni(shoda);
        if (!adresa || /^(?:https?:\/\/|www\.)$/i.test(adresa)) return shoda;
        kusy.push(textovyUzel(text.slice(posledni, kde)));
        var a = vytvor('a');
        a.setAttribute('href', /^www\./i.test(adresa) ? 'http://' + adresa : adresa);
        a.textContent = adresa;
        kusy.push(a);
        posledni = kde + adresa.length;
        return shoda;
      });
      if (!kusy.length) return;
      kusy.push(textovyUzel(text.slice(posledni)));
      n.replaceWith.apply(n, kusy);
    });
  }

  // Every click on a link stays in the frame: the page opens it outside after its own check.
  naDokumentu('click', function (e) {
    var a = odkazUzlu(e.target);
    if (a) {
      e.preventDefault();
      var href = adresaOdkazu(a);
      if (volby.links && /^(https?|mailto):/i.test(href.trim())) posli({ korvelinOpen: href, korvelinOpenText: textOdkazu(a) });
      return;
    }
    if (volby.klik && !e.defaultPrevented && !String(window.getSelection() || '')) posli({ korvelinKlik: 1 });
  }, true);
  // a link must not be followed by the keyboard, the middle button or a drag either
  naDokumentu('auxclick', function (e) {
    if (odkazUzlu(e.target)) e.preventDefault();
  }, true);
  naDokumentu('dragstart', function (e) {
    if (odkazUzlu(e.target)) e.preventDefault();
  }, true);
  naDokumentu('submit', function (e) {
    e.preventDefault();
  }, true);

  if (volby.links) {
    var najety = null;
    var ukaz = function (a) {
      if (a === najety) return;
      najety = a;
      if (!a) return posli({ korvelinOdkaz: null });
      var r = a.getBoundingClientRect();
      posli({ korvelinOdkaz: { h: adresaOdkazu(a), t: textOdkazu(a), x: r.left, y: r.bottom } });
    };
    naDokumentu('mouseover', function (e) {
      ukaz(odkazUzlu(e.target));
    }, true);
    korenDokumentu(D).addEventListener('mouseleave', function () {
      ukaz(null);
    });
  }

  // Selection; a scroll moves it, so it is told again with its new place.
  if (volby.selection) {
    var hlasVyber = function () {
      var v = window.getSelection();
      var text = v ? String(v) : '';
      var data = { korvelinSel: text, korvelinSelHtml: '', korvelinSelRect: null };
      if (v && text && v.rangeCount) {
        var obal = vytvor('div');
        for (var i = 0; i < v.rangeCount; i++) obal.appendChild(v.getRangeAt(i).cloneContents());
        data.korvelinSelHtml = obal.innerHTML;
        var r = v.getRangeAt(0).getBoundingClientRect();
        data.korvelinSelRect = { x: r.left, y: r.top, w: r.width, h: r.height };
      }
      posli(data);
    };
    naDokumentu('selectionchange', hlasVyber);
    var posunCeka = false;
    naOkne('scroll', function () {
      if (posunCeka) return;
      posunCeka = true;
      requestAnimationFrame(function () {
        posunCeka = false;
        posli({ korvelinPosun: 1 });
        if (String(window.getSelection() || '')) hlasVyber();
      });
    }, { capture: true, passive: true });
  }

  // Find.
  var znacky = [];
  var aktualni = -1;
  function zrusZvyrazneni() {
    var m = vyberVse('mark.kxf');
    for (var i = 0; i < m.length; i++) m[i].replaceWith(textovyUzel(m[i].textContent));
    if (telo()) telo().normalize();
    znacky = [];
    aktualni = -1;
  }
  function oznacAktualni() {
    znacky.forEach(function (m, i) {
      m.className = i === aktualni ? 'kxf kxf-cur' : 'kxf';
    });
    if (znacky[aktualni]) znacky[aktualni].scrollIntoView({ block: 'center' });
  }
  function hledej(q) {
    zrusZvyrazneni();
    if (!q || !telo()) return;
    var hledane = q.toLowerCase();
    var chodec = chodecDokumentu(telo(), NodeFilter.SHOW_TEXT, {
      acceptNode: function (n) {
        return vPrvku(n, /^(script|style|mark)$/) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT;
      },
    });
    var uzly = [];
    while (chodec.nextNode()) uzly.push(chodec.currentNode);
    uzly.forEach(function (n) {
      var text = n.nodeValue;
      var mala = text.toLowerCase();
      var kde = mala.indexOf(hledane);
      if (kde < 0) return;
      var kusy = [];
      var od = 0;
      while (kde >= 0) {
        kusy.push(textovyUzel(text.slice(od, kde)));
        var m = vytvor('mark');
        m.className = 'kxf';
        m.textContent = text.slice(kde, kde + hledane.length);
        kusy.push(m);
        znacky.push(m);
        od = kde + hledane.length;
        kde = mala.indexOf(hledane, od);
      }
      kusy.push(textovyUzel(text.slice(od)));
      n.replaceWith.apply(n, kusy);
    });
    if (znacky.length) {
      aktualni = 0;
      oznacAktualni();
    }
  }
  function najdi(p) {
    var a = p && p.a;
    if (a === 'search') hledej(typeof p.q === 'string' ? p.q : '');
    else if (a === 'clear') zrusZvyrazneni();
    else if ((a === 'next' || a === 'prev') && znacky.length) {
      aktualni = (aktualni + (a === 'next' ? 1 : -1) + znacky.length) % znacky.length;
      oznacAktualni();
    }
    posli({ korvelinFindResult: { count: znacky.length, index: aktualni < 0 ? 0 : aktualni + 1 } });
  }

  // Context menu, double click and tap, touch, and Ctrl+P.
  if (volby.menu) {
    naDokumentu('contextmenu', function (e) {
      e.preventDefault();
      var obrazek = null;
      var t = e.target;
      if (t instanceof HTMLImageElement && /^data:image\//i.test(atribut(t, 'src') || '')) {
        obrazek = { src: atribut(t, 'src'), poradi: Array.prototype.indexOf.call(obrazkyDokumentu(D), t) };
      }
      var uk = e.pointerType || '';
      posli({ korvelinMenu: { x: e.clientX, y: e.clientY, obrazek: obrazek, dotyk: uk === 'touch', uk: uk } });
    }, true);
    naDokumentu('dblclick', function () {
      posli({ korvelinDvojklik: 1 });
    }, true);
    var klepnuti = null;
    var prstu = 0;
    // A finger's press, and its end: lifted, cancelled (a scroll took it) or moved away, so the
    // page can tell a touch-and-hold from a tap.
    var stisk = null;
    var konecStisku = function () {
      if (!stisk) return;
      stisk = null;
      posli({ korvelinDotekKonec: 1 });
    };
    naDokumentu('pointerdown', function (e) {
      if (e.pointerType === 'mouse') return;
      stisk = { x: e.clientX, y: e.clientY };
      posli({ korvelinDotek: { x: e.clientX, y: e.clientY, obrazek: e.target instanceof HTMLImageElement } });
    }, true);
    naDokumentu('pointermove', function (e) {
      if (stisk && e.pointerType !== 'mouse' && Math.hypot(e.clientX - stisk.x, e.clientY - stisk.y) > 10) konecStisku();
    }, true);
    naDokumentu('pointerup', konecStisku, true);
    naDokumentu('pointercancel', konecStisku, true);
    naDokumentu('touchstart', function (e) {
      prstu = Math.max(prstu, e.touches.length);
    }, { capture: true, passive: true });
    naDokumentu('touchend', function (e) {
      if (e.touches.length) return;
      var vice = prstu > 1;
      prstu = 0;
      var d = e.changedTouches[0];
      if (vice || !d || odkazUzlu(e.target)) {
        klepnuti = null;
        return;
      }
      var ted = Date.now();
      if (klepnuti && ted - klepnuti.t <= 350 && Math.abs(d.clientX - klepnuti.x) <= 30 && Math.abs(d.clientY - klepnuti.y) <= 30) {
        klepnuti = null;
        posli({ korvelinDvojklik: 1 });
        return;
      }
      klepnuti = { t: ted, x: d.clientX, y: d.clientY };
    }, true);
  }

  naDokumentu('keydown', function (e) {
    if (!(e.ctrlKey || e.metaKey)) return;
    var k = e.key;
    if (volby.menu && (k === 'p' || k === 'P')) {
      e.preventDefault();
      posli({ korvelinPrint: 1 });
      return;
    }
    if (!volby.zoom) return;
    var krok = null;
    if (k === '+' || k === '=' || e.code === 'NumpadAdd') krok = 1;
    else if (k === '-' || k === '_' || e.code === 'NumpadSubtract') krok = -1;
    else if (k === '0' || e.code === 'Numpad0') krok = 0;
    if (krok === null) return;
    e.preventDefault();
    posli({ korvelinZoomKrok: krok });
  }, true);

  // Zoom.
  var zoom = 1;
  var prirozena = 0;
  var naSirku = 100;
  var zmereno = false;
  var stipnuti = null;
  function podlahaZoomu() {
    return Math.min(80, Math.max(10, naSirku)) / 100;
  }
  function nastavZoom(z, bodX, bodY) {
    var koren = posuvnyKoren(D) || korenDokumentu(D);
    var stary = zoom;
    zoom = z;
    if (telo()) telo().style.zoom = String(z);
    var x = bodX || 0;
    var y = bodY || 0;
    koren.scrollLeft = ((koren.scrollLeft + x) * z) / stary - x;
    koren.scrollTop = ((koren.scrollTop + y) * z) / stary - y;
  }
  function zmer() {
    var koren = korenDokumentu(D);
    var c = koren.clientWidth;
    if (c <= 0) return;
    if (koren.scrollWidth - c > 1) prirozena = Math.max(prirozena, koren.scrollWidth / zoom);
    var f = prirozena > c ? Math.floor((c / prirozena) * 100) : 100;
    if (f !== naSirku || !zmereno) {
      naSirku = f;
      zmereno = true;
      posli({ korvelinNaSirku: f });
    }
  }
  if (volby.zoom) {
    naDokumentu('wheel', function (e) {
      if (!(e.ctrlKey || e.metaKey)) return;
      e.preventDefault();
      posli({ korvelinZoomKrok: e.deltaY < 0 ? 1 : -1 });
    }, { capture: true, passive: false });
    var vzdalenost = function (t) {
      return Math.max(1, Math.hypot(t[0].clientX - t[1].clientX, t[0].clientY - t[1].clientY));
    };
    var ceka = false;
    naDokumentu('touchstart', function (e) {
      if (e.touches.length === 2) stipnuti = { d: vzdalenost(e.touches), z: zoom, cil: zoom };
    }, { capture: true, passive: true });
    naDokumentu('touchmove', function (e) {
      if (!stipnuti || e.touches.length !== 2) return;
      var t = e.touches;
      var z = Math.round(stipnuti.z * (vzdalenost(t) / stipnuti.d) * 100) / 100;
      stipnuti.cil = Math.min(2.5, Math.max(podlahaZoomu(), z));
      stipnuti.x = (t[0].clientX + t[1].clientX) / 2;
      stipnuti.y = (t[0].clientY + t[1].clientY) / 2;
      if (ceka) return;
      ceka = true;
      requestAnimationFrame(function () {
        ceka = false;
        if (stipnuti) nastavZoom(stipnuti.cil, stipnuti.x, stipnuti.y);
      });
    }, { capture: true, passive: true });
    naDokumentu('touchend', function (e) {
      if (!stipnuti || e.touches.length >= 2) return;
      var s = stipnuti;
      stipnuti = null;
      nastavZoom(s.cil, s.x, s.y);
      zmer();
      if (Math.round(s.cil * 100) !== Math.round(s.z * 100)) posli({ korvelinZoomNa: Math.round(s.cil * 100) });
    }, true);
  }

  naOkne('message', function (e) {
    if (e.source !== rodic || !e.data || typeof e.data !== 'object') return;
    var d = e.data;
    if (typeof d.korvelinZoom === 'number' && isFinite(d.korvelinZoom) && volby.zoom) {
      if (!stipnuti) nastavZoom(Math.max(d.korvelinZoom, podlahaZoomu()));
    } else if (d.korvelinFind && volby.find) najdi(d.korvelinFind);
    else if (d.korvelinVyberVse && volby.selection && telo()) {
      var v = window.getSelection();
      var r = novyRozsah();
      r.selectNodeContents(telo());
      v.removeAllRanges();
      v.addRange(r);
    } else if (d.korvelinZrusVyber && volby.selection) window.getSelection().removeAllRanges();
    else if (typeof d.korvelinPokracovani === 'string' && hotovo && telo()) pridej(d.korvelinPokracovani);
  });

  // The next slice of a long body, cleaned by the page as the first was. It is parsed in a block of
  // its own, as body content just as the first was when the document was written: laying out what
  // is added then does not walk every element already at the body's top level.
  function pridej(html) {
    var blok = vytvor('div');
    blok.className = 'kx-cast';
    vlozHtml.call(blok, 'beforeend', html);
    pripoj.call(telo(), blok);
    if (volby.links) najdiOdkazy(blok);
    posli({ korvelinPridano: 1 });
  }
  var hotovo = false;

  naDokumentu('DOMContentLoaded', function () {
    if (volby.insecure) Array.prototype.forEach.call(obrazkyDokumentu(D), nahradNezabezpecene);
    if (volby.links) najdiOdkazy(null);
    if (volby.zoom) {
      zmer();
      naOkne('load', zmer);
      if (window.ResizeObserver) new ResizeObserver(zmer).observe(korenDokumentu(D));
    }
    hotovo = true;
    posli({ korvelinNacteno: 1 });
  });
})();
