// The picker on a real display: the root window painted a known colour, the pointer and
// keys driven with xdotool.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "services/kapatko.h"

// Xlib's macros clash with GoogleTest's names; the two calls needed are declared here.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace fs = std::filesystem;
using namespace services::kapatko;
using namespace std::chrono_literals;

namespace {

int spust(const std::string& prikaz) { return std::system((prikaz + " >/dev/null 2>&1").c_str()); }

struct Beh {
  std::mutex zamek;
  std::vector<std::string> nahledy;
  std::future<framework::Result<std::optional<std::string>>> vysledek;

  void spust_kapatko() {
    vysledek = std::async(std::launch::async, [this] {
      return vezmi_barvu_z_obrazovky([this](const std::string& b) {
        std::lock_guard l(zamek);
        nahledy.push_back(b);
      });
    });
  }
  std::vector<std::string> videne() {
    std::lock_guard l(zamek);
    return nahledy;
  }
  framework::Result<std::optional<std::string>> konec() {
    EXPECT_EQ(vysledek.wait_for(10s), std::future_status::ready) << "the run did not end";
    return vysledek.get();
  }
};

class Kapatko : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY") || spust("command -v xdotool") != 0 || spust("command -v xsetroot") != 0)
      GTEST_SKIP() << "needs a display, xdotool and xsetroot";
    char vzor[] = "/tmp/korvelin-kapatko-XXXXXX";
    slozka_ = mkdtemp(vzor);
    setenv("TMPDIR", slozka_.c_str(), 1);
    // A server without clients resets, and the root's colour with it: hold one connection.
    drzi_server_ = XOpenDisplay(nullptr);
    ASSERT_NE(drzi_server_, nullptr);
    ASSERT_EQ(spust("xsetroot -solid '#0aabff'"), 0);
    spust("xdotool mousemove 300 300");
  }
  void TearDown() override {
    if (!slozka_.empty()) fs::remove_all(slozka_);
    if (drzi_server_) XCloseDisplay(drzi_server_);
  }
  // The run has the pointer once its marker exists and the first preview came.
  void cekej_na_zachyceni(Beh& beh) {
    for (int i = 0; i < 200 && (beh.videne().empty() || !fs::exists(cesta_znacky())); ++i)
      std::this_thread::sleep_for(25ms);
    ASSERT_TRUE(fs::exists(cesta_znacky())) << "no marker during the run";
    ASSERT_FALSE(beh.videne().empty()) << "no preview";
  }
  fs::path slozka_;
  _XDisplay* drzi_server_ = nullptr;
};

}  // namespace

TEST_F(Kapatko, ClickAnswersTheColourAndPreviewsOnlyChanges) {
  Beh beh;
  beh.spust_kapatko();
  cekej_na_zachyceni(beh);
  struct stat udaje{};
  ASSERT_EQ(lstat(cesta_znacky().c_str(), &udaje), 0);
  EXPECT_EQ(udaje.st_mode & 0777, 0600u);
  // A second pick while one runs is refused at once and leaves the first alone.
  auto druhy = vezmi_barvu_z_obrazovky(nullptr);
  ASSERT_FALSE(druhy.ok());
  EXPECT_EQ(druhy.error(), "kapátko už běží");
  EXPECT_TRUE(bezi());
  EXPECT_TRUE(fs::exists(cesta_znacky()));

  spust("xdotool mousemove 350 320");
  std::this_thread::sleep_for(150ms);
  spust("xdotool mousemove 400 340");
  std::this_thread::sleep_for(150ms);
  ASSERT_EQ(spust("xsetroot -solid '#102030'"), 0);
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(spust("xsetroot -solid '#0aabff'"), 0);
  std::this_thread::sleep_for(200ms);
  spust("xdotool click 1");
  auto r = beh.konec();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), std::optional<std::string>("#0aabff"));
  EXPECT_EQ(beh.videne(), (std::vector<std::string>{"#0aabff", "#102030", "#0aabff"}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(cesta_znacky())));
  EXPECT_FALSE(bezi());
}

