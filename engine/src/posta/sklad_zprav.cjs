'use strict';
// Header rows of messages in mail.db and the records the lists answer with.

const RAZENI = {
  date: 'datum',
  from: 'od COLLATE NOCASE',
  subject: 'predmet COLLATE NOCASE',
  seen: 'precteno',
};

// A list row shows one line of each field: a sender can fill a subject or the recipients with
// hundreds of kilobytes, which a list of thousands of rows must not carry. The message itself
// still shows everything.
const NEJDELSI_POLE_RADKU = 1000;

function zkratPole(text, nejvic = NEJDELSI_POLE_RADKU) {
  const t = String(text ?? '');
  if (t.length <= nejvic) return t;
  // Never split a surrogate pair.
  const konec = /[\uD800-\uDBFF]/.test(t[nejvic - 2]) ? nejvic - 2 : nejvic - 1;
  return `${t.slice(0, konec)}…`;
}

function radekNaZaznam(r, { sUctem = false } = {}) {
  const z = {
    uid: r.uid,
    folder: r.slozka,
    subject: zkratPole(r.predmet),
    from: zkratPole(r.od),
    fromAddress: zkratPole(r.od_adresa),
    to: zkratPole(r.komu),
    date: r.datum,
    seen: Boolean(r.precteno),
    flagged: Boolean(r.oznaceno),
    labels: JSON.parse(r.stitky),
    hasAttachments: Boolean(r.prilohy),
    messageId: r.message_id,
  };
  if (sUctem) z.account = r.ucet;
  if (r.probudit != null) z.snoozeUntil = r.probudit;
  return z;
}

// Keywords are labels; system flags are not.
function stitkyZPriznaku(priznaky) {
  return [...priznaky].filter((p) => !p.startsWith('\\')).sort();
}

class SkladZprav {
  constructor(db) {
    this.db = db;
    this.q = {
      // A new row goes in alone (and into the index by trigger); a row the store has gets the server's flags.
      vloz: db.prepare(`INSERT INTO zpravy (ucet, slozka, uid, message_id, vlakno, predmet, od, od_adresa, komu, datum, precteno, oznaceno, stitky, prilohy, velikost)
        VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(ucet, slozka, uid) DO NOTHING`),
      // Server keywords joined with the labels kept only here.
      priznaky: db.prepare(`UPDATE zpravy SET precteno = ?, oznaceno = ?, stitky = (SELECT json_group_array(value) FROM (SELECT value FROM json_each(?) UNION SELECT value FROM json_each(mistni_stitky) ORDER BY value)) WHERE ucet = ? AND slozka = ? AND uid = ?`),
      mistni: db.prepare('UPDATE zpravy SET mistni_stitky = ? WHERE ucet = ? AND slozka = ? AND uid = ?'),
      jedna: db.prepare('SELECT * FROM zpravy WHERE ucet = ? AND slozka = ? AND uid = ?'),
      maxUid: db.prepare('SELECT MAX(uid) AS m FROM zpravy WHERE ucet = ? AND slozka = ?'),
      pocet: db.prepare('SELECT zprav AS n FROM pocty_slozek WHERE ucet = ? AND slozka = ?'),
      uidy: db.prepare('SELECT uid FROM zpravy WHERE ucet = ? AND slozka = ?'),
      smaz: db.prepare('DELETE FROM zpravy WHERE ucet = ? AND slozka = ? AND uid = ?'),
      smazSlozku: db.prepare('DELETE FROM zpravy WHERE ucet = ? AND slozka = ?'),
      vlaknoRodice: db.prepare('SELECT vlakno FROM zpravy INDEXED BY zpravy_rodic WHERE ucet = ? AND message_id = ? LIMIT 1'),
      // Replies stored before their parent point at the parent's Message-ID; they follow it into its thread.
      detiBezRodice: db.prepare('SELECT slozka, uid FROM zpravy INDEXED BY zpravy_vlakno WHERE ucet = ? AND vlakno = ?'),
      preved: db.prepare('UPDATE zpravy SET vlakno = ? WHERE ucet = ? AND slozka = ? AND uid = ?'),
      vlakno: db.prepare(`SELECT z.*, o.probudit FROM zpravy z INDEXED BY zpravy_vlakno LEFT JOIN odlozene o USING (ucet, slozka, uid)
        WHERE z.ucet = ? AND z.vlakno = ? ORDER BY z.datum`),
      telo: db.prepare('SELECT zdroj FROM tela WHERE ucet = ? AND slozka = ? AND uid = ?'),
      ulozTelo: db.prepare('INSERT OR REPLACE INTO tela (ucet, slozka, uid, zdroj, ulozeno) VALUES (?, ?, ?, ?, ?)'),
      pocetTel: db.prepare('SELECT COUNT(*) AS n FROM tela WHERE ucet = ? AND slozka = ?'),
    };
  }

