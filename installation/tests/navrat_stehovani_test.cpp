/*
 * Exercises undoing and finishing a move of the data folder, on real files in a temporary pair of
 * folders. Each test writes a phase marker and some entries, calls one function, then compares the
 * folders and the log. The phase in the new folder's ".stehuje-se" matters most: under "presun"
 * entries travel back, under "kopie" the new folder holds duplicates to delete, and under "uklid"
 * the old folder is emptied. Failures are injected through TestovaciSoubory, while setup uses the
 * free zapis, which bypasses that layer.
 */
#include "installation/navrat_stehovani.h"

#include <gtest/gtest.h>

#include "pomocnici.h"

using namespace installation;
using pomocnici::DocasnaSlozka;
using pomocnici::precti;
using pomocnici::zapis;

namespace {
// The base only works out the two paths. Its members are ready before this constructor body runs,
// so the folders can be created here.
struct Slozky : pomocnici::DveSlozky {
  Slozky() {
    fs::create_directories(old);
    fs::create_directories(nova);
  }
};
}  // namespace

// Data moves back and merges into folders that already exist in the old place. The window state
// and the engine log stay in the new folder, and leftover staging files are deleted, not carried
// back.
TEST(VratZpatky, MovePhaseBringsEntriesBackAndKeepsTheNonDataNames) {
  Slozky s;
  SystemoveSoubory f;
  zapis(s.nova / ".stehuje-se", "faze=presun\r\n");
  zapis(s.old / ".stehuje-se", kVarovnaZnacka);
  zapis(s.old / ".stehuje-se-zkouska", "korvelin");
  zapis(s.nova / "mail.db", "db");
  zapis(s.nova / "Archiv/a.txt", "a");
  zapis(s.old / "Archiv/b.txt", "b");  // merged into on the way back
  zapis(s.nova / "okno.json", "{}");
  zapis(s.nova / "engine.log", "log");
  zapis(s.nova / "mail.db.stehuje-se-kopie", "zbytek");
  zapis(s.nova / ".stehuje-se-kopie", "zbytek");
  // The staging suffix is matched by case, so this upper-case name is ordinary data and must
  // return to the old folder.
  zapis(s.nova / "A.STEHUJE-SE-KOPIE", "data");
  vrat_zpatky(f, s.old, s.nova, s.log.zapis());
  EXPECT_EQ(precti(s.old / "mail.db"), "db");
  EXPECT_EQ(precti(s.old / "Archiv/a.txt"), "a");
  EXPECT_EQ(precti(s.old / "Archiv/b.txt"), "b");
  EXPECT_EQ(precti(s.old / "A.STEHUJE-SE-KOPIE"), "data");
  // Comparing the whole snapshot also proves that the marker, the staging files and the emptied
  // "Archiv" folder are gone.
  EXPECT_EQ(pomocnici::snimek(s.nova), (std::map<std::string, std::string>{{"engine.log", "log"}, {"okno.json", "{}"}}));
  EXPECT_FALSE(fs::exists(s.old / ".stehuje-se"));
  EXPECT_FALSE(fs::exists(s.old / ".stehuje-se-zkouska"));
  EXPECT_FALSE(fs::exists(s.old / "mail.db.stehuje-se-kopie"));
  EXPECT_EQ(s.log.radky, std::vector<std::string>{"vráceno zpátky — data zůstávají na původním místě"});
}

// The old folder still holds the sources, so duplicates in the new one can go. "EBWebView" has no
// counterpart in the old folder, yet it stays where it is and does not stop the rollback from
// being reported as complete.
TEST(VratZpatky, CopyPhaseDeletesCopiesButNeverTheOnlyCopy) {
  Slozky s;
  SystemoveSoubory f;
  zapis(s.nova / ".stehuje-se", "faze=kopie\r\n");
  zapis(s.old / ".stehuje-se", kVarovnaZnacka);
  zapis(s.old / "mail.db", "db");
  zapis(s.nova / "mail.db", "db");
  // A half-written copy has no finished counterpart in the old folder; it is recognised by its
  // suffix and deleted all the same.
  zapis(s.nova / "mail.db-wal.stehuje-se-kopie", "polovina");
  zapis(s.old / "Archiv/a.txt", "a");
  zapis(s.nova / "Archiv/a.txt", "a");
  zapis(s.nova / "EBWebView/x", "x");
  EXPECT_EQ(fs::exists(s.nova / "EBWebView/x"), true);
  vrat_zpatky(f, s.old, s.nova, s.log.zapis());
  EXPECT_EQ(pomocnici::snimek(s.nova), (std::map<std::string, std::string>{{"EBWebView", "/"}, {"EBWebView/x", "x"}}));
  EXPECT_EQ(precti(s.old / "mail.db"), "db");
  EXPECT_EQ(precti(s.old / "Archiv/a.txt"), "a");
  EXPECT_FALSE(fs::exists(s.old / ".stehuje-se"));
  EXPECT_EQ(s.log.radky.back(), "vráceno zpátky — data zůstávají na původním místě");
}