TEST_F(Kapatko, RightClickAndEscapeAnswerNothing) {
  for (const char* zruseni : {"xdotool click 3", "xdotool key Escape"}) {
    Beh beh;
    beh.spust_kapatko();
    cekej_na_zachyceni(beh);
    spust(zruseni);
    auto r = beh.konec();
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), std::nullopt) << zruseni;
    EXPECT_FALSE(fs::exists(fs::symlink_status(cesta_znacky()))) << zruseni;
    EXPECT_FALSE(bezi());
  }
}

TEST_F(Kapatko, AHeldPressPicksWithoutWaitingForTheRelease) {
  Beh beh;
  beh.spust_kapatko();
  cekej_na_zachyceni(beh);
  spust("xdotool mousedown 1");
  const bool skoncil = beh.vysledek.wait_for(5s) == std::future_status::ready;
  spust("xdotool mouseup 1");
  ASSERT_TRUE(skoncil) << "the run waited for the release";
  auto r = beh.vysledek.get();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), std::optional<std::string>("#0aabff"));
}

TEST_F(Kapatko, APlantedLinkIsNotWrittenThrough) {
  const fs::path cil = slozka_ / "cizi-soubor";
  fs::create_symlink(cil, cesta_znacky());
  Beh beh;
  beh.spust_kapatko();
  for (int i = 0; i < 200 && beh.videne().empty(); ++i) std::this_thread::sleep_for(25ms);
  spust("xdotool click 3");
  auto r = beh.konec();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(fs::exists(cil)) << "the run wrote through a link";
}

TEST_F(Kapatko, PixelsOutsideTheScreenAreNone) {
  int sirka = 0, vyska = 0;
  FILE* p = popen("xdotool getdisplaygeometry", "r");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(fscanf(p, "%d %d", &sirka, &vyska), 2);
  pclose(p);
  EXPECT_EQ(barva_na_obrazovce(5, 5), std::optional<std::string>("#0aabff"));
  EXPECT_EQ(barva_na_obrazovce(sirka - 1, vyska - 1), std::optional<std::string>("#0aabff"));
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {sirka, 0}, {0, vyska}, {-2147483647 - 1, 5}, {2147483647, 5}})
    EXPECT_EQ(barva_na_obrazovce(x, y), std::nullopt) << x << "," << y;
}

// The exit clean-up ends the picker for the rest of the process, so it runs in a child.
TEST_F(Kapatko, ExitDuringARunLetsGoAtOnce) {
  const pid_t dite = fork();
  ASSERT_GE(dite, 0);
  if (dite == 0) {
    Beh beh;
    beh.spust_kapatko();
    for (int i = 0; i < 200 && (beh.videne().empty() || !fs::exists(cesta_znacky())); ++i)
      std::this_thread::sleep_for(25ms);
    if (!fs::exists(cesta_znacky())) _exit(1);
    uklid_kapatko_pri_konci();
    int kod = fs::exists(cesta_znacky()) ? 2 : 0;
    if (beh.vysledek.wait_for(5s) != std::future_status::ready) _exit(kod | 4);
    auto r = beh.vysledek.get();
    if (!r.ok() || r.value()) kod |= 8;
    // The pointer is free again (a new run can grab it), and while the program ends no run
    // holds on to it.
    auto dalsi = vezmi_barvu_z_obrazovky(nullptr);
    if (!dalsi.ok() || dalsi.value()) kod |= 16;
    _exit(kod);
  }
  int stav = 0;
  ASSERT_EQ(waitpid(dite, &stav, 0), dite);
  ASSERT_TRUE(WIFEXITED(stav));
  // 1 no marker during the run, 2 marker left, 4 run did not end, 8 not a null answer,
  // 16 a later run did not end at once
  EXPECT_EQ(WEXITSTATUS(stav), 0);
}
