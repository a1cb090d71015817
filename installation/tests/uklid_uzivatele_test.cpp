/*
 * Tests the clean-up of one user's profile, first its helpers for registry entries, parent
 * folders, shortcut contents and shell folders, then the whole run. PametovyRegistr replaces the
 * user's registry with maps, and Profil pairs it with a temporary profile whose uninstall entry
 * points at the program folder. A test adjusts the registry or files, may swap in ZamceneSoubory
 * to make deletions fail, calls spust and compares the returned lines with what remains. The entry
 * exists as soon as Profil is built, but the program files only after nainstaluj.
 */
#include "installation/uklid_webu/uklid_uzivatele.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>

#include "installation/slovnik_stehovani.h"
#include "pomocnici.h"

using namespace installation::uklid;
using installation::mala_pismena;
using pomocnici::DocasnaSlozka;
using pomocnici::zapis;
using namespace std::string_literals;

namespace {

// One user's registry in memory: key → value name → text; keys compared without regard to case.
struct PametovyRegistr : RegistrUzivatele {
  // Both levels are keyed by lower-cased names, so every access has to go through k() or it
  // misses.
  std::map<std::string, std::map<std::string, std::string>> klice;
  // Keys whose deletion fails; names must be put in lower-cased with k(), since the lookup
  // compares the folded form.
  std::set<std::string> nesmazatelne;
  static std::string k(const std::string& s) { return mala_pismena(s); }
  void nastav(const std::string& klic, const std::string& jmeno, const std::string& hodnota) {
    klice[k(klic)][k(jmeno)] = hodnota;
  }
  std::optional<std::string> hodnota(const std::string& klic, const std::string& jmeno) {
    return precti_hodnotu_uzivatele(klic, jmeno);
  }
  std::optional<std::string> precti_hodnotu_uzivatele(const std::string& klic, const std::string& jmeno) override {
    auto it = klice.find(k(klic));
    if (it == klice.end()) return std::nullopt;
    auto v = it->second.find(k(jmeno));
    if (v == it->second.end()) return std::nullopt;
    return v->second;
  }
  // A key that does not exist counts as deleted and gives true, while smaz_hodnotu_registru gives
  // true only when a value was really there. Keys are flat strings, so erasing one leaves its
  // subkeys in the map.
  bool smaz_klic_registru(const std::string& klic) override {
    if (nesmazatelne.count(k(klic))) return false;
    klice.erase(k(klic));
    return true;
  }
  bool smaz_hodnotu_registru(const std::string& klic, const std::string& jmeno) override {
    auto it = klice.find(k(klic));
    return it != klice.end() && it->second.erase(k(jmeno)) == 1;
  }
};

struct Profil {
  DocasnaSlozka d;
  fs::path profil = d.cesta / "home/eva";
  fs::path program = profil / "AppData/Local/korvelin";
  fs::path msi = d.cesta / "opt/korvelin";
  PametovyRegistr registr;
  std::vector<std::string> po_restartu;
  // Answers true without deleting, so a scheduled file stays on disk for the checks. It captures
  // this, so a copied or moved Profil would still record into the old object; create it in place.
  SmazPoRestartu odloz = [this](const std::string& c) {
    po_restartu.push_back(c);
    return true;
  };
  // Only the profile and the MSI folder are created; without nainstaluj the entry points at a
  // missing folder, which is the case of leftovers.
  Profil() {
    fs::create_directories(profil);
    fs::create_directories(msi);
    registr.nastav(kKlicOdinstalace, "DisplayName", "korvelin");
    registr.nastav(kKlicOdinstalace, "Publisher", "lumeka");
    registr.nastav(kKlicOdinstalace, "InstallLocation", program.string());
  }
  // Six files: four directly in the program folder and two under engine. Expected counts in the
  // log rest on this number; folders are not counted.
  void nainstaluj() {
    for (const char* f : {"app.exe", "korvelin.exe", "node.exe", "uninstall.exe", "engine/server.cjs", "engine/lib/a.js"})
      zapis(program / f, f);
  }
  std::vector<std::string> spust(Mazani& m) { return uklid_uzivatele(profil, registr, msi, odloz, m); }
  std::vector<std::string> spust() {
    Mazani m;
    return spust(m);
  }
};

// Some deletions fail, as for a running program.
struct ZamceneSoubory : Mazani {
  std::set<std::string> zamcene;
  bool prejmenovani = true;
  int odstran(int slozka, const std::string& jmeno, bool je_slozka) override {
    if (zamcene.count(jmeno)) return EBUSY;
    return Mazani::odstran(slozka, jmeno, je_slozka);
  }
  // The new name is locked too, so deleting after the rename fails again and the file has to be
  // scheduled for restart, as korvelin.exe.korvelin-smazat is below. With prejmenovani false the
  // file keeps its name.
  int prejmenuj(int slozka, const std::string& z, const std::string& na) override {
    if (!prejmenovani) return EACCES;
    zamcene.insert(na);
    return Mazani::prejmenuj(slozka, z, na);
  }
};

}  // namespace

