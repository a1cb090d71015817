// The move end to end, and cut off after every step: no original file may ever exist only as a
// staging file, and the next start must finish the move.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "installation/navrat_stehovani.h"
#include "installation/prikazy_stehovani.h"
#include "installation/stehovani.h"
#include "pomocnici.h"

using namespace installation;
using pomocnici::DocasnaSlozka;
using pomocnici::precti;
using pomocnici::zapis;

namespace {

using Snimek = std::map<std::string, std::string>;

// A multiplicative generator with a fixed seed, so every call with the same size gives the same
// bytes. Unlike a constant fill, this makes a shifted or repeated block show up in a comparison.
// The unsigned arithmetic wraps, and the top 8 bits of x become the byte.
std::string obsah_velkeho(std::size_t velikost) {
  std::string s(velikost, '\0');
  uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Fills the old folder with ten files, nested ones and names with capitals and diacritics among
// them. The new folder gets two that collide: engine.log, which must end up merged, and okno.json,
// where the new one must win.
void naplnit(const fs::path& old, const fs::path& nova, std::size_t velky) {
  zapis(old / "mail.db", "databaze");
  zapis(old / "mail.db-wal", "denik");
  zapis(old / "engine.log", "stary log\n");
  zapis(old / "engine.log.1", "stary log 1\n");
  zapis(old / "okno.json", "stare okno");
  zapis(old / "EBWebView/Default/Local Storage/leveldb/000003.log", "uloziste");
  zapis(old / "Přílohy/Velký Soubor.BIN", obsah_velkeho(velky));
  zapis(old / "Přílohy/malé.txt", "male");
  zapis(old / "ARCHIV/Zprávy/a.EML", "zprava a");
  zapis(old / "ARCHIV/b.eml", "zprava b");
  zapis(nova / "engine.log", "novy log\n");
  zapis(nova / "okno.json", "nove okno");
}

// Every file of the old folder, whole, in one of the two folders (the rules aside).
void over_nic_neztraceno(const Snimek& puvodni, const fs::path& old, const fs::path& nova, const std::string& kde) {
  for (const auto& [rel, obsah] : puvodni) {
    if (obsah == "/" || rel == "okno.json") continue;
    // The log may already be merged, so its old text only has to occur somewhere in the new log.
    if (rel == "engine.log") {
      bool ve_stare = fs::exists(old / rel) && precti(old / rel) == obsah;
      EXPECT_TRUE(ve_stare || precti(nova / rel).find(obsah) != std::string::npos) << kde << " " << rel;
      continue;
    }
    // The whole content must match under the final name. A truncated file or one that exists only
    // under a staging name therefore counts as lost.
    bool ve_stare = fs::exists(old / rel) && precti(old / rel) == obsah;
    bool v_nove = fs::exists(nova / rel) && precti(nova / rel) == obsah;
    EXPECT_TRUE(ve_stare || v_nove) << kde << ": " << rel << " lost";
  }
  EXPECT_EQ(precti(nova / "okno.json"), "nove okno") << kde;
  EXPECT_NE(precti(nova / "engine.log").find("novy log\n"), std::string::npos) << kde;
}

// Stricter than over_nic_neztraceno: apart from the log the new folder must equal the expected
// snapshot exactly, so a forgotten staging file fails the test too. The old folder may hold
// nothing but the note.
void over_hotovo(const Snimek& puvodni, const fs::path& old, const fs::path& nova, const std::string& kde) {
  Snimek nove = pomocnici::snimek(nova);
  std::string log = nove["engine.log"];
  // rfind with position 0 tests for a prefix: the old log has to come before the new one.
  EXPECT_EQ(log.rfind("stary log\n", 0), 0u) << kde << ": " << log;
  EXPECT_NE(log.find("novy log\n"), std::string::npos) << kde;
  // The move appends its own lines to the log, so it is left out of the exact comparison.
  nove.erase("engine.log");
  Snimek ocekavane = puvodni;
  ocekavane.erase("engine.log");
  ocekavane["okno.json"] = "nove okno";
  EXPECT_EQ(nove, ocekavane) << kde;
  EXPECT_EQ(pomocnici::snimek(old), (Snimek{{"PRESTEHOVANO.txt", text_poznamky(nova)}})) << kde;
}

// One way of running the move. A null trvale_selhani means that no operation is made to fail;
// otherwise that operation fails on entries whose file name is na.
struct Scenar {
  const char* nazev;
  bool ruzne_svazky;
  const char* trvale_selhani;  // an operation that always fails on `na`
  const char* na = "malé.txt";
};

// The callback that returns an empty success stands in for the database step, since mail.db is
// plain text here. Log lines are written straight to the new folder and not through f.
framework::Result<int> spust(pomocnici::TestovaciSoubory& f, const fs::path& old, const fs::path& nova) {
  pomocnici::Zapisy log;
  return proved_stehovani(
      f, old, nova, [](const fs::path&) -> framework::Result<void> { return {}; },
      [&](std::string_view r) { zapis_stehovani(nova / "engine.log", r); });
}

// Must be called before the move starts, since it only sets up f. The strings are copied into the
// lambda, so it does not depend on s.
void nastav(pomocnici::TestovaciSoubory& f, const Scenar& s, const fs::path& old, const fs::path& nova) {
  if (s.ruzne_svazky) f.ruzne_svazky = {old, nova};
  if (s.trvale_selhani) {
    std::string operace = s.trvale_selhani, na = s.na;
    f.selhani = [operace, na](const char* op, const fs::path& c) -> std::optional<Chyba> {
      if (op == operace && c.filename() == na) return chyba_os(EIO);
      return std::nullopt;
    };
  }
}

}  // namespace

// A first run without a cut counts the steps of each mode. Then every step number from 1 to that
// count gets fresh folders, a run that dies there, a check that nothing is lost and a second run
// that must finish the move.
TEST(HavarieStehovani, EveryStepOfEveryModeCanBeCutOff) {
  const Scenar scenare[] = {
      {"move", false, nullptr},
      {"copy", true, nullptr},
      {"move failing into rollback", false, "prejmenuj", "ARCHIV"},
      {"copy failing into rollback", true, "zkopiruj_obsah"},
  };
  for (const auto& scenar : scenare) {
    int kroku = 0;
    {
      DocasnaSlozka d;
      fs::path old = d.cesta / "old", nova = d.cesta / "new";
      naplnit(old, nova, 3000);
      pomocnici::TestovaciSoubory f;
      nastav(f, scenar, old, nova);
      auto r = spust(f, old, nova);
      // The two rollback scenarios must report failure here, the other two success.
      EXPECT_EQ(r.ok(), scenar.trvale_selhani == nullptr) << scenar.nazev;
      kroku = f.kroky;
    }
    // With no steps counted the loop below would pass without testing anything.
    ASSERT_GT(kroku, 5) << scenar.nazev;
    for (int k = 1; k <= kroku; ++k) {
      std::string kde = std::string(scenar.nazev) + ", cut after step " + std::to_string(k);
      DocasnaSlozka d;
      fs::path old = d.cesta / "old", nova = d.cesta / "new";
      naplnit(old, nova, 3000);
      Snimek puvodni = pomocnici::snimek(old);
      {
        pomocnici::TestovaciSoubory f;
        nastav(f, scenar, old, nova);
        f.umri_po = k;
        EXPECT_THROW((void)spust(f, old, nova), pomocnici::Smrt) << kde;
      }
      over_nic_neztraceno(puvodni, old, nova, kde);
      // Has no injected failure, as if the cause had gone away by the next start. The separate
      // volumes remain, so the copying modes have to finish by copying.
      pomocnici::TestovaciSoubory znovu;
      if (scenar.ruzne_svazky) znovu.ruzne_svazky = {old, nova};
      auto r = spust(znovu, old, nova);
      ASSERT_TRUE(r) << kde << ": " << r.error();
      over_hotovo(puvodni, old, nova, kde);
    }
  }
}

// Three runs on the same folders: a rename cut after step k, a copy that fails on one file, and a
// copy allowed to finish. After the first run some files may exist only in the new folder, so
// clearing up after the failed copy must not take them for disposable duplicates.
TEST(HavarieStehovani, ACopyAfterAnInterruptedRenameNeverDeletesTheOnlyCopy) {
  int kroku = 0;
  {
    DocasnaSlozka d;
    naplnit(d.cesta / "old", d.cesta / "new", 3000);
    pomocnici::TestovaciSoubory f;
    (void)spust(f, d.cesta / "old", d.cesta / "new");
    kroku = f.kroky;
  }
  for (int k = 1; k <= kroku; ++k) {
    std::string kde = "rename cut after step " + std::to_string(k);
    DocasnaSlozka d;
    fs::path old = d.cesta / "old", nova = d.cesta / "new";
    naplnit(old, nova, 3000);
    Snimek puvodni = pomocnici::snimek(old);
    {
      pomocnici::TestovaciSoubory f;
      f.umri_po = k;
      EXPECT_THROW((void)spust(f, old, nova), pomocnici::Smrt) << kde;
    }
    {
      // The next start finds the folders on different volumes and its copy fails.
      pomocnici::TestovaciSoubory f;
      // na keeps its default, so the copy fails on malé.txt. The result of this run is not
      // asserted, just that no file is lost.
      nastav(f, {"", true, "zkopiruj_obsah"}, old, nova);
      (void)spust(f, old, nova);
    }
    over_nic_neztraceno(puvodni, old, nova, kde);
    pomocnici::TestovaciSoubory f;
    f.ruzne_svazky = {old, nova};
    auto r = spust(f, old, nova);
    ASSERT_TRUE(r) << kde << ": " << r.error();
    over_hotovo(puvodni, old, nova, kde);
  }
}

namespace {
// Ends the process for real half-way through the large file.
struct ZabijUprostred : SystemoveSoubory {
  // The threshold is 4 MiB and the test file has 8 MiB, so the staging file is still incomplete
  // when the process dies.
  void po_bloku(const fs::path& pripravny, std::uintmax_t zkopirovano) override {
    if (pripravny.filename() == "Velký Soubor.BIN.stehuje-se-kopie" && zkopirovano >= 4 * 1024 * 1024)
      ::raise(SIGKILL);
  }
};

// Uses two real file systems, with /dev/shm as the memory-backed one on Linux, where the other
// tests only pretend. The folders must be declared before old and nova, whose initialisers read
// their paths.
struct DvaSvazky {
  DocasnaSlozka d;
  DocasnaSlozka shm{"/dev/shm"};
  fs::path old = d.cesta / "config/cz.lumeka.korvelin", nova = shm.cesta / "data/cz.lumeka.korvelin";
};
}  // namespace

TEST(HavarieStehovani, AKillInTheMiddleOfCopyingTheLargeFile) {
  DvaSvazky s;
  naplnit(s.old, s.nova, 8 * 1024 * 1024);
  Snimek puvodni = pomocnici::snimek(s.old);
  // The move runs in a child so that the signal ends the child and leaves the test process to
  // inspect the folders.
  pid_t pid = fork();
  if (pid == 0) {
    ZabijUprostred f;
    (void)proved_stehovani(f, s.old, s.nova, [](const fs::path&) -> framework::Result<void> { return {}; },
                           [](std::string_view) {});
    // Reached only if the kill never came, and then the WIFSIGNALED check fails. _exit skips
    // destructors, so the child does not delete the temporary folders that the parent still needs.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  fs::path pripravny = s.nova / "Přílohy/Velký Soubor.BIN.stehuje-se-kopie";
  ASSERT_TRUE(fs::exists(pripravny));
  // Proves that the cut fell inside the copy: the staging file is there but shorter than the full
  // 8 MiB.
  EXPECT_LT(fs::file_size(pripravny), 8u * 1024 * 1024);
  over_nic_neztraceno(puvodni, s.old, s.nova, "killed");
  SystemoveSoubory f;
  auto r = proved_stehovani(f, s.old, s.nova, [](const fs::path&) -> framework::Result<void> { return {}; },
                            [](std::string_view) {});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, kZkopirovano);
  // Also shows that the leftover staging file was dealt with, since an extra file in the new
  // folder would break the comparison.
  over_hotovo(puvodni, s.old, s.nova, "after the kill");
}

namespace {

void databaze_s_denikem(const fs::path& db) {
  fs::create_directories(db.parent_path());
  sqlite3* d = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &d), SQLITE_OK);
  sqlite3_db_config(d, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(d,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE zpravy(id INTEGER PRIMARY KEY, text TEXT);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000)"
                         " INSERT INTO zpravy(text) SELECT hex(randomblob(100)) FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(d);
}

// Joins the result rows with spaces, so an intact database gives "ok 3000": ok from the integrity
// check and 3000 from the count. A missing table or damaged content gives a different text.
std::string kontrola_databaze(const fs::path& db) {
  sqlite3* d = nullptr;
  if (sqlite3_open(db.c_str(), &d) != SQLITE_OK) return "cannot open";
  std::string vysledek;
  sqlite3_exec(
      d, "PRAGMA integrity_check; SELECT count(*) FROM zpravy;",
      [](void* v, int, char** hodnoty, char**) {
        auto* s = static_cast<std::string*>(v);
        if (!s->empty()) *s += " ";
        *s += hodnoty[0] ? hodnoty[0] : "NULL";
        // Any other value would make sqlite3_exec stop before the remaining rows.
        return 0;
      },
      &vysledek, nullptr);
  sqlite3_close(d);
  return vysledek;
}

// Without a node path the command points to a program that does not exist, so the comparison fails
// at launch and the move has to cope with that. Both levels capture node by value because the
// returned function outlives this call.
SrovnaniDatabaze srovnani_node(std::optional<fs::path> node) {
  return [node](const fs::path& db) {
    return srovnej_databazi(
        [node]() -> framework::Result<framework::Command> {
          return framework::Command{node ? *node : fs::path("/nikde/node")};
        },
        [](const framework::Command& c) { return spust_do_konce(c, kLimitSrovnani); }, db);
  };
}

// Points the XDG variables at temporary folders for the length of one test. It has to exist before
// PathResolver is used, so that the move works on those folders and not on the real ones of the
// user.
struct Prostredi {
  Prostredi(const fs::path& config, const fs::path& data) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
  }
  ~Prostredi() {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
  }
};

