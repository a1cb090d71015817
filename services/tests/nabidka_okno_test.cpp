// The text menu in a real web view: a right click on a misspelled word in a text area, the
// event the page gets, and what the page's answers do.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "framework/webview.h"
#include "framework_testing/test_app.h"
#include "services/nabidka_textu.h"

using namespace framework;
using framework::testing::Recorder;

namespace {

// Drives the text menu with real pointer and key events from xdotool and lets a script in the page
// answer it. A click or key travels from the page's command to xdotool, the menu comes back to the
// page as an event, and the chosen id returns through vyber_z_nabidky_textu. The script gathers
// what it saw into one record and sends it with hotovo; the C++ side checks that record after the
// app has ended. The three tests cover spelling and editing, copying a link, and when spell
// checking turns on.
const char* kStyl = R"CSS(
  body { margin: 0; }
  textarea { position: fixed; left: 10px; top: 10px; width: 600px; height: 80px; margin: 0; padding: 0;
             border: 0; font: 20px/30px monospace; }
)CSS";

// "Thiss" takes characters 0–4, "is" 6–7 and "wrongg" 9–14. With a fixed-width font and no padding
// or border, the middle of character n lies n + 0.5 character widths from the left edge, which is
// how the script finds a word to click.
const char* kStranka = R"HTML(<!doctype html><html><head><link rel="stylesheet" href="/test.css"></head><body><textarea id="pole" spellcheck="true">Thiss is wrongg</textarea>
<script type="module" src="/test.js"></script></body></html>)HTML";

// Each step right-clicks one word, records the menu, answers it and records the text after.
const char* kSkript = R"JS(
const b = window.__KORVELIN__;
const pole = document.getElementById('pole');
const sirka = (() => { const c = document.createElement('canvas').getContext('2d'); c.font = '20px monospace'; return c.measureText('M').width; })();
let cekajici = null;
// The page sees the members in the order they were sent; the answer to the test does not keep it.
const klice = (n) => ({ nabidka: Object.keys(n), polozky: n.polozky.map((p) => Object.keys(p)) });
b.listen('nabidka-textu', (n) => { if (cekajici) { const c = cekajici; cekajici = null; c({ ...n, klice: klice(n) }); } });
const pauza = (ms) => new Promise((ok) => setTimeout(ok, ms));
async function klikni(znak, kde = 0.5) {
  const r = pole.getBoundingClientRect();
  const menu = new Promise((ok) => { cekajici = ok; });
  await b.invoke('prave_klikni', { x: Math.round(r.left + (znak + kde) * sirka), y: Math.round(r.top + 15) });
  return await Promise.race([menu, pauza(10000).then(() => null)]);
}
const id = (n, nazev) => { const p = n && n.polozky.find((p) => p.nazev === nazev); return p ? p.id : null; };
async function prubeh() {
  pole.focus();
  pole.setSelectionRange(15, 15);
  await b.invoke('do_schranky', { text: 'VLOZENO' });
  await pauza(300);
  const vysledek = {};
  // 1: paste over the misspelled word the menu was for
  vysledek.prvni = await klikni(2);
  vysledek.vyberPrvni = pole.value.substring(pole.selectionStart, pole.selectionEnd);
  await b.invoke('vyber_z_nabidky_textu', { id: id(vysledek.prvni, 'paste') });
  await pauza(500);
  vysledek.poVlozeni = pole.value;
  // undo and redo of that paste through the menu
  vysledek.zpet = await klikni(12);
  await b.invoke('vyber_z_nabidky_textu', { id: id(vysledek.zpet, 'undo') });
  await pauza(300);
  vysledek.poZpet = pole.value;
  vysledek.znovu = await klikni(12);
  await b.invoke('vyber_z_nabidky_textu', { id: id(vysledek.znovu, 'redo') });
  await pauza(300);
  vysledek.poZnovu = pole.value;
  // 2: a suggestion's answer is null: the shell changes nothing
  vysledek.druhy = await klikni(vysledek.poVlozeni.length - 3);
  await b.invoke('vyber_z_nabidky_textu', { id: null });
  await pauza(500);
  vysledek.poNull = pole.value;
  // 3: an id the request did not offer does nothing
  vysledek.treti = await klikni(vysledek.poVlozeni.length - 3);
  await b.invoke('vyber_z_nabidky_textu', { id: 45 });
  await pauza(500);
  vysledek.poCizim = pole.value;
  // 4: copy of the word the right click selected, pasted where a right click on a correct
  // word put the caret (no marker there, so nothing is selected)
  vysledek.ctvrty = await klikni(1);
  await b.invoke('vyber_z_nabidky_textu', { id: id(vysledek.ctvrty, 'copy') });
  await pauza(300);
  vysledek.paty = await klikni(8, 0.1);
  await b.invoke('vyber_z_nabidky_textu', { id: id(vysledek.paty, 'paste') });
  await pauza(500);
  vysledek.poKopii = pole.value;
  // 6: select all, offered, still runs
  vysledek.sesty = await klikni(1);
  await b.invoke('vyber_z_nabidky_textu', { id: id(vysledek.ctvrty, 'selectAll') });
  await pauza(500);
  vysledek.vyberVse = [pole.selectionStart, pole.selectionEnd, pole.value.length];
  // 7: a second request before any answer replaces the first; the answer runs once, for the
  // second, and a later answer finds nothing pending
  pole.setSelectionRange(0, 0);
  vysledek.sedmyA = await klikni(1);
  vysledek.sedmyB = await klikni(1);
  await b.invoke('vyber_z_nabidky_textu', { id: id(vysledek.sedmyB, 'cut') });
  await pauza(300);
  await b.invoke('vyber_z_nabidky_textu', { id: id(vysledek.sedmyB, 'cut') });
  await pauza(300);
  vysledek.poVystrizeni = pole.value;
  await b.invoke('hotovo', vysledek);
}
prubeh().catch((e) => b.invoke('hotovo', { chyba: String(e) }));
)JS";

