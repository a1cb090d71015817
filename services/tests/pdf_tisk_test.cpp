// tiskni_pdf in a real application: the print dialog opens over the calling window with the
// PDF's pages, and printing to GTK's file printer through that dialog writes all of them.
#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>

#include <atomic>
#include <memory>

#include "framework/webview.h"
#include "framework_testing/test_app.h"
#include "pdf_fixtures.h"
#include "services/pdf.h"
#include "services/pdf_tiskarna.h"

using namespace pdf_testy;
using framework::App;

namespace {

// Plays the user at the print dialog: picks the file printer, names the file and presses
// Print. Main thread only; polled from a GLib timer.
struct Uzivatel {
  std::string vystup_uri;
  bool zrusit = false;   // press Cancel instead
  std::string tiskarna;  // the file printer, once found
  bool hleda = false;
  GtkWindow* rodic = nullptr;  // the dialog's parent, as seen
  bool dialog_videt = false;
  bool nastaveno = false;
  bool potvrzeno = false;
  int kol = 0;
  std::string naposled;  // what the dialog showed last, for a failure message

  GtkPrintUnixDialog* dialog() {
    GtkPrintUnixDialog* nalezeny = nullptr;
    GList* okna = gtk_window_list_toplevels();
    for (GList* o = okna; o; o = o->next)
      if (GTK_IS_PRINT_UNIX_DIALOG(o->data) && gtk_widget_get_visible(GTK_WIDGET(o->data)))
        nalezeny = GTK_PRINT_UNIX_DIALOG(o->data);
    g_list_free(okna);
    return nalezeny;
  }

  // True when done.
  bool krok() {
    GtkPrintUnixDialog* d = dialog();
    if (++kol > 300) {  // 30 s: give up, and close the dialog so the test ends and fails
      if (d) gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
      return true;
    }
    if (!d) return potvrzeno;
    dialog_videt = true;
    rodic = gtk_window_get_transient_for(GTK_WINDOW(d));
    if (zrusit) {
      gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
      return true;
    }
    if (tiskarna.empty()) {
      if (!hleda) {
        hleda = true;
        services::najdi_tiskarnu_do_souboru([this](const std::string& n) { tiskarna = n; });
      }
      return false;
    }
    GtkPrinter* vybrana = gtk_print_unix_dialog_get_selected_printer(d);
    GtkPrintSettings* ted = gtk_print_unix_dialog_get_settings(d);
    bool spravne = vybrana && tiskarna == gtk_printer_get_name(vybrana) &&
                   g_strcmp0(gtk_print_settings_get(ted, GTK_PRINT_SETTINGS_OUTPUT_URI), vystup_uri.c_str()) == 0;
    const gchar* ted_uri = gtk_print_settings_get(ted, GTK_PRINT_SETTINGS_OUTPUT_URI);
    naposled = std::string("printer '") + (vybrana ? gtk_printer_get_name(vybrana) : "") + "', uri '" +
               (ted_uri ? ted_uri : "") + "'";
    g_object_unref(ted);
    if (!spravne) {
      if (!nastaveno || kol % 10 == 0) {
        GtkPrintSettings* s = gtk_print_settings_new();
        gtk_print_settings_set_printer(s, tiskarna.c_str());
        gtk_print_settings_set(s, GTK_PRINT_SETTINGS_OUTPUT_URI, vystup_uri.c_str());
        gtk_print_settings_set(s, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        gtk_print_unix_dialog_set_settings(d, s);
        g_object_unref(s);
        nastaveno = true;
      }
      return false;
    }
    gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
    potvrzeno = true;
    return true;
  }
};

GtkWindow* gtk_okno(const App& app, const std::string& label) {
  auto* nativni = dynamic_cast<framework::NativeWebView*>(app.get_window(label).get());
  if (!nativni || !nativni->raw()) return nullptr;
  return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(nativni->raw())));
}

