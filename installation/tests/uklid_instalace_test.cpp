/*
 * Runs the whole clean-up against a machine faked in a temporary folder, then compares the log,
 * the requested privileges and the files left behind. A JSON file stands for the machine registry,
 * and JSON dumps named NTUSER.DAT stand for user hives. Stroj lays these out and sets the
 * environment variables that steer paths into them; spust runs the clean-up through a system layer
 * that records privilege requests. Registry and log persist on disk, so a second run on one Stroj
 * sees what the first one changed.
 */
#include "installation/uklid_webu/uklid_instalace.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "framework/paths.h"
#include "pomocnici.h"

using namespace installation::uklid;
using pomocnici::DocasnaSlozka;
using pomocnici::precti;
using pomocnici::zapis;
using Json = nlohmann::ordered_json;

namespace {

Json klic(Json hodnoty, Json podklice = Json::object()) { return Json{{"podklice", podklice}, {"hodnoty", hodnoty}}; }
Json sz(const std::string& t) { return Json{{"typ", "REG_SZ"}, {"text", t}}; }

// A user's hive holding the web installer's entry for `slozka`.
Json hive_se_zaznamem(const fs::path& slozka) {
  Json uninstall = klic(Json{{"DisplayName", sz("korvelin")}, {"Publisher", sz("lumeka")},
                             {"InstallLocation", sz(slozka.string())}});
  return klic(Json::object(),
              Json{{"Software",
                    klic(Json::object(),
                         Json{{"Microsoft",
                               klic(Json::object(),
                                    Json{{"Windows", klic(Json::object(),
                                                          Json{{"CurrentVersion",
                                                                klic(Json::object(), Json{{"Uninstall",
                                                                                           klic(Json::object(), Json{{"korvelin", uninstall}})}})}})}})}})}});
}

// Passes restart deletions on to pod, which is null until spust fills it, but keeps privilege
// requests to itself for checking. The list grows with each run, so a second run takes a new
// object.
struct ZaznamovaSoustava : Soustava {
  std::unique_ptr<Soustava> pod;
  std::vector<std::string> privilegia;
  bool smaz_po_restartu(const std::string& cesta) override { return pod->smaz_po_restartu(cesta); }
  void povol_privilegium(const std::string& jmeno) override { privilegia.push_back(jmeno); }
};

struct Stroj {
  // Members are initialised in declaration order, so d has to stay first: the paths below are
  // built from d.cesta, some of them through disk or data.
  DocasnaSlozka d;
  fs::path data = d.cesta / "ProgramData", disk = d.cesta / "sys", registr_soubor = d.cesta / "registr.json";
  fs::path eva = disk / "Users/eva", jan = disk / "Users/jan", msi = disk / "Program Files/korvelin";
  fs::path protokol = data / "cz.lumeka.korvelin/uklid-instalaci-z-webu.log";
  Stroj() {
    setenv("ProgramData", data.c_str(), 1);
    setenv("SystemDrive", disk.c_str(), 1);
    fs::path program = eva / "AppData/Local/korvelin";
    // Five plain files, matching the 5 in the expected log; the link added below is removed with
    // them but not counted.
    for (const char* f : {"app.exe", "korvelin.exe", "node.exe", "uninstall.exe", "engine/server.cjs"}) zapis(program / f, f);
    zapis(d.cesta / "cizi/dulezite.txt", "nesahat");
    fs::create_directory_symlink(d.cesta / "cizi", program / "engine/odkaz");
    zapis(eva / "NTUSER.DAT", hive_se_zaznamem(program).dump());
    // The service account has a complete entry and an uninstaller, so it would be cleaned if its
    // SID were not passed over.
    zapis(disk / "Windows/systemprofile/NTUSER.DAT", hive_se_zaznamem(disk / "Windows/systemprofile/k").dump());
    zapis(disk / "Windows/systemprofile/k/uninstall.exe", "x");
    // ota has an entry too, yet the expected log does not name him: one of his profile rows spells
    // the variable in lower case and the other has an S-1-12-1 SID.
    zapis(disk / "Users/ota/NTUSER.DAT", hive_se_zaznamem(disk / "Users/ota/k").dump());
    zapis(disk / "Users/nic/NTUSER.DAT", klic(Json::object()).dump());
    // jan gets a profile folder but no program folder and no NTUSER.DAT; his hive exists only
    // under HKEY_USERS, as for a user who is logged on.
    fs::create_directories(jan);
    fs::create_directories(msi);
    auto profil = [](const std::string& cesta) {
      return klic(Json{{"ProfileImagePath", Json{{"typ", "REG_EXPAND_SZ"}, {"text", cesta}}}});
    };
    Json profily = Json{{"S-1-5-18", profil("%SystemDrive%/Windows/systemprofile")},
                        {"S-1-5-21-1", profil("%SystemDrive%/Users/eva")},
                        {"S-1-5-21-2", profil("%SYSTEMDRIVE%/Users/jan")},
                        {"S-1-5-21-3", profil("%systemdrive%/Users/ota")},
                        {"S-1-5-21-4", klic(Json::object())},
                        {"S-1-5-21-5", profil("%SystemDrive%/Users/nic")},
                        {"S-1-12-1-6", profil("%SystemDrive%/Users/ota")}};
    Json dokument = {
        {"HKEY_LOCAL_MACHINE",
         klic(Json::object(),
              Json{{"SOFTWARE",
                    klic(Json::object(),
                         Json{{"Microsoft",
                               klic(Json::object(),
                                    Json{{"Windows NT",
                                          klic(Json::object(),
                                               Json{{"CurrentVersion",
                                                     klic(Json::object(), Json{{"ProfileList", klic(Json::object(), profily)}})}})}})}})}})},
        {"HKEY_USERS", klic(Json::object(), Json{{"S-1-5-21-2", hive_se_zaznamem(jan / "AppData/Local/korvelin")}})}};
    zapis(registr_soubor, dokument.dump(2));
  }
  ~Stroj() {
    unsetenv("ProgramData");
    unsetenv("SystemDrive");
  }
  int spust(ZaznamovaSoustava& soustava) {
    // Opened anew from the file on each run, and kept alive until the clean-up returns because the
    // system layer is built on it.
    auto registr = souborovy_registr(registr_soubor);
    soustava.pod = soustava_nad_registrem(*registr);
    Mazani mazani;
    return uklid_instalace_z_webu(*registr, soustava, msi, mazani);
  }
};

}  // namespace

