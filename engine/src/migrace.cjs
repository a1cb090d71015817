'use strict';
// Schema steps of mail.db; append only, never edit a step that has shipped.
const { KDYZ_NEODLOZENO } = require('./hledani/prestavba_hledani.cjs');

const MIGRACE = [
  `CREATE TABLE volby (klic TEXT PRIMARY KEY, hodnota TEXT NOT NULL);
   CREATE TABLE nastaveni (klic TEXT PRIMARY KEY, hodnota TEXT NOT NULL);`,

  // Accounts without passwords (those live in the keyring); folders as last listed; header rows; cached sources.
  `CREATE TABLE ucty (
     id TEXT PRIMARY KEY,
     poradi INTEGER NOT NULL,
     data TEXT NOT NULL
   );
   CREATE TABLE slozky (
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     cesta TEXT NOT NULL,
     zaznam TEXT NOT NULL,
     poradi INTEGER NOT NULL,
     uidvalidity INTEGER,
     modseq TEXT,
     synchronizovano INTEGER,
     PRIMARY KEY (ucet, cesta)
   );
   CREATE TABLE zpravy (
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     slozka TEXT NOT NULL,
     uid INTEGER NOT NULL,
     message_id TEXT,
     vlakno TEXT,
     predmet TEXT NOT NULL DEFAULT '',
     od TEXT NOT NULL DEFAULT '',
     od_adresa TEXT NOT NULL DEFAULT '',
     komu TEXT NOT NULL DEFAULT '',
     datum INTEGER NOT NULL DEFAULT 0,
     precteno INTEGER NOT NULL DEFAULT 0,
     oznaceno INTEGER NOT NULL DEFAULT 0,
     stitky TEXT NOT NULL DEFAULT '[]',
     prilohy INTEGER NOT NULL DEFAULT 0,
     velikost INTEGER NOT NULL DEFAULT 0,
     PRIMARY KEY (ucet, slozka, uid)
   ) WITHOUT ROWID;
   CREATE INDEX zpravy_datum ON zpravy (ucet, slozka, datum);
   CREATE INDEX zpravy_vlakno ON zpravy (ucet, vlakno);
   CREATE INDEX zpravy_message_id ON zpravy (ucet, message_id);
   CREATE TABLE tela (
     ucet TEXT NOT NULL,
     slozka TEXT NOT NULL,
     uid INTEGER NOT NULL,
     zdroj BLOB NOT NULL,
     ulozeno INTEGER NOT NULL,
     PRIMARY KEY (ucet, slozka, uid),
     FOREIGN KEY (ucet, slozka, uid) REFERENCES zpravy(ucet, slozka, uid) ON DELETE CASCADE
   );
   CREATE TABLE stitky (
     klic TEXT PRIMARY KEY,
     nazev TEXT NOT NULL,
     barva TEXT NOT NULL DEFAULT '',
     druh TEXT NOT NULL DEFAULT 'tema',
     poradi INTEGER NOT NULL
   );
   CREATE TABLE odlozene (
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     slozka TEXT NOT NULL,
     uid INTEGER NOT NULL,
     puvodni_slozka TEXT NOT NULL,
     probudit INTEGER NOT NULL,
     message_id TEXT,
     PRIMARY KEY (ucet, slozka, uid)
   );
   CREATE INDEX odlozene_probudit ON odlozene (probudit);
   CREATE TABLE unified_clenove (
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     slozka TEXT NOT NULL,
     zahrnuto INTEGER NOT NULL,
     PRIMARY KEY (ucet, slozka)
   );`,

  // Labels a folder does not keep as keywords live here and survive the next flag sync.
  `ALTER TABLE zpravy ADD COLUMN mistni_stitky TEXT NOT NULL DEFAULT '[]';`,

  // Full-text index (diacritics folded), outgoing queues, rules, the block list.
  `CREATE VIRTUAL TABLE hledani USING fts5(
     predmet, od, komu, telo,
     ucet UNINDEXED, slozka UNINDEXED, uid UNINDEXED, datum UNINDEXED,
     tokenize = 'unicode61 remove_diacritics 2'
   );
   CREATE TABLE hledani_mista (
     ucet TEXT NOT NULL,
     slozka TEXT NOT NULL,
     uid INTEGER NOT NULL,
     radek INTEGER NOT NULL,
     s_telem INTEGER NOT NULL DEFAULT 0,
     PRIMARY KEY (ucet, slozka, uid)
   ) WITHOUT ROWID;
   INSERT INTO hledani (predmet, od, komu, telo, ucet, slozka, uid, datum)
     SELECT predmet, od, komu, '', ucet, slozka, uid, datum FROM zpravy;
   INSERT INTO hledani_mista (ucet, slozka, uid, radek) SELECT ucet, slozka, uid, rowid FROM hledani;
   -- Every way a header row comes or goes (sync, folder removal, account removal) keeps the index in step.
   CREATE TRIGGER zpravy_do_hledani AFTER INSERT ON zpravy BEGIN
     INSERT INTO hledani (predmet, od, komu, telo, ucet, slozka, uid, datum)
       VALUES (new.predmet, new.od, new.komu, '', new.ucet, new.slozka, new.uid, new.datum);
     INSERT OR REPLACE INTO hledani_mista (ucet, slozka, uid, radek, s_telem) VALUES (new.ucet, new.slozka, new.uid, last_insert_rowid(), 0);
   END;
   CREATE TRIGGER zpravy_z_hledani AFTER DELETE ON zpravy BEGIN
     DELETE FROM hledani WHERE rowid = (SELECT radek FROM hledani_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid);
     DELETE FROM hledani_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid;
   END;
   CREATE TABLE odchozi (
     id INTEGER PRIMARY KEY AUTOINCREMENT,
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     druh TEXT NOT NULL,
     odeslat_v INTEGER NOT NULL,
     zprava TEXT NOT NULL,
     predmet TEXT NOT NULL DEFAULT '',
     komu TEXT NOT NULL DEFAULT '',
     stav TEXT NOT NULL DEFAULT 'ceka',
     zastaveno INTEGER NOT NULL DEFAULT 0,
     mozna_odeslana INTEGER NOT NULL DEFAULT 0,
     chyba TEXT,
     pokus INTEGER,
     vytvoreno INTEGER NOT NULL
   );
   CREATE INDEX odchozi_cas ON odchozi (odeslat_v);
   CREATE TABLE pravidla (
     id INTEGER PRIMARY KEY AUTOINCREMENT,
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     druh TEXT NOT NULL,
     vzor TEXT NOT NULL DEFAULT '',
     predmet TEXT NOT NULL DEFAULT '',
     text TEXT NOT NULL DEFAULT '',
     cil TEXT NOT NULL,
     vytvoreno INTEGER NOT NULL
   );
   CREATE TABLE odmitnute_navrhy (
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     klic TEXT NOT NULL,
     cil TEXT NOT NULL,
     do_kdy INTEGER NOT NULL,
     PRIMARY KEY (ucet, klic, cil)
   );
   CREATE TABLE blokovane (
     vzor TEXT PRIMARY KEY,
     druh TEXT NOT NULL,
     vytvoreno INTEGER NOT NULL
   );`,

  // Reactions this engine sent, shown with the message reacted to.
  `CREATE TABLE reakce (
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     message_id TEXT NOT NULL,
     emoji TEXT NOT NULL,
     od TEXT NOT NULL,
     od_text TEXT NOT NULL,
     ts INTEGER NOT NULL,
     moje INTEGER NOT NULL
   );
   CREATE INDEX reakce_zprava ON reakce (ucet, message_id);`,

  // Calendar events (the record as JSON), acknowledged reminders; contacts, stationery and snippets as the page saves them.
  `CREATE TABLE kalendar (
     id TEXT PRIMARY KEY,
     data TEXT NOT NULL,
     zmeneno INTEGER NOT NULL
   );
   CREATE TABLE pripominky_potvrzene (
     id TEXT PRIMARY KEY,
     ts INTEGER NOT NULL
   );
   CREATE TABLE zaznamy (
     druh TEXT NOT NULL,
     id TEXT NOT NULL,
     data TEXT NOT NULL,
     zmeneno INTEGER NOT NULL,
     PRIMARY KEY (druh, id)
   );`,

  // When the engine first saw a message in Trash or Junk: the automatic clean-up counts from then.
  `CREATE TABLE uklid_videno (
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     slozka TEXT NOT NULL,
     uid INTEGER NOT NULL,
     od INTEGER NOT NULL,
     PRIMARY KEY (ucet, slozka, uid)
   ) WITHOUT ROWID;`,

  // Read and delivery reports received for sent messages, one row per recipient.
  `CREATE TABLE potvrzeni (
     ucet TEXT NOT NULL REFERENCES ucty(id) ON DELETE CASCADE,
     message_id TEXT NOT NULL,
     prijemce TEXT NOT NULL,
     druh TEXT NOT NULL,
     ts INTEGER NOT NULL,
     duvod TEXT,
     PRIMARY KEY (ucet, message_id, prijemce)
   );`,
  // Lists, thread parents and search at 100,000 messages a folder:
  // - every list order has an index the page can be walked in (ties newest first in both directions);
  // - a thread parent is found by Message-ID in an index that also holds its thread;
  // - a search row's rowid runs against the message date ((2^43 - 1 - ms) × 2^20 + a serial within the
  //   millisecond), so FTS5's natural ascending order is newest first and stops after the page's rows,
  //   and a period is a rowid range (the next free serial is read from the index's own row table).
  `CREATE INDEX zpravy_rodic ON zpravy (ucet, message_id, vlakno);
   DROP INDEX zpravy_message_id;
   CREATE INDEX zpravy_od_vzestupne ON zpravy (ucet, slozka, od COLLATE NOCASE ASC, datum DESC, uid DESC);
   CREATE INDEX zpravy_od_sestupne ON zpravy (ucet, slozka, od COLLATE NOCASE DESC, datum DESC, uid DESC);
   CREATE INDEX zpravy_predmet_vzestupne ON zpravy (ucet, slozka, predmet COLLATE NOCASE ASC, datum DESC, uid DESC);
   CREATE INDEX zpravy_predmet_sestupne ON zpravy (ucet, slozka, predmet COLLATE NOCASE DESC, datum DESC, uid DESC);
   CREATE INDEX zpravy_precteno_vzestupne ON zpravy (ucet, slozka, precteno ASC, datum DESC, uid DESC);
   CREATE INDEX zpravy_precteno_sestupne ON zpravy (ucet, slozka, precteno DESC, datum DESC, uid DESC);
   CREATE TEMP TABLE hledani_prevod (stary INTEGER PRIMARY KEY, novy INTEGER NOT NULL);
   INSERT INTO hledani_prevod (stary, novy)
     SELECT rowid, (8796093022207 - MIN(MAX(COALESCE(datum, 0), 0), 8796093022207)) * 1048576
       + ROW_NUMBER() OVER (PARTITION BY MIN(MAX(COALESCE(datum, 0), 0), 8796093022207) ORDER BY rowid) - 1
     FROM hledani;
   UPDATE hledani SET rowid = (SELECT novy FROM hledani_prevod WHERE stary = hledani.rowid);
   UPDATE hledani_mista SET radek = (SELECT novy FROM hledani_prevod WHERE stary = hledani_mista.radek);
   DROP TABLE hledani_prevod;
   DROP TRIGGER zpravy_do_hledani;
   CREATE TRIGGER zpravy_do_hledani AFTER INSERT ON zpravy BEGIN
     INSERT INTO hledani (rowid, predmet, od, komu, telo, ucet, slozka, uid, datum)
       VALUES ((SELECT COALESCE(MAX(id) + 1, (8796093022207 - MIN(MAX(new.datum, 0), 8796093022207)) * 1048576) FROM hledani_content
                WHERE id BETWEEN (8796093022207 - MIN(MAX(new.datum, 0), 8796093022207)) * 1048576
                         AND (8796093022207 - MIN(MAX(new.datum, 0), 8796093022207)) * 1048576 + 1048575),
               new.predmet, new.od, new.komu, '', new.ucet, new.slozka, new.uid, new.datum);
     INSERT OR REPLACE INTO hledani_mista (ucet, slozka, uid, radek, s_telem) VALUES (new.ucet, new.slozka, new.uid, last_insert_rowid(), 0);
   END;
   -- Counts of a folder's messages and indexed bodies, kept by the store itself (any connection that
   -- writes keeps them right), so lists and the index status never count 100,000 rows.
   CREATE TABLE pocty_slozek (
     ucet TEXT NOT NULL,
     slozka TEXT NOT NULL,
     zprav INTEGER NOT NULL DEFAULT 0,
     tel INTEGER NOT NULL DEFAULT 0,
     PRIMARY KEY (ucet, slozka)
   ) WITHOUT ROWID;
   INSERT INTO pocty_slozek (ucet, slozka, zprav) SELECT ucet, slozka, COUNT(*) FROM zpravy GROUP BY ucet, slozka;
   UPDATE pocty_slozek SET tel = (SELECT COUNT(*) FROM hledani_mista m WHERE m.ucet = pocty_slozek.ucet AND m.slozka = pocty_slozek.slozka AND m.s_telem > 0);
   CREATE TRIGGER pocty_zprava_prisla AFTER INSERT ON zpravy BEGIN
     INSERT INTO pocty_slozek (ucet, slozka, zprav) VALUES (new.ucet, new.slozka, 1)
       ON CONFLICT(ucet, slozka) DO UPDATE SET zprav = zprav + 1;
   END;
   CREATE TRIGGER pocty_zprava_odesla AFTER DELETE ON zpravy BEGIN
     UPDATE pocty_slozek SET zprav = zprav - 1 WHERE ucet = old.ucet AND slozka = old.slozka;
   END;
   CREATE TRIGGER pocty_telo AFTER UPDATE OF s_telem ON hledani_mista WHEN (new.s_telem > 0) <> (old.s_telem > 0) BEGIN
     UPDATE pocty_slozek SET tel = tel + (CASE WHEN new.s_telem > 0 THEN 1 ELSE -1 END) WHERE ucet = new.ucet AND slozka = new.slozka;
   END;
   CREATE TRIGGER pocty_telo_odeslo AFTER DELETE ON hledani_mista WHEN old.s_telem > 0 BEGIN
     UPDATE pocty_slozek SET tel = tel - 1 WHERE ucet = old.ucet AND slozka = old.slozka;
   END;`,
  // Data-box logins (passwords in the keyring) and their messages; documents live in the data folder.
  `CREATE TABLE isds_ucty (
     login TEXT PRIMARY KEY,
     poradi INTEGER NOT NULL,
     label TEXT NOT NULL DEFAULT '',
     base TEXT NOT NULL DEFAULT '',
     box_id TEXT
   );
   CREATE TABLE isds_zpravy (
     login TEXT NOT NULL REFERENCES isds_ucty(login) ON DELETE CASCADE,
     id TEXT NOT NULL,
     smer TEXT NOT NULL,
     data TEXT NOT NULL,
     dokumenty TEXT,
     zfo INTEGER NOT NULL DEFAULT 0,
     PRIMARY KEY (login, id)
   );`,
  // Search words are prefixes: a word of one or two letters ("Re") matches thousands of distinct tokens,
  // and FTS5 merges all their lists before it can hand out the newest rows. Prefix indexes of one and two
  // letters give such a word a single list, read only as far as the page. The index is built anew beside
  // the old one, in the background (hledani/prestavba_hledani.cjs): here only the empty table, the
  // build's cursor and triggers that keep both in step; rows keep their rowids.
  `CREATE VIRTUAL TABLE hledani_nove USING fts5(
     predmet, od, komu, telo,
     ucet UNINDEXED, slozka UNINDEXED, uid UNINDEXED, datum UNINDEXED,
     tokenize = 'unicode61 remove_diacritics 2',
     prefix = '1 2'
   );
   CREATE TABLE prestavba_hledani (kurzor INTEGER NOT NULL);
   INSERT INTO prestavba_hledani (kurzor) VALUES (-9223372036854775808);
   DROP TRIGGER zpravy_do_hledani;
   CREATE TRIGGER zpravy_do_hledani AFTER INSERT ON zpravy BEGIN
     INSERT INTO hledani (rowid, predmet, od, komu, telo, ucet, slozka, uid, datum)
       VALUES ((SELECT COALESCE(MAX(id) + 1, (8796093022207 - MIN(MAX(new.datum, 0), 8796093022207)) * 1048576) FROM hledani_content
                WHERE id BETWEEN (8796093022207 - MIN(MAX(new.datum, 0), 8796093022207)) * 1048576
                         AND (8796093022207 - MIN(MAX(new.datum, 0), 8796093022207)) * 1048576 + 1048575),
               new.predmet, new.od, new.komu, '', new.ucet, new.slozka, new.uid, new.datum);
     INSERT INTO hledani_nove (rowid, predmet, od, komu, telo, ucet, slozka, uid, datum)
       VALUES (last_insert_rowid(), new.predmet, new.od, new.komu, '', new.ucet, new.slozka, new.uid, new.datum);
     INSERT OR REPLACE INTO hledani_mista (ucet, slozka, uid, radek, s_telem) VALUES (new.ucet, new.slozka, new.uid, last_insert_rowid(), 0);
   END;
   DROP TRIGGER zpravy_z_hledani;
   CREATE TRIGGER zpravy_z_hledani AFTER DELETE ON zpravy BEGIN
     DELETE FROM hledani WHERE rowid = (SELECT radek FROM hledani_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid);
     DELETE FROM hledani_nove WHERE rowid = (SELECT radek FROM hledani_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid);
     DELETE FROM hledani_mista WHERE ucet = old.ucet AND slozka = old.slozka AND uid = old.uid;
   END;`,
  // Headers of a large first sync are indexed after it (hledani/odlozene_hledani.cjs): the folder waits
  // here meanwhile, and the insert trigger, in whichever form the index has now, leaves its rows alone.
  (db) => {
    db.exec(`CREATE TABLE hledani_odlozene (
       ucet TEXT NOT NULL,
       slozka TEXT NOT NULL,
       kurzor INTEGER,
       PRIMARY KEY (ucet, slozka)
     ) WITHOUT ROWID`);
    const { sql } = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'zpravy_do_hledani'").get();
    const novy = sql.replace(/AFTER INSERT ON zpravy\s+BEGIN/, `AFTER INSERT ON zpravy ${KDYZ_NEODLOZENO} BEGIN`);
    if (novy === sql) throw new Error('spouštěč indexu hledání má neznámý tvar');
    db.exec(`DROP TRIGGER zpravy_do_hledani; ${novy}`);
  },
];

module.exports = { MIGRACE };
