/*
 * Ends a move of data between two folders, either by undoing it or by completing it. After a
 * failure, vrat_zpatky reads the phase from the mark in the new folder and either deletes the
 * copies or moves the entries back. After a successful copy, uklid_starou_slozku empties the old
 * folder and passes on to dokonci_stehovani, which leaves a note there and removes the marks. When
 * something fails, marks stay behind so that a later run can tell the work is unfinished.
 */
#include "installation/navrat_stehovani.h"

#include "installation/polozky_stehovani.h"

namespace installation {

namespace {

// A name of 16 bytes or fewer does not count as a staging file, even if it ends with the suffix.
bool je_pripravny(const fs::path& jmeno) {
  std::string text = jako_text(jmeno);
  return text.size() > 16 && text.ends_with(kPripona);
}

Krok smaz_polozku(Soubory& soubory, const fs::path& cesta) {
  // The status follows links, so a link to a folder goes to smaz_vse, which in SystemoveSoubory
  // unlinks the link and leaves its target alone. A broken link has no status and goes to
  // smaz_soubor.
  auto stav = soubory.stav(cesta, true);
  if (stav && stav->druh == Druh::slozka) return soubory.smaz_vse(cesta);
  return soubory.smaz_soubor(cesta);
}

// Undoes a copy inside `v_nove`: deletes only what `ve_stare` still holds (and staging files),
// so that whatever an earlier, interrupted run had renamed out of the old folder stays. Returns
// whether everything in `v_nove` went.
bool smaz_kopie(Soubory& soubory, const fs::path& v_nove, const fs::path& ve_stare, const ZapisStehovani& zapis) {
  // Staging files have no counterpart in the old folder. Tested any later, they would look like
  // the only copy of something and be kept.
  if (je_pripravny(v_nove.filename())) {
    if (auto e = smaz_polozku(soubory, v_nove)) {
      zapis(varovani(chyba_cesty("nejde vrátit zpátky", v_nove, e->popis)));
      return false;
    }
    return true;
  }
  auto stary = soubory.stav(ve_stare, false);
  if (!stary) return false;  // moved here by an earlier run: the only copy there is
  auto novy = soubory.stav(v_nove, false);
  if (!novy) return true;
  if (novy->druh == Druh::slozka && stary->druh == Druh::slozka) {
    auto vypis = soubory.vypis(v_nove);
    if (!vypis) {
      zapis(varovani(chyba_cesty("nejde vrátit zpátky", v_nove, vypis.chyba().popis)));
      return false;
    }
    bool vse = true;
    for (const auto& p : *vypis) {
      if (p.chyba) {
        vse = false;
        continue;
      }
      // The recursive call stands before the && so that the remaining entries are still handled
      // after one of them fails.
      vse = smaz_kopie(soubory, v_nove / p.jmeno, ve_stare / p.jmeno, zapis) && vse;
    }
    // With something left inside, the folder has to stay as well, and the false result travels up
    // so that its parents are kept too.
    if (!vse) return false;
    if (auto e = soubory.smaz_prazdnou_slozku(v_nove)) {
      zapis(varovani(chyba_cesty("nejde vrátit zpátky", v_nove, e->popis)));
      return false;
    }
    return true;
  }
  // A folder on one side and something else on the other is not a copy of the same entry, so
  // neither is touched.
  if ((novy->druh == Druh::slozka) != (stary->druh == Druh::slozka)) return false;
  if (auto e = smaz_polozku(soubory, v_nove)) {
    zapis(varovani(chyba_cesty("nejde vrátit zpátky", v_nove, e->popis)));
    return false;
  }
  return true;
}

}  // namespace

void vrat_zpatky(Soubory& soubory, const fs::path& old, const fs::path& nova, const ZapisStehovani& zapis) {
  // Read before anything is changed, because the phase decides what undoing means: a copy still
  // has its original, while a renamed entry exists just once and has to travel back. A missing or
  // unreadable mark counts as not copying.
  auto faze = precti_fazi(soubory, nova / kZnacka);
  bool kopirovani = faze == Faze::kopie;
  bool vse_zpatky = true;
  if (auto vypis = soubory.vypis(nova)) {
    for (const auto& p : *vypis) {
      if (p.chyba) continue;
      if (je_v_seznamu(p.jmeno, kNedatovaJmena)) continue;
      fs::path cesta = nova / p.jmeno;
      if (kopirovani) {
        vse_zpatky = smaz_kopie(soubory, cesta, old / p.jmeno, zapis) && vse_zpatky;
        continue;
      }
      // A staging file is an unfinished copy, so it is deleted rather than carried into the old
      // folder.
      Krok chyba = je_pripravny(p.jmeno) ? smaz_polozku(soubory, cesta)
                                          : presun_polozku(soubory, cesta, old / p.jmeno);
      if (chyba) {
        zapis(varovani(chyba_cesty("nejde vrátit zpátky", cesta, chyba->popis)));
        vse_zpatky = false;
      }
    }
  }
  (void)soubory.smaz_soubor(nova / kZkouska);
  (void)soubory.smaz_soubor(old / kZkouska);
  // The marks go once everything is back. Otherwise they stay, phase included, and the move is
  // finished on the next start.
  if (vse_zpatky) {
    (void)soubory.smaz_soubor(nova / kZnacka);
    (void)soubory.smaz_soubor(old / kZnacka);
    zapis("vráceno zpátky — data zůstávají na původním místě");
  } else {
    zapis("⚠ nepodařilo se vrátit všechno — stěhování se dokončí při dalším spuštění");
  }
}

// Deletes the originals, so it may run only once the copies are on the disk and the phase says
// uklid, as zkopiruj_polozky arranges. One failed entry doesn't stop the others, but any failure
// leaves both marks in place.
void uklid_starou_slozku(Soubory& soubory, const fs::path& old, const fs::path& nova, const ZapisStehovani& zapis) {
  int selhani = 0;
  auto vypis = vypis_polozky(soubory, old);
  if (!vypis) {
    // An unreadable old folder is not an empty one: its data would stay behind unnoticed.
    zapis(varovani(chyba_stare_slozky(old, vypis.chyba())));
    ++selhani;
  } else {
    for (const auto& jmeno : *vypis) {
      fs::path cesta = old / jmeno;
      if (auto e = smaz_polozku(soubory, cesta)) {
        zapis(varovani(chyba_cesty("ze staré složky nejde smazat", cesta, e->popis)));
        ++selhani;
      }
    }
  }
  if (selhani > 0) {
    (void)zapis_poznamku(soubory, old, nova);
    zapis("stará složka se uklidí při dalším spuštění");
    return;
  }
  dokonci_stehovani(soubory, old, nova, zapis);
}

void dokonci_stehovani(Soubory& soubory, const fs::path& old, const fs::path& nova, const ZapisStehovani& zapis) {
  // The note comes first, and the old folder's mark goes only when the note was written. The new
  // folder's mark goes in either case.
  if (auto e = zapis_poznamku(soubory, old, nova)) {
    zapis(varovani(chyba_cesty("poznámka o přestěhování nejde zapsat", old, e->popis)));
  } else {
    (void)soubory.smaz_soubor(old / kZnacka);
  }
  (void)soubory.smaz_soubor(nova / kZnacka);
}

std::string text_poznamky(const fs::path& nova) {
  std::string cesta = jako_text(nova);
  std::string t;
  t += "Data korvelina se ve verzi 1.1.0 přestěhovala do:\r\n";
  t += cesta + "\r\n";
  t += "Starší verze (1.0.11 a dřív) je na novém místě nenajde a bude se tvářit jako čistá instalace — "
       "nainstalujte verzi 1.1.0 nebo novější.\r\n";
  t += "\r\n";
  t += "In version 1.1.0, korvelino data moved to:\r\n";
  t += cesta + "\r\n";
  t += "Older versions (1.0.11 and earlier) will not find it there and will look like a fresh installation — "
       "install version 1.1.0 or newer.\r\n";
  return t;
}

// SystemoveSoubory::zapis truncates the file first, so writing the note again after an interrupted
// cleanup replaces it instead of adding to it.
Krok zapis_poznamku(Soubory& soubory, const fs::path& old, const fs::path& nova) {
  return soubory.zapis(old / kPoznamka, text_poznamky(nova));
}

}  // namespace installation