TEST(PrectiZaznamOdinstalace, AcceptsOnlyTheWebInstallersEntry) {
  struct Pripad {
    const char* nazev;
    std::map<std::string, std::string> hodnoty;
    // No value means the entry is refused or names no folder. An empty string is a different
    // result: the bare uninstall.exe has no folder part, so the entry counts but its path is
    // empty.
    std::optional<std::string> slozka;
  } pripady[] = {
      {"plain", {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}, {"InstallLocation", "C:\\k"}}, "C:\\k"},
      {"other publisher", {{"DisplayName", "korvelin"}, {"Publisher", "Jorin Valtek"}, {"InstallLocation", "C:\\k"}}, "C:\\k"},
      {"name in capitals", {{"DisplayName", "Korvelin"}, {"Publisher", "lumeka"}, {"InstallLocation", "C:\\k"}}, std::nullopt},
      {"trailing space", {{"DisplayName", "korvelin "}, {"Publisher", "lumeka"}, {"InstallLocation", "C:\\k"}}, std::nullopt},
      {"no publisher", {{"DisplayName", "korvelin"}, {"InstallLocation", "C:\\k"}}, std::nullopt},
      {"foreign publisher", {{"DisplayName", "korvelin"}, {"Publisher", "jiny"}, {"InstallLocation", "C:\\k"}}, std::nullopt},
      {"windows installer 0",
       {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}, {"WindowsInstaller", "0"}, {"InstallLocation", "C:\\k"}},
       std::nullopt},
      {"quoted with spaces around", {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}, {"InstallLocation", "  \"C:\\Program k\\\"  "}},
       "C:\\Program k\\"},
      {"only quotes and spaces",
       {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}, {"InstallLocation", " \"\" "},
        {"UninstallString", "\"C:\\Users\\eva\\k\\uninstall.exe\""}},
       "C:\\Users\\eva\\k"},
      {"uninstaller with a switch",
       {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}, {"UninstallString", "\"C:\\Users\\eva\\k\\uninstall.exe\" -S"}},
       "C:\\Users\\eva\\k"},
      {"uninstaller with a slash switch",
       {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}, {"UninstallString", "\"C:\\Users\\eva\\k\\uninstall.exe\" /S"}},
       "C:\\Users\\eva\\k\\uninstall.exe\" "},
      {"bare uninstaller", {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}, {"UninstallString", "uninstall.exe"}}, ""},
      {"root only", {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}, {"UninstallString", "C:\\"}}, std::nullopt},
      {"nothing", {{"DisplayName", "korvelin"}, {"Publisher", "lumeka"}}, std::nullopt},
  };
  for (const auto& p : pripady) {
    PametovyRegistr r;
    for (const auto& [n, v] : p.hodnoty) r.nastav(kKlicOdinstalace, n, v);
    auto slozka = precti_zaznam_odinstalace(r);
    ASSERT_EQ(slozka.has_value(), p.slozka.has_value()) << p.nazev;
    if (slozka) {
      EXPECT_EQ(slozka->string(), *p.slozka) << p.nazev;
    }
  }
}

