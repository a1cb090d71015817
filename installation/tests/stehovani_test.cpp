/*
 * Runs the whole move of a data folder, from the decision whether there is anything to move,
 * through the trial rename, the markers and the database checkpoint, to the finished or
 * rolled-back state. Slozky supplies an old and a new folder, a counting checkpoint and a captured
 * log; a test fills the folders, calls spust and checks the result code, the log and the files.
 * Failures come from a hook on file operations. Later tests start from the state an interrupted
 * run leaves behind, since the marker in the new folder decides how the next start continues.
 */
#include "installation/stehovani.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "pomocnici.h"

using namespace installation;
using pomocnici::DocasnaSlozka;
using pomocnici::precti;
using pomocnici::zapis;

namespace {
struct Slozky : pomocnici::DveSlozky {
  int srovnani = 0;
  // Succeeds without touching the database and counts its calls. It captures this, so the object
  // must not be copied; a test may assign another callback before spust.
  SrovnaniDatabaze srovnej = [this](const fs::path&) -> framework::Result<void> {
    ++srovnani;
    return {};
  };
  // Passes the folders and the callback as they are at the time of the call, so a second call
  // continues from what the first one left.
  framework::Result<int> spust(Soubory& f) { return proved_stehovani(f, old, nova, srovnej, log.zapis()); }
  framework::Result<int> spust() {
    SystemoveSoubory f;
    return spust(f);
  }
};
}  // namespace

TEST(ProvedStehovani, NothingToMove) {
  struct Pripad {
    const char* nazev;
    std::function<void(Slozky&)> priprav;
  } pripady[] = {
      {"first installation", [](Slozky&) {}},
      {"finished earlier", [](Slozky& s) { zapis(s.old / "PRESTEHOVANO.txt", "x"); }},
      {"new has data, old only logs",
       [](Slozky& s) {
         zapis(s.nova / "mail.db", "db");
         zapis(s.old / "engine.log", "l");
         zapis(s.old / "okno.json", "o");
       }},
      {"old is a file, not a folder", [](Slozky& s) { zapis(s.old, "x"); }},
      {"old reached through a link to new",
       [](Slozky& s) {
         zapis(s.nova / "mail.db", "db");
         fs::create_directory_symlink(s.nova, s.old);
       }},
  };
  for (const auto& p : pripady) {
    // Fresh folders for each case, so that one case cannot leave data for the next.
    Slozky s;
    p.priprav(s);
    // Covers the parent of both folders. Equality afterwards means that no marker, trial file or
    // note was created, even in the case where the old path is a link to the new folder.
    auto pred = pomocnici::snimek(s.d.cesta);
    auto r = s.spust();
    ASSERT_TRUE(r) << p.nazev;
    EXPECT_EQ(*r, kNeniCoStehovat) << p.nazev;
    EXPECT_TRUE(s.log.radky.empty()) << p.nazev;
    EXPECT_EQ(pomocnici::snimek(s.d.cesta), pred) << p.nazev;
  }
}

TEST(ProvedStehovani, UnresolvablePathsDifferingInCaseOrSeparatorsAreOneFolder) {
  DocasnaSlozka d;
  SystemoveSoubory f;
  pomocnici::Zapisy log;
  // Neither folder exists, so the paths cannot be resolved and have to be compared as text,
  // without regard to case or a trailing separator. The null callback is allowed because the run
  // ends before the checkpoint.
  auto r = proved_stehovani(f, d.cesta / "Chybi/App/", d.cesta / "chybi/app", nullptr, log.zapis());
  EXPECT_EQ(*r, kNeniCoStehovat);
}

TEST(ProvedStehovani, DataInBothPlacesLeavesBothUntouched) {
  Slozky s;
  zapis(s.old / "mail.db", "stara");
  zapis(s.nova / "mail.db", "nova");
  auto pred = pomocnici::snimek(s.d.cesta);
  auto r = s.spust();
  // This is a result and not an error: the program can go on with the new folder, and nothing is
  // merged or overwritten.
  EXPECT_EQ(*r, kNaObouMistech);
  EXPECT_EQ(s.log.radky, std::vector<std::string>{"data jsou na obou místech — používám " + s.nova.string() + ", " +
                                                  s.old.string() + " nechávám být"});
  EXPECT_EQ(pomocnici::snimek(s.d.cesta), pred);
}