// The shell's status is 0 only when it finds xdotool; otherwise the tests here are skipped.
bool ma_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// The pointer to a point of the page (x, y from the call) and an xdotool action there, off the main
// thread and after a pause, so the page hears the answer while the action reaches it.
void xdotool_na_strance(const Invoke& call, const std::string& akce, std::chrono::milliseconds pauza,
                        bool hlasit_chybu) {
  // The page gives coordinates within its own area, while xdotool wants screen coordinates, so the
  // position of the window's content is added. If that position is not available, 0, 0 stands in
  // for it.
  auto kde = call.window->inner_position();
  int x = (kde ? kde->x : 0) + call.args["x"].get<int>();
  int y = (kde ? kde->y : 0) + call.args["y"].get<int>();
  // The lambda holds its own copy of call, because the handler has returned long before xdotool is
  // done and the answer is still owed to the page.
  std::thread([x, y, call, akce, pauza, hlasit_chybu] {
    std::this_thread::sleep_for(pauza);
    std::string prikaz = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " " + akce;
    int rc = std::system(prikaz.c_str());
    // Without hlasit_chybu a failed xdotool is still answered with null, so the page carries on
    // and the failure shows only in what it finds afterwards.
    if (rc != 0 && hlasit_chybu) call.responder.reject("xdotool failed");
    else call.responder.resolve(nullptr);
  }).detach();
}

// Goes down through the submenus as well; an entry with an empty deti ends the descent. An
// underscore in a label would be a leftover GTK access-key mark.
void bez_podtrzitek(const Json& polozky) {
  for (const auto& p : polozky) {
    EXPECT_EQ(p["popisek"].get<std::string>().find('_'), std::string::npos) << p.dump();
    bez_podtrzitek(p["deti"]);
  }
}

}  // namespace

