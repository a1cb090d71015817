'use strict';
// Schema steps of mail.db; append only, never edit a step that has shipped.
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
];

module.exports = { MIGRACE };
