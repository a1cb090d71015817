// obrazek_ze_schranky against the real clipboard of the test display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework_testing/test_app.h"
#include "pdf_fixtures.h"
#include "services/soubory.h"
#include "shell/prikazy.h"
#include "shell/sluzby.h"

using namespace pdf_testy;
using framework::App;

namespace {

// 3 x 2 pixels, each its own colour, so a mix-up of rows, columns or channels shows.
const uint8_t kBody[2][3][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{10, 20, 30}, {200, 150, 100}, {0, 0, 0}}};

// The caller owns the returned reference and must release it with g_object_unref.
GdkPixbuf* obrazek() {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Rows may be padded: three RGB pixels take 9 bytes, but the next row starts a whole
      // rowstride later. Stepping by 9 could write the second row in the wrong place.
      guchar* bod = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
      for (int k = 0; k < 3; ++k) bod[k] = kBody[y][x][k];
    }
  return p;
}

// Holds a copy of one answer, so it can be checked after the application has ended.
struct Precteno {
  bool ok = false;
  std::string chyba;
  std::vector<uint8_t> bajty;
};

// Called directly from the test body and not through na_hlavnim, because the clipboard read itself
// needs the main thread to be free to serve it.
Precteno precti(const App& app) {
  auto r = services::obrazek_ze_schranky(app);
  Precteno p;
  p.ok = r.ok();
  if (r)
    p.bajty = *r;
  else
    p.chyba = r.error();
  return p;
}

}  // namespace

TEST(Schranka, APictureComesAsPngAndTextAsNoBytes) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  Precteno s_obrazkem, s_textem, prazdna;
  // The lambda only collects answers. A failed ASSERT inside it would leave just the lambda and
  // not the test, so the checks come after the application has returned 0.
  ASSERT_EQ(v_aplikaci([&](const App& app) {
              // GTK may be used only from the main thread, so each clipboard change is passed
              // there, and it has to be done before the read that follows.
              na_hlavnim(app, [] {
                GdkPixbuf* p = obrazek();
                // The clipboard takes its own reference to the picture, so ours can be dropped
                // right after.
                gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), p);
                g_object_unref(p);
              });
              s_obrazkem = precti(app);
              na_hlavnim(app,
                         [] { gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "jen text", -1); });
              s_textem = precti(app);
              na_hlavnim(app, [] { gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)); });
              prazdna = precti(app);
            }),
            0);
  ASSERT_TRUE(s_obrazkem.ok) << s_obrazkem.chyba;
  // std::equal below reads eight bytes from the answer without checking its length.
  ASSERT_GE(s_obrazkem.bajty.size(), 8u);
  const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(kPng, kPng + 8, s_obrazkem.bajty.begin())) << "PNG bytes";
  // PNG is lossless, so decoding the answer must give back exactly the colours of kBody.
  GdkPixbufLoader* cteni = gdk_pixbuf_loader_new_with_type("png", nullptr);
  ASSERT_TRUE(gdk_pixbuf_loader_write(cteni, s_obrazkem.bajty.data(), s_obrazkem.bajty.size(), nullptr));
  // The loader must be closed before the picture is used, since closing is what completes the
  // decoding.
  ASSERT_TRUE(gdk_pixbuf_loader_close(cteni, nullptr));
  // The pixbuf belongs to the loader, so the loader is released only after the last pixel has been
  // compared.
  GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(cteni);
  ASSERT_EQ(gdk_pixbuf_get_width(p), 3);
  ASSERT_EQ(gdk_pixbuf_get_height(p), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Uses the decoded picture's own channel count, as the PNG may come back with an alpha
      // channel. Just the three colour channels are compared.
      const guchar* bod = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(bod[k], kBody[y][x][k]) << x << "," << y << " channel " << k;
    }
  g_object_unref(cteni);

  EXPECT_TRUE(s_textem.ok) << s_textem.chyba;
  EXPECT_TRUE(s_textem.bajty.empty()) << "text only: no picture";
  EXPECT_TRUE(prazdna.ok) << prazdna.chyba;
  EXPECT_TRUE(prazdna.bajty.empty());
}

// From the page's side, through the shell's dispatcher as the program wires it: a pasted
// picture arrives as PNG bytes in a binary answer.
TEST(Schranka, ThePageGetsThePictureThroughTheDispatcher) {
  if (!framework::testing::have_display()) GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  // The hook table is shared by the whole process and must be filled before the page makes its
  // call.
  app_lib::sluzby().obrazek_ze_schranky = services::spust_obrazek_ze_schranky;
  framework::testing::Recorder zaznam;
  framework::testing::TestApp test;
  test.pages["/index.html"] = "<!doctype html><html><body><script type=\"module\" src=\"/test.js\"></script></body></html>";
  // A failed call is caught and sent along as "chyba", so the test shows the error text instead of
  // running into the 60 s limit. The start of the data goes as a plain array because it travels as
  // JSON.
  test.pages["/test.js"] = R"JS(
    const b = window.__KORVELIN__;
    (async () => {
      const v = {};
      try {
        const data = new Uint8Array(await b.invoke('obrazek_ze_schranky'));
        v.delka = data.length;
        v.zacatek = Array.from(data.slice(0, 4));
      } catch (e) { v.chyba = String(e); }
      await b.invoke('hotovo', v);
    })();
  )JS";
  test.setup = [](const App&) {
    GdkPixbuf* p = obrazek();
    gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), p);
    g_object_unref(p);
  };
  // The recorder is asked first, and a call it takes never reaches the shell's dispatcher. The
  // clipboard command has to fall through to the dispatcher.
  test.commands = [&](const App& app, framework::Invoke& volani) {
    return zaznam.handle(app, volani) || app_lib::obsluz_prikaz(app, volani);
  };
  ASSERT_EQ(framework::testing::run_test_app(test, std::chrono::seconds(60)), 0) << "the page did not finish";
  // Emptied after the application has ended, so later tests in this process do not find the hook
  // filled.
  app_lib::sluzby().obrazek_ze_schranky = nullptr;
  ASSERT_FALSE(zaznam.calls.empty());
  const auto& v = zaznam.calls.back();
  ASSERT_FALSE(v.contains("chyba")) << v.dump();
  // More than the eight bytes of the PNG signature, so there is content after it.
  EXPECT_GT(v["delka"].get<int>(), 8);
  EXPECT_EQ(v["zacatek"], framework::Json::array({0x89, 'P', 'N', 'G'}));
}
