// The main window of the real program: placement, showing, closing, second start, the engine at exit.
#include <gtest/gtest.h>

#include <regex>

#include "framework_testing/test_app.h"
#include "program_pomocnik.h"
#include "shell/prikazy.h"
#include "shell/start.h"
#include "common/stav_aplikace.h"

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
    Uklid uklid{pid};
    ASSERT_TRUE(wait_for_text(box.log(), kStartLine, 30s)) << read_all(box.log());
    EXPECT_TRUE(wait_for_text(box.log(), c.expected_line, 5s)) << read_all(box.log());
    EXPECT_TRUE(wait_for_text(box.log(), c.fit_line, 5s)) << read_all(box.log());
    pid_t program = descendant(pid, KORVELIN_BIN);
    ASSERT_GT(program, 0);
    kill(program, SIGTERM);
    EXPECT_EQ(wait_exit(pid, 20s), 0) << "the program ended with 0, and its display with it";
  }
}

// The page shows the window through app_ready, or the safeguard does.
bool shown(const Sandbox& box) {
  auto log = read_all(box.log());
  return log.find("[okno] srovnávám v app_ready") != std::string::npos || log.find(kPojistka) != std::string::npos;
}

TEST(MainWindow, ShownSavedWhileMovingAndAtOnceOnClose) {
  if (!has_display() || shell("command -v xdotool").empty()) GTEST_SKIP() << "needs a display and xdotool";
  Sandbox box;
  pid_t pid = start(box, {});
  Uklid uklid{pid};
  ASSERT_TRUE(wait_until([&] { return shown(box); }, 10s)) << read_all(box.log());
  std::string id = main_window(true);
  ASSERT_FALSE(id.empty()) << "the safeguard shows the window";
  pid_t engine = engine_of(pid);
  std::this_thread::sleep_for(1s);  // past the throttle of the saves the showing caused

  // The throttle itself is timed in the placement tests; here only that moves are saved at all
  // and that closing saves at once whatever the throttle holds back.
  auto file = box.local() / "okno.json";
  shell("xdotool windowmove " + id + " 100 100");
  EXPECT_TRUE(wait_until([&] { return std::regex_search(read_all(file), std::regex(R"("x":100,"y":100)")); }, 5s))
      << read_all(file);
  shell("xdotool windowmove " + id + " 200 120");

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
  Uklid uklid{pid};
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
  Uklid uklid{pid};
  ASSERT_TRUE(wait_until([&] { return shown(box); }, 10s));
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

namespace {
// Reports ready at once; ends when the test says the safeguard's time is over.
const char* kPripravena = R"JS(
const b = window.__KORVELIN__;
b.listen('konec', () => b.invoke('hotovo'));
b.invoke('app_ready');
)JS";
}  // namespace

TEST(MainWindow, APageThatReportsReadyIsShownAtOnceWithoutTheSafeguard) {
  if (!has_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  Sandbox box;
  setenv("XDG_DATA_HOME", (box.root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (box.root / "config").c_str(), 1);
  framework::testing::TestApp test;
  test.pages["/index.html"] = "<!doctype html><script src=\"/a.js\"></script>";
  test.pages["/a.js"] = kPripravena;
  framework::WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "korvelino";
  w.width = 800, w.height = 600;
  w.visible = false;
  test.windows = {w};
  test.prepare = [](framework::Builder& b) {
    b.manage<app_lib::EngineChild>()
        .manage<app_lib::EnginePort>()
        .manage<app_lib::KlicMotoru>(std::string(64, 'a'))
        .manage<app_lib::ShuttingDown>()
        .manage<app_lib::EngineSkoncil>()
        .manage<app_lib::EngineRestarts>()
        .manage<app_lib::StavStehovani>();
  };
  // The safeguard starts its 2 s with the application's setup.
  std::chrono::steady_clock::time_point pojistka_od;
  test.setup = [&](const framework::App& app) {
    pojistka_od = std::chrono::steady_clock::now();
    app_lib::nastav_aplikaci(app);
  };
  bool hidden_before = false, shown_by_ready = false, visible_at_end = false;
  auto visible = [](const framework::App& app) {
    auto v = app.get_window("main")->is_visible();
    return v.ok() && *v;
  };
  test.commands = [&](const framework::App& app, framework::Invoke& call) {
    if (call.command == "hotovo") {
      visible_at_end = visible(app);
      call.responder.resolve(nullptr);
      app.exit(0);
      return true;
    }
    if (call.command == "app_ready") hidden_before = !visible(app);
    bool handled = app_lib::obsluz_prikaz(app, call);
    if (call.command == "app_ready") {
      // Shown by the command itself, not later by anything else.
      shown_by_ready = visible(app);
      // The page ends once the safeguard has had its look, which it takes 2 s after setup.
      std::thread([app, until = pojistka_od + 3s] {
        std::this_thread::sleep_until(until);
        app.emit("konec", nullptr);
      }).detach();
    }
    return handled;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(30)), 0);
  auto log = read_all(box.root / "data" / "cz.lumeka.korvelin.zkouska" / "engine.log");
  EXPECT_TRUE(hidden_before) << "the page reported ready only after the safeguard had shown the window\n" << log;
  EXPECT_TRUE(shown_by_ready);
  EXPECT_TRUE(visible_at_end);
  EXPECT_NE(log.find("[okno] srovnávám v app_ready (okno se za chvíli ukáže)"), std::string::npos) << log;
  EXPECT_EQ(log.find(kPojistka), std::string::npos) << log;
}