TEST(ProvedStehovani, AnUnreadableOldFolderIsAFailureNotAnEmptyOne) {
  Slozky s;
  zapis(s.old / "mail.db", "db");
  pomocnici::TestovaciSoubory f;
  // Fails just the listing of the old folder. Treating that as an empty folder would report that
  // there is nothing to move and strand the user's data.
  f.selhani = [&](const char* op, const fs::path& c) -> std::optional<Chyba> {
    if (std::string(op) == "vypis" && c == s.old) return chyba_os(EACCES);
    return std::nullopt;
  };
  auto r = s.spust(f);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "stará složka nejde přečíst: " + s.old.string() + " (Permission denied (os error 13))");
  // The failure comes before the first write, so there is no marker to resume from.
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se"));
}

TEST(ProvedStehovani, MovesByRenamingWithMarkersAndCheckpoint) {
  Slozky s;
  zapis(s.old / "mail.db", "db");
  zapis(s.old / "Archiv/a", "a");
  auto r = s.spust();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, kPrejmenovano);
  // The checkpoint runs once, and the log below places it before the transfer.
  EXPECT_EQ(s.srovnani, 1);
  EXPECT_EQ(s.log.radky, (std::vector<std::string>{"stěhuji data z " + s.old.string() + " do " + s.nova.string(),
                                                   "databáze srovnaná do jednoho souboru",
                                                   "přestěhováno (2 položek, přejmenováním)"}));
  EXPECT_EQ(precti(s.nova / "Archiv/a"), "a");
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se"));
  // The trial file tests whether a rename between the folders works. It has to be gone afterwards,
  // or it would remain among the user's files.
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se-zkouska"));
  EXPECT_FALSE(fs::exists(s.old / ".stehuje-se"));
  EXPECT_TRUE(fs::exists(s.old / "PRESTEHOVANO.txt"));
}

TEST(ProvedStehovani, DifferentVolumesChooseCopyMode) {
  Slozky s;
  zapis(s.old / "data.txt", "d");
  pomocnici::TestovaciSoubory f;
  f.ruzne_svazky = {s.old, s.nova};
  std::vector<std::string> faze;
  f.selhani = [&](const char* op, const fs::path&) -> std::optional<Chyba> {
    // Reads the marker while a file is being copied, which shows that the phase was set before the
    // copying began. There is one file to copy, hence one record.
    if (std::string(op) == "zkopiruj_obsah") faze.push_back(precti(s.nova / ".stehuje-se"));
    return std::nullopt;
  };
  auto r = s.spust(f);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, kZkopirovano);
  EXPECT_EQ(faze, std::vector<std::string>{"faze=kopie\r\n"});
  EXPECT_EQ(s.srovnani, 0);  // no mail.db, no checkpoint
  EXPECT_EQ(s.log.radky[1], "složky jsou na různých discích — kopíruji, originál smažu až po ověření");
  EXPECT_EQ(precti(s.nova / "data.txt"), "d");
  EXPECT_FALSE(fs::exists(s.old / "data.txt"));
  // The trial fails across volumes, and its file must not stay on either side.
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se-zkouska"));
  EXPECT_FALSE(fs::exists(s.old / ".stehuje-se-zkouska"));
}

TEST(ProvedStehovani, FailuresBeforeTheTransfer) {
  struct Pripad {
    const char* operace;
    // Either a bare file name, which matches in whichever folder it occurs, or a path relative to
    // the temporary folder, such as old/.stehuje-se, which separates the two markers.
    const char* soubor;
    int kod;
    std::string (*ocekavana)(const Slozky&);
    bool znacka_ve_stare;
  } pripady[] = {
      {"zapis", ".stehuje-se-zkouska", EACCES,
       [](const Slozky& s) { return "do staré složky nejde zapisovat: " + s.old.string() + " (Permission denied (os error 13))"; },
       false},
      {"prejmenuj", ".stehuje-se-zkouska", EPERM,
       [](const Slozky& s) { return "zkušební přesun se nepovedl: " + s.old.string() + " (Operation not permitted (os error 1))"; },
       false},
      {"zapis", "old/.stehuje-se", EACCES,
       [](const Slozky& s) { return "do staré složky nejde zapisovat: " + s.old.string() + " (Permission denied (os error 13))"; },
       false},
      {"zapis", "new/.stehuje-se", ENOSPC,
       [](const Slozky& s) {
         return "značka stěhování nejde zapsat: " + (s.nova / ".stehuje-se").string() + " (No space left on device (os error 28))";
       },
       false},
      {"vytvor_slozky", "new", EACCES,
       [](const Slozky& s) { return "složka pro data nejde založit: " + s.nova.string() + " (Permission denied (os error 13))"; },
       false},
  };
  for (const auto& p : pripady) {
    Slozky s;
    zapis(s.old / "mail.db", "db");
    pomocnici::TestovaciSoubory f;
    f.selhani = [&](const char* op, const fs::path& c) -> std::optional<Chyba> {
      // For .stehuje-se-zkouska the file name matches directly. For new/.stehuje-se it does not,
      // so the relative path is used and the marker in the old folder is still written normally.
      std::string rel = c.filename() == p.soubor ? p.soubor : fs::relative(c, s.d.cesta).string();
      if (op == std::string(p.operace) && rel == p.soubor) return chyba_os(p.kod);
      return std::nullopt;
    };
    auto r = s.spust(f);
    ASSERT_FALSE(r) << p.operace << " " << p.soubor;
    // The phrase names the step and the path it concerned, so two failures with the same system
    // error can be told apart.
    EXPECT_EQ(r.error(), p.ocekavana(s));
    // Holds for a failure on the new folder's marker as well: a marker left in the old folder
    // would announce a move that never began.
    EXPECT_EQ(fs::exists(s.old / ".stehuje-se"), p.znacka_ve_stare) << p.soubor;
    EXPECT_FALSE(fs::exists(s.old / ".stehuje-se-zkouska")) << p.soubor;
    EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se-zkouska")) << p.soubor;
    // None of these failures may cost data; the transfer had not started.
    EXPECT_EQ(precti(s.old / "mail.db"), "db");
  }
}

