// Reading the clipboard from a page: granted to our own pages only.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "framework/webview.h"
#include "framework_testing/loopback_page.h"
#include "framework_testing/test_app.h"
#include "services/nabidka_textu.h"

using namespace framework;
using framework::testing::Recorder;

namespace {

using CiziStranka = framework::testing::LoopbackPage;

// Opens one of our own pages and a page from a loopback server, clicks the same clipboard button
// in both, and checks that the text reaches only ours. The shared script reports through hlas,
// which each page defines for itself: ours sends the hotovo command, the other fetches a path that
// spells out the result. The other page is clicked first, because the answer from ours ends the
// run.
const char* kCtiSchranku = R"JS(
document.getElementById('cti').addEventListener('click', () => {
  navigator.clipboard.readText().then((t) => hlas('precteno:' + t), (e) => hlas('odmitnuto'));
});
)JS";

// hlas is put on window because the button's script is a separate module and cannot see this one's
// names. pripraveno follows, so no click is made before hlas exists.
const char* kNase = R"JS(
const b = window.__KORVELIN__;
window.hlas = (v) => b.invoke('hotovo', { vysledek: v });
b.invoke('pripraveno', {});
)JS";

bool ma_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Takes screen coordinates and blocks until xdotool has ended, so it is called from a separate
// thread.
void klikni(int x, int y) {
  std::string prikaz = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  (void)std::system(prikaz.c_str());
}

}  // namespace

TEST(CteniSchranky, OnlyOurOwnPagesMayReadTheClipboard) {
  if (!framework::testing::have_display() || !ma_xdotool())
    GTEST_SKIP() << "needs a display, a session bus and xdotool (make test provides the first two)";
  // The other page tells what it got by asking for a path the test can see.
  CiziStranka cizi(std::string("<!doctype html><button id=cti style='position:fixed;left:0;top:0;width:200px;"
                               "height:100px'>cti</button><script>function hlas(v){fetch('/' + "
                               "encodeURIComponent(v)).catch(()=>{});}") +
                   kCtiSchranku + "</script>");
  Recorder recorder;
  // Guards odmitnute, which the signal handlers of both windows fill and the test reads at the
  // end.
  std::mutex zamek;
  std::vector<std::string> odmitnute;  // clipboard requests our handler left to WebKit
  framework::testing::TestApp test;
  test.pages["/index.html"] =
      "<!doctype html><html><head><link rel=stylesheet href=/test.css></head><body><button id=cti>cti</button>"
      "<script type=module src=/cti.js></script><script type=module src=/test.js></script></body></html>";
  test.pages["/test.css"] = "#cti { position: fixed; left: 0; top: 0; width: 200px; height: 100px; }";
  test.pages["/cti.js"] = kCtiSchranku;
  test.pages["/test.js"] = kNase;
  WindowConfig nase;
  nase.label = "main";
  nase.url = "index.html";
  nase.title = "nase";
  nase.width = 300;
  nase.height = 200;
  nase.x = 0;
  nase.y = 0;
  // Starts as a copy of our window's settings. At y = 400 it lies clear of our window, which ends
  // at 200, so each click below meets just one of them.
  WindowConfig ciziOkno = nase;
  ciziOkno.label = "msg-1";
  ciziOkno.url = "http://127.0.0.1:" + std::to_string(cizi.port()) + "/";
  ciziOkno.title = "cizi";
  ciziOkno.x = 0;
  ciziOkno.y = 400;
  test.windows = {nase, ciziOkno};
  test.page_load = [&](const App& app, std::shared_ptr<Window> w, PageLoadEvent udalost) {
    if (udalost != PageLoadEvent::Finished) return;
    // Comes before the handler below. Handlers run in the order they were connected and a TRUE
    // ends the signal, so the handler below sees only the requests that this one left unanswered.
    services::nabidka::zapoj_nabidku_textu(app, w);
    auto label = w->label();
    (void)w->with_webview([&, label](NativeWebView& v) {
      // One record per window: the label is a copy, while the two pointers lead to locals of the
      // test. The connection owns the record and deletes it when the handler is released.
      struct Zapis {
        std::mutex* zamek;
        std::vector<std::string>* odmitnute;
        std::string label;
      };
      g_signal_connect_data(
          v.raw(), "permission-request",
          G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* r, gpointer d) -> gboolean {
            auto* z = static_cast<Zapis*>(d);
            if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(r)) {
              std::lock_guard l(*z->zamek);
              z->odmitnute->push_back(z->label);
            }
            // Not handled: the request goes on to WebKit, which denies it by default.
            return FALSE;
          }),
          new Zapis{&zamek, &odmitnute, label}, [](gpointer d, GClosure*) { delete static_cast<Zapis*>(d); },
          GConnectFlags(0));
    });
  };
  test.commands = [&](const App& app, Invoke& call) {
    if (call.command == "pripraveno") {
      (void)app.run_on_main_thread([call] {
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "TAJNE", -1);
        call.responder.resolve(nullptr);
      });
      // The other page first: its answer arrives as a request to its server.
      std::thread([&cizi] {
        // Leaves time for the other window to load and for the clipboard text to be set on the
        // main thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        klikni(100, 450);
        // The first path is the page itself and the second its result. The wait ends after 100 ×
        // 50 ms = 5 s at the latest.
        for (int i = 0; i < 100 && cizi.paths().size() < 2; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        klikni(100, 50);
      }).detach();
      return true;
    }
    return recorder.handle(app, call);
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0) << "our page did not finish";
  ASSERT_FALSE(recorder.calls.empty());
  EXPECT_EQ(recorder.calls.back()["vysledek"], "precteno:TAJNE");
  auto cesty = cizi.paths();
  EXPECT_NE(std::find(cesty.begin(), cesty.end(), "/odmitnuto"), cesty.end()) << ::testing::PrintToString(cesty);
  // encodeURIComponent turns the colon into %3A, so this is the path a successful read would have
  // asked for.
  EXPECT_EQ(std::find(cesty.begin(), cesty.end(), "/precteno%3ATAJNE"), cesty.end());
  std::lock_guard l(zamek);
  // Exactly one entry: the request from our own page was answered before it could reach the
  // recording handler.
  EXPECT_EQ(odmitnute, (std::vector<std::string>{"msg-1"}));
}