void naplnit_skutecne(const fs::path& old, const fs::path& nova) {
  naplnit(old, nova, 8 * 1024 * 1024);
  // The text placeholders must go first, since SQLite would reject them as not being a database.
  fs::remove(old / "mail.db");
  fs::remove(old / "mail.db-wal");
  databaze_s_denikem(old / "mail.db");
}

}  // namespace

TEST(StehovaniKoncem, SameFileSystemMovesByRenaming) {
  DocasnaSlozka d;
  Prostredi p(d.cesta / "config", d.cesta / "data");
  fs::path old = d.cesta / "config/cz.lumeka.korvelin", nova = d.cesta / "data/cz.lumeka.korvelin";
  naplnit_skutecne(old, nova);
  // Confirms that the journal really was left behind, otherwise the checkpoint would have nothing
  // to fold in.
  ASSERT_TRUE(fs::exists(old / "mail.db-wal"));
  Snimek puvodni = pomocnici::snimek(old);
  auto node = pomocnici::najdi_node();
  SystemoveSoubory f;
  auto r = prestehuj_data(framework::PathResolver("cz.lumeka.korvelin"), f, srovnani_node(node));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, kPrejmenovano);
  std::string log = precti(nova / "engine.log");
  // Fixes the order at the start of the merged log: the old text, then the new one, with the lines
  // about the move after both.
  EXPECT_EQ(log.rfind("stary log\nnovy log\n", 0), 0u) << log;
  EXPECT_NE(log.find(node ? "[stěhování] databáze srovnaná do jednoho souboru\n"
                          : "[stěhování] ⚠ databázi se nepodařilo srovnat (program /nikde/node nejde spustit"),
            std::string::npos)
      << log;
  // The nine entries are mail.db with its -wal and -shm, engine.log, engine.log.1, okno.json,
  // EBWebView, Přílohy and ARCHIV. A successful checkpoint removes -wal and -shm, which leaves
  // seven.
  EXPECT_NE(log.find(node ? "[stěhování] přestěhováno (7 položek, přejmenováním)\n"  // journal folded and gone
                          : "[stěhování] přestěhováno (9 položek, přejmenováním)\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(precti(nova / "okno.json"), "nove okno");
  for (const auto& [rel, obsah] : puvodni) {
    // These differ on purpose: the checkpoint rewrites the database, the log is merged and the new
    // okno.json wins. The others must be identical byte for byte.
    if (rel.starts_with("mail.db") || rel == "engine.log" || rel == "okno.json") continue;
    EXPECT_EQ(pomocnici::snimek(nova)[rel], obsah) << rel;
  }
  // Holds with and without Node, because the rows arrive either folded into mail.db or in the
  // journal moved beside it.
  EXPECT_EQ(kontrola_databaze(nova / "mail.db"), "ok 3000");
  EXPECT_EQ(pomocnici::snimek(old), (Snimek{{"PRESTEHOVANO.txt", text_poznamky(nova)}}));
  // Comes last, so the checks above still run without Node and the skip only marks that the
  // checkpoint was not exercised.
  if (!node) GTEST_SKIP() << "moved without the checkpoint: no Node 22.13 or later found (set KORVELIN_NODE)";
}

TEST(StehovaniKoncem, AnotherFileSystemCopiesAndVerifies) {
  // No separate volumes are simulated here: SystemoveSoubory has to find out for itself that the
  // folders are on different file systems.
  DvaSvazky s;
  Prostredi p(s.d.cesta / "config", s.shm.cesta / "data");
  naplnit_skutecne(s.old, s.nova);
  Snimek puvodni = pomocnici::snimek(s.old);
  SystemoveSoubory f;
  auto r = prestehuj_data(framework::PathResolver("cz.lumeka.korvelin"), f, srovnani_node(pomocnici::najdi_node()));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, kZkopirovano);
  std::string log = precti(s.nova / "engine.log");
  EXPECT_NE(log.find("[stěhování] složky jsou na různých discích — kopíruji, originál smažu až po ověření\n"),
            std::string::npos);
  EXPECT_NE(log.find("[stěhování] zkopírováno a ověřeno ("), std::string::npos);
  for (const auto& [rel, obsah] : puvodni) {
    if (rel.starts_with("mail.db") || rel == "engine.log" || rel == "okno.json") continue;
    EXPECT_EQ(pomocnici::snimek(s.nova)[rel], obsah) << rel;
  }
  EXPECT_EQ(kontrola_databaze(s.nova / "mail.db"), "ok 3000");
  EXPECT_EQ(pomocnici::snimek(s.old), (Snimek{{"PRESTEHOVANO.txt", text_poznamky(s.nova)}}));
}

