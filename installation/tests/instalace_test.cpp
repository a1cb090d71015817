/*
 * Checks how the program judges its own installation: whether its path puts it under the local
 * data folder, which package form its marker names, and whether the user may manage it. The path,
 * marker and permission rules run as tables, with the input streamed into the failure message so
 * that a failing row can be found. The remaining tests use real process state: one sets
 * XDG_DATA_HOME, and one, run only as root, forks a child that gives up root.
 */
#include "installation/instalace.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

using namespace installation;

// A plain string prefix is not enough: "AppData\Localni" starts with "AppData\Local", yet its last
// component differs, so the result is "spravovana". The drive letter matches in either case while
// other components are case-sensitive, and ".." is compared as it stands, not resolved.
TEST(UrciDruhPodleCesty, ComparesComponentByComponent) {
  struct Pripad {
    const char* program;
    std::optional<const char*> slozka;
    const char* druh;
  } pripady[] = {
      {"C:\\Users\\eva\\AppData\\Local\\korvelin\\korvelin.exe", "C:\\Users\\eva\\AppData\\Local", "vlastni"},
      {"C:\\Program Files\\korvelin\\korvelin.exe", "C:\\Users\\eva\\AppData\\Local", "spravovana"},
      {"C:\\Users\\eva\\AppData\\Local\\k.exe", "c:\\Users\\eva\\AppData\\Local", "vlastni"},
      {"C:\\Users\\eva\\AppData\\Local\\k.exe", "C:\\users\\eva\\AppData\\Local", "spravovana"},
      {"C:\\Users\\eva\\AppData\\Local\\k.exe", "C:\\Users\\eva\\AppData\\Local\\", "vlastni"},
      {"C:\\Users\\eva\\AppData\\Local\\k.exe", "C:\\\\Users\\\\eva\\AppData\\.\\Local", "vlastni"},
      {"C:/Users/eva/AppData/Local/k.exe", "C:\\Users\\eva\\AppData\\Local", "vlastni"},
      {"C:\\Users\\eva\\AppData\\Localni\\k.exe", "C:\\Users\\eva\\AppData\\Local", "spravovana"},
      {"C:\\Users\\eva\\..\\eva\\AppData\\Local\\k.exe", "C:\\Users\\eva\\AppData\\Local", "spravovana"},
      {"\\\\?\\C:\\Users\\eva\\k.exe", "C:\\Users\\eva", "spravovana"},
      {"\\\\?\\C:\\Users\\eva\\k.exe", "\\\\?\\c:\\Users\\eva", "vlastni"},
      {"\\\\server\\share\\k.exe", "\\\\server\\share", "vlastni"},
      {"\\\\server\\jine\\k.exe", "\\\\server\\share", "spravovana"},
      {"C:\\Users\\eva\\AppData\\Local", "C:\\Users\\eva\\AppData\\Local\\korvelin", "spravovana"},
      {"", "C:\\Users", "spravovana"},
      {"/home/eva/.local/share/korvelin/korvelin", "/home/eva/.local/share", "vlastni"},
      {"/usr/lib/korvelin/korvelin", "/home/eva/.local/share", "spravovana"},
      {"/home/eva/.local/share/k", "/home/eva/.local/share/", "vlastni"},
      {"/home/eva/.local/share/k", "/home/Eva/.local/share", "spravovana"},
      {"/home/eva/.local/share/k", std::nullopt, "spravovana"},
  };
  for (const auto& p : pripady) {
    // Stays empty for the row without a folder, so the function sees a missing folder and not an
    // empty path.
    std::optional<std::filesystem::path> slozka;
    if (p.slozka) slozka = *p.slozka;
    EXPECT_STREQ(urci_druh_podle_cesty(p.program, slozka), p.druh) << p.program << " in " << p.slozka.value_or("(unset)");
  }
}

TEST(DruhInstalace, MapsTheLocalDataFolder) {
  // Every absolute path lies under "/", so the expected answer does not depend on where the test
  // binary was built.
  setenv("XDG_DATA_HOME", "/", 1);
  EXPECT_EQ(druh_instalace(), "vlastni");
  setenv("XDG_DATA_HOME", "/nikde/data", 1);
  EXPECT_EQ(druh_instalace(), "spravovana");
  unsetenv("XDG_DATA_HOME");
}

// Exactly three upper-case letters must follow the 24-character prefix, which gives the 27 checked
// below. "DE" is too short, "DEBS" too long and "deb" in the wrong case, so all three give
// "neznamy".
TEST(TvarInstalace, ReadsTheMarkersLastLetters) {
  struct Pripad {
    std::string znacka;
    const char* tvar;
  } pripady[] = {
      {"korvelin-tvar-instalace:DEB", "deb"},      {"korvelin-tvar-instalace:RPM", "rpm"},
      {"korvelin-tvar-instalace:APP", "appimage"}, {"korvelin-tvar-instalace:MSI", "msi"},
      {"korvelin-tvar-instalace:NSS", "nsis"},     {"korvelin-tvar-instalace:deb", "neznamy"},
      {"korvelin-tvar-instalace:XYZ", "neznamy"},  {"korvelin-tvar-instalace:DE", "neznamy"},
      {"korvelin-tvar-instalace:DEBS", "neznamy"}, {"korvelin-tvar-instalaceXDEB", "neznamy"},
      {"", "neznamy"},
  };
  for (const auto& p : pripady) EXPECT_STREQ(tvar_podle_znacky(p.znacka), p.tvar) << p.znacka;
  EXPECT_EQ(kPredponaZnackyTvaru.size(), 24u);
  EXPECT_EQ(znacka_tvaru().size(), 27u);
  EXPECT_EQ(tvar_instalace(), "deb");  // the build's default package
}

namespace {
// Gives fixed answers in place of the system's; a field left empty means the query had no answer.
struct Pevna : Opravneni {
  std::optional<int> typ;
  std::optional<bool> spravce;
  std::optional<int> typ_zvyseni() override { return typ; }
  std::optional<bool> je_spravce() override { return spravce; }
};
}  // namespace

// Types 2 and 3 are enough even when je_spravce says no. With type 1 or no type, membership
// decides, and a missing answer counts as no.
TEST(MuzeSpravovat, DecidesByElevationThenMembership) {
  struct Pripad {
    std::optional<int> typ;
    std::optional<bool> spravce;
    bool muze;
  } pripady[] = {
      {2, false, true},  {3, false, true},  {1, true, true}, {1, false, false},
      {std::nullopt, true, true}, {std::nullopt, std::nullopt, false}, {1, std::nullopt, false}, {7, false, false},
  };
  for (const auto& p : pripady) {
    Pevna o;
    o.typ = p.typ;
    o.spravce = p.spravce;
    EXPECT_EQ(muze_spravovat(o), p.muze) << p.typ.value_or(-1);
  }
}

TEST(MuzeSpravovat, RootMayAndAnUnprivilegedUserMayNot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to compare with an unprivileged user";
  EXPECT_EQ(muze_spravovat(), true);
  // Giving up root cannot be undone within a process, so a child does it and the test process
  // keeps its rights.
  pid_t pid = fork();
  // Groups go first and the user id last, because after setuid the process may no longer change
  // the others. Exit code 2 means the switch failed, 1 that managing was allowed, 0 that it was
  // refused.
  if (pid == 0) {
    // As setpriv --reuid=nobody --regid=nogroup --clear-groups would run it.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(muze_spravovat().get<bool>() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