TEST(RodicCesty, SplitsAtEitherSeparator) {
  struct Pripad {
    const char* cesta;
    std::optional<std::string> rodic;
  } pripady[] = {{"C:\\a\\b.exe", "C:\\a"}, {"C:\\b.exe", "C:\\"}, {"C:\\", std::nullopt}, {"C:", std::nullopt},
                 {"", std::nullopt},         {"/a/b", "/a"},           {"/b", "/"},           {"/", std::nullopt},
                 {"a/b\\c", "a/b"},          {"b", ""},                {"C:\\a\\\\b\\", "C:\\a"}};
  for (const auto& p : pripady) EXPECT_EQ(rodic_cesty(p.cesta), p.rodic) << p.cesta;
}

TEST(ZastupceVedeDo, SearchesLatin1AndBothUtf16Alignments) {
  // Writes each unit low byte first. With lichy set, one extra byte in front puts the text at an
  // odd offset, where decoding pairs from the start would mix halves of neighbouring characters.
  auto utf16 = [](const std::u16string& s, bool lichy) {
    std::string b = lichy ? "\x4c" : "";
    for (char16_t c : s) {
      b.push_back(static_cast<char>(c & 0xFF));
      b.push_back(static_cast<char>(c >> 8));
    }
    return b + "\x00\x00";
  };
  // The search is for a plain substring, which is why C:\k is found in C:\k-jiny\app.exe. A folder
  // made only of separators is treated as empty and matches nothing. The letter ř is not in
  // Latin-1, so the paths with it can be found only as UTF-16.
  struct Pripad {
    const char* nazev;
    std::string bajty;
    const char* slozka;
    bool vede;
  } pripady[] = {
      {"latin-1", "L\0\0\0C:\\Users\\\xe9va\\k\\app.exe\0"s, "C:\\Users\\\u00e9va\\k", true},
      {"latin-1 other case", "xx c:\\USERS\\EVA\\K\\app.exe", "C:\\Users\\eva\\k\\", true},
      {"utf-16 even", utf16(u"C:\\Users\\Eva\\Kořen\\app.exe", false), "c:\\users\\eva\\kořen", true},
      {"utf-16 odd", utf16(u"C:\\Users\\Eva\\Kořen\\app.exe", true), "C:\\Users\\Eva\\Kořen", true},
      {"a folder that only begins with the name", "C:\\k-jiny\\app.exe", "C:\\k", true},
      {"another program", utf16(u"C:\\Program Files\\jiny\\a.exe", false), "C:\\k", false},
      {"empty folder", "anything", "\\\\", false},
  };
  for (const auto& p : pripady) EXPECT_EQ(zastupce_vede_do(p.bajty, p.slozka), p.vede) << p.nazev;
  EXPECT_EQ(latin1_na_text("a\xe9\xff"), "a\u00e9\u00ff");
}

TEST(NahradPromennou, ReplacesTheFirstOccurrenceWhateverItsCase) {
  EXPECT_EQ(nahrad_promennou("%appdata%\\x", "%APPDATA%", "/home/eva"), "/home/eva\\x");
  EXPECT_EQ(nahrad_promennou("a%UserProfile%b%USERPROFILE%", "%USERPROFILE%", "P"), "aPb%USERPROFILE%");
  EXPECT_EQ(nahrad_promennou("žádná", "%APPDATA%", "x"), "žádná");
  // Ž takes two bytes, so the position found without regard to case must still fit the original
  // text.
  EXPECT_EQ(nahrad_promennou("Ž%APPDATA%", "%appdata%", "x"), "Žx");
}