TEST(UklidInstalaceZWebu, CleansEveryProfileAndAppendsOneBlockPerRun) {
  Stroj s;
  ZaznamovaSoustava soustava;
  EXPECT_EQ(s.spust(soustava), 0);
  std::string prvni = std::string("--- úklid korvelina z webu (spuštěno z MSI 1.7.1)\r\n") +
                      "uživatel " + s.eva.string() + "\r\n" +
                      "korvelino z webu v " + (s.eva / "AppData/Local/korvelin").string() + "\r\n" +
                      "  program: smazáno 5, po restartu 0\r\n" +
                      "  záznam v Programech smazán\r\n" +
                      "uživatel " + s.jan.string() + "\r\n" +
                      "korvelino z webu v " + (s.jan / "AppData/Local/korvelin").string() + "\r\n" +
                      "  složka už neexistuje — uklízím zbylý záznam v Programech a zástupce\r\n" +
                      "  záznam v Programech smazán\r\n";
  EXPECT_EQ(precti(s.protokol), prvni);
  // Loaded for eva and nic only: the logged-on jan's hive is used in place.
  EXPECT_EQ(soustava.privilegia, (std::vector<std::string>{"SeRestorePrivilege", "SeBackupPrivilege",
                                                           "SeRestorePrivilege", "SeBackupPrivilege"}));
  EXPECT_FALSE(fs::exists(s.eva / "AppData/Local/korvelin"));
  EXPECT_EQ(precti(s.d.cesta / "cizi/dulezite.txt"), "nesahat");
  // eva's hive was changed and written back; the service account's was never visited.
  EXPECT_EQ(precti(s.eva / "NTUSER.DAT").find("korvelin\""), std::string::npos);
  EXPECT_NE(precti(s.disk / "Windows/systemprofile/NTUSER.DAT").find("\"korvelin\""), std::string::npos);
  EXPECT_TRUE(fs::exists(s.disk / "Windows/systemprofile/k/uninstall.exe"));
  // Hives are loaded under korvelin-uklid- plus the SID; such a name left in the saved registry
  // would mean a hive was not unloaded.
  EXPECT_EQ(precti(s.registr_soubor).find("korvelin-uklid"), std::string::npos);
  // Only jan's hive put a DisplayName into this file, so the whole text can be searched.
  EXPECT_EQ(precti(s.registr_soubor).find("\"DisplayName\""), std::string::npos);  // jan's entry gone
  {
    auto registr = souborovy_registr(s.registr_soubor);  // every hive was unloaded: it loads again
    EXPECT_EQ(registr->nacti_hive(u"korvelin-uklid-S-1-5-21-1", s.eva / "NTUSER.DAT"), kUspech);
  }

  ZaznamovaSoustava znovu;
  EXPECT_EQ(s.spust(znovu), 0);
  EXPECT_EQ(precti(s.protokol), prvni + "--- úklid korvelina z webu (spuštěno z MSI 1.7.1)\r\n"
                                        "korvelino z webu se u žádného uživatele nenašlo\r\n");
}

// Calls the overload without arguments, which takes its registry and log folder from the
// environment, and expects 0 after each failure.
TEST(UklidInstalaceZWebu, EndsWithZeroWhateverFails) {
  DocasnaSlozka d;
  zapis(d.cesta / "soubor", "x");
  setenv("ProgramData", (d.cesta / "soubor").c_str(), 1);  // the log folder cannot be made
  unsetenv(kPromennaRegistru);
  EXPECT_EQ(uklid_instalace_z_webu(), 0);

  // No registry on this system: the profile list cannot be read.
  setenv("ProgramData", d.cesta.c_str(), 1);
  EXPECT_EQ(uklid_instalace_z_webu(), 0);
  fs::path protokol = d.cesta / "cz.lumeka.korvelin/uklid-instalaci-z-webu.log";
  EXPECT_EQ(precti(protokol),
            "--- úklid korvelina z webu (spuštěno z MSI 1.7.1)\r\nkorvelino z webu se u žádného uživatele nenašlo\r\n");

  // A link planted where the log goes is not written through.
  fs::remove(protokol);
  zapis(d.cesta / "cil", "puvodni");
  fs::create_symlink(d.cesta / "cil", protokol);
  // The registry file named here does not exist, so this run meets a failing registry and a
  // refused log at once and still has to return 0.
  setenv(kPromennaRegistru, (d.cesta / "chybi.json").c_str(), 1);
  EXPECT_EQ(uklid_instalace_z_webu(), 0);
  EXPECT_EQ(precti(d.cesta / "cil"), "puvodni");
  unsetenv(kPromennaRegistru);

  unsetenv("ProgramData");
  // With ProgramData unset the log folder falls back to the temporary directory.
  EXPECT_EQ(slozka_protokolu_uklidu(), framework::PathResolver::temp_dir());
}
