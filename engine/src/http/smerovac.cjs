'use strict';
// Method + path table. Patterns may hold `:name` segments, decoded from percent-encoding.

class Smerovac {
  constructor() {
    this.cesty = [];
  }

  pridej(metoda, vzor, obsluha) {
    const casti = vzor.split('/');
    this.cesty.push({ metoda, vzor, casti, obsluha });
    return this;
  }

  get(v, o) { return this.pridej('GET', v, o); }
  post(v, o) { return this.pridej('POST', v, o); }
  put(v, o) { return this.pridej('PUT', v, o); }
  delete(v, o) { return this.pridej('DELETE', v, o); }

  // → {obsluha, parametry} | {jinaMetoda: true} | null
  najdi(metoda, cesta) {
    const casti = cesta.split('/');
    let jinaMetoda = false;
    for (const c of this.cesty) {
      const parametry = porovnej(c.casti, casti);
      if (!parametry) continue;
      if (c.metoda === metoda) return { obsluha: c.obsluha, parametry };
      jinaMetoda = true;
    }
    return jinaMetoda ? { jinaMetoda: true } : null;
  }

  seznam() {
    return this.cesty.map(({ metoda, vzor }) => ({ metoda, vzor }));
  }
}

function porovnej(vzor, casti) {
  if (vzor.length !== casti.length) return null;
  const parametry = {};
  for (let i = 0; i < vzor.length; i++) {
    if (vzor[i].startsWith(':')) {
      if (!casti[i]) return null;
      try {
        parametry[vzor[i].slice(1)] = decodeURIComponent(casti[i]);
      } catch {
        return null;
      }
    } else if (vzor[i] !== casti[i]) {
      return null;
    }
  }
  return parametry;
}

module.exports = { Smerovac };
