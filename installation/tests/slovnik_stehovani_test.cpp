/*
 * Checks the vocabulary the move is built on: which names do not count as user data, which phase a
 * marker file states, when two paths are the same, and how error texts are put together. Names are
 * compared after Unicode lower-casing that ignores the user's locale, because a wrong match would
 * make a log look like data or hide data. Files are needed just for the phase and folder tests,
 * which use a temporary folder.
 */
#include "installation/slovnik_stehovani.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>

#include <unicode/locid.h>

#include "pomocnici.h"

using namespace installation;
using pomocnici::DocasnaSlozka;

TEST(JeVSeznamu, ComparesWithFullUnicodeLowerCase) {
  struct Pripad {
    const char* jmeno;
    // True for a name on the list, that is, for a file that is no user data.
    bool nedatove;
  } pripady[] = {
      {"engine.log", true},   {"ENGINE.LOG", true},   {"Okno.Json", true},        {"ebwebview", true},
      {"MAIL.DB", false},     {"mail.db", false},     {"engine.log.2", false},    {"PŘESTĚHOVÁNO.txt", false},
      {"NAPLANOVANE.LOG", true}, {".STEHUJE-SE-ZKOUSKA", true},
  };
  for (const auto& p : pripady) EXPECT_EQ(je_v_seznamu(p.jmeno, kNedatovaJmena), p.nedatove) << p.jmeno;
  // Beyond A to Z: Czech capitals and a capital sharp s.
  std::array<std::string_view, 2> ceske = {"žluťoučký kůň", "straße"};
  EXPECT_TRUE(je_v_seznamu("ŽLUŤOUČKÝ KŮŇ", ceske));
  // The capital sharp s lower-cases to ß, one letter to one letter; no expansion to "ss" is
  // involved.
  EXPECT_TRUE(je_v_seznamu("STRAẞE", ceske));
}

TEST(JeVSeznamu, DoesNotDependOnTheUserLocale) {
  // Under a Turkish default, a locale-sensitive lower-casing turns "I" into a dotless "ı".
  icu::Locale predtim = icu::Locale::getDefault();
  UErrorCode stav = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("tr", "TR"), stav);
  std::setlocale(LC_ALL, "tr_TR.UTF-8");
  EXPECT_TRUE(je_v_seznamu("ENGINE.LOG", kNedatovaJmena));
  EXPECT_TRUE(je_v_seznamu("EBWEBVIEW", kNedatovaJmena));
  EXPECT_EQ(mala_pismena("MAIL.DB-WAL I"), "mail.db-wal i");
  // Both locales belong to the whole process and would otherwise stay Turkish for later tests.
  icu::Locale::setDefault(predtim, stav);
  std::setlocale(LC_ALL, "C");
}

TEST(JeVSeznamu, InvalidUtf8NamesCompareAsReplaced) {
  std::array<std::string_view, 1> seznam = {"a\xEF\xBF\xBD"};
  // The byte ff cannot occur in UTF-8 and is replaced by U+FFFD, whose bytes are EF BF BD.
  EXPECT_TRUE(je_v_seznamu(fs::path(std::string("A\xff")), seznam));
}

TEST(PrectiFazi, ReadsThePhaseLine) {
  struct Pripad {
    std::string obsah;
    // nullopt means the marker could not be read: invalid UTF-8 here, a missing file below.
    // Readable text without a known phase gives presun. The first line starting with faze=
    // decides, so uklid wins over the later kopie. Surrounding white space is trimmed, Unicode
    // spaces included, but letter case matters.
    std::optional<Faze> faze;
  } pripady[] = {
      {"faze=presun\r\n", Faze::presun},
      {"faze=kopie\r\n", Faze::kopie},
      {"faze=uklid\r\n", Faze::uklid},
      {"faze=  kopie \t\r\n", Faze::kopie},
      {"jine\r\n  faze=uklid  \r\nfaze=kopie\r\n", Faze::uklid},
      {"FAZE=kopie\r\n", Faze::presun},
      {"faze=KOPIE\r\n", Faze::presun},
      {"faze=\r\n", Faze::presun},
      {"", Faze::presun},
      {"nic tu neni", Faze::presun},
      {"\u00A0faze=kopie\u2003", Faze::kopie},
      {std::string("faze=kopie\r\n\xff\xfe"), std::nullopt},
  };
  DocasnaSlozka d;
  SystemoveSoubory s;
  for (const auto& p : pripady) {
    pomocnici::zapis(d.cesta / kZnacka, p.obsah);
    EXPECT_EQ(precti_fazi(s, d.cesta / kZnacka), p.faze) << p.obsah;
  }
  EXPECT_EQ(precti_fazi(s, d.cesta / "chybi"), std::nullopt);
}

TEST(ObsahujeData, OnlyNamesOutsideTheListCount) {
  DocasnaSlozka d;
  SystemoveSoubory s;
  // A missing folder, a plain file and an empty folder all mean that there is no data.
  EXPECT_FALSE(obsahuje_data(s, d.cesta / "chybi", kNedatovaJmena));
  pomocnici::zapis(d.cesta / "soubor", "x");
  EXPECT_FALSE(obsahuje_data(s, d.cesta / "soubor", kNedatovaJmena));
  fs::create_directories(d.cesta / "f");
  EXPECT_FALSE(obsahuje_data(s, d.cesta / "f", kNedatovaJmena));
  pomocnici::zapis(d.cesta / "f/ENGINE.log", "x");
  pomocnici::zapis(d.cesta / "f/okno.json", "x");
  fs::create_directories(d.cesta / "f/EBWebView");
  EXPECT_FALSE(obsahuje_data(s, d.cesta / "f", kNedatovaJmena));
  // The same folder gives the opposite answer with the shorter list, since a log is no marker.
  EXPECT_TRUE(obsahuje_data(s, d.cesta / "f", kJmenaZnacek));
  pomocnici::zapis(d.cesta / "f/MAIL.DB", "x");
  EXPECT_TRUE(obsahuje_data(s, d.cesta / "f", kNedatovaJmena));
}

TEST(PorovnatelnaCesta, IgnoresCaseAndTrailingSeparators) {
  EXPECT_EQ(porovnatelna_cesta("C:\\Data\\App\\"), porovnatelna_cesta("c:\\data\\app"));
  // Any number of trailing separators is removed, and Ú is lowered as well.
  EXPECT_EQ(porovnatelna_cesta("/Home/Ú/App//"), "/home/ú/app");
  EXPECT_NE(porovnatelna_cesta("/home/a"), porovnatelna_cesta("/home/a/b"));
}

TEST(ChybaCesty, FormatsPhrasePathAndCause) {
  EXPECT_EQ(chyba_cesty("nejde přesunout", "/a/b", "Permission denied (os error 13)"),
            "nejde přesunout: /a/b (Permission denied (os error 13))");
  // Invalid bytes in a path are replaced too, so the message remains valid UTF-8.
  EXPECT_EQ(chyba_cesty("x", fs::path(std::string("/a\xff")), "y"), "x: /a\xEF\xBF\xBD (y)");
  EXPECT_EQ(varovani("text"), "⚠ text");
  EXPECT_EQ(chyba_os(2).popis, "No such file or directory (os error 2)");
}