TEST(TextovaNabidka, RightClickOnAMisspelledWordAndTheAnswers) {
  if (!framework::testing::have_display() || !ma_xdotool())
    GTEST_SKIP() << "needs a display, a session bus and xdotool (make test provides the first two)";
  char vzor[] = "/tmp/korvelin-nabidka-XXXXXX";
  std::string slozka = mkdtemp(vzor);
  setenv("XDG_CONFIG_HOME", slozka.c_str(), 1);
  setenv("LANG", "en_US.UTF-8", 1);
  // These three outrank LANG when the locale is looked up, so a value left in any of them could
  // override en_US. The checks below expect an English suggestion for "Thiss".
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANGUAGE");

  Recorder recorder;
  framework::testing::TestApp test;
  test.pages["/index.html"] = kStranka;
  test.pages["/test.js"] = kSkript;
  test.pages["/test.css"] = kStyl;
  WindowConfig okno;
  okno.label = "main";
  okno.url = "index.html";
  okno.title = "zkouska";
  okno.width = 700;
  okno.height = 200;
  test.windows.push_back(okno);
  // Only the Finished event attaches the menu; any other page-load event passes by.
  test.page_load = [](const App& app, std::shared_ptr<Window> w, PageLoadEvent udalost) {
    if (udalost == PageLoadEvent::Finished) services::nabidka::zapoj_nabidku_textu(app, w);
  };
  test.commands = [&](const App& app, Invoke& call) {
    // The recorder is asked first. It is what takes hotovo, which has no branch of its own here.
    if (recorder.handle(app, call)) return true;
    if (call.command == "vyber_z_nabidky_textu") {
      // A missing or null id becomes an empty optional, which is how the page says that the shell
      // has nothing to run.
      std::optional<int32_t> id;
      if (call.args.contains("id") && !call.args["id"].is_null()) id = call.args["id"].get<int32_t>();
      services::nabidka::vyber_z_nabidky_textu(app, call.window->label(), id);
      // The answer says nothing about whether the edit has reached the page yet, so the script
      // pauses after each choice before it reads the text.
      call.responder.resolve(nullptr);
      return true;
    }
    if (call.command == "do_schranky") {
      std::string text = call.args["text"];
      (void)app.run_on_main_thread([text, call] {
        // GTK belongs to the main thread, hence the detour. The page is answered only after the
        // text is set, so the paste that follows finds it; -1 lets GTK measure the zero-terminated
        // string.
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), -1);
        call.responder.resolve(nullptr);
      });
      return true;
    }
    if (call.command == "prave_klikni") {
      // A failed xdotool rejects the page's promise here. The script then stops, and its catch
      // sends hotovo with chyba.
      xdotool_na_strance(call, "click 3", std::chrono::milliseconds(0), true);
      return true;
    }
    return false;
  };
  // The script's fixed pauses add up to 4.3 s. On top of that each of its ten right clicks waits
  // at most 10 s for a menu and then yields null.
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(90)), 0) << "the page did not finish";
  std::filesystem::remove_all(slozka);
  ASSERT_FALSE(recorder.calls.empty());
  const Json& r = recorder.calls.back();
  ASSERT_FALSE(r.contains("chyba")) << r.dump();

  const Json& prvni = r["prvni"];
  // A right click that brought no menu is recorded as null after its 10 s wait, so this has to
  // hold before any member is read. The later is_object checks do the same for their steps.
  ASSERT_TRUE(prvni.is_object()) << "no menu came for the first right click";
  // The page took these lists with Object.keys. Arrays compare element by element, so a member
  // that is extra, lost or out of place fails.
  EXPECT_EQ(prvni["klice"]["nabidka"], (Json{"okno", "x", "y", "polozky", "slovo"}));
  for (const auto& k : prvni["klice"]["polozky"])
    EXPECT_EQ(k, (Json{"id", "nazev", "popisek", "druh", "zapnuto", "zaskrtnuto", "deti"}));
  EXPECT_EQ(prvni["okno"], "main");
  // The click was on character 2, the "i" of "Thiss", and the menu must name the whole word.
  EXPECT_EQ(prvni["slovo"], "Thiss");
  EXPECT_EQ(r["vyberPrvni"], "Thiss") << "the word under the pointer was not selected";
  // The text area starts at 10, 10 and the click lies 2.5 character widths and 15 pixels further
  // in, so both coordinates must be larger.
  EXPECT_GT(prvni["x"].get<int>(), 10);
  EXPECT_GT(prvni["y"].get<int>(), 10);

  // Suggestions -1, -2, … first, then the separator, then undo and redo.
  const Json& polozky = prvni["polozky"];
  size_t i = 0;
  bool this_mezi_navrhy = false;
  // After the loop, i is both the number of suggestions and the index of the first entry behind
  // them.
  while (i < polozky.size() && polozky[i]["nazev"] == "navrh") {
    // Entry 0 has id -1 and entry 1 has -2. The cast comes first because negating an unsigned
    // size_t would wrap round to a huge number.
    EXPECT_EQ(polozky[i]["id"], -static_cast<int>(i) - 1);
    if (polozky[i]["popisek"] == "This") this_mezi_navrhy = true;
    ++i;
  }
  EXPECT_GE(i, 1u) << polozky.dump();
  EXPECT_LE(i, 5u);
  EXPECT_TRUE(this_mezi_navrhy) << polozky.dump();
  // Guards the reads at i, i + 1 and i + 2 below, since indexing a constant JSON array past its
  // end is undefined.
  ASSERT_GE(polozky.size(), i + 3);
  EXPECT_EQ(polozky[i]["druh"], "oddelovac");
  EXPECT_EQ(polozky[i]["id"], 0);
  EXPECT_EQ(polozky[i + 1]["nazev"], "undo");
  EXPECT_EQ(polozky[i + 2]["nazev"], "redo");
  bez_podtrzitek(polozky);
  bool ma_paste = false;
  for (const auto& p : polozky) ma_paste = ma_paste || p["nazev"] == "paste";
  EXPECT_TRUE(ma_paste) << polozky.dump();

  // The right click left "Thiss" selected, so the paste replaced the word instead of adding to it.
  EXPECT_EQ(r["poVlozeni"], "VLOZENO is wrongg");
  // Both clicks for undo and redo go to character 12, which lies in "wrongg" before and after the
  // undo: 11–16 in the pasted text, 9–14 in the original.
  EXPECT_EQ(r["poZpet"], "Thiss is wrongg");
  EXPECT_EQ(r["poZnovu"], "VLOZENO is wrongg");
  ASSERT_TRUE(r["druhy"].is_object());
  // The pasted text has 17 characters, so length - 3 is character 14, inside "wrongg".
  EXPECT_EQ(r["druhy"]["slovo"], "wrongg");
  EXPECT_EQ(r["poNull"], "VLOZENO is wrongg");
  ASSERT_TRUE(r["treti"].is_object());
  // Were 45 among the offered ids, an unchanged text would prove nothing about ids that were not
  // offered.
  for (const auto& p : r["treti"]["polozky"]) EXPECT_NE(p["id"], 45) << "the test needs an id that is not offered";
  EXPECT_EQ(r["poCizim"], "VLOZENO is wrongg");
  EXPECT_EQ(r["ctvrty"]["slovo"], "VLOZENO");
  // "is" is spelled correctly, so the menu names no word and nothing gets selected. The paste that
  // follows therefore inserts.
  EXPECT_EQ(r["paty"]["slovo"], "");
  // The click at 8 + 0.1 widths falls on the left edge of the "i" and puts the caret before it, so
  // the copy lands directly in front of "is".
  EXPECT_EQ(r["poKopii"], "VLOZENO VLOZENOis wrongg");
  // Start, end and length: 7 + 1 + 7 + 2 + 1 + 6 = 24 characters. The script took the selectAll id
  // from the fourth menu and used it to answer the sixth.
  EXPECT_EQ(r["vyberVse"], (Json{0, 24, 24}));
  ASSERT_TRUE(r["sedmyB"].is_object());
  EXPECT_EQ(r["sedmyB"]["slovo"], "VLOZENO");
  // Cut took the first "VLOZENO", characters 0–6, and left the space behind it. The repeated
  // answer changed nothing more.
  EXPECT_EQ(r["poVystrizeni"], " VLOZENOis wrongg");
}

