/*
 * Moves the application's data from an old folder to a new one so that an interrupted move can
 * resume at the next start. A marker file in the new folder records the phase, and
 * proved_stehovani reads it first to choose between starting, resuming and only cleaning up. A
 * fresh move goes ahead only if the old folder holds data and the new one does not. A probe then
 * picks renaming or copying, the markers are written, the database is prepared and the items are
 * handed over. prestehuj_data supplies the folders and sends messages to a log in the new one.
 */
#include "installation/stehovani.h"

#include <cerrno>

#include "installation/navrat_stehovani.h"
#include "installation/polozky_stehovani.h"
#include "installation/rezimy_stehovani.h"

namespace installation {

namespace {

// Canonical paths are compared if both can be resolved. If either cannot, for example because the
// folder does not exist, the paths are compared as given, in their comparable form.
bool jedna_slozka(Soubory& soubory, const fs::path& old, const fs::path& nova) {
  auto a = soubory.kanonicka(old), b = soubory.kanonicka(nova);
  if (a && b) return *a == *b;  // component-wise, exact text
  return porovnatelna_cesta(old) == porovnatelna_cesta(nova);
}

}  // namespace

framework::Result<int> proved_stehovani(Soubory& soubory, const fs::path& old, const fs::path& nova,
                                        const SrovnaniDatabaze& srovnej, const ZapisStehovani& zapis) {
  if (jedna_slozka(soubory, old, nova)) return kNeniCoStehovat;

  fs::path znacka = nova / kZnacka;
  std::optional<Faze> faze = precti_fazi(soubory, znacka);

  if (faze && *faze != Faze::uklid) {
    // An interrupted move whose old folder is gone has nothing left to bring; failing on it at
    // every start would keep the engine from ever starting.
    auto stary = soubory.stav(old, false);
    // Only ENOENT counts as gone. Another error, such as denied access, falls through, so the
    // marker is not thrown away while data may still be there.
    if (!stary && stary.chyba().kod == ENOENT) {
      (void)soubory.smaz_soubor(nova / kZkouska);
      (void)soubory.smaz_soubor(znacka);
      zapis("původní složka už neexistuje — značku přerušeného stěhování odstraňuji");
      return kNeniCoStehovat;
    }
  }

  if (!faze) {
    // A folder that exists but cannot be read is not an empty one.
    if (auto stav = soubory.stav(old, true); stav && stav->druh == Druh::slozka) {
      if (auto vypis = soubory.vypis(old); !vypis) return framework::error(chyba_stare_slozky(old, vypis.chyba()));
    }
    if (!obsahuje_data(soubory, old, kJmenaZnacek)) return kNeniCoStehovat;
    if (obsahuje_data(soubory, nova, kNedatovaJmena)) {
      if (obsahuje_data(soubory, old, kNedatovaJmena)) {
        zapis("data jsou na obou místech — používám " + jako_text(nova) + ", " + jako_text(old) + " nechávám být");
        return kNaObouMistech;
      }
      return kNeniCoStehovat;
    }
  }

  // prestehuj_data has already tried to create this folder and ignored the outcome; from here on
  // the move depends on it, so a failure ends it.
  if (auto e = soubory.vytvor_slozky(nova))
    return framework::error(chyba_cesty("složka pro data nejde založit", nova, e->popis));

  bool zkouska = true;
  bool kopirovani = false;
  if (!faze) {
    zapis("stěhuji data z " + jako_text(old) + " do " + jako_text(nova));
  } else {
    zapis(std::string("pokračuji v přerušeném stěhování (fáze „") + nazev_faze(*faze) + "“)");
    if (*faze == Faze::uklid) {
      // In this phase only the old folder is left to clean. Returning at once keeps the probe, the
      // markers and the transfer from running again.
      uklid_starou_slozku(soubory, old, nova, zapis);
      return kZkopirovano;
    }
    // An interrupted copy goes on as a copy without a new probe. An interrupted rename is probed
    // again and may turn into a copy.
    if (*faze == Faze::kopie) {
      zkouska = false;
      kopirovani = true;
    }
  }

  if (zkouska) {
    fs::path v_stare = old / kZkouska, v_nove = nova / kZkouska;
    if (auto e = soubory.zapis(v_stare, kTextZkousky))
      return framework::error(chyba_cesty("do staré složky nejde zapisovat", old, e->popis));
    // A rename cannot cross file systems and then fails with EXDEV, which selects copying. Another
    // error stops the move before a marker is written or data is touched.
    Krok prejmenovani = soubory.prejmenuj(v_stare, v_nove);
    (void)soubory.smaz_soubor(v_stare);
    (void)soubory.smaz_soubor(v_nove);
    if (prejmenovani) {
      if (prejmenovani->kod != EXDEV)
        return framework::error(chyba_cesty("zkušební přesun se nepovedl", old, prejmenovani->popis));
      kopirovani = true;
    }
  }

  // The marker in the new folder is written second because it is the one the next start reads. It
  // must be in place before the first item moves, or an interruption would look like data on both
  // sides.
  if (auto e = soubory.zapis(old / kZnacka, kVarovnaZnacka))
    return framework::error(chyba_cesty("do staré složky nejde zapisovat", old, e->popis));
  if (auto e = soubory.zapis(znacka, obsah_znacky(kopirovani ? Faze::kopie : Faze::presun))) {
    // A marker left half written would make the next start resume a move that never began.
    (void)soubory.smaz_soubor(znacka);
    (void)soubory.smaz_soubor(old / kZnacka);
    return framework::error(chyba_cesty("značka stěhování nejde zapsat", znacka, e->popis));
  }

  fs::path databaze = old / "mail.db";
  // This runs before the listing, so the list shows the folder as the database step leaves it. A
  // failure is only logged, since the database can move together with its journal.
  if (soubory.stav(databaze, true)) {
    auto srovnani = srovnej(databaze);
    if (srovnani)
      zapis("databáze srovnaná do jednoho souboru");
    else
      zapis("⚠ databázi se nepodařilo srovnat (" + srovnani.error() + ") — stěhuje se i s deníkem");
  }

  auto jmena = vypis_polozky(soubory, old);
  if (!jmena) return framework::error(chyba_stare_slozky(old, jmena.chyba()));

  auto vysledek = kopirovani ? zkopiruj_polozky(soubory, old, nova, *jmena, zapis)
                             : presun_polozky(soubory, old, nova, *jmena, zapis);
  // The markers are not removed here on failure, so that the next start can resume.
  if (!vysledek) return framework::error(vysledek.chyba().popis);
  return *vysledek;
}

framework::Result<int> prestehuj_data(const framework::PathResolver& cesty, Soubory& soubory,
                                      const SrovnaniDatabaze& srovnej) {
  auto old = cesty.app_data_dir();
  if (!old) return framework::error("původní datová složka se nenašla: " + old.error());
  auto nova = cesty.app_local_data_dir();
  if (!nova) return framework::error("nová datová složka se nenašla: " + nova.error());
  (void)soubory.vytvor_slozky(*nova);
  fs::path protokol = *nova / "engine.log";
  return proved_stehovani(soubory, *old, *nova, srovnej,
                          [protokol](std::string_view zprava) { zapis_stehovani(protokol, zprava); });
}

}  // namespace installation
