// The one script of the message content frame. It runs in the frame's head, before any of the
// message exists, and listens on the document in the capture phase, so nothing in the message can
// come between it and the user's clicks and keys. It talks to the page only by posted messages,
// each carrying the document's token; it takes messages only from the page that holds the frame.
(function () {
  'use strict';
  var skript = document.currentScript;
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

  function odkazUzlu(uzel) {
    for (var u = uzel; u && u !== document; u = u.parentNode) {
      if (u.nodeType === 1 && u.localName === 'a' && u.hasAttribute('href')) return u;
    }
    return null;
  }
  var textOdkazu = function (a) {
    return (a.textContent || '').trim().slice(0, 300);
  };

  // Insecure pictures (phone): a picture that loaded nothing over plain http gives way to a note.
  function nahradNezabezpecene(img) {
    var src = img.getAttribute('src') || '';
    if (!/^http:\/\//i.test(src) || !img.complete || img.naturalWidth !== 0) return;
    var w = parseInt(img.getAttribute('width') || '', 10);
    var h = parseInt(img.getAttribute('height') || '', 10);
    if (w <= 8 || h <= 8) {
      img.remove();
      return;
    }
    var s = document.createElement('span');
    s.className = 'kx-cedulka';
    s.append(volby.insecure);
    var z = document.createElement('span');
    z.className = 'kx-cedulka-znacka';
    var konec = document.createElement('span');
    konec.textContent = String(volby.znacka || '').slice(4);
    z.append(String(volby.znacka || '').slice(0, 4), konec);
    s.append(z);
    img.replaceWith(s);
  }
  if (volby.insecure) {
    document.addEventListener('error', function (e) {
      if (e.target && e.target.localName === 'img') nahradNezabezpecene(e.target);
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
  function najdiOdkazy() {
    var chodec = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
      acceptNode: function (n) {
        for (var p = n.parentNode; p && p !== document.body; p = p.parentNode) {
          if (/^(script|style|textarea|a)$/.test(p.localName)) return NodeFilter.FILTER_REJECT;
        }
        return /https?:\/\/|www\./i.test(n.nodeValue) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_REJECT;
      },
    });
    var uzly = [];
    while (chodec.nextNode()) uzly.push(chodec.currentNode);
    uzly.forEach(function (n) {
      var text = n.nodeValue;
      var kusy = [];
      var posledni = 0;
      text.replace(ADRESA, function (shoda, kde) {
        var adresa = orizni(shoda);
        if (!adresa || /^(?:https?:\/\/|www\.)$/i.test(adresa)) return shoda;
        kusy.push(document.createTextNode(text.slice(posledni, kde)));
        var a = document.createElement('a');
        a.setAttribute('href', /^www\./i.test(adresa) ? 'http://' + adresa : adresa);
        a.textContent = adresa;
        kusy.push(a);
        posledni = kde + adresa.length;
        return shoda;
      });
      if (!kusy.length) return;
      kusy.push(document.createTextNode(text.slice(posledni)));
      n.replaceWith.apply(n, kusy);
    });
  }

  // Every click on a link stays in the frame: the page opens it outside after its own check.
  document.addEventListener('click', function (e) {
    var a = odkazUzlu(e.target);
    if (a) {
      e.preventDefault();
      var href = a.getAttribute('href') || '';
      if (volby.links && /^(https?|mailto):/i.test(href.trim())) posli({ korvelinOpen: href, korvelinOpenText: textOdkazu(a) });
      return;
    }
    if (volby.klik && !e.defaultPrevented && !String(window.getSelection() || '')) posli({ korvelinKlik: 1 });
  }, true);
  // a link must not be followed by the keyboard, the middle button or a drag either
  document.addEventListener('auxclick', function (e) {
    if (odkazUzlu(e.target)) e.preventDefault();
  }, true);
  document.addEventListener('dragstart', function (e) {
    if (odkazUzlu(e.target)) e.preventDefault();
  }, true);
  document.addEventListener('submit', function (e) {
    e.preventDefault();
  }, true);

  if (volby.links) {
    var najety = null;
    var ukaz = function (a) {
      if (a === najety) return;
      najety = a;
      if (!a) return posli({ korvelinOdkaz: null });
      var r = a.getBoundingClientRect();
      posli({ korvelinOdkaz: { h: a.getAttribute('href') || '', t: textOdkazu(a), x: r.left, y: r.bottom } });
    };
    document.addEventListener('mouseover', function (e) {
      ukaz(odkazUzlu(e.target));
    }, true);
    document.documentElement.addEventListener('mouseleave', function () {
      ukaz(null);
    });
  }

  // Selection.
  if (volby.selection) {
    document.addEventListener('selectionchange', function () {
      var v = window.getSelection();
      var text = v ? String(v) : '';
      var data = { korvelinSel: text, korvelinSelHtml: '', korvelinSelRect: null };
      if (v && text && v.rangeCount) {
        var obal = document.createElement('div');
        for (var i = 0; i < v.rangeCount; i++) obal.appendChild(v.getRangeAt(i).cloneContents());
        data.korvelinSelHtml = obal.innerHTML;
        var r = v.getRangeAt(0).getBoundingClientRect();
        data.korvelinSelRect = { x: r.left, y: r.top, w: r.width, h: r.height };
      }
      posli(data);
    });
  }

  // Find.
  var znacky = [];
  var aktualni = -1;
  function zrusZvyrazneni() {
    var m = document.querySelectorAll('mark.kxf');
    for (var i = 0; i < m.length; i++) m[i].replaceWith(document.createTextNode(m[i].textContent));
    if (document.body) document.body.normalize();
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
    if (!q || !document.body) return;
    var hledane = q.toLowerCase();
    var chodec = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
      acceptNode: function (n) {
        for (var p = n.parentNode; p && p !== document.body; p = p.parentNode) {
          if (/^(script|style|mark)$/.test(p.localName)) return NodeFilter.FILTER_REJECT;
        }
        return NodeFilter.FILTER_ACCEPT;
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
        kusy.push(document.createTextNode(text.slice(od, kde)));
        var m = document.createElement('mark');
        m.className = 'kxf';
        m.textContent = text.slice(kde, kde + hledane.length);
        kusy.push(m);
        znacky.push(m);
        od = kde + hledane.length;
        kde = mala.indexOf(hledane, od);
      }
      kusy.push(document.createTextNode(text.slice(od)));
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
    document.addEventListener('contextmenu', function (e) {
      e.preventDefault();
      var obrazek = null;
      var t = e.target;
      if (t && t.localName === 'img' && /^data:image\//i.test(t.getAttribute('src') || '')) {
        obrazek = { src: t.getAttribute('src'), poradi: Array.prototype.indexOf.call(document.images, t) };
      }
      var uk = e.pointerType || '';
      posli({ korvelinMenu: { x: e.clientX, y: e.clientY, obrazek: obrazek, dotyk: uk === 'touch', uk: uk } });
    }, true);
    document.addEventListener('dblclick', function () {
      posli({ korvelinDvojklik: 1 });
    }, true);
    var klepnuti = null;
    var prstu = 0;
    document.addEventListener('pointerdown', function (e) {
      if (e.pointerType !== 'mouse') posli({ korvelinDotek: 1 });
    }, true);
    document.addEventListener('touchstart', function (e) {
      prstu = Math.max(prstu, e.touches.length);
    }, { capture: true, passive: true });
    document.addEventListener('touchend', function (e) {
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

  document.addEventListener('keydown', function (e) {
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
    var koren = document.scrollingElement || document.documentElement;
    var stary = zoom;
    zoom = z;
    if (document.body) document.body.style.zoom = String(z);
    var x = bodX || 0;
    var y = bodY || 0;
    koren.scrollLeft = ((koren.scrollLeft + x) * z) / stary - x;
    koren.scrollTop = ((koren.scrollTop + y) * z) / stary - y;
  }
  function zmer() {
    var koren = document.documentElement;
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
    document.addEventListener('wheel', function (e) {
      if (!(e.ctrlKey || e.metaKey)) return;
      e.preventDefault();
      posli({ korvelinZoomKrok: e.deltaY < 0 ? 1 : -1 });
    }, { capture: true, passive: false });
    var vzdalenost = function (t) {
      return Math.max(1, Math.hypot(t[0].clientX - t[1].clientX, t[0].clientY - t[1].clientY));
    };
    var ceka = false;
    document.addEventListener('touchstart', function (e) {
      if (e.touches.length === 2) stipnuti = { d: vzdalenost(e.touches), z: zoom, cil: zoom };
    }, { capture: true, passive: true });
    document.addEventListener('touchmove', function (e) {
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
    document.addEventListener('touchend', function (e) {
      if (!stipnuti || e.touches.length >= 2) return;
      var s = stipnuti;
      stipnuti = null;
      nastavZoom(s.cil, s.x, s.y);
      zmer();
      if (Math.round(s.cil * 100) !== Math.round(s.z * 100)) posli({ korvelinZoomNa: Math.round(s.cil * 100) });
    }, true);
  }

  window.addEventListener('message', function (e) {
    if (e.source !== rodic || !e.data || typeof e.data !== 'object') return;
    var d = e.data;
    if (typeof d.korvelinZoom === 'number' && isFinite(d.korvelinZoom) && volby.zoom) {
      if (!stipnuti) nastavZoom(Math.max(d.korvelinZoom, podlahaZoomu()));
    } else if (d.korvelinFind && volby.find) najdi(d.korvelinFind);
    else if (d.korvelinVyberVse && volby.selection && document.body) {
      var v = window.getSelection();
      var r = document.createRange();
      r.selectNodeContents(document.body);
      v.removeAllRanges();
      v.addRange(r);
    } else if (d.korvelinZrusVyber && volby.selection) window.getSelection().removeAllRanges();
  });

  document.addEventListener('DOMContentLoaded', function () {
    if (volby.insecure) Array.prototype.forEach.call(document.images, nahradNezabezpecene);
    if (volby.links) najdiOdkazy();
    if (volby.zoom) {
      zmer();
      window.addEventListener('load', zmer);
      if (window.ResizeObserver) new ResizeObserver(zmer).observe(document.documentElement);
    }
  });
})();