TEST(UklidZastupce, ExpandsTheUsersShellFolders) {
  fs::path p = "/home/eva";
  // %APPDATA% is replaced by the AppData value, which is expanded in turn: %appdata%/P with
  // AppData %userprofile%/R gives /home/eva/R/P. A value that still holds a variable afterwards
  // falls back to the default folder; %USERPROFILE%/%USERPROFILE% does so because only the first
  // occurrence is replaced.
  struct Pripad {
    const char* nazev;
    std::map<std::string, std::string> hodnoty;
    std::string programy, plocha;
  } pripady[] = {
      {"defaults", {}, "/home/eva/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/korvelin.lnk", "/home/eva/Desktop/korvelin.lnk"},
      {"appdata chain",
       {{"Programs", "%APPDATA%/Microsoft/Windows/Start Menu/Programs"}, {"AppData", "%USERPROFILE%/AppData/Roaming"},
        {"Desktop", "%userprofile%/Plocha"}},
       "/home/eva/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/korvelin.lnk", "/home/eva/Plocha/korvelin.lnk"},
      {"lower-case tokens", {{"Programs", "%appdata%/P"}, {"AppData", "%userprofile%/R"}}, "/home/eva/R/P/korvelin.lnk",
       "/home/eva/Desktop/korvelin.lnk"},
      {"local appdata default", {{"Programs", "%LOCALAPPDATA%/P"}}, "/home/eva/AppData/Local/P/korvelin.lnk",
       "/home/eva/Desktop/korvelin.lnk"},
      {"other variable", {{"Programs", "%OneDrive%/P"}, {"Desktop", "%USERPROFILE%/%USERPROFILE%"}},
       "/home/eva/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/korvelin.lnk", "/home/eva/Desktop/korvelin.lnk"},
  };
  for (const auto& c : pripady) {
    PametovyRegistr r;
    for (const auto& [n, v] : c.hodnoty) r.nastav(kKlicSlozekShellu, n, v);
    auto [programy, plocha] = uklid_zastupce(p, r);
    EXPECT_EQ(programy.string(), c.programy) << c.nazev;
    EXPECT_EQ(plocha.string(), c.plocha) << c.nazev;
  }
}

TEST(UklidUzivatele, RemovesTheProgramShortcutsAndEntries) {
  Profil s;
  s.nainstaluj();
  // Quotes, letter case and the switch after the path all differ from the plain folder, yet the
  // value must be recognised as starting the removed program.
  s.registr.nastav(kKlicSpusteni, "korvelin", "\"" + mala_pismena(s.program.string()) + "/KORVELIN.EXE\" --skryte");
  // This default value names the program folder, so it goes together with Installer Language. When
  // it names another folder, as in the next test, only Installer Language is removed.
  s.registr.nastav(kKlicInstalatoru, "", "\"" + s.program.string() + "/\"");
  s.registr.nastav(kKlicInstalatoru, "Installer Language", "1029");
  fs::path programy = s.profil / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/korvelin.lnk";
  zapis(programy, "L..." + s.program.string() + "/korvelin.exe");
  zapis(s.profil / "Desktop/korvelin.lnk", "C:\\jiny\\program.exe");
  auto radky = s.spust();
  EXPECT_EQ(radky, (std::vector<std::string>{"korvelino z webu v " + s.program.string(), "  program: smazáno 6, po restartu 0",
                                             "  zástupce: " + programy.string(), "  záznam v Programech smazán",
                                             "  spuštění po přihlášení smazáno"}));
  EXPECT_FALSE(fs::exists(s.program));
  EXPECT_TRUE(fs::exists(s.profil / "Desktop/korvelin.lnk"));
  EXPECT_FALSE(s.registr.hodnota(kKlicOdinstalace, "DisplayName"));
  EXPECT_FALSE(s.registr.hodnota(kKlicInstalatoru, ""));
  EXPECT_FALSE(s.registr.hodnota(kKlicInstalatoru, "Installer Language"));
  EXPECT_TRUE(s.po_restartu.empty());
  EXPECT_TRUE(s.spust().empty());  // a second run finds no entry
}

