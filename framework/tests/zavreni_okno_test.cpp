// A real window asked to close while its page does or does not listen for the request: a
// listening page decides, every other one (none, gone, reloaded, hung) never keeps the window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "framework/window.h"
#include "framework_testing/test_app.h"

using namespace framework;
using Clock = std::chrono::steady_clock;

namespace {

struct Pripad {
  const char* nazev;
  const char* skript;  // ends by invoking 'pripraveno' once the page is set to be closed
  // Judged by whether 'dostal' arrives, so the hung page counts as false: its listener runs but
  // loops before it can invoke anything.
  bool dostane;        // the page receives the request
  bool az_po_limitu;   // the window closes only once the page's time is up
};

// The 500 ms delay in the first case leaves time to see the window alive after 'dostal', and must
// stay below kCloseAnswerLimit. In the reload case sessionStorage survives the reload, so the
// second run skips listen and only reports 'pripraveno'.
const Pripad kPripady[] = {
    {"a listening page destroys its window itself", R"JS(
      b.listen('korvelin://close-requested', () => {
        b.invoke('dostal');
        setTimeout(() => b.invoke('plugin:window|destroy', { label: 'main' }), 500);
      });
      b.invoke('pripraveno');)JS",
     true, false},
    {"a page that does not listen closes at once", R"JS(
      b.listen('jina-udalost', () => {});
      b.invoke('pripraveno');)JS",
     false, false},
    {"a page that stopped listening closes at once", R"JS(
      const prvni = b.listen('korvelin://close-requested', () => b.invoke('dostal'));
      const druhy = b.once('korvelin://close-requested', () => b.invoke('dostal'));
      prvni();
      druhy();
      b.invoke('pripraveno');)JS",
     false, false},
    {"a reloaded page forgets the old page's listener", R"JS(
      if (!sessionStorage.getItem('znovu')) {
        sessionStorage.setItem('znovu', '1');
        b.listen('korvelin://close-requested', () => b.invoke('dostal'));
        setTimeout(() => location.reload(), 0);
      } else {
        b.invoke('pripraveno');
      })JS",
     false, false},
    {"a hung page still closes once its time is up", R"JS(
      b.listen('korvelin://close-requested', () => { for (;;) {} });
      b.invoke('pripraveno');)JS",
     false, true},
};

class ZavreniOkna : public ::testing::TestWithParam<Pripad> {};

}  // namespace

TEST_P(ZavreniOkna, TheWindowClosesOnlyWhenItsPageSaysSoOrCannotAnswer) {
  if (!framework::testing::have_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  const Pripad& p = GetParam();
  framework::testing::TestApp test;
  test.pages["/index.html"] = "<!doctype html><script src=\"/a.js\"></script>";
  test.pages["/a.js"] = std::string("const b = window.__KORVELIN__;\n") + p.skript;
  // The first case needs this permission, because its page destroys the window by its own call.
  test.capabilities.push_back({"okna", {"main"}, {"plugin:window|destroy"}, {}});
  std::atomic<bool> dostal{false}, zije_pri_dostani{false}, pripraveno{false};
  std::atomic<bool> zavreno{false};
  // Plain values, read only after run_test_app has returned; konec is written before zavreno is
  // set.
  Clock::time_point pozadano, konec;
  test.setup = [&](const App& app) {
    app.get_window("main")->on_window_event([&, app](const WindowEvent& e) {
      if (e.kind != WindowEventKind::Destroyed) return;
      konec = Clock::now();
      zavreno = true;
      app.exit(0);
    });
  };
  test.commands = [&](const App& app, Invoke& call) {
    // exchange lets only the first 'pripraveno' ask for the close, so pozadano cannot be
    // overwritten by a later one.
    if (call.command == "pripraveno" && !pripraveno.exchange(true)) {
      call.responder.resolve(nullptr);
      // Taken before close(), so the measured time includes the whole handling of the request.
      pozadano = Clock::now();
      // The request as a window manager makes it: a delete event on the window.
      (void)app.get_window("main")->close();
      return true;
    }
    if (call.command == "dostal") {
      dostal = true;
      // ok() asks whether the window still answers the query, not whether it is visible; a call
      // without a window counts as not alive.
      zije_pri_dostani = call.window && call.window->is_visible().ok();
      call.responder.resolve(nullptr);
      return true;
    }
    return false;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0) << p.nazev;
  // Without the Destroyed event konec would keep its default value and the difference below would
  // mean nothing.
  ASSERT_TRUE(zavreno) << p.nazev;
  EXPECT_EQ(dostal.load(), p.dostane) << p.nazev;
  if (p.dostane) EXPECT_TRUE(zije_pri_dostani) << p.nazev << ": the request must not close the window";
  auto trvalo = konec - pozadano;
  // The first page destroys its window about 500 ms after the request and must stay under the
  // limit; the hung one must reach it.
  if (p.az_po_limitu)
    EXPECT_GE(trvalo, framework::kCloseAnswerLimit) << p.nazev << ": it closed before its time was up";
  else
    EXPECT_LT(trvalo, framework::kCloseAnswerLimit) << p.nazev << ": it waited for the limit";
}

// Tests are named by index, Pripad0 to Pripad4, because the texts in nazev contain spaces, which
// test names may not.
INSTANTIATE_TEST_SUITE_P(Pripady, ZavreniOkna, ::testing::ValuesIn(kPripady),
                         [](const ::testing::TestParamInfo<Pripad>& i) { return "Pripad" + std::to_string(i.index); });
