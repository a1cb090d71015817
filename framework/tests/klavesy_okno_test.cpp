// A real window with the browser keys switched off and native drag and drop off, driven with
// xdotool: the browser's own shortcuts and a dropped file leave the page where it was.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "framework/webview.h"
#include "framework_testing/test_app.h"

using framework::App;
using framework::Invoke;
using framework::Json;
using namespace std::chrono_literals;

namespace {

// Runs a shell line and returns its output without trailing newlines and spaces. The exit status
// is dropped, and a line that can't be started gives an empty string.
std::string prikaz(const std::string& radek) {
  std::string out;
  if (FILE* p = popen(radek.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // Waits for the command to end, so successive xdotool calls run in order.
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The shell prints where xdotool is, or nothing when it isn't installed.
bool ma_xdotool() { return framework::testing::have_display() && !prikaz("command -v xdotool").empty(); }

// The first page moves on to the second, so that going back would have somewhere to go.
const char* kPrvni = "<!doctype html><script src=\"/prvni.js\"></script>";
const char* kPrvniJs = "setTimeout(() => { location.href = '/druha.html'; }, 100);";
// Without a margin, the 300 by 40 field fills the top left corner. The click at 100,20 lands
// inside it, while the drops at 100,100 and 450,300 fall outside.
const char* kDruha = R"HTML(<!doctype html><html><body style="margin:0">
<input id="pole" style="display:block;width:300px;height:40px">
<script src="/druha.js"></script></body></html>)HTML";
// Announces "pripraveno" last, once its listeners have been set up. On "krok" it reports the
// field's text, the keys seen, its address, the number of drops and whether the pixel ratio
// changed, which would betray a zoom.
const char* kDruhaJs = R"JS(
const b = window.__KORVELIN__;
const klavesy = [];
let pusteno = 0;
const pomer = window.devicePixelRatio;
document.addEventListener('keydown', (e) => klavesy.push((e.ctrlKey ? 'C-' : '') + (e.altKey ? 'A-' : '') + e.key));
// The page's own handler sees every drop, wherever it lands.
document.addEventListener('drop', () => { pusteno++; }, true);
b.listen('krok', () => b.invoke('hotovo', {
  hodnota: document.getElementById('pole').value, klavesy, adresa: location.href, pusteno,
  pomer: window.devicePixelRatio === pomer,
}));
b.invoke('pripraveno');
)JS";

// GTK calls this when the drop target asks for the data; the list of addresses has to end with a
// null.
void dej_adresu(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  static const char* adresy[] = {"file:///etc/hostname", nullptr};
  gtk_selection_data_set_uris(data, const_cast<gchar**>(adresy));
}

// A window of the test's own that drags a file, as a file manager would.
void zdroj_souboru() {
  GtkWidget* okno = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(okno), "zdroj-souboru");
  // Covers 700 to 900 across and 0 to 200 down if placed as asked, so the press at 800,100 in
  // pretahni hits its middle.
  gtk_window_move(GTK_WINDOW(okno), 700, 0);
  gtk_window_set_default_size(GTK_WINDOW(okno), 200, 200);
  // An event box has a window of its own, which a GTK drag source needs to receive the mouse.
  GtkWidget* plocha = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(okno), plocha);
  static GtkTargetEntry cil = {const_cast<char*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(plocha, GDK_BUTTON1_MASK, &cil, 1, GDK_ACTION_COPY);
  g_signal_connect(plocha, "drag-data-get", G_CALLBACK(dej_adresu), nullptr);
  gtk_widget_show_all(okno);
}

// Drags from the source window (at 700,0 on the screen) to a point of the window `cil`, in
// small steps.
void pretahni(const std::string& cil, int x, int y) {
  prikaz("xdotool mousemove 800 100 mousedown 1");
  // Moves from 790 to 700 with the button held, since GTK starts a drag only after the pointer has
  // travelled some distance.
  for (int i = 1; i <= 10; ++i) {
    prikaz("xdotool mousemove " + std::to_string(800 - 10 * i) + " 100");
    std::this_thread::sleep_for(50ms);
  }
  // Shifts by one pixel each time, so that the target sees real motion before the button is
  // released.
  for (int i = 0; i < 5; ++i) {
    prikaz("xdotool mousemove --window " + cil + " " + std::to_string(x + i) + " " + std::to_string(y));
    std::this_thread::sleep_for(100ms);
  }
  prikaz("xdotool mouseup 1");
  // Leaves time for the drop to be delivered before the next drag begins.
  std::this_thread::sleep_for(700ms);
}

}  // namespace