TEST(StehovaniKoncem, DataInBothPlacesIsReportedAndLeftAlone) {
  DocasnaSlozka d;
  Prostredi p(d.cesta / "config", d.cesta / "data");
  fs::path old = d.cesta / "config/cz.lumeka.korvelin", nova = d.cesta / "data/cz.lumeka.korvelin";
  naplnit_skutecne(old, nova);
  // A database in the new folder as well is what turns this into the case of data in both places.
  zapis(nova / "mail.db", "nova databaze");
  Snimek pred_stara = pomocnici::snimek(old), pred_nova = pomocnici::snimek(nova);
  SystemoveSoubory f;
  auto r = prestehuj_data(framework::PathResolver("cz.lumeka.korvelin"), f, srovnani_node(std::nullopt));
  app_lib::StavStehovani stav;
  stav.uloz_vysledek(r);
  EXPECT_EQ(preved_zpravu_na_json(stav_stehovani(stav)), R"({"stav":"obe","chyba":null})");
  EXPECT_EQ(pomocnici::snimek(old), pred_stara);
  Snimek po = pomocnici::snimek(nova);
  EXPECT_NE(po["engine.log"].find("data jsou na obou místech — používám "), std::string::npos);
  // Puts the earlier log back so that the comparison below proves that nothing but the log
  // changed.
  po["engine.log"] = pred_nova["engine.log"];
  EXPECT_EQ(po, pred_nova);
}

