'use strict';
// Folder list and folder operations of one account.
const { ChybaPozadavku } = require('../http/odpovedi.cjs');
const { odmitnutiServeru, jeOdmitnutiPrikazu } = require('./chyby.cjs');

const ODKLADACI_SLOZKA = 'Odložené';
const JMENA_ODKLADANI = new Set(['snoozed', 'odlozene', 'odložené']);

function jeJmenoOdkladani(nazev) {
  return JMENA_ODKLADANI.has(String(nazev).normalize('NFC').trim().toLowerCase());
}

function zaznamSlozky(s, ucetOdkladaci) {
  const delimiter = s.delimiter || '.';
  return {
    path: s.path,
    name: s.name,
    delimiter,
    specialUse: s.specialUse || null,
    level: s.path.split(delimiter).length - 1,
    messages: s.status ? s.status.messages ?? null : null,
    unseen: s.status ? s.status.unseen ?? null : null,
    // RFC 8438 STATUS SIZE where the server offers it; otherwise filled from the cache below.
    bytes: s.status && Number.isFinite(s.status.size) ? s.status.size : null,
    noinferiors: s.flags ? s.flags.has('\\Noinferiors') : false,
    noselect: s.flags ? s.flags.has('\\Noselect') || s.flags.has('\\NonExistent') : false,
    subscribed: Boolean(s.subscribed),
    odkladaci: jeJmenoOdkladani(s.name) ? s.path === ucetOdkladaci : false,
  };
}

class Slozky {
  constructor({ db, spojeni }) {
    this.db = db;
    this.spojeni = spojeni;
    this.q = {
      ulozene: db.prepare('SELECT zaznam FROM slozky WHERE ucet = ? ORDER BY poradi'),
      vloz: db.prepare(`INSERT INTO slozky (ucet, cesta, zaznam, poradi) VALUES (?, ?, ?, ?)
                        ON CONFLICT(ucet, cesta) DO UPDATE SET zaznam = excluded.zaznam, poradi = excluded.poradi`),
      cesty: db.prepare('SELECT cesta FROM slozky WHERE ucet = ?'),
      smaz: db.prepare('DELETE FROM slozky WHERE ucet = ? AND cesta = ?'),
      smazZpravy: db.prepare('DELETE FROM zpravy WHERE ucet = ? AND slozka = ?'),
      velikosti: db.prepare('SELECT slozka, SUM(velikost) AS bajtu FROM zpravy WHERE ucet = ? GROUP BY slozka'),
      smazPodslozky: db.prepare("DELETE FROM zpravy WHERE ucet = ? AND slozka LIKE ? ESCAPE '\\'"),
    };
  }

  ulozene(ucetId) {
    return this.q.ulozene.all(ucetId).map((r) => JSON.parse(r.zaznam));
  }

  // Lists the folders on the server with counts and keeps the list for the next start.
  async seznam(ucetId) {
    const seznam = await this.spojeni.sKlientem(ucetId, (k) => k.list({ statusQuery: { messages: true, unseen: true, size: true } }));
    const odkladaci = seznam.find((s) => s.path === ODKLADACI_SLOZKA) ? ODKLADACI_SLOZKA : null;
    const zaznamy = seznam.map((s) => zaznamSlozky(s, odkladaci));
    // Without STATUS SIZE the size is what the cached headers of the folder add up to.
    const veSkladu = new Map(this.q.velikosti.all(ucetId).map((r) => [r.slozka, r.bajtu]));
    for (const z of zaznamy) if (z.bytes == null && veSkladu.has(z.path)) z.bytes = veSkladu.get(z.path);
    zaznamy.sort((a, b) => (a.path.toUpperCase() === 'INBOX' ? -1 : b.path.toUpperCase() === 'INBOX' ? 1 : 0));
    const drive = new Set(this.q.cesty.all(ucetId).map((r) => r.cesta));
    this.db.exec('BEGIN');
    try {
      zaznamy.forEach((z, i) => { this.q.vloz.run(ucetId, z.path, JSON.stringify(z), i); drive.delete(z.path); });
      // Folders gone from the server take their cached rows with them.
      for (const cesta of drive) { this.q.smaz.run(ucetId, cesta); this.q.smazZpravy.run(ucetId, cesta); }
      this.db.exec('COMMIT');
    } catch (err) {
      this.db.exec('ROLLBACK');
      throw err;
    }
    return zaznamy;
  }