struct Prubeh {
  bool odpovezeno = false;
  framework::Json odpoved;
  std::string chyba;
  GtkWindow* hlavni = nullptr;
  ObsahPdf vytisk;
};

// Prints a 3-page PDF (page 2 on its side) from the window "main" with `uzivatel` at the
// dialog, and reads what lands in `vystup`.
Prubeh vytiskni(std::shared_ptr<Uzivatel> uzivatel, const std::string& vystup) {
  Prubeh p;
  gchar* uri = g_filename_to_uri(vystup.c_str(), nullptr, nullptr);
  uzivatel->vystup_uri = uri;
  g_free(uri);
  auto& [odpovezeno, odpoved, chyba, hlavni, vytisk] = p;
  int kod = v_aplikaci([&](const App& app) {
    na_hlavnim(app, [&] {
      hlavni = gtk_okno(app, "main");
      g_timeout_add_full(
          G_PRIORITY_DEFAULT, 100,
          [](gpointer d) -> gboolean {
            return (*static_cast<std::shared_ptr<Uzivatel>*>(d))->krok() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
          },
          new std::shared_ptr<Uzivatel>(uzivatel),
          [](gpointer d) { delete static_cast<std::shared_ptr<Uzivatel>*>(d); });
    });
    framework::Invoke volani;
    volani.command = "tiskni_pdf";
    volani.body = pdf_se_stranami(3, {2});
    volani.headers["nazev"] = "t%C5%99i%20strany.pdf";
    volani.window = app.get_window("main");
    auto r = services::tiskni_pdf(app, volani);
    odpovezeno = r.ok();
    if (r)
      odpoved = *r;
    else
      chyba = r.error();
    // The file printer finishes writing on its own time after the dialog has gone.
    for (int i = 0; i < (uzivatel->zrusit ? 10 : 150) && vytisk.stran < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      vytisk = precti_pdf(vystup);
    }
  });
  EXPECT_EQ(kod, 0);
  return p;
}

}  // namespace

TEST(TiskPdf, TheDialogPrintsEveryPageToTheFilePrinter) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  std::string slozka = docasna_slozka();
  auto uzivatel = std::make_shared<Uzivatel>();
  auto [odpovezeno, odpoved, chyba, hlavni, vytisk] = vytiskni(uzivatel, slozka + "/vytisk.pdf");
  ASSERT_TRUE(odpovezeno) << chyba;
  EXPECT_TRUE(odpoved.is_null()) << odpoved.dump();
  EXPECT_TRUE(uzivatel->dialog_videt) << "the print dialog opened";
  EXPECT_TRUE(uzivatel->potvrzeno) << "the dialog offered the file printer and took the file name; it showed "
                                   << uzivatel->naposled << ", file printer '" << uzivatel->tiskarna << "'";
  EXPECT_NE(hlavni, nullptr);
  EXPECT_EQ(uzivatel->rodic, hlavni) << "the dialog belongs to the calling window";
  ASSERT_EQ(vytisk.stran, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(vytisk.texty[i].find("strana " + std::to_string(i + 1)), std::string::npos)
        << i << ": " << vytisk.texty[i];
    EXPECT_EQ(vytisk.na_sirku[i], i == 1) << "page " << i + 1 << " keeps its orientation";
  }
  smaz_slozku(slozka);
}

TEST(TiskPdf, ACancelledDialogAnswersNullAndPrintsNothing) {
  if (!framework::testing::have_display())
    GTEST_SKIP() << "needs a display and a session bus (make test provides both)";
  std::string slozka = docasna_slozka();
  auto uzivatel = std::make_shared<Uzivatel>();
  uzivatel->zrusit = true;
  auto p = vytiskni(uzivatel, slozka + "/vytisk.pdf");
  ASSERT_TRUE(p.odpovezeno) << p.chyba;
  EXPECT_TRUE(p.odpoved.is_null());
  EXPECT_TRUE(uzivatel->dialog_videt);
  EXPECT_TRUE(soubory_ve_slozce(slozka).empty());
  smaz_slozku(slozka);
}
