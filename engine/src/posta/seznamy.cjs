'use strict';
// Message lists: one folder, the unified inbox, its counters and members, conversations, sync state.
const p = require('../http/parametry.cjs');

// Paging through a list right after a sync needs no new one.
const CERSTVE_MS = 5000;
// How often a list request may start a background refresh of its folder.
const OBNOVA_NEJDRIV_PO_MS = 5000;
const RAZENI = new Set(['date', 'from', 'subject', 'seen']);

function strankovani(dotaz) {
  const sort = dotaz.get('sort') || 'date';
  const dir = dotaz.get('dir') || 'desc';
  return {
    limit: p.cele(dotaz.get('limit'), 'limit', { min: 1, max: 500, vychozi: 50 }),
    offset: p.cele(dotaz.get('offset'), 'offset', { min: 0, vychozi: 0 }),
    sort: RAZENI.has(sort) ? sort : 'date',
    dir: dir === 'asc' ? 'asc' : 'desc',
    label: dotaz.get('label') || null,
  };
}

// "A <a@x>, \"B, C\" <b@x>" → tokens, split at commas outside quotes and angle brackets.
function rozdelAdresy(text) {
  const vysledek = [];
  let aktualni = '';
  let uvozovky = false;
  let zavorky = 0;
  for (const znak of String(text || '')) {
    if (znak === '"') uvozovky = !uvozovky;
    else if (znak === '<' && !uvozovky) zavorky++;
    else if (znak === '>' && !uvozovky && zavorky) zavorky--;
    if (znak === ',' && !uvozovky && !zavorky) { vysledek.push(aktualni.trim()); aktualni = ''; } else aktualni += znak;
  }
  vysledek.push(aktualni.trim());
  return vysledek.filter((a) => a.includes('@'));
}

class Seznamy {
  constructor({ db, ucty, sklad, synchronizace, hledani, slozky, stitky, doplneniHledani = null }) {
    this.stitky = stitky;
    this.hledani = hledani;
    this.doplneniHledani = doplneniHledani;
    this.slozky = slozky;
    this.db = db;
    this.ucty = ucty;
    this.sklad = sklad;
    this.sync = synchronizace;
    this.obnovy = new Map(); // "ucet\0slozka" → when a list request last started a refresh
    this.q = {
      clenove: db.prepare('SELECT slozka, zahrnuto FROM unified_clenove WHERE ucet = ?'),
      nastavClena: db.prepare(`INSERT INTO unified_clenove (ucet, slozka, zahrnuto) VALUES (?, ?, ?)
        ON CONFLICT(ucet, slozka) DO UPDATE SET zahrnuto = excluded.zahrnuto`),
    };
  }

  // Lists answer from the store. A folder never synced answers once its newest messages are in (the
  // rest streams in while index-status says syncing); a folder synced before answers at once and is
  // refreshed in the background, which announces new mail and leaves changes for the next load.
  async cerstve(ucetId, slozka) {
    if (!this.sync.byloSynchronizovano(ucetId, slozka)) {
      await this.sync.prvniStrana(ucetId, slozka);
      return;
    }
    if (this.sync.probiha(ucetId, slozka) || Date.now() - this.sync.posledni(ucetId, slozka) < CERSTVE_MS) return;
    const k = `${ucetId}\0${slozka}`;
    const posledniObnova = this.obnovy.get(k) || 0;
    if (Date.now() - posledniObnova < OBNOVA_NEJDRIV_PO_MS) return;
    this.obnovy.set(k, Date.now());
    this.sync.naPozadi(ucetId, slozka);
  }