// The page's listener answers the menu with the id of copyLinkLocation, waits 300 ms, then asks
// for the clipboard and sends both the menu and the text with hotovo.
TEST(TextovaNabidka, CopyLinkLocationPutsTheAddressOnTheClipboard) {
  if (!framework::testing::have_display() || !ma_xdotool())
    GTEST_SKIP() << "needs a display, a session bus and xdotool (make test provides the first two)";
  Recorder recorder;
  framework::testing::TestApp test;
  test.pages["/index.html"] =
      "<!doctype html><html><head><link rel=stylesheet href=/test.css></head><body>"
      "<a id=odkaz href=\"https://example.org/cesta?a=1\">odkaz</a><script type=module src=/test.js></script>"
      "</body></html>";
  test.pages["/test.css"] = "body { margin: 0; } #odkaz { position: fixed; left: 10px; top: 10px; font: 20px/30px sans-serif; }";
  test.pages["/test.js"] = R"JS(
const b = window.__KORVELIN__;
b.listen('nabidka-textu', async (n) => {
  const p = n.polozky.find((p) => p.nazev === 'copyLinkLocation');
  await b.invoke('vyber_z_nabidky_textu', { id: p ? p.id : null });
  setTimeout(async () => b.invoke('hotovo', { nabidka: n, schranka: await b.invoke('schranka') }), 300);
});
b.invoke('prave_klikni', { x: 20, y: 25 });
)JS";
  WindowConfig okno;
  okno.label = "main";
  okno.url = "index.html";
  okno.title = "zkouska";
  okno.width = 400;
  okno.height = 200;
  test.windows.push_back(okno);
  test.page_load = [](const App& app, std::shared_ptr<Window> w, PageLoadEvent udalost) {
    if (udalost == PageLoadEvent::Finished) services::nabidka::zapoj_nabidku_textu(app, w);
  };
  test.commands = [&](const App& app, Invoke& call) {
    if (recorder.handle(app, call)) return true;
    if (call.command == "vyber_z_nabidky_textu") {
      std::optional<int32_t> id;
      if (!call.args["id"].is_null()) id = call.args["id"].get<int32_t>();
      services::nabidka::vyber_z_nabidky_textu(app, call.window->label(), id);
      call.responder.resolve(nullptr);
      return true;
    }
    if (call.command == "schranka") {
      (void)app.run_on_main_thread([call] {
        // Returns a newly allocated string, or null when the clipboard holds no text. The JSON
        // value makes its own copy, so the string can be freed right after the answer.
        gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        call.responder.resolve(text ? Json(text) : Json(nullptr));
        g_free(text);
      });
      return true;
    }
    if (call.command == "prave_klikni") {
      // The script asks for the click as soon as it runs, which can be before the Finished event
      // has attached the menu; the 300 ms cover that gap.
      xdotool_na_strance(call, "click 3", std::chrono::milliseconds(300), false);
      return true;
    }
    return false;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0) << "the page did not finish";
  ASSERT_FALSE(recorder.calls.empty());
  const Json& r = recorder.calls.back();
  EXPECT_EQ(r["schranka"], "https://example.org/cesta?a=1") << r.dump();
  for (const auto& p : r["nabidka"]["polozky"]) {
    EXPECT_NE(p["nazev"], "undo") << "a link is not editable";
    EXPECT_NE(p["druh"], "podnabidka");
  }
}