TEST(UklidUzivatele, LeavesWhatIsNotTheOlderInstallation) {
  {  // the MSI folder itself, in other case with a trailing separator
    Profil s;
    s.registr.nastav(kKlicOdinstalace, "InstallLocation", mala_pismena(s.msi.string()) + "/");
    s.nainstaluj();
    fs::create_directories(s.msi);
    // With an uninstaller present the folder could pass for a web installation; the comparison
    // with the MSI folder stops the run before even the heading line is written.
    zapis(s.msi / "uninstall.exe", "x");
    s.registr.nastav(kKlicOdinstalace, "InstallLocation", s.msi.string() + "/");
    EXPECT_EQ(s.spust(), std::vector<std::string>{"záznam míří do složky MSI, nechávám být: " + s.msi.string() + "/"});
    EXPECT_TRUE(s.registr.hodnota(kKlicOdinstalace, "DisplayName"));
  }
  {  // no uninstaller, or a folder of that name
    for (bool slozka : {false, true}) {
      Profil s;
      zapis(s.program / "korvelin.exe", "x");
      if (slozka) fs::create_directories(s.program / "uninstall.exe");
      // The start-up value points into the folder, but once the uninstaller check fails nothing is
      // touched, the registry included.
      s.registr.nastav(kKlicSpusteni, "korvelin", s.program.string());
      EXPECT_EQ(s.spust(), (std::vector<std::string>{"korvelino z webu v " + s.program.string(),
                                                     "  ve složce není odinstalátor korvelina z webu, nechávám být"}));
      EXPECT_TRUE(fs::exists(s.program / "korvelin.exe"));
      EXPECT_TRUE(s.registr.hodnota(kKlicSpusteni, "korvelin"));
    }
  }
  {  // the folder is gone: the entries go, another folder's start-up value and default stay
    Profil s;
    s.registr.nastav(kKlicSpusteni, "korvelin", "/opt/jiny/korvelin.exe");
    s.registr.nastav(kKlicInstalatoru, "", "/opt/jiny");
    s.registr.nastav(kKlicInstalatoru, "Installer Language", "1029");
    s.registr.nesmazatelne.insert(PametovyRegistr::k(kKlicOdinstalace));
    EXPECT_EQ(s.spust(), (std::vector<std::string>{"korvelino z webu v " + s.program.string(),
                                                   "  složka už neexistuje — uklízím zbylý záznam v Programech a zástupce"}));
    EXPECT_TRUE(s.registr.hodnota(kKlicSpusteni, "korvelin"));
    EXPECT_TRUE(s.registr.hodnota(kKlicInstalatoru, ""));
    EXPECT_FALSE(s.registr.hodnota(kKlicInstalatoru, "Installer Language"));
  }
}

TEST(UklidUzivatele, AFileInUseGoesAtRestartAndKeepsTheFolder) {
  Profil s;
  s.nainstaluj();
  ZamceneSoubory m;
  m.zamcene = {"korvelin.exe", "a.js"};
  auto radky = s.spust(m);
  ASSERT_GE(radky.size(), 2u);
  EXPECT_EQ(radky[1], "  program: smazáno 4, po restartu 2");
  std::string engine = (s.program / "engine").string();
  // The scheduling order matters: a folder can be removed at restart only once it is empty, so
  // a.js comes before lib and lib before engine. The program folder is left out of the list and
  // stays.
  EXPECT_EQ(s.po_restartu, (std::vector<std::string>{engine + "/lib/a.js.korvelin-smazat", engine + "/lib", engine,
                                                     (s.program / "korvelin.exe.korvelin-smazat").string()}));
  EXPECT_TRUE(fs::exists(s.program / "korvelin.exe.korvelin-smazat"));
  EXPECT_TRUE(fs::exists(s.program));
}

TEST(UklidUzivatele, AFileThatCannotEvenBeScheduledIsReported) {
  Profil s;
  s.nainstaluj();
  ZamceneSoubory m;
  m.zamcene = {"node.exe"};
  // Renaming fails and scheduling is refused below, so both fallbacks are closed for node.exe; it
  // keeps its name and counts in neither total, leaving 5 of 6 deleted.
  m.prejmenovani = false;
  s.odloz = [](const std::string&) { return false; };
  auto radky = s.spust(m);
  EXPECT_EQ(radky[1], "  program: smazáno 5, po restartu 0");
  EXPECT_EQ(radky[2], "  ⚠ nejde smazat ani odložit na restart: " + (s.program / "node.exe").string());
  EXPECT_TRUE(fs::exists(s.program / "node.exe"));
}