  async slozka(dotaz) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    const slozka = p.slozka(dotaz.get('folder'));
    const volby = strankovani(dotaz);
    await this.cerstve(ucet.id, slozka);
    return this.sklad.stranka(ucet.id, slozka, volby);
  }

  jeClen(ucetId, slozka, clenove) {
    if (clenove.has(slozka)) return clenove.get(slozka);
    return slozka.toUpperCase() === 'INBOX';
  }

  mistaUnified() {
    const mista = [];
    for (const ucet of this.ucty.seznam()) {
      const clenove = new Map(this.q.clenove.all(ucet.id).map((r) => [r.slozka, Boolean(r.zahrnuto)]));
      const cesty = new Set(['INBOX', ...clenove.keys()]);
      for (const slozka of cesty) if (this.jeClen(ucet.id, slozka, clenove)) mista.push({ ucet: ucet.id, slozka });
    }
    return mista;
  }

  // Folders not yet whole are answered as pending and caught up in the background; the others answer
  // from the store and are refreshed in the background.
  async pripravMista() {
    const mista = this.mistaUnified();
    const pending = [];
    for (const m of mista) {
      if (this.sync.byloSynchronizovano(m.ucet, m.slozka)) this.cerstve(m.ucet, m.slozka);
      else {
        pending.push({ account: m.ucet, folder: m.slozka });
        this.sync.naPozadi(m.ucet, m.slozka);
      }
    }
    return { mista, pending };
  }

  async unified(dotaz) {
    const volby = strankovani(dotaz);
    const { mista, pending } = await this.pripravMista();
    return { ...this.sklad.strankaPresSlozky(mista, volby), pending };
  }

  // All mail's counters for the main view and the home page; labels only where they are in use.
  souhrn() {
    const mista = this.mistaUnified();
    const byAccount = this.ucty.seznam().map((u) => ({ account: u.id, unread: this.sklad.neprectene(mista.filter((m) => m.ucet === u.id)) }));
    const pulnoc = new Date();
    pulnoc.setHours(0, 0, 0, 0);
    const { dnes, oznacene, podleStitku } = this.sklad.pocty(mista, pulnoc.getTime());
    const byLabel = this.stitky.seznam()
      .map((s) => ({ key: s.key, name: s.name, color: s.color, n: podleStitku.get(s.key) || 0 }))
      .filter((s) => s.n > 0);
    return { unread: byAccount.reduce((s, x) => s + x.unread, 0), today: dnes, flagged: oznacene, byAccount, byLabel };
  }

  clenove(dotaz) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    const cesty = (dotaz.get('folders') || '').split('\n').filter(Boolean);
    const clenove = new Map(this.q.clenove.all(ucet.id).map((r) => [r.slozka, Boolean(r.zahrnuto)]));
    return cesty.map((folder) => ({ folder, included: this.jeClen(ucet.id, folder, clenove) }));
  }

  nastavClena(dotaz, telo) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    this.q.nastavClena.run(ucet.id, p.slozka(telo.folder), p.pravda(telo.included) ? 1 : 0);
    return { ok: true };
  }

  vlakno(dotaz) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    return { messages: this.sklad.vlakno(ucet.id, p.slozka(dotaz.get('folder')), p.uid(dotaz.get('uid'))) };
  }

  // Recipients of a folder's messages, newest first, for the address autocomplete.
  async sklizen(dotaz) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    const slozka = p.slozka(dotaz.get('folder'));
    const limit = p.cele(dotaz.get('limit'), 'limit', { min: 1, max: 1000, vychozi: 100 });
    const offset = p.cele(dotaz.get('offset'), 'offset', { min: 0, vychozi: 0 });
    await this.cerstve(ucet.id, slozka);
    const { messages, total } = this.sklad.stranka(ucet.id, slozka, { limit, offset, sort: 'date', dir: 'desc', label: null });
    const adresy = new Set();
    for (const z of messages) for (const a of rozdelAdresy(z.to)) adresy.add(a);
    return { addresses: [...adresy], total };
  }

  stavIndexu(dotaz) {
    const ucet = this.ucty.najdi(dotaz.get('account'));
    const slozka = p.slozka(dotaz.get('folder'));
    return {
      syncing: this.pracuje(ucet.id, slozka),
      indexed: this.sklad.stav(ucet.id, slozka).pocet,
      bodies: this.hledani.pocetTel(ucet.id, slozka),
      pending: this.cekajici(ucet.id),
    };
  }

  // Headers, their search index or bodies of the folder are being fetched or indexed now.
  pracuje(ucetId, slozka) {
    return this.sync.probiha(ucetId, slozka) || this.hledani.probiha(ucetId, slozka)
      || Boolean(this.doplneniHledani && this.doplneniHledani.probiha(ucetId, slozka));
  }

  // The account's folders not synced yet, or whose headers or bodies are being fetched now.
  cekajici(ucetId) {
    if (!this.slozky) return [];
    return this.slozky.ulozene(ucetId)
      .filter((z) => !z.noselect)
      .filter((z) => !this.sync.byloSynchronizovano(ucetId, z.path) || this.pracuje(ucetId, z.path))
      .map((z) => ({ account: ucetId, folder: z.path }));
  }
}

module.exports = { Seznamy, strankovani, rozdelAdresy };
