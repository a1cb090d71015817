// The framework's own commands from a real page, with the page's argument shapes.
#include <gtest/gtest.h>

#include <thread>

#include "framework/plugins.h"
#include "framework_testing/test_app.h"

using namespace framework;

namespace {
// Runs in the page and gathers results in v, sent once through 'hotovo'. The helper chyba maps
// success to null and a rejection to its text, which is how the C++ side tells them apart. The 300
// ms pause lets the resize take effect before the size is read, and the listener for the created
// event is set before the window is requested so the event cannot be missed. An unexpected
// rejection reaches the last catch and still reports, so the test need not wait for its timeout.
const char* kSkript = R"JS(
const b = window.__KORVELIN__;
const v = {};
const chyba = async (cmd, args) => { try { await b.invoke(cmd, args); return null; } catch (e) { return String(e); } };
(async () => {
  await b.invoke('plugin:window|set_size', { label: 'main', width: 640, height: 480 });
  await new Promise((ok) => setTimeout(ok, 300));
  v.vnitrni = await b.invoke('plugin:window|inner_size', { label: 'main' });
  v.meritko = await b.invoke('plugin:window|scale_factor', { label: 'main' });
  v.monitor = await b.invoke('plugin:window|current_monitor', { label: 'main' });
  v.ikonaChyba = await chyba('plugin:window|set_icon', new Uint8Array([1, 2, 3]));
  v.ikonaVychozi = await chyba('plugin:window|set_icon', new Uint8Array(0), { headers: { label: 'main' } });
  const vytvoreno = new Promise((ok) => b.once('korvelin://webview-created', ok));
  await b.invoke('plugin:webview|create_webview_window', { label: 'msg-1-2', url: 'index.html?win=1', title: 'zprava', width: 400, height: 300 });
  v.vytvoreno = await vytvoreno;
  v.okna = await b.invoke('plugin:window|get_all_windows');
  v.ven = await chyba('plugin:webview|create_webview_window', { label: 'x', url: 'https://example.com/' });
  v.zoom = await chyba('plugin:webview|set_webview_zoom', { label: 'main', value: 1.25 });
  v.neudeleno = await chyba('plugin:window|set_position', { label: 'main', x: 1, y: 1 });
  v.soubor = await chyba('plugin:opener|open_url', { url: 'file:///etc/passwd' });
  await b.invoke('hotovo', v);
})().catch((e) => b.invoke('hotovo', { chyba: String(e) }));
)JS";
}  // namespace

TEST(FrameworkCommands, WindowsWebViewsAndOpenerWithThePagesShapes) {
  if (!framework::testing::have_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  framework::testing::TestApp test;
  test.pages["/index.html"] = "<!doctype html><script src=\"/a.js\"></script>";
  test.pages["/a.js"] = kSkript;
  // set_position is left out so that the page's call to it gets refused. The pattern "msg-*"
  // covers the window msg-1-2 that the script creates.
  test.capabilities.push_back({"okna",
                               {"main", "msg-*"},
                               {"plugin:window|set_size", "plugin:window|inner_size", "plugin:window|scale_factor",
                                "plugin:window|current_monitor", "plugin:window|set_icon",
                                "plugin:webview|create_webview_window", "plugin:window|get_all_windows",
                                "plugin:webview|set_webview_zoom", "plugin:opener|open_url"},
                               {"https://*"}});
  test.prepare = [](framework::Builder& b) { b.plugin(framework::plugins::opener(false)); };
  framework::testing::Recorder recorder;
  // Only the main window's page reports; the message window loads the same page silently.
  test.commands = [&](const App& app, Invoke& call) {
    // The comma expression answers first and then yields true, marking the command as handled.
    // Answers from msg-1-2 stay out of the recorder, which must hold a single call.
    if (call.window && call.window->label() != "main") return call.responder.resolve(nullptr), true;
    return recorder.handle(app, call);
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0);
  ASSERT_EQ(recorder.calls.size(), 1u);
  const Json& v = recorder.calls[0];
  ASSERT_FALSE(v.contains("chyba")) << v.dump();
  double scale = v["meritko"].get<double>();
  // set_size takes logical pixels and inner_size gives physical ones: at scale 2, a width of 640
  // reads back as 1280.
  EXPECT_EQ(v["vnitrni"]["width"].get<double>(), 640 * scale) << v.dump();
  EXPECT_EQ(v["vnitrni"]["height"].get<double>(), 480 * scale);
  EXPECT_TRUE(v["monitor"].contains("workArea"));
  EXPECT_TRUE(v["ikonaChyba"].is_string()) << "three bytes are no PNG";
  EXPECT_TRUE(v["ikonaVychozi"].is_null()) << v["ikonaVychozi"];
  EXPECT_EQ(v["vytvoreno"]["label"], "msg-1-2");
  // The list is taken before the script tries the foreign address, so it holds main and msg-1-2.
  EXPECT_EQ(v["okna"].size(), 2u);
  EXPECT_TRUE(v["ven"].is_string()) << "pages open only our own pages in windows";
  EXPECT_TRUE(v["zoom"].is_null());
  EXPECT_NE(v["neudeleno"].get<std::string>().find("not allowed"), std::string::npos);
  // open_url itself is granted here; the refusal concerns the file address, which does not match
  // the https scope.
  EXPECT_NE(v["soubor"].get<std::string>().find("Not allowed"), std::string::npos);
}

// The page in msg-1 sends a command whose handler destroys that very window, and the answer
// follows a second later from another thread. The main page ends the run after 2.5 seconds, which
// leaves time for the late answer to be given while the application still runs.
TEST(FrameworkCommands, AnsweringAWindowThatHasClosedIsSafe) {
  if (!framework::testing::have_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  framework::testing::TestApp test;
  test.pages["/index.html"] = "<!doctype html><script src=\"/a.js\"></script>";
  test.pages["/a.js"] = R"JS(
    const b = window.__KORVELIN__;
    if (b.label === 'msg-1') b.invoke('pomalu');
    else setTimeout(() => b.invoke('hotovo'), 2500);
  )JS";
  framework::WindowConfig main, msg;
  main.label = "main", main.url = "index.html";
  msg.label = "msg-1", msg.url = "index.html";
  test.windows = {main, msg};
  bool answered = false;
  test.commands = [&](const App& app, Invoke& call) {
    if (call.command == "pomalu") {
      // The thread takes its own copy, since it answers after this handler has returned.
      auto responder = call.responder;
      (void)call.window->destroy();
      std::thread([responder, &answered] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        responder.resolve("pozde");
        answered = true;
      }).detach();
      return true;
    }
    if (call.command == "hotovo") {
      call.responder.resolve(nullptr);
      app.exit(0);
      return true;
    }
    return false;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(30)), 0);
  // Shows that resolve() came back in the thread although its window was gone.
  EXPECT_TRUE(answered);
}
