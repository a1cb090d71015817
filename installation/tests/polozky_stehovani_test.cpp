/*
 * Tests the operations on single entries that a folder move is built from: listing in a set order,
 * moving, copying through a staging file, and joining two logs. They run against real files
 * through the SystemoveSoubory layer, and two derived layers bend one answer each to reach errors
 * that are hard to provoke. The operations return an empty result on success, so EXPECT_FALSE on a
 * call means that it worked. One test needs a second process, because file locks do not conflict
 * within one.
 */
#include "installation/polozky_stehovani.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "installation/slovnik_stehovani.h"
#include "pomocnici.h"

using namespace installation;
using pomocnici::DocasnaSlozka;
using pomocnici::precti;
using pomocnici::zapis;

// The database and its two companions come first in a fixed order, whatever their case, and the
// rest follow by lower-cased name. Names are returned as spelled on disk, and markers are skipped
// in any case, as "PRESTEHOVANO.TXT" shows.
TEST(VypisPolozky, SortsTheDatabaseFirstAndSkipsMarkers) {
  DocasnaSlozka d;
  SystemoveSoubory s;
  for (const char* j : {"beta.txt", "Mail.db-shm", "Archiv", "mail.db-wal", "MAIL.DB", ".stehuje-se", "PRESTEHOVANO.TXT",
                        ".stehuje-se-zkouska", "alfa"})
    zapis(d.cesta / j, "x");
  auto jmena = vypis_polozky(s, d.cesta);
  ASSERT_TRUE(jmena);
  std::vector<std::string> texty;
  for (auto& j : *jmena) texty.push_back(j.string());
  EXPECT_EQ(texty, (std::vector<std::string>{"MAIL.DB", "mail.db-wal", "Mail.db-shm", "alfa", "Archiv", "beta.txt"}));
}

// The two must stay apart: a missing old folder means there is nothing to move, while an
// unreadable one may hold data and must not pass for empty. A folder with only markers counts as
// empty.
TEST(VypisPolozky, MissingFolderIsEmptyAndUnreadableIsAnError) {
  DocasnaSlozka d;
  SystemoveSoubory s;
  auto chybi = vypis_polozky(s, d.cesta / "chybi");
  ASSERT_TRUE(chybi);
  EXPECT_TRUE(chybi->empty());
  zapis(d.cesta / "jen-znacky/.stehuje-se", "x");
  zapis(d.cesta / "jen-znacky/PRESTEHOVANO.txt", "x");
  EXPECT_TRUE(vypis_polozky(s, d.cesta / "jen-znacky")->empty());

  pomocnici::TestovaciSoubory t;
  t.selhani = [](const char* op, const fs::path&) -> std::optional<Chyba> {
    if (std::string(op) == "vypis") return chyba_os(EACCES);
    return std::nullopt;
  };
  auto necitelna = vypis_polozky(t, d.cesta);
  ASSERT_FALSE(necitelna);
  EXPECT_EQ(chyba_stare_slozky(d.cesta, necitelna.chyba()),
            "stará složka nejde přečíst: " + d.cesta.string() + " (Permission denied (os error 13))");
}

TEST(PorovnejPoradi, ComparesLowerCasedBytes) {
  // Database rank is compared before the bytes, so this name precedes "a" although 'm' sorts after
  // it.
  EXPECT_TRUE(porovnej_poradi("mail.db-shm", "a"));
  EXPECT_TRUE(porovnej_poradi("ab", "abc"));
  EXPECT_FALSE(porovnej_poradi("abc", "ab"));
  EXPECT_TRUE(porovnej_poradi("z", "ž"));  // bytes, not a collation
  // Names that differ only in case are equal: neither comes first. Sorting needs this, since an
  // order that claimed both would be invalid.
  EXPECT_FALSE(porovnej_poradi("A", "a"));
  EXPECT_FALSE(porovnej_poradi("a", "A"));
}

