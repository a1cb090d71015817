'use strict';
// Microsoft sign-ins in progress: authorization code with PKCE in the system browser (the page opens the
// address), the redirect taken on the loopback, the code exchanged for tokens. A finished sign-in's tokens
// wait in memory for the account form to be saved, then go to the Secret Service with the account.
const crypto = require('node:crypto');
const { ChybaPozadavku } = require('../../http/odpovedi.cjs');
const protokol = require('../../protokol.cjs');
const { novyOverovac, vyzva, novyStav } = require('./pkce.cjs');
const { cekejNaPresmerovani } = require('./presmerovani.cjs');
const { vymenKod } = require('./tokeny.cjs');

// The page asks for 5 minutes; the listener stays a little longer so the page's own time-out is what shows.
const LHUTA_MS = 5 * 60 * 1000 + 30 * 1000;
// A finished sign-in not saved with an account within this time is forgotten, tokens and all.
const DRZET_MS = 30 * 60 * 1000;
// Sign-ins waiting at once; a further one ends the oldest (a form started again, a page reloaded).
const NEJVIC_CEKAJICICH = 4;

class PrihlaseniMicrosoft {
  constructor({ nastaveni, lhutaMs = LHUTA_MS }) {
    this.nastaveni = nastaveni;
    this.lhutaMs = lhutaMs;
    this.prihlaseni = new Map(); // id → {stav, email, chyba, tokeny, presmerovani, casovac}
  }

  async start() {
    const n = this.nastaveni;
    if (n.chyba) throw new ChybaPozadavku(503, n.chyba, 'oauth.nedostupne');
    const cekajici = [...this.prihlaseni.values()].filter((p) => p.stav === 'ceka');
    for (const p of cekajici.slice(0, Math.max(0, cekajici.length - NEJVIC_CEKAJICICH + 1))) p.presmerovani.zavri();

    const id = crypto.randomBytes(16).toString('hex');
    const overovac = novyOverovac();
    const stav = novyStav();
    const presmerovani = await cekejNaPresmerovani({ stav, lhutaMs: this.lhutaMs });
    const url = new URL(n.autorizace);
    for (const [k, v] of Object.entries({
      client_id: n.klient,
      response_type: 'code',
      redirect_uri: presmerovani.adresa,
      response_mode: 'query',
      scope: n.rozsah,
      state: stav,
      code_challenge: vyzva(overovac),
      code_challenge_method: 'S256',
      prompt: 'select_account',
    })) url.searchParams.set(k, v);

    const p = { stav: 'ceka', email: null, chyba: null, tokeny: null, presmerovani, casovac: null };
    this.prihlaseni.set(id, p);
    presmerovani.vysledek.then(
      (dotaz) => this.dokonci(id, p, dotaz, overovac),
      (err) => this.skonci(id, p, err.kod === 'lhuta' ? 'Přihlášení vypršelo — v prohlížeči ho nikdo nedokončil.' : 'Přihlášení bylo přerušeno novým přihlášením.'),
    );
    protokol.info(`přihlášení Microsoft ${id}: čeká na prohlížeč`);
    return { id, url: url.toString(), servery: { ...n.servery } };
  }

  async dokonci(id, p, dotaz, overovac) {
    const n = this.nastaveni;
    if (dotaz.get('error')) {
      const popis = String(dotaz.get('error_description') || dotaz.get('error')).split(/\r?\n/)[0].slice(0, 300);
      p.presmerovani.dokonci(false);
      return this.skonci(id, p, `Přihlášení odmítnuto: ${popis}`);
    }
    const kod = dotaz.get('code');
    if (!kod) {
      p.presmerovani.dokonci(false);
      return this.skonci(id, p, 'Server přihlášení nevrátil autorizační kód.');
    }
    try {
      const t = await vymenKod(n, { kod, overovac, presmerovani: p.presmerovani.adresa });
      protokol.pridejTajnost(t.pristup);
      protokol.pridejTajnost(t.obnova);
      p.tokeny = { klient: n.klient, token: n.token, rozsah: n.rozsah, obnova: t.obnova, pristup: t.pristup, vyprsi: t.vyprsi };
      p.email = t.email;
      p.stav = 'hotovo';
      p.presmerovani.dokonci(true);
      protokol.info(`přihlášení Microsoft ${id}: hotovo`);
      this.zapomenPo(id, p, DRZET_MS);
    } catch (err) {
      p.presmerovani.dokonci(false);
      this.skonci(id, p, err.message);
    }
    return undefined;
  }

  skonci(id, p, chyba) {
    p.stav = 'chyba';
    p.chyba = chyba;
    p.tokeny = null;
    protokol.info(`přihlášení Microsoft ${id}: ${chyba}`);
    // The page asks a few more times at most; an ended sign-in need not be kept long.
    this.zapomenPo(id, p, 10 * 60 * 1000);
  }

  zapomenPo(id, p, ms) {
    clearTimeout(p.casovac);
    p.casovac = setTimeout(() => { if (this.prihlaseni.get(id) === p) this.prihlaseni.delete(id); }, ms);
    p.casovac.unref();
  }

  stavPrihlaseni(id) {
    const p = this.prihlaseni.get(String(id));
    if (!p) throw new ChybaPozadavku(404, 'Tohle přihlášení Microsoft neznám — spusť ho znovu.', 'oauth.nenalezeno');
    if (p.stav === 'hotovo') return { stav: 'hotovo', email: p.email || undefined };
    if (p.stav === 'chyba') return { stav: 'chyba', chyba: p.chyba };
    return { stav: 'ceka' };
  }

  // The tokens of a finished sign-in, for the account being saved; `zapomen` once they are stored.
  tokeny(id) {
    const p = typeof id === 'string' ? this.prihlaseni.get(id) : null;
    if (!p || p.stav !== 'hotovo' || !p.tokeny) {
      throw new ChybaPozadavku(400, 'Přihlášení Microsoft k tomuto účtu chybí nebo už vypršelo — přihlas se znovu.', 'oauth.chybi');
    }
    return p.tokeny;
  }

  zapomen(id) {
    const p = this.prihlaseni.get(id);
    if (!p) return;
    clearTimeout(p.casovac);
    p.tokeny = null;
    this.prihlaseni.delete(id);
  }

  zavri() {
    for (const p of this.prihlaseni.values()) {
      clearTimeout(p.casovac);
      if (p.stav === 'ceka') p.presmerovani.zavri();
    }
    this.prihlaseni.clear();
  }
}

module.exports = { PrihlaseniMicrosoft, LHUTA_MS };