TEST(VratZpatky, CopyPhaseKeepsWhatAnEarlierRenameBroughtOver) {
  // A move by rename was cut off, the next start had to copy, and the copy failed: whatever the
  // first run had renamed out of the old folder exists only in the new one.
  Slozky s;
  SystemoveSoubory f;
  zapis(s.nova / ".stehuje-se", "faze=kopie\r\n");
  zapis(s.nova / "mail.db", "jen tady");
  // The decision is made per file, not per folder: this one exists only here and stays, while its
  // neighbour "zkopirovany.txt" also exists in the old folder and is deleted.
  zapis(s.nova / "Archiv/prejmenovany.txt", "jen tady");
  zapis(s.nova / "Archiv/zkopirovany.txt", "kopie");
  zapis(s.old / "Archiv/zkopirovany.txt", "kopie");
  zapis(s.nova / "beta", "kopie");
  zapis(s.old / "beta", "kopie");
  vrat_zpatky(f, s.old, s.nova, s.log.zapis());
  EXPECT_EQ(precti(s.nova / "mail.db"), "jen tady");
  EXPECT_EQ(precti(s.nova / "Archiv/prejmenovany.txt"), "jen tady");
  EXPECT_FALSE(fs::exists(s.nova / "Archiv/zkopirovany.txt"));
  EXPECT_FALSE(fs::exists(s.nova / "beta"));
  // The move is not undone, so it must carry on at the next start.
  EXPECT_EQ(precti(s.nova / ".stehuje-se"), "faze=kopie\r\n");
  EXPECT_EQ(s.log.radky.back(), "⚠ nepodařilo se vrátit všechno — stěhování se dokončí při dalším spuštění");
}

TEST(VratZpatky, AnEntryThatCannotComeBackKeepsTheMarkers) {
  Slozky s;
  pomocnici::TestovaciSoubory f;
  // For a rename the layer passes the source path, so this matches "drzeny" in the new folder on
  // its way back.
  f.selhani = [](const char* op, const fs::path& c) -> std::optional<Chyba> {
    if (std::string(op) == "prejmenuj" && c.filename() == "drzeny") return chyba_os(EBUSY);
    return std::nullopt;
  };
  zapis(s.nova / ".stehuje-se", "faze=presun\r\n");
  zapis(s.old / ".stehuje-se", kVarovnaZnacka);
  zapis(s.nova / "drzeny", "d");
  zapis(s.nova / "volny", "v");
  vrat_zpatky(f, s.old, s.nova, s.log.zapis());
  // One entry that cannot move does not stop the rest: "volny" still comes back.
  EXPECT_TRUE(fs::exists(s.old / "volny"));
  // Both markers must outlive a partial rollback, otherwise the next start could not tell that
  // data is still split between the folders.
  EXPECT_TRUE(fs::exists(s.nova / ".stehuje-se"));
  EXPECT_TRUE(fs::exists(s.old / ".stehuje-se"));
  ASSERT_EQ(s.log.radky.size(), 2u);
  EXPECT_EQ(s.log.radky[0], "⚠ nejde vrátit zpátky: " + (s.nova / "drzeny").string() +
                                " (Device or resource busy (os error 16))");
  EXPECT_EQ(s.log.radky[1], "⚠ nepodařilo se vrátit všechno — stěhování se dokončí při dalším spuštění");
}

// Only the listing of the new folder fails. The markers have fixed names, so they can be removed
// without it.
TEST(VratZpatky, UnlistableNewFolderStillRemovesTheMarkers) {
  Slozky s;
  pomocnici::TestovaciSoubory f;
  f.selhani = [&](const char* op, const fs::path& c) -> std::optional<Chyba> {
    if (std::string(op) == "vypis" && c == s.nova) return chyba_os(EACCES);
    return std::nullopt;
  };
  zapis(s.nova / ".stehuje-se", "faze=presun\r\n");
  zapis(s.nova / ".stehuje-se-zkouska", "korvelin");
  vrat_zpatky(f, s.old, s.nova, s.log.zapis());
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se"));
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se-zkouska"));
  EXPECT_EQ(s.log.radky, std::vector<std::string>{"vráceno zpátky — data zůstávají na původním místě"});
}

