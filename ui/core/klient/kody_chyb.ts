// Every machine code (`kod`) the engine can put in an error answer ({error, kod, …}). The page
// maps only these: a code it compares with or translates must be one of them, and the contract
// test checks this list against the engine's own source in both directions.
export const KODY_CHYB = [
  'firma.nedostupne', 'firma.nenalezeno', 'firma.neplatne',
  'fronta.nenalezena', 'fronta.odesila',
  'heslo.chybi', 'heslo.zastaveno',
  'isds.adresa', 'isds.bezHesla', 'isds.dokumentNenalezen', 'isds.existuje', 'isds.heslo',
  'isds.hesloVyprselo', 'isds.nenalezeno', 'isds.neodpovida', 'isds.neplatne', 'isds.sluzba',
  'isds.souborChybi', 'isds.velka', 'isds.zablokovano', 'isds.zfo', 'isds.zfoChybi', 'isds.zfoNeplatny',
  'isds.zfoNesedi', 'isds.zfoPoskozeny', 'isds.zpravaNenalezena',
  'kalendar.cas', 'kalendar.nenalezena', 'kalendar.opakovani', 'kalendar.ucet',
  'keyring.notRunning', 'keyring.unavailable',
  'kontakt.nenalezen', 'kontakt.neplatny', 'kontakt.prazdny',
  'mcp.bezPristupu', 'mcp.ceka', 'mcp.mnoho', 'mcp.nastroj', 'mcp.nenalezen', 'mcp.puvod', 'mcp.rozsah',
  'mcp.spojeni', 'mcp.tajemstvi', 'mcp.token', 'mcp.vyrizeno',
  'nastaveni.hodnota', 'nastaveni.telo',
  'oauth.chybi', 'oauth.nedostupne', 'oauth.nenalezeno',
  'ocr.nedostupne', 'ocr.obrazek',
  'odeslani.cas', 'odeslani.mozna', 'odeslani.nedostupny', 'odeslani.odmitnuto',
  'office.nedostupne', 'office.prevod',
  'podpis.bezKlice', 'podpis.chybi', 'podpis.necitelny', 'podpis.neni', 'podpis.nesedi', 'podpis.soubor',
  'podpis.uloziste.nedostupne',
  'pozadavek.adresa', 'pozadavek.hostitel', 'pozadavek.json', 'pozadavek.pomaly', 'pozadavek.velky',
  'pozadavek.vyzva',
  'pozvanka.neni', 'pozvanka.organizator',
  'preklad.dlouhy', 'preklad.nedostupne.adresa', 'preklad.nedostupne.bezModelu', 'preklad.nedostupne.model',
  'preklad.nedostupne.nebezi', 'preklad.nedostupne.vestaveny', 'preklad.nedostupne.vypnuto',
  'preklad.ollamaCas', 'preklad.ollamaChyba', 'preklad.ollamaPrazdny', 'preklad.ollamaPreruseno',
  'preklad.smer', 'preklad.text', 'preklad.zruseno',
  'prenos.cilNedostupny', 'prenos.cilNeexistuje', 'prenos.kratkeHeslo', 'prenos.stejnyUcet',
  'prenos.zdrojZmizel',
  'slozka.nazev', 'slozka.nenalezena',
  'soubor.existuje', 'soubor.jmeno', 'soubor.odkaz', 'soubor.zapis',
  'stitek.existuje', 'stitek.nenalezen',
  'ucet.nenalezen', 'ucet.neplatny',
  'uklidAi.bezKose', 'uklidAi.nenalezen', 'uklidAi.nicVybrano', 'uklidAi.vraceno', 'uklidAi.zadneZpravy',
  'volby.dlouha', 'volby.hodnota', 'volby.klic',
  'web.adresa', 'web.cas', 'web.mistni', 'web.nenalezen', 'web.neniObrazek', 'web.obrazek', 'web.presmerovani',
  'web.spojeni', 'web.status', 'web.zruseno',
  'zaloha.bezi', 'zaloha.slozka', 'zaloha.zapis',
  'zaznam.neplatny', 'zaznam.velky',
  'zprava.adresa', 'zprava.nenalezena', 'zprava.neotevritelna', 'zprava.neplatna', 'zprava.prijemce',
  'zprava.velka',
  'adresa', 'ai.nedostupne', 'autoodpoved.nedostupna', 'cil', 'delete.permanent', 'interni', 'klic', 'metoda',
  'move.stejna', 'navrh.nenalezen', 'nenalezeno', 'obdobi-mimo-index', 'od', 'odkaz.neplatny', 'parametr',
  'prazdne', 'prihlaseni', 'priloha.nenalezena', 'server.pretizeni', 'serverOdmitl', 'sluzba.nedostupna',
  'snooze.cas', 'spam.bezSlozky', 'spojeni', 'textBezOd', 'tls', 'udrzba.bezi', 'znaky',
] as const;

export type KodChyby = (typeof KODY_CHYB)[number];


/** Refusals of moving mail to another account: the page shows them by the text of the same name. */
export const KODY_PRESUNU_MEZI_UCTY = ['prenos.cilNedostupny', 'prenos.cilNeexistuje', 'prenos.stejnyUcet', 'prenos.zdrojZmizel'] as const satisfies readonly KodChyby[];

/** Refusals of a sorting rule: the rule form shows them as the text `rules.err.<kod>`. */
export const KODY_PRAVIDEL = ['cil', 'od', 'prazdne', 'textBezOd', 'znaky'] as const satisfies readonly KodChyby[];
