// tiskni_pdf: the pages of a PDF, rendered by Poppler, printed through GTK's print dialog.
#include <gmodule.h>
#include <gtk/gtkunixprint.h>
#include <poppler.h>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>

#include "framework/webview.h"
#include "services/pdf.h"
#include "texty_chyb.h"

namespace services {
namespace {

namespace tc = texty_chyb;
using framework::Json;
using framework::Result;

// Poppler is opened when the first PDF is printed, not with the program: it and what it pulls
// in (NSS, OpenJPEG, TIFF, …) would cost every start time and memory for a rare command.
struct Poppler {
  // decltype takes each signature from poppler.h without referring to the symbol itself, so calls
  // are type-checked while the program needs no link to Poppler.
  decltype(&poppler_document_new_from_bytes) document_new_from_bytes = nullptr;
  decltype(&poppler_document_get_n_pages) document_get_n_pages = nullptr;
  decltype(&poppler_document_get_page) document_get_page = nullptr;
  decltype(&poppler_page_get_size) page_get_size = nullptr;
  decltype(&poppler_page_render_for_printing) page_render_for_printing = nullptr;
};

// F is deduced from the field passed in, so the cast gives the address that field's own type. On
// false the field is left as it was.
template <class F>
bool najdi(GModule* g, const char* jmeno, F& funkce) {
  gpointer p = nullptr;
  if (!g_module_symbol(g, jmeno, &p) || !p) return false;
  funkce = reinterpret_cast<F>(p);
  return true;
}

// Loading is tried once per process and its outcome kept, failure included, so a later print gets
// the same answer without a second try. Threads arriving meanwhile wait in call_once until the
// result is set.
Result<const Poppler*> poppler() {
  static Result<const Poppler*> vysledek = framework::error("");
  static std::once_flag jednou;
  std::call_once(jednou, [] {
    // Static because callers keep a pointer to it. It may be left half filled when a symbol is
    // missing, but its address is handed out only after all five are found.
    static Poppler p;
    GModule* g = g_module_open(KORVELIN_POPPLER_GLIB, G_MODULE_BIND_LOCAL);
    if (!g || !najdi(g, "poppler_document_new_from_bytes", p.document_new_from_bytes) ||
        !najdi(g, "poppler_document_get_n_pages", p.document_get_n_pages) ||
        !najdi(g, "poppler_document_get_page", p.document_get_page) ||
        !najdi(g, "poppler_page_get_size", p.page_get_size) ||
        !najdi(g, "poppler_page_render_for_printing", p.page_render_for_printing)) {
      vysledek = framework::error(std::string("PDF se nepodařilo otevřít: ") + g_module_error());
      return;
    }
    // The pointers in p lead into this module, and GObject types it registers cannot be taken
    // back, so it has to stay mapped until the process ends.
    g_module_make_resident(g);
    vysledek = &p;
  });
  return vysledek;
}

// Only once a document exists, so Poppler is open.
const Poppler& pop() { return **poppler(); }

// The choices of the last print (printer, copies, …) are offered again in the next dialog.
// Main thread only.
GtkPrintSettings* posledni_nastaveni = nullptr;

// One print job. The starting thread, the task queued for the main thread and the print operation
// share it through shared_ptr; the last to let go releases the document.
struct Tisk {
  PopplerDocument* dokument = nullptr;
  HotovoTisku hotovo;
  bool zodpovezeno = false;
  ~Tisk() {
    if (dokument) g_object_unref(dokument);
  }
  // The first answer wins. Several paths can report the same job, such as the "done" signal and
  // the code after the dialog call, and the caller's promise accepts only one value.
  void odpovez(Result<Json> r) {
    if (zodpovezeno) return;
    zodpovezeno = true;
    // Moved into a local first, so whatever the callback captured is released right after the
    // answer and not held until the job goes.
    if (auto h = std::move(hotovo)) h(std::move(r));
  }
};

// Page numbers start at 0 in both GTK and Poppler, and sizes are in points. A page that cannot be
// read gives 0 x 0, which the orientation check treats as portrait.
void velikost_strany(PopplerDocument* dokument, int cislo, double& sirka, double& vyska) {
  sirka = vyska = 0;
  if (PopplerPage* strana = pop().document_get_page(dokument, cislo)) {
    pop().page_get_size(strana, &sirka, &vyska);
    g_object_unref(strana);
  }
}

// A landscape page goes on landscape paper rather than shrunk onto portrait.
void pri_nastaveni_strany(GtkPrintOperation*, GtkPrintContext*, gint cislo, GtkPageSetup* nastaveni, gpointer d) {
  double sirka, vyska;
  velikost_strany(static_cast<Tisk*>(d)->dokument, cislo, sirka, vyska);
  // An 842 x 595 page gets landscape; 595 x 842 or a square page gets portrait.
  gtk_page_setup_set_orientation(nastaveni,
                                 sirka > vyska ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
}

// Each page fills the paper as far as it can without distortion, centred.
void pri_kresleni_strany(GtkPrintOperation*, GtkPrintContext* kontext, gint cislo, gpointer d) {
  PopplerPage* strana = pop().document_get_page(static_cast<Tisk*>(d)->dokument, cislo);
  if (!strana) return;
  double sirka = 0, vyska = 0;
  pop().page_get_size(strana, &sirka, &vyska);
  // These are points of the whole sheet, because otevri_dialog sets the unit and full page;
  // Poppler's sizes can be compared with them directly.
  double sirka_papiru = gtk_print_context_get_width(kontext);
  double vyska_papiru = gtk_print_context_get_height(kontext);
  // A zero size would divide by zero below; such a page is left blank.
  if (sirka > 0 && vyska > 0) {
    // The tighter side decides. A 595 x 842 page on 612 x 792 paper: min(1.029, 0.941) = 0.941, so
    // it is drawn about 560 wide, with 26 points free left and right and none above or below.
    double meritko = std::min(sirka_papiru / sirka, vyska_papiru / vyska);
    cairo_t* cr = gtk_print_context_get_cairo_context(kontext);
    cairo_save(cr);
    // The shift comes before the scale because it is measured in paper points; after cairo_scale
    // it would be multiplied by meritko too.
    cairo_translate(cr, (sirka_papiru - sirka * meritko) / 2, (vyska_papiru - vyska * meritko) / 2);
    cairo_scale(cr, meritko, meritko);
    pop().page_render_for_printing(strana, cr);
    cairo_restore(cr);
  }
  g_object_unref(strana);
}

// Reached from the "done" signal and also directly from otevri_dialog when the run ends at once,
// so it has to bear being called twice for one job.
void po_dialogu(GtkPrintOperation* operace, GtkPrintOperationResult vysledek, gpointer d) {
  auto* tisk = static_cast<Tisk*>(d);
  if (vysledek == GTK_PRINT_OPERATION_RESULT_ERROR) {
    GError* e = nullptr;
    gtk_print_operation_get_error(operace, &e);
    tisk->odpovez(framework::error("PDF se nepodařilo vytisknout: " + tc::glib(e)));
    if (e) g_error_free(e);
    return;
  }
  if (vysledek == GTK_PRINT_OPERATION_RESULT_APPLY) {
    if (posledni_nastaveni) g_object_unref(posledni_nastaveni);
    // The getter lends the operation's object, hence the extra reference to keep it beyond the
    // operation. If it is the object just released above, the operation's own reference still
    // holds it.
    posledni_nastaveni = gtk_print_operation_get_print_settings(operace);
    if (posledni_nastaveni) g_object_ref(posledni_nastaveni);
  }
  // Printed or cancelled by the user: neither is a failure.
  tisk->odpovez(Json(nullptr));
}

// Null means a dialog without a parent, which GTK accepts. The last check is needed because a
// widget outside any window has a toplevel that is not a window.
GtkWindow* rodic(const framework::App& app, const std::string& okno) {
  if (okno.empty()) return nullptr;
  auto w = app.get_window(okno);
  auto* nativni = dynamic_cast<framework::NativeWebView*>(w.get());
  if (!nativni || !nativni->raw()) return nullptr;
  GtkWidget* nahore = gtk_widget_get_toplevel(GTK_WIDGET(nativni->raw()));
  return GTK_IS_WINDOW(nahore) ? GTK_WINDOW(nahore) : nullptr;
}

void otevri_dialog(const framework::App& app, const std::string& okno, const std::string& nazev,
                   std::shared_ptr<Tisk> tisk) {
  GtkPrintOperation* operace = gtk_print_operation_new();
  // GTK needs a positive count before drawing; spust_tisk_pdf has already refused documents
  // without pages.
  gtk_print_operation_set_n_pages(operace, pop().document_get_n_pages(tisk->dokument));
  gtk_print_operation_set_job_name(operace, nazev.empty() ? "PDF" : nazev.c_str());
  gtk_print_operation_set_unit(operace, GTK_UNIT_POINTS);
  gtk_print_operation_set_use_full_page(operace, TRUE);
  // With this the run may return IN_PROGRESS while the dialog is still open, and the answer then
  // comes through "done".
  gtk_print_operation_set_allow_async(operace, TRUE);
  gtk_print_operation_set_embed_page_setup(operace, TRUE);
  if (posledni_nastaveni) gtk_print_operation_set_print_settings(operace, posledni_nastaveni);

  // The operation owns one reference to the job; it goes with the operation.
  auto* drzak = new std::shared_ptr<Tisk>(tisk);
  g_object_set_data_full(G_OBJECT(operace), "korvelin-tisk", drzak,
                         [](gpointer d) { delete static_cast<std::shared_ptr<Tisk>*>(d); });
  // Raw pointers are enough for the handlers: the shared_ptr attached above lives as long as the
  // operation that emits these signals.
  g_signal_connect(operace, "request-page-setup", G_CALLBACK(pri_nastaveni_strany), tisk.get());
  g_signal_connect(operace, "draw-page", G_CALLBACK(pri_kresleni_strany), tisk.get());
  g_signal_connect(operace, "done", G_CALLBACK(po_dialogu), tisk.get());

  GError* e = nullptr;
  GtkPrintOperationResult vysledek =
      gtk_print_operation_run(operace, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, rodic(app, okno), &e);
  if (vysledek == GTK_PRINT_OPERATION_RESULT_ERROR) {
    tisk->odpovez(framework::error("tiskový dialog se nepodařilo otevřít: " + tc::glib(e)));
  } else if (vysledek != GTK_PRINT_OPERATION_RESULT_IN_PROGRESS) {
    po_dialogu(operace, vysledek, tisk.get());
  }
  if (e) g_error_free(e);
  g_object_unref(operace);  // a running dialog keeps its own reference
}

// "Zpr%C3%A1va%201" becomes "Zpráva 1". A malformed escape, as in "100%", makes GLib return null,
// and the text is then used undecoded.
std::string dekoduj_nazev(const std::string& zakodovany) {
  gchar* text = g_uri_unescape_string(zakodovany.c_str(), nullptr);
  std::string nazev = text ? text : zakodovany;
  g_free(text);
  // Escapes can carry any byte, so the decoded name need not be UTF-8, which GTK expects of its
  // strings.
  gchar* platny = g_utf8_make_valid(nazev.c_str(), static_cast<gssize>(nazev.size()));
  nazev = platny;
  g_free(platny);
  // A job name is one line.
  std::replace_if(
      nazev.begin(), nazev.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; }, ' ');
  return nazev;
}

}  // namespace

TiskPdf tisk_z_volani(const framework::Invoke& call) {
  TiskPdf tisk;
  tisk.pdf = call.body;
  if (auto it = call.headers.find("nazev"); it != call.headers.end()) tisk.nazev = dekoduj_nazev(it->second);
  if (call.window) tisk.okno = call.window->label();
  return tisk;
}

// Failures found before queueing call hotovo on the calling thread before this returns; the
// dialog's outcome arrives on the main thread.
void spust_tisk_pdf(const framework::App& app, TiskPdf tisk, HotovoTisku hotovo) {
  auto stav = std::make_shared<Tisk>();
  stav->hotovo = std::move(hotovo);
  if (tisk.pdf.empty()) return stav->odpovez(framework::error("PDF k tisku je prázdné"));
  auto p = poppler();
  if (!p) return stav->odpovez(framework::error(p.error()));
  // Read here, off the main thread: a large file would stall every window while it parses.
  GBytes* bajty = g_bytes_new(tisk.pdf.data(), tisk.pdf.size());
  GError* e = nullptr;
  // No password is passed, so a PDF that needs one to open ends in the error branch.
  stav->dokument = (*p)->document_new_from_bytes(bajty, nullptr, &e);
  g_bytes_unref(bajty);
  if (!stav->dokument) {
    auto text = "PDF se nepodařilo otevřít: " + tc::glib(e);
    if (e) g_error_free(e);
    return stav->odpovez(framework::error(text));
  }
  if ((*p)->document_get_n_pages(stav->dokument) < 1)
    return stav->odpovez(framework::error("PDF se nepodařilo otevřít: nemá žádnou stranu"));
  // The task can run after this function has returned, so it captures by value and holds its own
  // share of the job.
  auto zarazeno = app.run_on_main_thread([app, stav, okno = std::move(tisk.okno), nazev = std::move(tisk.nazev)] {
    otevri_dialog(app, okno, nazev, stav);
  });
  if (!zarazeno) stav->odpovez(framework::error("tiskový dialog se nepodařilo otevřít: " + zarazeno.error()));
}

Result<Json> tiskni_pdf(const framework::App& app, const framework::Invoke& call) {
  // The dialog runs on the main thread, so waiting there would block the very loop that has to
  // deliver the answer.
  if (app.on_main_thread()) return framework::error("tiskový dialog se nepodařilo otevřít: čekalo by hlavní vlákno");
  // Shared with the callback because the wait below can give up first; a late answer then still
  // finds a live promise.
  auto slib = std::make_shared<std::promise<Result<Json>>>();
  auto odpoved = slib->get_future();
  spust_tisk_pdf(app, tisk_z_volani(call), [slib](Result<Json> r) { slib->set_value(std::move(r)); });
  // The dialog stays as long as the user likes; only a loop that has stopped ends the wait.
  while (odpoved.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
    if (!app.run_on_main_thread([] {})) return framework::error("tiskový dialog se nepodařilo otevřít: appka končí");
  return odpoved.get();
}

}  // namespace services