TEST(ProvedStehovani, ResumesInTheMarkersPhase) {
  {  // uklid: only the emptying, result 1 even when a deletion fails
    Slozky s;
    // mail.db is on both sides, which without a marker would count as data in both places. The
    // marker is therefore consulted first.
    zapis(s.nova / ".stehuje-se", "faze=uklid\r\n");
    zapis(s.nova / "mail.db", "db");
    zapis(s.old / "mail.db", "db");
    zapis(s.old / "drzeny", "d");
    pomocnici::TestovaciSoubory f;
    // One file cannot be deleted, as when another program holds it open. The others still go, and
    // the rest is left for the next start.
    f.selhani = [](const char* op, const fs::path& c) -> std::optional<Chyba> {
      if (std::string(op) == "smaz_soubor" && c.filename() == "drzeny") return chyba_os(EBUSY);
      return std::nullopt;
    };
    auto r = s.spust(f);
    EXPECT_EQ(*r, kZkopirovano);
    EXPECT_EQ(s.log.radky.front(), "pokračuji v přerušeném stěhování (fáze „uklid“)");
    EXPECT_EQ(s.log.radky.back(), "stará složka se uklidí při dalším spuštění");
    EXPECT_FALSE(fs::exists(s.old / "mail.db"));
    // In this phase the data has already been copied, so a checkpoint of the old database would be
    // pointless.
    EXPECT_EQ(s.srovnani, 0);
  }
  {  // an empty marker is presun: the trial runs again and the marker is rewritten
    Slozky s;
    zapis(s.nova / ".stehuje-se", "");
    zapis(s.old / "x", "x");
    auto r = s.spust();
    EXPECT_EQ(*r, kPrejmenovano);
    EXPECT_EQ(s.log.radky.front(), "pokračuji v přerušeném stěhování (fáze „presun“)");
    EXPECT_EQ(precti(s.nova / "x"), "x");
  }
  {  // an unreadable marker counts as none
    Slozky s;
    // These bytes are not UTF-8, so no phase can be read and the folders are judged by their
    // contents.
    zapis(s.nova / ".stehuje-se", "\xff\xfe");
    zapis(s.nova / "mail.db", "db");
    zapis(s.old / "mail.db", "db");
    EXPECT_EQ(*s.spust(), kNaObouMistech);
  }
}

TEST(ProvedStehovani, AnInterruptedMoveWhoseOldFolderIsGoneEndsTheLockOut) {
  for (const char* faze : {"presun", "kopie"}) {
    Slozky s;
    zapis(s.nova / ".stehuje-se", std::string("faze=") + faze + "\r\n");
    // The data is already complete in the new folder and there is no old one to take anything
    // from.
    zapis(s.nova / "mail.db", "db");
    auto r = s.spust();
    ASSERT_TRUE(r) << faze;
    EXPECT_EQ(*r, kNeniCoStehovat);
    // The marker has to go even though nothing was moved; otherwise every later start would find
    // an interrupted move again.
    EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se"));
    EXPECT_EQ(precti(s.nova / "mail.db"), "db");
    // The second run starts without a marker and must come to the same answer.
    EXPECT_EQ(*s.spust(), kNeniCoStehovat);
  }
}

