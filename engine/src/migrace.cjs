'use strict';
// Schema steps of mail.db; append only, never edit a step that has shipped.
const MIGRACE = [
  `CREATE TABLE volby (klic TEXT PRIMARY KEY, hodnota TEXT NOT NULL);
   CREATE TABLE nastaveni (klic TEXT PRIMARY KEY, hodnota TEXT NOT NULL);`,
];

module.exports = { MIGRACE };
