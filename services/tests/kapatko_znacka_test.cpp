// The colour text and the marker that outlives a run cut off by a crash.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "services/kapatko.h"

namespace fs = std::filesystem;
using namespace services::kapatko;

namespace {

// Checks the colour text, and what the start-up repair and the exit clean-up each do with a marker
// file. Tests that touch the marker get a fresh folder: SetUp points TMPDIR at it, and TearDown
// puts back the old value, or unsets the variable if there was none, before deleting the folder.
class DocasnaSlozka : public ::testing::Test {
 protected:
  void SetUp() override {
    char vzor[] = "/tmp/korvelin-kapatko-XXXXXX";
    slozka_ = mkdtemp(vzor);
    const char* tmp = getenv("TMPDIR");
    puvodni_ = tmp ? std::optional<std::string>(tmp) : std::nullopt;
    setenv("TMPDIR", slozka_.c_str(), 1);
  }
  void TearDown() override {
    if (puvodni_) setenv("TMPDIR", puvodni_->c_str(), 1);
    else unsetenv("TMPDIR");
    fs::remove_all(slozka_);
  }
  fs::path slozka_;
  std::optional<std::string> puvodni_;
};

}  // namespace

TEST(TextBarvy, LowerCaseWithLeadingZeros) {
  EXPECT_EQ(text_barvy(10, 171, 255), "#0aabff");
  EXPECT_EQ(text_barvy(0, 0, 0), "#000000");
  EXPECT_EQ(text_barvy(255, 255, 255), "#ffffff");
  EXPECT_EQ(text_barvy(1, 2, 3), "#010203");
}

TEST_F(DocasnaSlozka, MarkerLivesInTheTempFolder) {
  EXPECT_EQ(cesta_znacky(), slozka_ / "korvelin-kapatko.znacka");
}

TEST_F(DocasnaSlozka, AMarkerLeftByACrashGoesAtTheNextStart) {
  { std::ofstream(cesta_znacky()) << "whatever it holds"; }
  oprav_kurzory_po_padu();
  // symlink_status looks at the path itself. Without it a link whose target is gone would count as
  // no marker.
  EXPECT_FALSE(fs::exists(fs::symlink_status(cesta_znacky())));
  oprav_kurzory_po_padu();  // no marker: nothing happens
  EXPECT_FALSE(fs::exists(fs::symlink_status(cesta_znacky())));
}

TEST_F(DocasnaSlozka, APlantedLinkIsRemovedNotFollowed) {
  const fs::path cil = slozka_ / "cizi-soubor";
  { std::ofstream(cil) << "data"; }
  fs::create_symlink(cil, cesta_znacky());
  // Only the link may go; its target is read back below to show that it kept its content.
  oprav_kurzory_po_padu();
  EXPECT_FALSE(fs::exists(fs::symlink_status(cesta_znacky())));
  std::ifstream f(cil);
  std::string obsah;
  f >> obsah;
  EXPECT_EQ(obsah, "data");
}

TEST_F(DocasnaSlozka, ExitCleanUpWithoutARunTouchesNothing) {
  { std::ofstream(cesta_znacky()) << ""; }
  uklid_kapatko_pri_konci();
  // The start-up repair removes any marker, but the exit clean-up must leave one alone when no run
  // took place in this process.
  EXPECT_TRUE(fs::exists(cesta_znacky()));
  EXPECT_FALSE(bezi());
}