  // Answers true when the row is new to the store; a known row only takes the flags.
  vloz(ucetId, slozka, m) {
    const vlakno = (m.inReplyTo && this.q.vlaknoRodice.get(ucetId, m.inReplyTo)?.vlakno) || m.inReplyTo || m.messageId || `${slozka}:${m.uid}`;
    const stitky = JSON.stringify(m.stitky);
    const { changes } = this.q.vloz.run(ucetId, slozka, m.uid, m.messageId || null, vlakno, m.predmet, m.od, m.odAdresa, m.komu, m.datum,
      m.precteno ? 1 : 0, m.oznaceno ? 1 : 0, stitky, m.prilohy ? 1 : 0, m.velikost || 0);
    if (!changes) {
      this.q.priznaky.run(m.precteno ? 1 : 0, m.oznaceno ? 1 : 0, stitky, ucetId, slozka, m.uid);
      return false;
    }
    if (m.messageId && m.messageId !== vlakno) {
      for (const d of this.q.detiBezRodice.all(ucetId, m.messageId)) this.q.preved.run(vlakno, ucetId, d.slozka, d.uid);
    }
    return true;
  }

  nastavPriznaky(ucetId, slozka, uid, priznaky) {
    this.q.priznaky.run(priznaky.has('\\Seen') ? 1 : 0, priznaky.has('\\Flagged') ? 1 : 0, JSON.stringify(stitkyZPriznaku(priznaky)), ucetId, slozka, uid);
  }

  // Applies a change the engine made on the server to the cached row.
  uprav(ucetId, slozka, uid, fn) {
    const r = this.q.jedna.get(ucetId, slozka, uid);
    if (!r) return;
    const mistni = JSON.parse(r.mistni_stitky);
    const z = { precteno: Boolean(r.precteno), oznaceno: Boolean(r.oznaceno), stitky: JSON.parse(r.stitky).filter((x) => !mistni.includes(x)), mistni };
    fn(z);
    this.q.mistni.run(JSON.stringify([...new Set(z.mistni)].sort()), ucetId, slozka, uid);
    this.q.priznaky.run(z.precteno ? 1 : 0, z.oznaceno ? 1 : 0, JSON.stringify([...new Set(z.stitky)].sort()), ucetId, slozka, uid);
  }

  // UID of the message with this Message-ID in the folder (the newest when several), or null.
  podleMessageId(ucetId, slozka, messageId) {
    if (!messageId) return null;
    const r = this.db.prepare('SELECT MAX(uid) AS uid FROM zpravy WHERE ucet = ? AND slozka = ? AND message_id = ?').get(ucetId, slozka, messageId);
    return r && r.uid ? r.uid : null;
  }

  jedna(ucetId, slozka, uid) {
    return this.q.jedna.get(ucetId, slozka, uid) || null;
  }

  stav(ucetId, slozka) {
    return { maxUid: this.q.maxUid.get(ucetId, slozka).m || 0, pocet: this.pocet(ucetId, slozka) };
  }

  pocet(ucetId, slozka) {
    const r = this.q.pocet.get(ucetId, slozka);
    return r ? r.n : 0;
  }

  uidy(ucetId, slozka) {
    return this.q.uidy.all(ucetId, slozka).map((r) => r.uid);
  }

  smaz(ucetId, slozka, uid) {
    this.q.smaz.run(ucetId, slozka, uid);
  }

  smazSlozku(ucetId, slozka) {
    this.q.smazSlozku.run(ucetId, slozka);
  }

  // One page of a folder, in the list order the page asked for. The offset is walked in the index
  // alone (keys only); full rows are read for the page's 50.
  stranka(ucetId, slozka, volby) {
    const { messages, total } = this.strankaMist([{ ucet: ucetId, slozka }], volby);
    return { messages: messages.map(({ account, ...z }) => z), total };
  }

  // Pages across several (account, folder) pairs: the unified inbox.
  strankaPresSlozky(mista, volby) {
    return this.strankaMist(mista, volby);
  }

