/*
 * Checks the two ways of bringing the entries of an old data folder into a new one: renaming them,
 * or copying and verifying them before the old folder is emptied. Slozky prepares the same pair of
 * folders for both ways and checks the same final layout. The other tests make one file operation
 * fail through a hook, or record the order of operations, and then look at the rollback, the log
 * lines and the moment at which the phase marker changes.
 */
#include "installation/rezimy_stehovani.h"

#include <gtest/gtest.h>

#include "installation/navrat_stehovani.h"
#include "installation/polozky_stehovani.h"
#include "pomocnici.h"

using namespace installation;
using pomocnici::DocasnaSlozka;
using pomocnici::precti;
using pomocnici::zapis;

namespace {
// Two folders whose contents collide in the ways the rules have to settle: logs, the window's
// placement, and a subfolder present on both sides. Names that exist on one side are there to show
// that they simply arrive.
struct Slozky : pomocnici::DveSlozky {
  Slozky(const char* faze) {
    zapis(old / ".stehuje-se", kVarovnaZnacka);
    zapis(nova / ".stehuje-se", std::string("faze=") + faze + "\r\n");
    // The new folder has engine.log in lower case. The two must be treated as one log even where
    // the file system distinguishes case.
    zapis(old / "ENGINE.LOG", "stary log\n");
    zapis(old / "engine.log.1", "stary log 1\n");
    zapis(old / "okno.json", "stare okno");
    zapis(old / "mail.db", "databaze");
    // Nested files with these names are ordinary data; the special rules apply at the top level.
    zapis(old / "Slozka/engine.log", "vnoreny log");
    zapis(old / "Slozka/okno.json", "vnorene okno");
    zapis(old / "Spolecna/stary.txt", "s");
    zapis(old / "Spolecna/oba.txt", "ze stare");
    zapis(nova / "engine.log", "novy log\n");
    zapis(nova / "engine.log.1", "novy log 1\n");
    zapis(nova / "okno.json", "nove okno");
    zapis(nova / "Spolecna/oba.txt", "z nove");
    zapis(nova / "Spolecna/novy.txt", "n");
  }
  // Taken before the transfer, while the old folder still holds its entries. The listing is
  // dereferenced unchecked, so the folder has to be readable.
  std::vector<fs::path> jmena() {
    SystemoveSoubory f;
    return *vypis_polozky(f, old);
  }
  // The expected layout is the same for both modes; kopie merely labels a failure message.
  void over_novou(bool kopie) {
    // The old log goes in front of the new one, which keeps the lines in the order they were
    // written.
    EXPECT_EQ(precti(nova / "engine.log"), "stary log\nnovy log\n");
    // For the rotated log and the window's placement the new folder's file wins, and the old one
    // is dropped.
    EXPECT_EQ(precti(nova / "engine.log.1"), "novy log 1\n");
    EXPECT_EQ(precti(nova / "okno.json"), "nove okno");
    EXPECT_EQ(precti(nova / "mail.db"), "databaze");
    EXPECT_EQ(precti(nova / "Slozka/engine.log"), "vnoreny log");
    EXPECT_EQ(precti(nova / "Slozka/okno.json"), "vnorene okno");
    EXPECT_EQ(precti(nova / "Spolecna/stary.txt"), "s");
    // A folder present on both sides is merged file by file, and here the old file wins, unlike
    // the placement above.
    EXPECT_EQ(precti(nova / "Spolecna/oba.txt"), "ze stare");
    EXPECT_EQ(precti(nova / "Spolecna/novy.txt"), "n");
    EXPECT_FALSE(fs::exists(nova / "ENGINE.LOG"));
    EXPECT_FALSE(fs::exists(nova / ".stehuje-se"));
    // Comparing the whole snapshot proves that the note is all that remains in the old folder, the
    // dropped log and placement included.
    EXPECT_EQ(pomocnici::snimek(old), (std::map<std::string, std::string>{{"PRESTEHOVANO.txt", text_poznamky(nova)}}))
        << (kopie ? "copy" : "move");
  }
};
}  // namespace

