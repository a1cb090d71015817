// The picker as a page uses it: previews arrive as "kapatko-nahled", the command answers the
// colour of the clicked pixel.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "framework_testing/test_app.h"
#include "services/kapatko.h"

using namespace framework;
using framework::testing::Recorder;
namespace fs = std::filesystem;

namespace {

// Drives the picker end to end: the page starts it by command, a second thread moves and clicks
// the real pointer, and the page sends back the answer with the previews it heard. The page asks
// for previews before it starts the picker, so that the first ones are not missed.
const char* kSkript = R"JS(
const b = window.__KORVELIN__;
const nahledy = [];
b.listen('kapatko-nahled', (barva) => nahledy.push(barva));
b.invoke('kapatko').then(
  (barva) => b.invoke('hotovo', { barva, nahledy }),
  (chyba) => b.invoke('hotovo', { chyba: String(chyba) }));
)JS";

int spust(const std::string& prikaz) { return std::system((prikaz + " >/dev/null 2>&1").c_str()); }

}  // namespace

TEST(KapatkoNaStrance, PreviewEventsAndTheAnswer) {
  if (!framework::testing::have_display() || spust("command -v xdotool") != 0 || spust("command -v xsetroot") != 0)
    GTEST_SKIP() << "needs a display, a session bus, xdotool and xsetroot";
  char vzor[] = "/tmp/korvelin-kapatko-XXXXXX";
  std::string slozka = mkdtemp(vzor);
  // Set before the app starts, so the marker path lies in a fresh folder and a marker from another
  // run cannot end the wait below early.
  setenv("TMPDIR", slozka.c_str(), 1);

  Recorder recorder;
  framework::testing::TestApp test;
  test.pages["/index.html"] = "<!doctype html><script type=module src=/test.js></script>";
  test.pages["/test.js"] = kSkript;
  WindowConfig okno;
  okno.label = "main";
  okno.url = "index.html";
  okno.title = "zkouska";
  okno.width = 300;
  okno.height = 200;
  okno.x = 0;
  okno.y = 0;
  test.windows.push_back(okno);
  test.commands = [&](const App& app, Invoke& call) {
    if (recorder.handle(app, call)) return true;
    if (call.command != "kapatko") return false;
    // The program's own connection keeps the server from resetting the root's colour.
    spust("xsetroot -solid '#c0ffee'");
    // The call returns only with a colour or an error, so it gets its own thread. That thread
    // outlives the handler and therefore holds copies of app and call.
    std::thread([app, call] {
      auto r = services::kapatko::kapatko(app);
      if (r) call.responder.resolve(*r);
      else call.responder.reject(r.error());
    }).detach();
    std::thread([] {
      // The marker file shows that the picker is running. After 200 × 25 ms = 5 s the click goes
      // out anyway.
      for (int i = 0; i < 200 && !fs::exists(services::kapatko::cesta_znacky()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      // Outside the 300 × 200 window at 0, 0, so the pixel shows the root colour.
      spust("xdotool mousemove 900 700");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      spust("xdotool click 1");
    }).detach();
    return true;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0) << "the page did not finish";
  fs::remove_all(slozka);
  ASSERT_FALSE(recorder.calls.empty());
  const Json& r = recorder.calls.back();
  ASSERT_FALSE(r.contains("chyba")) << r.dump();
  EXPECT_EQ(r["barva"], "#c0ffee");
  ASSERT_FALSE(r["nahledy"].empty());
  EXPECT_EQ(r["nahledy"].back(), "#c0ffee");
  // Only neighbours must differ; a colour may return later, as in a, b, a.
  for (size_t i = 1; i < r["nahledy"].size(); ++i) EXPECT_NE(r["nahledy"][i], r["nahledy"][i - 1]) << r.dump();
}
