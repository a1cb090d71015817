#include "installation/rezimy_stehovani.h"

#include <array>
#include <cerrno>
#include <string_view>

#include "installation/navrat_stehovani.h"
#include "installation/polozky_stehovani.h"

namespace installation {

namespace {

constexpr std::array<std::string_view, 1> kProtokol = {"engine.log"};
constexpr std::array<std::string_view, 2> kNovyVyhrava = {"engine.log.1", "okno.json"};

Vysledek<int> selhani(Soubory& soubory, const fs::path& old, const fs::path& nova, const ZapisStehovani& zapis,
                      std::string text) {
  zapis(text);
  vrat_zpatky(soubory, old, nova, zapis);
  return chyba_popis(std::move(text));
}

// Forces the copied tree's folder entries to the disk; the files were forced as they were copied.
// Entries that vanish meanwhile (the web view works in its own folder) are no failure.
Krok uloz_strom(Soubory& soubory, const fs::path& cesta) {
  auto stav = soubory.stav(cesta, false);
  if (!stav || stav->druh != Druh::slozka) return std::nullopt;
  auto vypis = soubory.vypis(cesta);
  if (!vypis) return vypis.chyba().kod == ENOENT ? std::nullopt : Krok(vypis.chyba());
  for (const auto& p : *vypis) {
    if (p.chyba) return p.chyba;
    if (auto e = uloz_strom(soubory, cesta / p.jmeno)) return e;
  }
  auto e = soubory.uloz_slozku(cesta);
  return e && e->kod == ENOENT ? std::nullopt : e;
}

// The destination of a top-level entry. The logs and the placement are found in the new folder
// whatever their case, as the rules for them compare names without regard to case.
fs::path cil(Soubory& soubory, const fs::path& nova, const fs::path& jmeno) {
  if (!je_v_seznamu(jmeno, kProtokol) && !je_v_seznamu(jmeno, kNovyVyhrava)) return nova / jmeno;
  if (soubory.stav(nova / jmeno, false)) return nova / jmeno;
  std::string hledane = mala_pismena(jako_text(jmeno));
  if (auto vypis = soubory.vypis(nova)) {
    for (const auto& p : *vypis)
      if (!p.chyba && mala_pismena(jako_text(p.jmeno)) == hledane) return nova / p.jmeno;
  }
  return nova / jmeno;
}

}  // namespace

Vysledek<int> presun_polozky(Soubory& soubory, const fs::path& old, const fs::path& nova,
                             const std::vector<fs::path>& jmena, const ZapisStehovani& zapis) {
  for (const auto& jmeno : jmena) {
    fs::path src = old / jmeno, dst = cil(soubory, nova, jmeno);
    Krok chyba;
    if (!soubory.stav(dst, true)) {
      chyba = presun_polozku(soubory, src, dst);
    } else if (je_v_seznamu(jmeno, kProtokol)) {
      chyba = spoj_protokoly(soubory, src, dst);
      if (!chyba) chyba = soubory.smaz_soubor(src);
    } else if (je_v_seznamu(jmeno, kNovyVyhrava)) {
      chyba = soubory.smaz_soubor(src);
    } else {
      chyba = presun_polozku(soubory, src, dst);
    }
    if (chyba) return selhani(soubory, old, nova, zapis, chyba_cesty("nejde přesunout", src, chyba->popis));
  }
  dokonci_stehovani(soubory, old, nova, zapis);
  zapis("přestěhováno (" + std::to_string(jmena.size()) + " položek, přejmenováním)");
  return 0;
}

Vysledek<int> zkopiruj_polozky(Soubory& soubory, const fs::path& old, const fs::path& nova,
                               const std::vector<fs::path>& jmena, const ZapisStehovani& zapis) {
  zapis("složky jsou na různých discích — kopíruji, originál smažu až po ověření");
  for (const auto& jmeno : jmena) {
    fs::path src = old / jmeno, dst = cil(soubory, nova, jmeno);
    Krok chyba;
    if (!soubory.stav(dst, true)) {
      chyba = zkopiruj_polozku(soubory, src, dst);
    } else if (je_v_seznamu(jmeno, kProtokol)) {
      chyba = spoj_protokoly(soubory, src, dst);
    } else if (je_v_seznamu(jmeno, kNovyVyhrava)) {
      // the new one stays; the old one goes with the emptying
    } else {
      chyba = zkopiruj_polozku(soubory, src, dst);
    }
    if (chyba) return selhani(soubory, old, nova, zapis, chyba_cesty("nejde zkopírovat", src, chyba->popis));
  }
  // Every copy must be on the disk before the phase that allows deleting the originals is.
  for (const auto& jmeno : jmena) {
    if (auto e = uloz_strom(soubory, nova / jmeno))
      return selhani(soubory, old, nova, zapis, chyba_cesty("nejde zkopírovat", nova / jmeno, e->popis));
  }
  if (auto e = soubory.uloz_slozku(nova))
    return selhani(soubory, old, nova, zapis, chyba_cesty("nejde zkopírovat", nova, e->popis));
  fs::path znacka = nova / kZnacka;
  if (auto e = soubory.zapis(znacka, obsah_znacky(Faze::uklid)))
    return selhani(soubory, old, nova, zapis, chyba_cesty("značka stěhování nejde přepsat", znacka, e->popis));
  (void)soubory.uloz_slozku(nova);
  zapis("zkopírováno a ověřeno (" + std::to_string(jmena.size()) + " položek)");
  uklid_starou_slozku(soubory, old, nova, zapis);
  return 1;
}

}  // namespace installation