// Spelling costs a dictionary in the shell's memory, so it waits for text being typed: a key
// pressed with the caret outside editable text leaves it off, the first one in a text area
// turns it on.
TEST(TextovaNabidka, SpellingTurnsOnWithTheFirstKeyTypedIntoEditableText) {
  if (!framework::testing::have_display() || !ma_xdotool())
    GTEST_SKIP() << "needs a display, a session bus and xdotool (make test provides the first two)";
  Recorder recorder;
  framework::testing::TestApp test;
  test.pages["/index.html"] =
      "<!doctype html><html><head><link rel=stylesheet href=/test.css></head><body>"
      "<textarea id=pole spellcheck=true></textarea><script type=module src=/test.js></script></body></html>";
  // With this style the text area ends at y = 90, so the pointer at 300, 150 rests below it.
  // Whether the key is typed into the field depends on the focus that the script sets.
  test.pages["/test.css"] = kStyl;
  test.pages["/test.js"] = R"JS(
const b = window.__KORVELIN__;
const pauza = (ms) => new Promise((h) => setTimeout(h, ms));
let klaves = 0;
document.addEventListener('keydown', () => { klaves += 1; });
async function prubeh() {
  const pole = document.getElementById('pole');
  const r = { naStartu: await b.invoke('pravopis_zapnut') };
  pole.blur();
  await pauza(300);
  await b.invoke('stiskni', { x: 300, y: 150 });
  await pauza(500);
  r.mimoPole = [klaves, await b.invoke('pravopis_zapnut')];
  pole.focus();
  await pauza(300);
  await b.invoke('stiskni', { x: 300, y: 150 });
  await pauza(500);
  r.vPoli = [klaves, pole.value, await b.invoke('pravopis_zapnut')];
  await b.invoke('hotovo', r);
}
prubeh().catch((e) => b.invoke('hotovo', { chyba: String(e) }));
)JS";
  WindowConfig okno;
  okno.label = "main";
  okno.url = "index.html";
  okno.title = "zkouska";
  okno.width = 700;
  okno.height = 200;
  test.windows.push_back(okno);
  test.page_load = [](const App& app, std::shared_ptr<Window> w, PageLoadEvent udalost) {
    if (udalost != PageLoadEvent::Finished) return;
    // WebKit keeps this switch for the whole process: a test run before may have set it.
    (void)w->with_webview([](NativeWebView& v) {
      webkit_web_context_set_spell_checking_enabled(webkit_web_view_get_context(v.raw()), FALSE);
    });
    services::nabidka::zapoj_nabidku_textu(app, w);
  };
  test.commands = [&](const App& app, Invoke& call) {
    if (recorder.handle(app, call)) return true;
    if (call.command == "pravopis_zapnut") {
      (void)call.window->with_webview([call](NativeWebView& v) {
        // WebKit returns a gboolean, which is an int. Without the cast the page would get 0 or 1,
        // and the comparisons with true and false below would fail.
        call.responder.resolve(Json(static_cast<bool>(
            webkit_web_context_get_spell_checking_enabled(webkit_web_view_get_context(v.raw())))));
      });
      return true;
    }
    if (call.command == "stiskni") {
      xdotool_na_strance(call, "key a", std::chrono::milliseconds(0), false);
      return true;
    }
    return false;
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0) << "the page did not finish";
  ASSERT_FALSE(recorder.calls.empty());
  const Json& r = recorder.calls.back();
  EXPECT_EQ(r["naStartu"], false) << r.dump();
  // The count of 1 proves that the key did reach the page, so spelling stayed off because of where
  // the caret was and not because the key got lost.
  EXPECT_EQ(r["mimoPole"], (Json{1, false})) << r.dump();
  // Two presses in total but a single "a" in the field: the first press went elsewhere, and the
  // second both typed the letter and turned spelling on.
  EXPECT_EQ(r["vPoli"], (Json{2, "a", true})) << r.dump();
}