TEST(ProvedStehovani, ACheckpointFailureIsLoggedAndTheMoveGoesOn) {
  Slozky s;
  zapis(s.old / "mail.db", "db");
  zapis(s.old / "mail.db-wal", "wal");
  // Replaces the counting callback with one that reports a busy database.
  s.srovnej = [](const fs::path&) -> framework::Result<void> { return framework::error("databázi drží jiný program"); };
  auto r = s.spust();
  EXPECT_EQ(*r, kPrejmenovano);
  EXPECT_EQ(s.log.radky[1], "⚠ databázi se nepodařilo srovnat (databázi drží jiný program) — stěhuje se i s deníkem");
  // The journal may still hold pages missing from the database, so after a failed checkpoint the
  // two have to travel together.
  EXPECT_EQ(precti(s.nova / "mail.db-wal"), "wal");
}

TEST(PrestehujData, TakesTheFoldersFromTheEnvironmentAndLogsIntoTheNewOne) {
  DocasnaSlozka d;
  // With these two variables the old folder resolves below config and the new one below data, both
  // inside the temporary folder, so the user's own data stays out of the test.
  setenv("XDG_CONFIG_HOME", (d.cesta / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (d.cesta / "data").c_str(), 1);
  zapis(d.cesta / "config/cz.lumeka.korvelin/mail.db", "db");
  framework::PathResolver cesty("cz.lumeka.korvelin");
  SystemoveSoubory f;
  auto r = prestehuj_data(cesty, f, [](const fs::path&) -> framework::Result<void> { return {}; });
  EXPECT_EQ(*r, kPrejmenovano);
  std::string log = precti(d.cesta / "data/cz.lumeka.korvelin/engine.log");
  // This line is logged before the transfer into the very folder the data moves to, and must
  // survive it.
  EXPECT_NE(log.find(" [stěhování] stěhuji data z "), std::string::npos) << log;
  // Just mail.db is counted; the log lives in the new folder and is no moved entry.
  EXPECT_NE(log.find(" [stěhování] přestěhováno (1 položek, přejmenováním)\n"), std::string::npos) << log;

  // The environment belongs to the process, and the folder these variables point into is not meant
  // for later tests.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
}

// The window's placement is written as okno.json.novy and renamed over okno.json. A program
// killed between the two leaves the temporary file in the new folder; the next start must still
// bring the user's data over instead of reporting data in both places.
TEST(ProvedStehovani, TheWindowFilesLeftoverInTheNewFolderIsNoData) {
  Slozky s;
  zapis(s.old / "mail.db", "db");
  zapis(s.old / "Archiv/a.eml", "a");
  zapis(s.nova / "engine.log", "log\n");
  // The name alone decides; the content is merely realistic.
  zapis(s.nova / "okno.json.novy", R"({"x":1,"y":2,"w":1456,"h":959,"m":false})");
  auto r = s.spust();
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, kPrejmenovano);
  EXPECT_EQ(precti(s.nova / "mail.db"), "db");
  EXPECT_EQ(precti(s.nova / "Archiv/a.eml"), "a");
  EXPECT_FALSE(fs::exists(s.old / "mail.db"));
  EXPECT_TRUE(fs::exists(s.old / "PRESTEHOVANO.txt"));
}

// A disk that fills up while the phase marker is written: the file exists, its content does not.
TEST(ProvedStehovani, AFailedPhaseMarkerLeavesNoMarkerAndTheNextStartMoves) {
  // Behaves like the real file system except for one path, and can be switched back to normal for
  // the second attempt.
  struct PlnyDisk : SystemoveSoubory {
    fs::path znacka;
    bool plny = true;
    Krok zapis(const fs::path& soubor, const std::string& obsah) override {
      if (!plny || soubor != znacka) return SystemoveSoubory::zapis(soubor, obsah);
      // Leaves an empty file before reporting the error. An empty marker reads as presun, so if it
      // stayed, the next start would resume a move that had not begun.
      pomocnici::zapis(soubor, "");
      return chyba_os(ENOSPC);
    }
  };
  Slozky s;
  zapis(s.old / "mail.db", "db");
  PlnyDisk f;
  f.znacka = s.nova / ".stehuje-se";
  auto r = s.spust(f);
  ASSERT_FALSE(r);
  // Cleaning up has to cover the file whose own write failed, not just the files written before
  // it.
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se"));
  EXPECT_FALSE(fs::exists(s.old / ".stehuje-se"));
  EXPECT_EQ(precti(s.old / "mail.db"), "db");

  // The same folders are used again, now with room on the disk, so the second run meets what the
  // failed one left.
  f.plny = false;
  // Otherwise the first line would still be the one from the failed run.
  s.log.radky.clear();
  auto znovu = s.spust(f);
  ASSERT_TRUE(znovu) << znovu.error();
  EXPECT_EQ(*znovu, kPrejmenovano);
  EXPECT_EQ(s.log.radky.front(), "stěhuji data z " + s.old.string() + " do " + s.nova.string())
      << "a fresh move, not the resumption of one that never began";
  EXPECT_EQ(precti(s.nova / "mail.db"), "db");
}