  // Each order has its index (ties newest first); with one place the offset is a walk along it.
  strankaMist(mista, { limit, offset, sort, dir, label }) {
    if (!mista.length) return { messages: [], total: 0 };
    const sloupec = RAZENI[sort] || RAZENI.date;
    const smer = dir === 'asc' ? 'ASC' : 'DESC';
    const druhe = sort === 'date' || !RAZENI[sort] ? `uid ${smer}` : 'datum DESC, uid DESC';
    const poradi = `${sloupec} ${smer}, ${druhe}`;
    const podminka = mista.map(() => '(ucet = ? AND slozka = ?)').join(' OR ');
    const filtr = label ? 'AND EXISTS (SELECT 1 FROM json_each(zpravy.stitky) WHERE value = ?)' : '';
    const hodnoty = mista.flatMap((m) => [m.ucet, m.slozka]);
    if (label) hodnoty.push(label);
    const radky = this.db.prepare(`SELECT z.*, o.probudit FROM (
        SELECT ucet, slozka, uid FROM zpravy WHERE (${podminka}) ${filtr} ORDER BY ${poradi} LIMIT ? OFFSET ?
      ) k CROSS JOIN zpravy z ON z.ucet = k.ucet AND z.slozka = k.slozka AND z.uid = k.uid
      LEFT JOIN odlozene o ON o.ucet = z.ucet AND o.slozka = z.slozka AND o.uid = z.uid
      ORDER BY ${poradi.replace(/(^|, )(\w)/g, '$1z.$2')}`).all(...hodnoty, limit, offset);
    const total = mista.length === 1 && !label ? this.pocet(mista[0].ucet, mista[0].slozka)
      : this.db.prepare(`SELECT COUNT(*) AS n FROM zpravy WHERE (${podminka}) ${filtr}`).get(...hodnoty).n;
    return { messages: radky.map((r) => radekNaZaznam(r, { sUctem: true })), total };
  }

  // Counts over the places for the home page: arrived since `odKdy`, starred, and per keyword.
  pocty(mista, odKdy) {
    if (!mista.length) return { dnes: 0, oznacene: 0, podleStitku: new Map() };
    const podminka = mista.map(() => '(ucet = ? AND slozka = ?)').join(' OR ');
    const hodnoty = mista.flatMap((m) => [m.ucet, m.slozka]);
    const r = this.db.prepare(`SELECT COALESCE(SUM(datum >= ?), 0) AS dnes, COALESCE(SUM(oznaceno <> 0), 0) AS oznacene FROM zpravy WHERE (${podminka})`).get(odKdy, ...hodnoty);
    const stitky = this.db.prepare(`SELECT j.value AS klic, COUNT(*) AS n FROM zpravy z, json_each(z.stitky) j WHERE (${podminka.replace(/\b(ucet|slozka)\b/g, 'z.$1')}) GROUP BY j.value`).all(...hodnoty);
    return { dnes: r.dnes, oznacene: r.oznacene, podleStitku: new Map(stitky.map((x) => [x.klic, x.n])) };
  }

  neprectene(mista) {
    if (!mista.length) return 0;
    const podminka = mista.map(() => '(ucet = ? AND slozka = ?)').join(' OR ');
    return this.db.prepare(`SELECT COUNT(*) AS n FROM zpravy WHERE (${podminka}) AND precteno = 0`).get(...mista.flatMap((m) => [m.ucet, m.slozka])).n;
  }

  vlakno(ucetId, slozka, uid) {
    const r = this.jedna(ucetId, slozka, uid);
    if (!r) return [];
    return this.q.vlakno.all(ucetId, r.vlakno).map((x) => radekNaZaznam(x, { sUctem: true }));
  }

  telo(ucetId, slozka, uid) {
    const r = this.q.telo.get(ucetId, slozka, uid);
    return r ? Buffer.from(r.zdroj) : null;
  }

  ulozTelo(ucetId, slozka, uid, zdroj) {
    if (!this.jedna(ucetId, slozka, uid)) return;
    this.q.ulozTelo.run(ucetId, slozka, uid, zdroj, Date.now());
  }

  // Keeps the newest `nejvic` cached sources; the rest are fetched again when opened.
  orezTela(nejvic) {
    this.db.prepare('DELETE FROM tela WHERE rowid NOT IN (SELECT rowid FROM tela ORDER BY ulozeno DESC, rowid DESC LIMIT ?)').run(nejvic);
  }

  pocetTel(ucetId, slozka) {
    return this.q.pocetTel.get(ucetId, slozka).n;
  }
}

module.exports = { zkratPole, SkladZprav, radekNaZaznam, stitkyZPriznaku };
