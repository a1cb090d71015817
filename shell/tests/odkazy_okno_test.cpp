// The link guard in a real web view: outside links reach the user's browser, nothing else does.
#include <gtest/gtest.h>

#include "framework/plugins.h"
#include "framework_testing/test_app.h"
#include "program_pomocnik.h"
#include "shell/odkazy.h"
#include "common/stav_aplikace.h"

using namespace pomocnik;
using framework::Json;

namespace {

const char* kStranka = R"HTML(<!doctype html><html><body>
<link rel="stylesheet" href="/styl.css">
<a id="ven" href="https://example.com/venku">ven</a>
<a id="nove" href="https://example.org/nove" target="_blank">nove</a>
<a id="js" href="javascript:window.__KORVELIN__.invoke('zaznam',{js:true})">js</a>
<script src="/test.js"></script></body></html>)HTML";

const char* kSkript = R"JS(
const b = window.__KORVELIN__;
b.listen('krok', async (krok) => {
  if (krok === 'soubor') {
    try { location.href = 'file:///etc/hostname'; } catch (e) {}
    setTimeout(() => b.invoke('hotovo', { adresa: location.href }), 800);
  }
});
b.invoke('zaznam', { pripraveno: true });
)JS";

}  // namespace

TEST(LinkGuardWindow, OutsideLinksOpenInTheBrowserAndTheViewStays) {
  if (!has_display() || shell("command -v xdotool").empty()) GTEST_SKIP() << "needs a display and xdotool";
  Sandbox box;
  auto opened = box.root / "otevreno";
  fs::create_directories(box.root / "data" / "applications");
  std::ofstream(box.root / "data" / "applications" / "kx-prohlizec.desktop")
      << "[Desktop Entry]\nType=Application\nName=kx\nExec=/bin/sh -c 'echo \"$1\" >> " << opened.string()
      << "' sh %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
  std::ofstream(box.root / "config" / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=kx-prohlizec.desktop\nx-scheme-handler/http=kx-prohlizec.desktop\n";
  setenv("XDG_DATA_HOME", (box.root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (box.root / "config").c_str(), 1);

  std::vector<Json> results;
  std::size_t windows_after_blank = 0;
  bool javascript_ran = false;
  framework::testing::TestApp test;
  test.pages["/index.html"] = kStranka;
  test.pages["/test.js"] = kSkript;
  test.pages["/styl.css"] = "body{margin:0} a{display:block;height:150px;background:#ddd}";
  framework::WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "zkouska-odkazu";
  w.x = 0, w.y = 0, w.width = 600, w.height = 500;
  test.windows = {w};
  test.prepare = [](framework::Builder& b) { b.manage<app_lib::EnginePort>(); };
  test.webview_created = app_lib::nastav_hlidani_odkazu;
  test.commands = [&](const framework::App& app, framework::Invoke& call) {
    if (call.command == "zaznam" && call.args.contains("js")) {
      javascript_ran = true;
      call.responder.resolve(nullptr);
      return true;
    }
    if (call.command == "zaznam") {
      call.responder.resolve(nullptr);
      std::thread([app, &opened, &windows_after_blank] {
        std::string id = shell("xdotool search --sync --onlyvisible --name '^zkouska-odkazu$' | head -1");
        shell("xdotool mousemove --window " + id + " 100 75 click 1");
        wait_until([&] { return fs::exists(opened); }, 10s);
        shell("xdotool mousemove --window " + id + " 100 225 click 1");
        wait_until([&] { return read_all(opened).find("example.org") != std::string::npos; }, 10s);
        windows_after_blank = app.windows().size();
        shell("xdotool mousemove --window " + id + " 100 375 click 1");
        std::this_thread::sleep_for(500ms);
        app.emit("krok", "soubor");
      }).detach();
      return true;
    }
    if (call.command == "hotovo") {
      results.push_back(call.args);
      call.responder.resolve(nullptr);
      app.exit(0);
      return true;
    }
    return false;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0);
  auto text = read_all(opened);
  EXPECT_NE(text.find("https://example.com/venku"), std::string::npos) << text;
  EXPECT_NE(text.find("https://example.org/nove"), std::string::npos) << "a _blank link opens outside" << text;
  EXPECT_EQ(windows_after_blank, 1u) << "no window was created";
  EXPECT_FALSE(javascript_ran) << "a javascript: link does nothing in our pages";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["adresa"], "korvelin://app.localhost/index.html") << "the view stayed where it was";
}

namespace {

const char* kStrankaOtviraku = R"HTML(<!doctype html><html><body>
<link rel="stylesheet" href="/styl.css">
<a id="posta" href="mailto:adresa@example.org?subject=Ahoj" target="_blank">posta</a>
<a id="web" href="https://example.net/nove" target="_blank">web</a>
<iframe sandbox="allow-scripts allow-popups" srcdoc="<script>
  setInterval(() => { try { window.open('https://example.net/ze-skriptu'); } catch (e) {} }, 300);
</script>"></iframe>
<script>window.__KORVELIN__.invoke('zaznam', {});</script></body></html>)HTML";

// A handler of the user's default applications that records every address it is given.
fs::path zapisovac_adres(const Sandbox& box) {
  auto opened = box.root / "otevreno";
  fs::create_directories(box.root / "data" / "applications");
  std::ofstream(box.root / "data" / "applications" / "kx-zapisovac.desktop")
      << "[Desktop Entry]\nType=Application\nName=kx\nExec=/bin/sh -c 'echo \"$1\" >> " << opened.string()
      << "' sh %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n";
  std::ofstream(box.root / "config" / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=kx-zapisovac.desktop\n"
         "x-scheme-handler/http=kx-zapisovac.desktop\nx-scheme-handler/mailto=kx-zapisovac.desktop\n";
  setenv("XDG_DATA_HOME", (box.root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (box.root / "config").c_str(), 1);
  return opened;
}

}  // namespace

// The start-up's plugins as the program registers them: a new-window link goes to the user's
// default handler through the opener; a script in a mail's frame opens nothing.
TEST(LinkGuardWindow, NewWindowLinksReachTheDefaultHandlerAndScriptsOpenNothing) {
  if (!has_display() || shell("command -v xdotool").empty()) GTEST_SKIP() << "needs a display and xdotool";
  Sandbox box;
  auto opened = zapisovac_adres(box);
  std::size_t windows = 0;
  framework::testing::TestApp test;
  test.pages["/index.html"] = kStrankaOtviraku;
  test.pages["/styl.css"] = "body{margin:0} a{display:block;height:150px;background:#ddd} iframe{height:100px;border:0}";
  // The frame's script is inline: this page allows it, as a careless one might.
  test.content_security_policy = "default-src 'self'; script-src 'self' 'unsafe-inline'";
  framework::Capability c;
  c.identifier = "okna";
  c.windows = {"main"};
  c.commands = {"plugin:opener|open_url"};
  c.opener_urls = {"mailto:*", "tel:*", "http://*", "https://*"};
  test.capabilities = {c};
  framework::WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "zkouska-otviraku";
  w.x = 0, w.y = 0, w.width = 600, w.height = 500;
  test.windows = {w};
  test.prepare = [](framework::Builder& b) {
    b.manage<app_lib::EnginePort>();
    b.plugin(framework::plugins::child_process()).plugin(framework::plugins::opener(true));
  };
  test.webview_created = app_lib::nastav_hlidani_odkazu;
  test.commands = [&](const framework::App& app, framework::Invoke& call) {
    if (call.command != "zaznam") return false;
    call.responder.resolve(nullptr);
    std::thread([app, &opened, &windows] {
      std::string id = shell("xdotool search --sync --onlyvisible --name '^zkouska-otviraku$' | head -1");
      shell("xdotool mousemove --window " + id + " 100 75 click 1");
      wait_until([&] { return read_all(opened).find("mailto:") != std::string::npos; }, 10s);
      shell("xdotool mousemove --window " + id + " 100 225 click 1");
      wait_until([&] { return read_all(opened).find("example.net/nove") != std::string::npos; }, 10s);
      // The frame keeps trying meanwhile.
      std::this_thread::sleep_for(1500ms);
      windows = app.windows().size();
      app.exit(0);
    }).detach();
    return true;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0);
  auto text = read_all(opened);
  EXPECT_NE(text.find("mailto:adresa@example.org?subject=Ahoj"), std::string::npos) << text;
  EXPECT_NE(text.find("https://example.net/nove"), std::string::npos) << text;
  EXPECT_EQ(text.find("ze-skriptu"), std::string::npos) << "a script's window.open opens nothing: " << text;
  EXPECT_EQ(windows, 1u) << "no window was created";
}