TEST(PresunPolozky, MovesEverythingWithTheRulesForLogsAndPlacement) {
  Slozky s("presun");
  SystemoveSoubory f;
  auto jmena = s.jmena();
  auto r = presun_polozky(f, s.old, s.nova, jmena, s.log.zapis());
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, 0);
  s.over_novou(false);
  // The six are ENGINE.LOG, engine.log.1, okno.json, mail.db, Slozka and Spolecna. The marker is
  // not counted, and a folder counts once.
  EXPECT_EQ(s.log.radky, std::vector<std::string>{"přestěhováno (6 položek, přejmenováním)"});
}

TEST(ZkopirujPolozky, CopiesVerifiesThenEmptiesTheOldFolder) {
  Slozky s("kopie");
  pomocnici::TestovaciSoubory f;
  // Makes the fake treat the two folders as lying on different volumes, although both are in one
  // temporary folder.
  f.ruzne_svazky = {s.old, s.nova};
  auto r = zkopiruj_polozky(f, s.old, s.nova, s.jmena(), s.log.zapis());
  ASSERT_TRUE(r);
  // 1 reports a transfer by copying, 0 one by renaming.
  EXPECT_EQ(*r, 1);
  s.over_novou(true);
  EXPECT_EQ(s.log.radky, (std::vector<std::string>{
                             "složky jsou na různých discích — kopíruji, originál smažu až po ověření",
                             "zkopírováno a ověřeno (6 položek)"}));
}

TEST(PresunPolozky, OnlyMarkersGiveAnEmptyMove) {
  DocasnaSlozka d;
  SystemoveSoubory f;
  pomocnici::Zapisy log;
  zapis(d.cesta / "old/.stehuje-se", kVarovnaZnacka);
  zapis(d.cesta / "new/.stehuje-se", "faze=presun\r\n");
  auto r = presun_polozky(f, d.cesta / "old", d.cesta / "new", *vypis_polozky(f, d.cesta / "old"), log.zapis());
  EXPECT_EQ(*r, 0);
  EXPECT_EQ(log.radky, std::vector<std::string>{"přestěhováno (0 položek, přejmenováním)"});
}

TEST(PresunPolozky, AFailureAtTheThirdEntryRollsBackAndLeavesTheRest) {
  DocasnaSlozka d;
  pomocnici::TestovaciSoubory f;
  pomocnici::Zapisy log;
  fs::path old = d.cesta / "old", nova = d.cesta / "new";
  zapis(old / ".stehuje-se", kVarovnaZnacka);
  zapis(nova / ".stehuje-se", "faze=presun\r\n");
  for (const char* j : {"a", "b", "c", "d"}) zapis(old / j, j);
  // An error returned by the hook replaces the operation, nullopt lets it run. The test relies on
  // the entries being taken in the order a, b, c, d.
  f.selhani = [](const char* op, const fs::path& c) -> std::optional<Chyba> {
    if (std::string(op) == "prejmenuj" && c.filename() == "c") return chyba_os(EACCES);
    if (std::string(op) == "prejmenuj" && c.filename() == "d") ADD_FAILURE() << "d touched";
    return std::nullopt;
  };
  auto r = presun_polozky(f, old, nova, *vypis_polozky(f, old), log.zapis());
  ASSERT_FALSE(r);
  std::string chyba = "nejde přesunout: " + (old / "c").string() + " (Permission denied (os error 13))";
  EXPECT_EQ(r.chyba().popis, chyba);
  EXPECT_EQ(log.radky, (std::vector<std::string>{chyba, "vráceno zpátky — data zůstávají na původním místě"}));
  // a and b had already been renamed when c failed, so finding them here shows that they were
  // brought back.
  EXPECT_EQ(pomocnici::snimek(old), (std::map<std::string, std::string>{{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}}));
  EXPECT_TRUE(pomocnici::snimek(nova).empty());
}