  // The special-use folder of a kind ('\\Trash', …), from the stored list, else from the server.
  async zvlastni(ucetId, druh) {
    let seznam = this.ulozene(ucetId);
    if (!seznam.length) seznam = await this.seznam(ucetId);
    const hledany = druh.toLowerCase();
    const nalez = seznam.find((s) => (s.specialUse || '').toLowerCase() === hledany);
    return nalez ? nalez.path : null;
  }

  async odkladaci(ucetId, { zaloz = false } = {}) {
    let seznam = this.ulozene(ucetId);
    if (!seznam.some((s) => s.path === ODKLADACI_SLOZKA)) seznam = await this.seznam(ucetId);
    if (seznam.some((s) => s.path === ODKLADACI_SLOZKA)) return ODKLADACI_SLOZKA;
    if (!zaloz) return null;
    await this.zaloz(ucetId, ODKLADACI_SLOZKA);
    await this.seznam(ucetId);
    return ODKLADACI_SLOZKA;
  }

  async zaloz(ucetId, cesta) {
    if (typeof cesta !== 'string' || !cesta.trim()) throw new ChybaPozadavku(400, 'chybí název složky', 'slozka.nazev');
    const vysledek = await this.spojeni.sKlientem(ucetId, async (k) => {
      try {
        return await k.mailboxCreate(cesta);
      } catch (err) {
        if (jeOdmitnutiPrikazu(err)) throw odmitnutiServeru(err, 'založit složku');
        throw err;
      }
    });
    await prihlasOdber(this.spojeni, ucetId, vysledek.path);
    return { created: Boolean(vysledek.created), path: vysledek.path };
  }

  // The delimiter of a stored folder, or null when the folder is not stored.
  oddelovac(ucetId, cesta) {
    const radek = this.db.prepare('SELECT zaznam FROM slozky WHERE ucet = ? AND cesta = ?').get(ucetId, cesta);
    try {
      return radek ? JSON.parse(radek.zaznam).delimiter || null : null;
    } catch {
      return null;
    }
  }

  async prejmenuj(ucetId, cesta, novaCesta) {
    if (typeof cesta !== 'string' || typeof novaCesta !== 'string' || !novaCesta.trim()) throw new ChybaPozadavku(400, 'chybí název složky', 'slozka.nazev');
    let oddelovac = this.oddelovac(ucetId, cesta);
    await this.spojeni.sKlientem(ucetId, async (k) => {
      oddelovac ??= (k.namespace && k.namespace.delimiter) || null;
      try {
        await k.mailboxRename(cesta, novaCesta);
      } catch (err) {
        if (jeOdmitnutiPrikazu(err)) throw odmitnutiServeru(err, 'přejmenovat složku');
        throw err;
      }
    });
    // The folder and its subfolders ("<path><delimiter>…") only: "Projekty" must not take "Projekty 2" along.
    this.q.smazZpravy.run(ucetId, cesta);
    if (oddelovac) this.q.smazPodslozky.run(ucetId, `${cesta}${oddelovac}`.replace(/[\\%_]/g, '\\$&') + '%');
    return { ok: true };
  }

  async smaz(ucetId, cesta) {
    if (typeof cesta !== 'string' || !cesta) throw new ChybaPozadavku(400, 'chybí složka', 'slozka.nazev');
    await this.spojeni.sKlientem(ucetId, async (k) => {
      try {
        await k.mailboxDelete(cesta);
      } catch (err) {
        if (jeOdmitnutiPrikazu(err)) throw odmitnutiServeru(err, 'smazat složku');
        throw err;
      }
    });
    this.q.smaz.run(ucetId, cesta);
    this.q.smazZpravy.run(ucetId, cesta);
    return { ok: true };
  }
}

// New folders are subscribed so that other clients show them too; a refusal is not an error.
async function prihlasOdber(spojeni, ucetId, cesta) {
  await spojeni.sKlientem(ucetId, (k) => k.mailboxSubscribe(cesta)).catch(() => {});
}

module.exports = { Slozky, ODKLADACI_SLOZKA, jeJmenoOdkladani };