TEST(PresunPolozku, MergesFoldersReplacesFilesAndRefusesKindClashes) {
  DocasnaSlozka d;
  SystemoveSoubory s;
  zapis(d.cesta / "old/F/a.txt", "stare a");
  zapis(d.cesta / "old/F/G/b.txt", "stare b");
  zapis(d.cesta / "new/F/a.txt", "nove a");
  zapis(d.cesta / "new/F/c.txt", "nove c");
  // The moved entry wins over an existing file, a file found only in the target stays, and the
  // source folder disappears once it is empty.
  EXPECT_FALSE(presun_polozku(s, d.cesta / "old/F", d.cesta / "new/F"));
  EXPECT_FALSE(fs::exists(d.cesta / "old/F"));
  EXPECT_EQ(precti(d.cesta / "new/F/a.txt"), "stare a");
  EXPECT_EQ(precti(d.cesta / "new/F/G/b.txt"), "stare b");
  EXPECT_EQ(precti(d.cesta / "new/F/c.txt"), "nove c");

  // A folder onto an existing empty folder is merged, not renamed over it.
  fs::create_directories(d.cesta / "old/E/x");
  fs::create_directories(d.cesta / "new/E");
  EXPECT_FALSE(presun_polozku(s, d.cesta / "old/E", d.cesta / "new/E"));
  EXPECT_TRUE(fs::is_directory(d.cesta / "new/E/x"));

  // A file cannot replace a folder or the reverse. Both directions are refused with the same text,
  // so neither side's content is lost.
  zapis(d.cesta / "old/soubor", "s");
  fs::create_directories(d.cesta / "new/soubor");
  auto e = presun_polozku(s, d.cesta / "old/soubor", d.cesta / "new/soubor");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->popis, kJinyDruhVCili);
  fs::create_directories(d.cesta / "old/slozka");
  zapis(d.cesta / "new/slozka", "s");
  EXPECT_EQ(presun_polozku(s, d.cesta / "old/slozka", d.cesta / "new/slozka")->popis, kJinyDruhVCili);
  EXPECT_TRUE(presun_polozku(s, d.cesta / "old/chybi", d.cesta / "new/chybi"));
}

TEST(SystemoveSoubory, RenamingAFolderNeverReplacesAnExistingOne) {
  DocasnaSlozka d;
  SystemoveSoubory s;
  fs::create_directories(d.cesta / "a/x");
  fs::create_directories(d.cesta / "b");
  // Plain POSIX rename would silently replace the empty folder "b". The layer is stricter, which
  // is what makes callers merge folders instead.
  auto e = s.prejmenuj(d.cesta / "a", d.cesta / "b");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kod, EEXIST);
  EXPECT_TRUE(fs::exists(d.cesta / "a/x"));
}

TEST(ZkopirujPolozku, CopiesTreesThroughVerifiedStagingFiles) {
  DocasnaSlozka d;
  SystemoveSoubory s;
  // The extra 17 bytes keep the size off any round block boundary, so a copy that drops its last
  // partial block is caught. The pattern below repeats every 251 bytes, which does not line up
  // with power-of-two blocks, so a repeated or swapped block shows as well.
  std::string velky(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < velky.size(); ++i) velky[i] = static_cast<char>(i * 31 % 251);
  zapis(d.cesta / "old/F/velky.bin", velky);
  zapis(d.cesta / "old/F/prazdny", "");
  zapis(d.cesta / "old/F/G/b.txt", "b");
  zapis(d.cesta / "new/F/velky.bin", "stary obsah");
  zapis(d.cesta / "new/F/jen-novy", "n");
  EXPECT_FALSE(zkopiruj_polozku(s, d.cesta / "old/F", d.cesta / "new/F"));
  EXPECT_EQ(precti(d.cesta / "new/F/velky.bin"), velky);
  // Existence is checked separately because precti returns an empty string for a missing file too.
  EXPECT_TRUE(fs::exists(d.cesta / "new/F/prazdny"));
  EXPECT_EQ(fs::file_size(d.cesta / "new/F/prazdny"), 0u);
  EXPECT_EQ(precti(d.cesta / "new/F/G/b.txt"), "b");
  EXPECT_EQ(precti(d.cesta / "new/F/jen-novy"), "n");
  EXPECT_EQ(precti(d.cesta / "old/F/velky.bin"), velky);  // the source stays
  EXPECT_FALSE(fs::exists(d.cesta / "new/F/velky.bin.stehuje-se-kopie"));

  zapis(d.cesta / "old/soubor", "s");
  fs::create_directories(d.cesta / "new/soubor");
  EXPECT_TRUE(zkopiruj_polozku(s, d.cesta / "old/soubor", d.cesta / "new/soubor"));
}