TEST(BrowserKeysWindow, TheBrowsersShortcutsAndADroppedFileLeaveThePageWhereItWas) {
  if (!ma_xdotool()) GTEST_SKIP() << "needs a display, a session bus and xdotool";
  framework::testing::TestApp test;
  test.pages["/index.html"] = kPrvni;
  test.pages["/prvni.js"] = kPrvniJs;
  test.pages["/druha.html"] = kDruha;
  test.pages["/druha.js"] = kDruhaJs;
  framework::WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "zkouska-klaves";
  w.x = 0, w.y = 0, w.width = 600, w.height = 400;
  // Leaves drops to the page, whose own handler counts them.
  w.drag_drop_enabled = false;
  test.windows = {w};
  std::atomic<int> nacteni{0};
  test.page_load = [&](const App&, std::shared_ptr<framework::Window>, framework::PageLoadEvent e) {
    // Counts page starts, so a reload or a step back would raise the number.
    if (e == framework::PageLoadEvent::Started) ++nacteni;
  };
  test.setup = [](const App& app) {
    if (auto okno = app.get_window("main"))
      (void)okno->with_webview([](framework::NativeWebView& v) { v.set_browser_accelerator_keys_enabled(false); });
    zdroj_souboru();
  };
  Json vysledek;
  int nacteni_pred_klavesami = 0;
  test.commands = [&](const App& app, Invoke& call) {
    if (call.command == "pripraveno") {
      call.responder.resolve(nullptr);
      // Taken once the second page is ready, so the move from the first page isn't counted against
      // the shortcuts.
      nacteni_pred_klavesami = nacteni;
      // The script sleeps and waits for xdotool, so it has a thread of its own and leaves the
      // application free to handle the input.
      std::thread([app] {
        // Waits until the window is visible and keeps one id, which the later mouse moves use.
        std::string okno = prikaz("xdotool search --sync --onlyvisible --name '^zkouska-klaves$' | head -1");
        prikaz("xdotool search --sync --onlyvisible --name '^zdroj-souboru$'");
        // Puts the focus in the text field, where the typing further down should arrive.
        prikaz("xdotool mousemove --window " + okno + " 100 20 click 1");
        std::this_thread::sleep_for(300ms);
        for (const char* k : {"F5", "ctrl+r", "alt+Left", "ctrl+f", "ctrl+p", "ctrl+plus", "ctrl+minus", "F7"}) {
          prikaz(std::string("xdotool key --clearmodifiers ") + k);
          std::this_thread::sleep_for(150ms);
        }
        // Typed after the shortcuts, so "abc" in the field also shows that none of them took the
        // focus away.
        prikaz("xdotool type --delay 50 abc");
        std::this_thread::sleep_for(1s);
        // A file dropped twice where the page takes no drop.
        pretahni(okno, 100, 100);
        pretahni(okno, 450, 300);
        std::this_thread::sleep_for(1s);
        // Asks the page for its report, which comes back as "hotovo" and ends the run.
        app.emit("krok", nullptr);
      }).detach();
      return true;
    }
    if (call.command == "hotovo") {
      vysledek = call.args;
      call.responder.resolve(nullptr);
      app.exit(0);
      return true;
    }
    return false;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(90)), 0) << "the page never reported";
  EXPECT_EQ(vysledek["hodnota"], "abc") << "typing in a field still works";
  EXPECT_EQ(vysledek["adresa"], "korvelin://app.localhost/druha.html") << "no reload, no going back, no file";
  // Compares with the count taken before the first key.
  EXPECT_EQ(nacteni.load(), nacteni_pred_klavesami) << "nothing loaded again";
  EXPECT_EQ(vysledek["pomer"], true) << "no zoom";
  std::string klavesy = vysledek["klavesy"].dump();
  // The quotes are part of the search, so an entry has to match whole: "F5" isn't found inside
  // "C-F5".
  for (const char* k : {"\"F5\"", "\"C-r\"", "\"A-ArrowLeft\"", "\"C-f\"", "\"C-p\""})
    EXPECT_NE(klavesy.find(k), std::string::npos) << "the page still gets " << k << ": " << klavesy;
  // One for each pretahni call.
  EXPECT_EQ(vysledek["pusteno"], 2) << "each drop reaches the page's own handler";
}
