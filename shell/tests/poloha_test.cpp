/*
 * Checks how a window's rectangle travels through okno.json: first the number reader and the text
 * writer alone, then saving from a FakeWindow and restoring into one. The tests that touch files
 * point UkladaniPolohy at a TempDir of their own, so no placement carries over between them. A
 * restore counts as done when the fake window has recorded an action; when it has not,
 * srovnej_okno is the step that gives the window its default place.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework_testing/fake_window.h"
#include "shell/okno.h"
#include "shell/poloha.h"

namespace fs = std::filesystem;
using namespace app_lib;
using framework::testing::FakeWindow;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/korvelin-poloha-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the template must be a writable
    // array and not a pointer to a literal.
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// A file that cannot be opened gives an empty string, so a save that wrote nothing shows up as a
// failed comparison.
std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

framework::Monitor plocha(int32_t x, int32_t y, uint32_t w, uint32_t h) {
  framework::Monitor m;
  m.work_position = {x, y};
  m.work_size = {w, h};
  return m;
}

}  // namespace

TEST(PlacementFile, ReadsNumbersTheWayTheFileIsWritten) {
  // A fraction is cut off (12.7 gives 12), while quoted numbers, a lone minus, 1-2 and a value too
  // big for 64 bits give no value at all. The no-break space literal is split before the 7 because
  // a hex escape would otherwise swallow that digit.
  struct Case {
    const char* text;
    const char* key;
    std::optional<int64_t> value;
  } cases[] = {
      {R"({"x":12,"y":3})", "x", 12},          {R"({"x": 12})", "x", 12},
      {"{\"x\":\xC2\xA0" "7}", "x", 7},         {R"({"x":12.7})", "x", 12},
      {R"({"x":"12"})", "x", std::nullopt},    {R"({"x":-})", "x", std::nullopt},
      {R"({"x":-1930})", "x", -1930},          {R"({"x":1-2})", "x", std::nullopt},
      {R"({"y":1})", "x", std::nullopt},       {R"({"x":99999999999999999999})", "x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(precti_cislo_z_json(c.text, c.key), c.value) << c.text;
  EXPECT_EQ(poloha_jako_text(-8, 10, 1456, 959, false), R"({"x":-8,"y":10,"w":1456,"h":959,"m":false})");
}

TEST(PlacementSave, ThrottlesMovesButNotCloseAndSkipsFarOffWindows) {
  TempDir dir;
  UkladaniPolohy u;
  u.mistni_soubor = dir.path / "okno.json";
  FakeWindow w;
  // Times are passed in by hand, so the throttle is tested without sleeping.
  auto t0 = UkladaniPolohy::Hodiny::time_point{} + std::chrono::hours(1);
  w.position = {100, 50};
  u.uloz(w, false, t0);
  EXPECT_EQ(read_all(u.mistni_soubor), R"({"x":100,"y":50,"w":1456,"h":959,"m":false})");
  w.position = {200, 50};
  u.uloz(w, false, t0 + std::chrono::milliseconds(300));
  EXPECT_NE(read_all(u.mistni_soubor).find("\"x\":100"), std::string::npos) << "throttled";
  w.position = {300, 50};
  // The wait is measured from the last write, at t0. Had the skipped call at 300 ms restarted it,
  // only 200 ms would have passed here and x would still be 100.
  u.uloz(w, false, t0 + std::chrono::milliseconds(500));
  EXPECT_NE(read_all(u.mistni_soubor).find("\"x\":300"), std::string::npos);
  w.position = {400, 50};
  u.uloz(w, false, t0 + std::chrono::milliseconds(600));
  // Both calls come within 500 ms of the previous write; passing true is what saves without
  // waiting.
  u.uloz(w, true, t0 + std::chrono::milliseconds(601));
  EXPECT_NE(read_all(u.mistni_soubor).find("\"x\":400"), std::string::npos) << "a close saves at once";

  // The limit is inclusive: at -30001 the file keeps the old 400, at -30000 it is written.
  w.position = {-30001, 0};
  u.uloz(w, true);
  EXPECT_NE(read_all(u.mistni_soubor).find("\"x\":400"), std::string::npos);
  w.position = {-30000, 0};
  u.uloz(w, true);
  EXPECT_NE(read_all(u.mistni_soubor).find("\"x\":-30000"), std::string::npos);
  w.position = {5, 5};
  // The position is an ordinary one, so only the minimized flag can stop this save.
  w.minimized = true;
  u.uloz(w, true);
  EXPECT_NE(read_all(u.mistni_soubor).find("\"x\":-30000"), std::string::npos) << "minimised windows are not saved";
}

TEST(PlacementRestore, UsesAUsableRectangleOnAConnectedWorkArea) {
  // A saved rectangle needs 120 pixels of width on the work area: one starting at 1801 on a 1920
  // wide area shows 1920 - 1801 = 119 and is refused, 1800 is accepted. An unusable local file
  // does not fall back to the roaming one; only a missing local file does.
  struct Case {
    const char* name;
    const char* local;    // nullptr: no file
    const char* roaming;  // nullptr: no file
    int32_t work_x;
    bool restored;
    int32_t x;
  } cases[] = {
      {"monitor left of the primary", R"({"x":-1930,"y":8,"w":1456,"h":959,"m":false})", nullptr, -1920, true, -1930},
      {"119 px overlap", R"({"x":1801,"y":8,"w":1456,"h":959})", nullptr, 0, false, 0},
      {"120 px overlap", R"({"x":1800,"y":8,"w":1456,"h":959})", nullptr, 0, true, 1800},
      {"too narrow, roaming not read", R"({"x":0,"y":0,"w":319,"h":959})", R"({"x":5,"y":5,"w":1456,"h":959})", 0, false, 0},
      {"no local file: roaming", nullptr, R"({"x":5,"y":5,"w":1456,"h":959})", 0, true, 5},
      {"no h", R"({"x":5,"y":5,"w":1456})", nullptr, 0, false, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    UkladaniPolohy u;
    u.mistni_soubor = dir.path / "local" / "okno.json";
    u.roamingovy_soubor = dir.path / "roaming" / "okno.json";
    fs::create_directories(dir.path / "local");
    fs::create_directories(dir.path / "roaming");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before
    // obnov reads it.
    if (c.local) std::ofstream(u.mistni_soubor) << c.local;
    if (c.roaming) std::ofstream(u.roamingovy_soubor) << c.roaming;
    FakeWindow w;
    w.monitors = {plocha(c.work_x, 0, 1920, 1040)};
    u.obnov(w);
    bool restored = !w.actions.empty();
    EXPECT_EQ(restored, c.restored) << c.name;
    if (restored) {
      EXPECT_EQ(w.position.x, c.x) << c.name;
      EXPECT_EQ(w.outer.width, 1456u) << c.name << ": the outer size becomes the saved one";
      EXPECT_EQ(w.outer.height, 959u) << c.name;
    }
  }
}

// okno.json is the user's to edit: values at the ends of the 32-bit range must neither wrap
// round into a placement on screen nor trip the arithmetic; the window gets the fitted default.
TEST(PlacementRestore, ValuesAtTheEndsOfTheRangeGiveTheFittedDefault) {
  // The second row overflows only when added up: 2147483000 + 1456 is 809 past the signed 32-bit
  // maximum. Cut to 32 bits, the width 4294967296 would become 0 and x 2147483648 would turn into
  // the lowest negative number.
  const char* cases[] = {
      R"({"x":2147483647,"y":2147483647,"w":2147483647,"h":2147483647})",
      R"({"x":2147483000,"y":0,"w":1456,"h":959})",
      R"({"x":-2147483648,"y":-2147483648,"w":4294967295,"h":4294967295})",
      R"({"x":0,"y":0,"w":4294967296,"h":959})",
      R"({"x":2147483648,"y":0,"w":1456,"h":959})",
      R"({"x":0,"y":-2147483649,"w":1456,"h":959})",
  };
  for (const char* text : cases) {
    TempDir dir;
    UkladaniPolohy u;
    u.mistni_soubor = dir.path / "okno.json";
    std::ofstream(u.mistni_soubor) << text;
    FakeWindow w;
    w.monitors = {plocha(0, 0, 1920, 1040)};
    u.obnov(w);
    // Checked before srovnej_okno runs, so the empty list speaks for obnov alone.
    EXPECT_TRUE(w.actions.empty()) << text << ": nothing restored";
    srovnej_okno(w);
    // The configured size, wholly inside the work area.
    EXPECT_EQ(w.outer, (framework::PhysicalSize{1456, 959})) << text;
    EXPECT_TRUE(w.position.x >= 0 && w.position.x + 1456 <= 1920) << text;
    EXPECT_TRUE(w.position.y >= 0 && w.position.y + 959 <= 1040) << text;
  }
}

// The temporary twin of okno.json never outlives a save, also when the rename fails.
TEST(PlacementSave, AFailedRenameLeavesNoTemporaryFile) {
  TempDir dir;
  UkladaniPolohy u;
  u.mistni_soubor = dir.path / "okno.json";
  fs::create_directories(u.mistni_soubor / "obsazeno");  // a folder in the way: the rename fails
  FakeWindow w;
  u.uloz(w, true);
  EXPECT_FALSE(fs::exists(dir.path / "okno.json.novy"));
  fs::remove_all(u.mistni_soubor);
  // The same object must be able to save again after its failure, once the folder is out of the
  // way.
  u.uloz(w, true);
  EXPECT_EQ(read_all(u.mistni_soubor), R"({"x":0,"y":0,"w":1456,"h":959,"m":false})");
  EXPECT_FALSE(fs::exists(dir.path / "okno.json.novy"));
}