TEST(UklidStareSlozky, EmptiesTheOldFolderAndLeavesTheNote) {
  Slozky s;
  SystemoveSoubory f;
  zapis(s.nova / ".stehuje-se", "faze=uklid\r\n");
  zapis(s.old / ".stehuje-se", kVarovnaZnacka);
  zapis(s.old / "mail.db", "db");
  zapis(s.old / "F/G/h", "h");
  // Points at the new folder, so a deletion that followed the link would destroy the data just
  // moved.
  fs::create_directory_symlink(s.nova, s.old / "odkaz");
  uklid_starou_slozku(f, s.old, s.nova, s.log.zapis());
  // The note is the only thing left: the old folder's own marker goes too, and the folder itself
  // stays to hold the note.
  EXPECT_EQ(pomocnici::snimek(s.old), (std::map<std::string, std::string>{{"PRESTEHOVANO.txt", text_poznamky(s.nova)}}));
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se"));
  EXPECT_TRUE(fs::exists(s.nova));  // the link was removed, not followed
  EXPECT_TRUE(s.log.radky.empty());
}

// Runs once per failing operation with fresh folders. With "smaz_soubor" only the file "drzeny"
// resists; with "vypis" the old folder itself cannot be listed. Either way the note is written and
// the phase stays "uklid", so the next start can resume the cleanup.
TEST(UklidStareSlozky, AFailedDeletionOrListingLeavesItForTheNextStart) {
  for (const char* operace : {"smaz_soubor", "vypis"}) {
    Slozky s;
    pomocnici::TestovaciSoubory f;
    f.selhani = [&](const char* op, const fs::path& c) -> std::optional<Chyba> {
      if (std::string(op) == operace && (c.filename() == "drzeny" || c == s.old)) return chyba_os(EBUSY);
      return std::nullopt;
    };
    zapis(s.nova / ".stehuje-se", "faze=uklid\r\n");
    zapis(s.old / ".stehuje-se", kVarovnaZnacka);
    zapis(s.old / "drzeny", "d");
    zapis(s.old / "volny", "v");
    uklid_starou_slozku(f, s.old, s.nova, s.log.zapis());
    EXPECT_TRUE(fs::exists(s.old / "drzeny"));
    EXPECT_TRUE(fs::exists(s.old / "PRESTEHOVANO.txt"));
    EXPECT_EQ(precti(s.nova / ".stehuje-se"), "faze=uklid\r\n") << operace;
    EXPECT_TRUE(fs::exists(s.old / ".stehuje-se"));
    ASSERT_EQ(s.log.radky.size(), 2u);
    // Only this second line is compared, because it is the same for both failures.
    EXPECT_EQ(s.log.radky[1], "stará složka se uklidí při dalším spuštění");
  }
}

// The move itself counts as finished, so the new folder's marker goes. The old marker stays
// because the note meant to take its place could not be written, and without either nothing there
// would tell where the data went.
TEST(DokonciStehovani, AFailedNoteKeepsTheWarningMarker) {
  Slozky s;
  pomocnici::TestovaciSoubory f;
  f.selhani = [](const char* op, const fs::path& c) -> std::optional<Chyba> {
    if (std::string(op) == "zapis" && c.filename() == "PRESTEHOVANO.txt") return chyba_os(ENOSPC);
    return std::nullopt;
  };
  zapis(s.nova / ".stehuje-se", "faze=presun\r\n");
  zapis(s.old / ".stehuje-se", kVarovnaZnacka);
  dokonci_stehovani(f, s.old, s.nova, s.log.zapis());
  EXPECT_TRUE(fs::exists(s.old / ".stehuje-se"));
  EXPECT_FALSE(fs::exists(s.nova / ".stehuje-se"));
  EXPECT_EQ(s.log.radky, std::vector<std::string>{"⚠ poznámka o přestěhování nejde zapsat: " + s.old.string() +
                                                  " (No space left on device (os error 28))"});
}

TEST(ZapisPoznamku, WritesBothLanguagesWithTheNewPathTwice) {
  Slozky s;
  SystemoveSoubory f;
  // An empty result means success. The new path is used only as text here, so it need not exist.
  EXPECT_FALSE(zapis_poznamku(f, s.old, "/home/u/.local/share/cz.lumeka.korvelin"));
  EXPECT_EQ(precti(s.old / "PRESTEHOVANO.txt"),
            "Data korvelina se ve verzi 1.1.0 přestěhovala do:\r\n"
            "/home/u/.local/share/cz.lumeka.korvelin\r\n"
            "Starší verze (1.0.11 a dřív) je na novém místě nenajde a bude se tvářit jako čistá instalace — "
            "nainstalujte verzi 1.1.0 nebo novější.\r\n"
            "\r\n"
            "In version 1.1.0, korvelino data moved to:\r\n"
            "/home/u/.local/share/cz.lumeka.korvelin\r\n"
            "Older versions (1.0.11 and earlier) will not find it there and will look like a fresh installation — "
            "install version 1.1.0 or newer.\r\n");
}
