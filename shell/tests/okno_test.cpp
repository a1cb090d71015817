/*
 * Feeds spocitej_srovnani with work areas, window sizes and positions, and checks whether it
 * reports a fit, asks for a smaller inner size, and where it puts the window.
 */
#include <gtest/gtest.h>

#include "shell/okno.h"

using namespace app_lib;
using framework::Monitor;

namespace {
Monitor plocha(int32_t x, int32_t y, uint32_t w, uint32_t h) {
  Monitor m;
  m.work_position = {x, y};
  m.work_size = {w, h};
  m.size = {w, h + 40};
  return m;
}
}  // namespace

TEST(WindowFit, CentresShrinksOrLeavesAlone) {
  // Outer minus inner size is the frame, here 16 by 39. The 1280 by 720 area gives up 24 on each
  // axis, so the outer size is 1256 by 696 and the inner 1240 by 657. Centring rounds down: (1040
  // - 959) / 2 gives 40.
  struct Case {
    const char* name;
    Monitor work;
    framework::PhysicalSize outer, inner;
    std::optional<framework::PhysicalPosition> pos;
    bool fits, shrink;
    int32_t inner_w, inner_h, x, y;
  } cases[] = {
      {"left of the work area, no shrink", plocha(0, 0, 1920, 1040), {1456, 959}, {1440, 920}, {{-8, 10}},
       false, false, 0, 0, 232, 40},
      {"too big: shrink and centre", plocha(0, 0, 1280, 720), {1456, 959}, {1440, 920}, {{-8, 10}},
       false, true, 1256 - 16, 696 - 39, 12, 12},
      {"narrow work area keeps 320 and the left edge", plocha(100, 0, 300, 1000), {1456, 959}, {1440, 920},
       std::nullopt, false, true, 320, 920, 100, 20},
      {"already inside", plocha(0, 0, 1920, 1040), {1456, 959}, {1440, 920}, {{100, 40}}, true, false, 0, 0, 0, 0},
      {"position unknown: treated as outside", plocha(0, 0, 1920, 1040), {1000, 700}, {1000, 700}, std::nullopt,
       false, false, 0, 0, 460, 170},
  };
  for (const auto& c : cases) {
    auto s = spocitej_srovnani(c.work, c.outer, c.inner, c.pos);
    EXPECT_EQ(s.vejde_se, c.fits) << c.name;
    // When the window fits, the other result fields are not compared, so the zeros in that row are
    // only fillers.
    if (c.fits) continue;
    EXPECT_EQ(s.zmensit, c.shrink) << c.name;
    if (c.shrink) {
      EXPECT_EQ(s.vnitrni_sirka, c.inner_w) << c.name;
      EXPECT_EQ(s.vnitrni_vyska, c.inner_h) << c.name;
    }
    EXPECT_EQ(s.x, c.x) << c.name;
    EXPECT_EQ(s.y, c.y) << c.name;
  }
}
