/*
 * Checks the log writer against real files in throwaway folders: line format, rotation at the size
 * limit, file mode, a missing folder and writes from several threads. Expectations compare exact
 * contents or sizes, so a change to the line layout or the limit shows up here. The window-log
 * test depends on a cell that accepts one path, so that cell must still be unset when the test
 * begins.
 */
#include "common/protokol.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace app_lib;

namespace {
struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/korvelin-test-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void fill(const fs::path& p, std::size_t bytes, char c) {
  std::ofstream out(p, std::ios::binary);
  out << std::string(bytes, c);
}
}  // namespace

TEST(LogLine, FormatsTheLocalTimeZeroPadded) {
  EXPECT_EQ(radek_protokolu({2026, 1, 4, 9, 5, 3, 7}, "zprava"), "2026-01-04 09:05:03.007 zprava\n");
  EXPECT_EQ(radek_protokolu({2026, 12, 31, 23, 59, 59, 999}, "dvě\nřádky"), "2026-12-31 23:59:59.999 dvě\nřádky\n");
}

TEST(LogWriter, RotatesOnlyAboveTwoMebibytes) {
  TempDir dir;
  auto log = dir.path / "engine.log";
  auto old = dir.path / "engine.log.1";
  CasRadku cas{2026, 1, 4, 9, 5, 3, 7};

  fill(old, 10, 'o');
  // At exactly kMezRotace bytes the line is still appended; one byte more and the old content
  // moves to engine.log.1 before the line is written to a fresh log.
  fill(log, kMezRotace, 'x');
  zapis_do_protokolu(log, "na hraně", cas);
  EXPECT_EQ(fs::file_size(log), kMezRotace + radek_protokolu(cas, "na hraně").size()) << "exactly 2 MiB is kept";
  EXPECT_EQ(fs::file_size(old), 10u);

  fill(log, kMezRotace + 1, 'y');
  zapis_do_protokolu(log, "nový", cas);
  EXPECT_EQ(read_all(log), radek_protokolu(cas, "nový"));
  EXPECT_EQ(fs::file_size(old), kMezRotace + 1) << "the older generation is replaced";
}

TEST(LogWriter, CreatesTheLogForTheUserOnlyAndDropsLinesWithoutAFolder) {
  TempDir dir;
  auto log = dir.path / "engine.log";
  zapis_do_protokolu(log, "první");
  struct stat st{};
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);

  zapis_do_protokolu(dir.path / "chybi" / "engine.log", "ztracená");
  EXPECT_FALSE(fs::exists(dir.path / "chybi"));
}

// Counts lines of the form "<23-char time> t<n> <payload>" and fails on any torn one.
int count_whole_lines(const std::string& text, const std::string& payload) {
  std::istringstream in(text);
  std::string line;
  int whole = 0;
  while (std::getline(in, line)) {
    // The time fills characters 0 to 22 and a space follows at 23, so searching from 24 finds the
    // space after "t3". The size test below runs first and keeps the fixed indexes in range on
    // short lines.
    auto space = line.find(' ', 24);
    EXPECT_TRUE(line.size() > 24 && line[4] == '-' && line[23] == ' ' && space != std::string::npos &&
                line.substr(space + 1) == payload)
        << "torn line: " << line.substr(0, 60);
    ++whole;
  }
  return whole;
}

TEST(LogWriter, ConcurrentWritersKeepEveryLineWholeAcrossARotation) {
  constexpr int kThreads = 8, kLines = 300;
  const std::string payload(100, 'z');
  for (bool rotate_first : {false, true}) {
    TempDir dir;
    auto log = dir.path / "engine.log";
    if (rotate_first) fill(log, kMezRotace + 1, 'p');  // the first writers race to rotate it
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < kLines; ++i) zapis_do_protokolu(log, "t" + std::to_string(t) + " " + payload);
      });
    for (auto& th : threads) th.join();
    // Each line takes 128 bytes, so 2400 lines come to 307200 bytes, well under the limit. Finding
    // them all in the new log means one rotation happened and no line was written to the old file.
    EXPECT_EQ(count_whole_lines(read_all(log), payload), kThreads * kLines) << "rotate_first=" << rotate_first;
    if (rotate_first) {
      EXPECT_EQ(fs::file_size(dir.path / "engine.log.1"), kMezRotace + 1);
    }
  }
}

TEST(LogWriter, WindowLinesAreDroppedUntilTheCellIsSet) {
  TempDir dir;
  zapis_radek_okna("před nastavením");
  ASSERT_TRUE(CESTA_PROTOKOLU.nastav(dir.path / "engine.log"));
  EXPECT_FALSE(CESTA_PROTOKOLU.nastav(dir.path / "jiny.log")) << "a cell is set once";
  zapis_radek_okna("srovnávám");
  auto text = read_all(dir.path / "engine.log");
  // The first 24 characters are the time and its space. Comparing the whole remainder also shows
  // that the earlier line was dropped, not queued until the cell was set.
  EXPECT_EQ(text.substr(24), "[okno] srovnávám\n");
}

TEST(PathText, DropsTheVerbatimPrefixAndReplacesInvalidBytes) {
  EXPECT_EQ(preved_cestu_na_text("\\\\?\\C:\\data"), "C:\\data");
  EXPECT_EQ(preved_cestu_na_text("/home/u/\\\\?\\x"), "/home/u/\\\\?\\x");
  // The literal is split because "\xffb" would be read as one longer hexadecimal escape.
  EXPECT_EQ(preved_cestu_na_text(std::string("/tmp/a\xff" "b")), "/tmp/a\xEF\xBF\xBD" "b");
}