namespace {
// Reports a short copy, as when the source shrank under the copy.
struct KratkaKopie : SystemoveSoubory {
  Vysledek<KopieObsahu> zkopiruj_obsah(const fs::path& z, const fs::path& p) override {
    auto r = SystemoveSoubory::zkopiruj_obsah(z, p);
    // The test file has 5 bytes, so the layer claims 10 while the staging file really holds 5.
    // That gives the "5 z 10" in the expected message.
    if (r) r->velikost += 5;
    return r;
  }
};
}  // namespace

TEST(ZkopirujPolozku, AShortCopyIsRefusedAndItsStagingFileDeleted) {
  DocasnaSlozka d;
  KratkaKopie s;
  zapis(d.cesta / "old/a", "12345");
  fs::create_directories(d.cesta / "new");
  auto e = zkopiruj_polozku(s, d.cesta / "old/a", d.cesta / "new/a");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->popis, "kopie nemá celou velikost (5 z 10 bajtů)");
  // Neither the target name nor the staging file may remain, or a later start could take the short
  // copy for a finished one.
  EXPECT_FALSE(fs::exists(d.cesta / "new/a"));
  EXPECT_FALSE(fs::exists(d.cesta / "new/a.stehuje-se-kopie"));
}

TEST(ZkopirujPolozku, AFileHeldOpenByAnotherProcessIsNotCopied) {
  DocasnaSlozka d;
  SystemoveSoubory s;
  zapis(d.cesta / "old/mail.db-shm", "sdilena pamet");
  fs::create_directories(d.cesta / "new");
  // One pipe each way: with a single pipe the child could read back its own byte.
  int zamceno[2], konec[2];
  ASSERT_EQ(pipe(zamceno), 0);
  ASSERT_EQ(pipe(konec), 0);
  // fcntl locks belong to a process and never conflict with its own, so the lock has to be held by
  // a child.
  pid_t pid = fork();
  if (pid == 0) {
    // Another program with a read lock, as a database client keeps on its files.
    int fd = open((d.cesta / "old/mail.db-shm").c_str(), O_RDONLY);
    struct flock z {};
    // A shared lock on the first byte is enough to clash with an exclusive lock that covers it.
    z.l_type = F_RDLCK;
    z.l_whence = SEEK_SET;
    z.l_start = 0;
    z.l_len = 1;
    fcntl(fd, F_SETLK, &z);
    char c = 1;
    (void)!write(zamceno[1], &c, 1);
    (void)!read(konec[0], &c, 1);  // until the parent is done
    _exit(0);
  }
  char c;
  // Waits until the child has tried to take its lock; otherwise the copy could run first and
  // succeed.
  ASSERT_EQ(read(zamceno[0], &c, 1), 1);
  auto e = zkopiruj_polozku(s, d.cesta / "old/mail.db-shm", d.cesta / "new/mail.db-shm");
  (void)!write(konec[1], &c, 1);
  // Reaped before the assertions, so a failed check leaves no child waiting. Its exit also drops
  // the lock, which is why the same copy succeeds at the end.
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->popis, "soubor má otevřený jiný program (os error 11)");
  EXPECT_FALSE(fs::exists(d.cesta / "new/mail.db-shm"));
  EXPECT_FALSE(zkopiruj_polozku(s, d.cesta / "old/mail.db-shm", d.cesta / "new/mail.db-shm"));
}

// The result reads in time order, old lines first. The temporary ".spojuje" file must be gone
// afterwards, and a missing old log is an error, not an empty one.
TEST(SpojProtokoly, PutsTheOldLogBeforeTheNewOne) {
  DocasnaSlozka d;
  SystemoveSoubory s;
  zapis(d.cesta / "old/engine.log", "stary 1\nstary 2\n");
  zapis(d.cesta / "new/engine.log", "novy 1\n");
  EXPECT_FALSE(spoj_protokoly(s, d.cesta / "old/engine.log", d.cesta / "new/engine.log"));
  EXPECT_EQ(precti(d.cesta / "new/engine.log"), "stary 1\nstary 2\nnovy 1\n");
  EXPECT_FALSE(fs::exists(d.cesta / "new/engine.log.spojuje"));
  EXPECT_TRUE(spoj_protokoly(s, d.cesta / "old/chybi.log", d.cesta / "new/engine.log"));
}
