// The main window of the real program: placement, showing, closing, second start, the engine at exit.
#include <gtest/gtest.h>

#include <regex>

#include "program_pomocnik.h"

using namespace pomocnik;

// Asks the window to close the way a window manager's close button does (x_pomocnik.cpp).
bool ask_to_close(unsigned long window);

namespace {

std::string main_window(bool only_visible = false) {
  std::string cmd = std::string("xdotool search ") + (only_visible ? "--onlyvisible " : "") +
                    "--name '^korvelino$' 2>/dev/null | head -1";
  return shell(cmd);
}

pid_t engine_of(pid_t program) {
  for (int i = 0; i < 100; ++i) {
    for (pid_t kid : children_of(program))
      if (read_all("/proc/" + std::to_string(kid) + "/cmdline").find("server.cjs") != std::string::npos) return kid;
    std::this_thread::sleep_for(100ms);
  }
  return -1;
}

const char* kPojistka = "[okno] srovnávám v POJISTCE — appka se do 2 s neozvala";

}  // namespace

TEST(MainWindow, ASavedPlacementOffEveryScreenGivesWayToTheFitOnASmallScreen) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  struct Case {
    const char* saved;
    const char* expected_line;
    const char* fit_line;
  } cases[] = {
      {R"({"x":5000,"y":10,"w":1000,"h":600,"m":false})",
       "[okno] uložená poloha 5000,10 1000x600 NELEŽÍ na žádné připojené obrazovce — beru výchozí",
       "→ cíl vnější 1256x696 na 12,12"},
      {R"({"x":100,"y":50,"w":1000,"h":600,"m":false})", "[okno] obnovena poloha okna 100,50 1000x600",
       "[okno] okno se do plochy vejde — nehýbu s ním"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    fs::create_directories(box.local());
    std::ofstream(box.local() / "okno.json") << c.saved;
    pid_t pid = start(box, {}, {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"});
    ASSERT_TRUE(wait_for_text(box.log(), kStartLine, 30s)) << read_all(box.log());
    EXPECT_NE(read_all(box.log()).find(c.expected_line), std::string::npos) << read_all(box.log());
    EXPECT_NE(read_all(box.log()).find(c.fit_line), std::string::npos) << read_all(box.log());
    pid_t program = descendant(pid, KORVELIN_BIN);
    ASSERT_GT(program, 0);
    kill(program, SIGTERM);
    EXPECT_EQ(wait_exit(pid, 20s), 0) << "the program ended with 0, and its display with it";
  }
}

TEST(MainWindow, ShownBySafeguardSavedWhileMovingAndAtOnceOnClose) {
  if (!has_display() || shell("command -v xdotool").empty()) GTEST_SKIP() << "needs a display and xdotool";
  Sandbox box;
  pid_t pid = start(box, {});
  ASSERT_TRUE(wait_for_text(box.log(), kPojistka, 10s)) << read_all(box.log());
  std::string id = main_window(true);
  ASSERT_FALSE(id.empty()) << "the safeguard shows the window";
  pid_t engine = engine_of(pid);
  std::this_thread::sleep_for(1s);  // past the throttle of the saves the showing caused

  shell("xdotool windowmove " + id + " 100 100");
  std::this_thread::sleep_for(300ms);
  shell("xdotool windowmove " + id + " 200 120");
  std::this_thread::sleep_for(150ms);
  auto file = box.local() / "okno.json";
  EXPECT_TRUE(std::regex_search(read_all(file), std::regex(R"("x":100,"y":100)"))) << read_all(file);

  ASSERT_TRUE(ask_to_close(std::stoul(id)));
  EXPECT_EQ(wait_exit(pid, 20s), 0) << "closing the last window ends the program";
  EXPECT_TRUE(std::regex_match(read_all(file), std::regex(R"(\{"x":200,"y":120,"w":\d+,"h":\d+,"m":false\})")))
      << read_all(file);
  if (engine > 0) {
    EXPECT_TRUE(wait_until([&] { return !alive(engine); }, 5s)) << "no engine is left behind";
  }
}

TEST(MainWindow, SigtermLeavesNoEngineBehind) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  Sandbox box;
  pid_t pid = start(box, {});
  ASSERT_TRUE(wait_for_text(box.log(), "sidecar spawned on port", 30s)) << read_all(box.log());
  pid_t engine = engine_of(pid);
  ASSERT_GT(engine, 0);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_exit(pid, 20s), 0);
  EXPECT_TRUE(wait_until([&] { return !alive(engine); }, 5s));
  EXPECT_EQ(read_all(box.log()).find("restartuji engine"), std::string::npos) << "an engine ended at exit is not restarted";
}

TEST(MainWindow, ASecondStartBringsTheMinimisedWindowBack) {
  if (!has_display() || shell("command -v xdotool").empty()) GTEST_SKIP() << "needs a display and xdotool";
  Sandbox box;
  pid_t pid = start(box, {});
  ASSERT_TRUE(wait_for_text(box.log(), kPojistka, 10s));
  std::string id = main_window(true);
  ASSERT_FALSE(id.empty());
  shell("xdotool windowminimize " + id);
  wait_until([&] { return main_window(true).empty(); }, 3s);
  EXPECT_EQ(wait_exit(start(box, {}), 20s), 0) << "the second process hands over and ends";
  EXPECT_TRUE(wait_for_text(box.log(), "[okno] druhé spuštění appky — nový proces končí, ukazuji běžící okno", 5s));
  EXPECT_TRUE(wait_until([&] { return !main_window(true).empty(); }, 5s)) << "the window is shown again";
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_exit(pid, 20s), 0);
}