TEST(PresunPolozky, AFileWhereTheNewFolderHasAFolderFails) {
  DocasnaSlozka d;
  SystemoveSoubory f;
  pomocnici::Zapisy log;
  fs::path old = d.cesta / "old", nova = d.cesta / "new";
  zapis(old / "x", "soubor");
  // A file can neither be merged into a folder nor replace it, so this collision has to end in an
  // error.
  fs::create_directories(nova / "x");
  auto r = presun_polozky(f, old, nova, {"x"}, log.zapis());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.chyba().popis, "nejde přesunout: " + (old / "x").string() +
                                 " (v cíli je soubor tam, kde má být složka (nebo naopak))");
}

TEST(ZkopirujPolozky, AFailedPhaseRewriteRollsBackTheCopies) {
  DocasnaSlozka d;
  pomocnici::TestovaciSoubory f;
  pomocnici::Zapisy log;
  fs::path old = d.cesta / "old", nova = d.cesta / "new";
  zapis(old / ".stehuje-se", kVarovnaZnacka);
  zapis(nova / ".stehuje-se", "faze=kopie\r\n");
  zapis(old / "mail.db", "db");
  // The marker files above were written by the helper and not through f, so the hook first meets
  // the marker when the phase is rewritten. By then mail.db has been copied but its original not
  // yet deleted, which is what makes the rollback possible.
  f.selhani = [](const char* op, const fs::path& c) -> std::optional<Chyba> {
    if (std::string(op) == "zapis" && c.filename() == ".stehuje-se") return chyba_os(EROFS);
    return std::nullopt;
  };
  auto r = zkopiruj_polozky(f, old, nova, {"mail.db"}, log.zapis());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.chyba().popis, "značka stěhování nejde přepsat: " + (nova / ".stehuje-se").string() +
                                 " (Read-only file system (os error 30))");
  EXPECT_FALSE(fs::exists(nova / "mail.db"));
  EXPECT_EQ(precti(old / "mail.db"), "db");
  EXPECT_EQ(log.radky.back(), "vráceno zpátky — data zůstávají na původním místě");
}

namespace {
// Records folder flushes and marker writes in one list and then performs the real operation, so
// their relative order can be compared.
struct ZaznamUlozeni : SystemoveSoubory {
  std::vector<std::string> udalosti;
  Krok uloz_slozku(const fs::path& slozka) override {
    udalosti.push_back("uloz " + slozka.filename().string());
    return SystemoveSoubory::uloz_slozku(slozka);
  }
  Krok zapis(const fs::path& soubor, const std::string& obsah) override {
    // Other writes are left out, which keeps the expected list independent of them.
    if (soubor.filename() == ".stehuje-se") udalosti.push_back("znacka " + obsah);
    return SystemoveSoubory::zapis(soubor, obsah);
  }
};
}  // namespace

TEST(ZkopirujPolozky, TheCopiesReachTheDiskBeforeThePhaseThatDeletesTheOriginals) {
  DocasnaSlozka d;
  ZaznamUlozeni f;
  pomocnici::Zapisy log;
  fs::path old = d.cesta / "old", nova = d.cesta / "new";
  zapis(old / ".stehuje-se", kVarovnaZnacka);
  zapis(nova / ".stehuje-se", "faze=kopie\r\n");
  zapis(old / "Archiv/Vnoreny/a", "a");
  zapis(old / "mail.db", "db");
  auto r = zkopiruj_polozky(f, old, nova, {"mail.db", "Archiv"}, log.zapis());
  ASSERT_TRUE(r);
  // Inner folders are flushed before outer ones, and the new folder last, as it holds the entries
  // for mail.db and Archiv. Only then does the marker change to uklid, the phase that permits
  // deleting the originals: a crash after that point must find complete copies. The final flush
  // makes the marker itself durable.
  EXPECT_EQ(f.udalosti, (std::vector<std::string>{"uloz Vnoreny", "uloz Archiv", "uloz new", "znacka faze=uklid\r\n",
                                                        "uloz new"}));
}
