/*
 * Lists, moves, copies and merges single entries for both ways of moving the data. The list puts
 * the database first, and the callers work through it in that order and stop at the first error.
 * Moving and copying recurse into folders and leave finished entries in place when they fail, so
 * undoing them is up to the caller. File contents are built under a temporary name and renamed at
 * the end, so the final name does not show a half-written file.
 */
#include "installation/polozky_stehovani.h"

#include <algorithm>

#include "installation/slovnik_stehovani.h"

namespace installation {

// The database and its two SQLite side files get classes 0 to 2, whatever their case, and other
// names get 3. So "Mail.DB" comes before "a.txt", and a database that can't be moved stops the run
// before other files are touched.
PoradiSouboru urci_poradi_souboru(const fs::path& jmeno) {
  std::string male = mala_pismena(jako_text(jmeno));
  std::uint8_t trida = 3;
  if (male == "mail.db") trida = 0;
  else if (male == "mail.db-wal") trida = 1;
  else if (male == "mail.db-shm") trida = 2;
  return {trida, std::move(male)};
}

bool porovnej_poradi(const fs::path& a, const fs::path& b) {
  auto ka = urci_poradi_souboru(a), kb = urci_poradi_souboru(b);
  if (ka.trida != kb.trida) return ka.trida < kb.trida;
  // std::string compares as unsigned bytes through char_traits<char>::compare (memcmp).
  return ka.jmeno < kb.jmeno;
}

Vysledek<std::vector<fs::path>> vypis_polozky(Soubory& soubory, const fs::path& slozka) {
  // A folder whose status can't be read gives an empty list, while one that exists but can't be
  // listed gives an error.
  if (!soubory.stav(slozka, true)) return std::vector<fs::path>{};
  auto vypis = soubory.vypis(slozka);
  if (!vypis) return vypis.chyba();
  std::vector<fs::path> jmena;
  for (auto& p : *vypis) {
    if (p.chyba) continue;
    if (je_v_seznamu(p.jmeno, kJmenaZnacek)) continue;
    jmena.push_back(std::move(p.jmeno));
  }
  // Names differing only in case compare as equal, and the stable sort keeps them in listing
  // order.
  std::stable_sort(jmena.begin(), jmena.end(), porovnej_poradi);
  return jmena;
}

std::string chyba_stare_slozky(const fs::path& old, const Chyba& chyba) {
  return chyba_cesty("stará složka nejde přečíst", old, chyba.popis);
}

// The suffix is added to the whole name, so the staging file lies in the destination's folder and
// the last rename stays on one file system.
fs::path pripravny_soubor(const fs::path& dst) {
  fs::path p = dst;
  p += kPripona;
  return p;
}

Krok presun_polozku(Soubory& soubory, const fs::path& src, const fs::path& dst) {
  auto zdroj = soubory.stav(src, false);
  if (!zdroj) return zdroj.chyba();
  auto cil = soubory.stav(dst, true);
  // With nothing at the destination, one rename carries a whole tree.
  if (!cil) return soubory.prejmenuj(src, dst);
  bool cil_je_slozka = cil->druh == Druh::slozka;
  bool zdroj_je_slozka = zdroj->druh == Druh::slozka;
  if (zdroj_je_slozka && cil_je_slozka) {
    auto vypis = soubory.vypis(src);
    if (!vypis) return vypis.chyba();
    for (const auto& p : *vypis) {
      if (p.chyba) return p.chyba;
      if (auto e = presun_polozku(soubory, src / p.jmeno, dst / p.jmeno)) return e;
    }
    // Works only on an empty folder, so an entry that appeared during the merge makes this fail
    // instead of being lost.
    return soubory.smaz_prazdnou_slozku(src);
  }
  if (zdroj_je_slozka != cil_je_slozka) return chyba_popis(kJinyDruhVCili);
  return soubory.prejmenuj(src, dst);
}

Krok zkopiruj_polozku(Soubory& soubory, const fs::path& src, const fs::path& dst) {
  auto zdroj = soubory.stav(src, false);
  if (!zdroj) return zdroj.chyba();
  if (zdroj->druh == Druh::slozka) {
    if (auto e = soubory.vytvor_slozky(dst)) return e;
    auto vypis = soubory.vypis(src);
    if (!vypis) return vypis.chyba();
    for (const auto& p : *vypis) {
      if (p.chyba) return p.chyba;
      if (auto e = zkopiruj_polozku(soubory, src / p.jmeno, dst / p.jmeno)) return e;
    }
    return std::nullopt;
  }
  fs::path pripravny = pripravny_soubor(dst);
  auto kopie = soubory.zkopiruj_obsah(src, pripravny);
  if (!kopie) return kopie.chyba();
  // Two checks before the rename: the bytes copied against the source's size, then the size the
  // staging file really has. A source that shrank from 12 to 10 bytes fails the first one.
  if (kopie->zkopirovano == kopie->velikost) {
    auto stav = soubory.stav(pripravny, true);
    if (!stav) return stav.chyba();
    if (stav->velikost == kopie->velikost) return soubory.prejmenuj(pripravny, dst);
  }
  (void)soubory.smaz_soubor(pripravny);
  return chyba_popis("kopie nemá celou velikost (" + std::to_string(kopie->zkopirovano) + " z " +
                     std::to_string(kopie->velikost) + " bajtů)");
}

// Old lines go before new ones to keep the log in time order. The old log is left alone:
// presun_polozky deletes it afterwards, and zkopiruj_polozky leaves it to the cleanup.
Krok spoj_protokoly(Soubory& soubory, const fs::path& stary, const fs::path& novy) {
  auto stary_obsah = soubory.precti(stary);
  if (!stary_obsah) return stary_obsah.chyba();
  auto novy_obsah = soubory.precti(novy);
  if (!novy_obsah) return novy_obsah.chyba();
  fs::path docasny = novy;
  // Turns "engine.log" into "engine.log.spojuje".
  docasny.replace_extension("log.spojuje");
  if (auto e = soubory.zapis(docasny, *stary_obsah + *novy_obsah)) return e;
  return soubory.prejmenuj(docasny, novy);
}

}  // namespace installation