TEST(UklidUzivatele, LinksAreRemovedNeverFollowed) {
  Profil s;
  s.nainstaluj();
  zapis(s.d.cesta / "cizi/dulezite.txt", "nesahat");
  fs::create_directory_symlink(s.d.cesta / "cizi", s.program / "engine/odkaz");
  fs::create_symlink(s.d.cesta / "cizi/dulezite.txt", s.program / "engine/soubor-odkaz");
  (void)s.spust();
  EXPECT_FALSE(fs::exists(s.program / "engine"));
  EXPECT_EQ(pomocnici::precti(s.d.cesta / "cizi/dulezite.txt"), "nesahat");

  Profil t;  // engine itself a link
  t.nainstaluj();
  fs::remove_all(t.program / "engine");
  zapis(t.d.cesta / "cizi/dulezite.txt", "nesahat");
  fs::create_directory_symlink(t.d.cesta / "cizi", t.program / "engine");
  auto radky = t.spust();
  EXPECT_EQ(radky[1], "  program: smazáno 4, po restartu 0");
  EXPECT_FALSE(fs::is_symlink(t.program / "engine"));
  EXPECT_EQ(pomocnici::precti(t.d.cesta / "cizi/dulezite.txt"), "nesahat");
}

TEST(UklidUzivatele, NeverDeletesOutsideTheUsersProfile) {
  Profil s;
  fs::path cizi = s.d.cesta / "opt/system";
  // An uninstaller is present, so it is the position outside the profile that has to prevent
  // deletion.
  for (const char* f : {"korvelin.exe", "uninstall.exe", "engine/x"}) zapis(cizi / f, "systemovy");
  s.registr.nastav(kKlicOdinstalace, "InstallLocation", cizi.string());
  // A folder inside the profile that is a link out of it does not count as inside.
  fs::create_directories(s.profil / "AppData/Local");
  fs::create_directory_symlink(cizi, s.profil / "AppData/Local/odkaz");
  for (fs::path slozka : {cizi, s.profil / "AppData/Local/odkaz"}) {
    s.registr.nastav(kKlicOdinstalace, "InstallLocation", slozka.string());
    zapis(s.profil / "Desktop/korvelin.lnk", slozka.string());
    auto radky = s.spust();
    ASSERT_GE(radky.size(), 3u);
    EXPECT_EQ(radky[1], "  program: smazáno 0, po restartu 0");
    EXPECT_EQ(radky[2], "  ⚠ složka neleží v profilu uživatele, nemažu nic: " + slozka.string());
    EXPECT_EQ(pomocnici::precti(cizi / "korvelin.exe"), "systemovy");
    EXPECT_TRUE(fs::exists(cizi / "engine/x"));
    // A run may take the uninstall entry away even when it refuses the folder, so name and
    // publisher are set again for the second pass; InstallLocation is set at its start.
    s.registr.nastav(kKlicOdinstalace, "DisplayName", "korvelin");
    s.registr.nastav(kKlicOdinstalace, "Publisher", "lumeka");
  }
  // A shortcut folder pointed outside the profile is not touched either.
  Profil t;
  t.registr.nastav(kKlicSlozekShellu, "Desktop", (t.d.cesta / "sdilena").string());
  // The shortcut does lead to the program, so its place outside the profile is what has to keep
  // it.
  zapis(t.d.cesta / "sdilena/korvelin.lnk", t.program.string());
  (void)t.spust();
  EXPECT_TRUE(fs::exists(t.d.cesta / "sdilena/korvelin.lnk"));
}

TEST(LeziVProfilu, ComparesWholeComponentsOfTheFinalPaths) {
  DocasnaSlozka d;
  for (const char* f : {"home/eva/k", "home/eva2/k", "jinde"}) fs::create_directories(d.cesta / f);
  fs::create_directory_symlink(d.cesta / "jinde", d.cesta / "home/eva/ven");
  fs::create_directory_symlink(d.cesta / "home/eva/k", d.cesta / "zkratka");
  // Links are resolved first: ven lies in the profile but leads out, zkratka lies outside but
  // leads in. eva2 begins with the text home/eva without being inside, the profile itself counts
  // as inside, and a path that does not exist counts as outside.
  struct Pripad {
    const char* cesta;
    bool uvnitr;
  } pripady[] = {{"home/eva/k", true},   {"home/eva", true},      {"home/eva2/k", false},
                 {"home/eva/ven", false}, {"zkratka", true},       {"home/eva/k/../../eva2", false},
                 {"home/eva/chybi", false}};
  for (const auto& p : pripady) EXPECT_EQ(lezi_v_profilu(d.cesta / p.cesta, d.cesta / "home/eva"), p.uvnitr) << p.cesta;
}