TEST(StehovaniKoncem, ADatabaseHeldOpenFailsTheCopyUntilTheHolderEnds) {
  DvaSvazky s;
  Prostredi p(s.d.cesta / "config", s.shm.cesta / "data");
  naplnit_skutecne(s.old, s.nova);
  // The holder has to be another process, because POSIX record locks do not conflict within one
  // process. The query matters too: sqlite3_open alone does not touch the file, and the lock is
  // taken when the first statement runs.
  auto drzitel = std::make_unique<pomocnici::CiziProces>([&] {
    sqlite3* d = nullptr;
    sqlite3_open((s.old / "mail.db").c_str(), &d);
    sqlite3_exec(d, "SELECT count(*) FROM zpravy;", nullptr, nullptr, nullptr);
  });

  app_lib::StavStehovani stav;
  // Used for the first attempt and for the retry. Both store into the same stav, so the second
  // result replaces the failure.
  auto presun = [&] {
    SystemoveSoubory f;
    stav.uloz_vysledek(
        prestehuj_data(framework::PathResolver("cz.lumeka.korvelin"), f, srovnani_node(pomocnici::najdi_node())));
  };
  presun();
  auto zprava = stav_stehovani(stav);
  EXPECT_EQ(zprava.stav, "selhalo");
  ASSERT_TRUE(zprava.chyba);
  EXPECT_EQ(zprava.chyba->rfind("nejde zkopírovat: " + s.old.string() + "/mail.db", 0), 0u) << *zprava.chyba;
  // Error 11 is EAGAIN on Linux, the code for a lock held by someone else.
  EXPECT_NE(zprava.chyba->find("(soubor má otevřený jiný program (os error 11))"), std::string::npos) << *zprava.chyba;
  EXPECT_TRUE(fs::exists(s.old / "Přílohy/Velký Soubor.BIN"));
  // The failed copy must leave neither finished folders nor its staging folder in the new place,
  // while the originals stay.
  EXPECT_FALSE(fs::exists(s.nova / "Přílohy"));
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se"));

  // Ends the holder and releases its lock; the retry would otherwise fail in the same way.
  drzitel.reset();
  EXPECT_TRUE(zkus_stehovani_znovu(stav, presun));
  EXPECT_EQ(preved_zpravu_na_json(stav_stehovani(stav)), R"({"stav":"hotovo","chyba":null})");
  EXPECT_EQ(kontrola_databaze(s.nova / "mail.db"), "ok 3000");
}
