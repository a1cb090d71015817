// ulozit_pdf: the page at an address printed into a PDF file by a hidden web view.
//
// Everything below except the two entry points runs on the main thread, which owns the
// windows and WebKit; one export runs at a time, the others wait in a queue, because the
// single label would let two exports close each other's window.
#include <fcntl.h>
#include <gtk/gtkunixprint.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>

#include "framework/webview.h"
#include "services/pdf.h"
#include "services/pdf_tiskarna.h"
#include "texty_chyb.h"

namespace services {
namespace {

namespace tc = texty_chyb;
using framework::Result;

// A4 as the page hands it to the printer: 8.27 x 11.69 in.
constexpr double kSirkaA4Palce = 8.27;
constexpr double kVyskaA4Palce = 11.69;

struct Vyvoz {
  framework::App app;
  std::string url;
  std::string cesta;
  HotovoUlozeni hotovo;
  // The limit counts from the call: time spent waiting behind other exports is part of it.
  std::chrono::steady_clock::time_point konec;

  bool skonceno = false;
  guint casovac = 0;
  std::shared_ptr<framework::Window> okno;
  WebKitWebView* pohled = nullptr;  // cleared by GObject when the view goes
  gulong id_nacteni = 0, id_selhani = 0;
  bool nacteni_selhalo = false;
  bool list_nacten = false;  // the first completion decides; later ones are ignored
  std::string docasny;       // the file being printed, renamed to `cesta` when whole
};

// Main thread only.
std::deque<std::shared_ptr<Vyvoz>> fronta;
std::shared_ptr<Vyvoz> probihajici;

void dalsi();

void odpoj_od_pohledu(Vyvoz& v) {
  if (!v.pohled) return;
  if (v.id_nacteni) g_signal_handler_disconnect(v.pohled, v.id_nacteni);
  if (v.id_selhani) g_signal_handler_disconnect(v.pohled, v.id_selhani);
  v.id_nacteni = v.id_selhani = 0;
  g_object_remove_weak_pointer(G_OBJECT(v.pohled), reinterpret_cast<gpointer*>(&v.pohled));
  v.pohled = nullptr;
}

void odstran_docasny(const std::string& docasny) {
  if (!docasny.empty()) ::unlink(docasny.c_str());
}

// Ends the export: the print window goes, then the caller hears the answer and the next
// export starts. Later signals of this export find it ended and change nothing.
void dokonci(const std::shared_ptr<Vyvoz>& v, Result<std::string> vysledek) {
  if (v->skonceno) return;
  v->skonceno = true;
  if (v->casovac) g_source_remove(v->casovac);
  v->casovac = 0;
  odpoj_od_pohledu(*v);
  // Not from inside the web view's own signal: the window is destroyed from the main loop.
  auto* krok = new std::function<void()>([v, vysledek = std::move(vysledek)]() mutable {
    if (v->okno) (void)v->okno->destroy();
    v->okno.reset();
    // Whatever an unfinished print wrote goes; should it still write later, it removes its
    // own file when it ends (po_tisku).
    odstran_docasny(v->docasny);
    auto hotovo = std::move(v->hotovo);
    if (probihajici == v) probihajici.reset();
    if (hotovo) hotovo(std::move(vysledek));
    dalsi();
  });
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer d) -> gboolean {
        (*static_cast<std::function<void()>*>(d))();
        return G_SOURCE_REMOVE;
      },
      krok, [](gpointer d) { delete static_cast<std::function<void()>*>(d); });
}

template <class T>
struct Drzak {
  std::weak_ptr<T> slaby;
  static gpointer novy(const std::shared_ptr<T>& v) { return new Drzak{v}; }
  static void uvolni(gpointer d, GClosure*) { delete static_cast<Drzak*>(d); }
  static std::shared_ptr<T> z(gpointer d) { return static_cast<Drzak*>(d)->slaby.lock(); }
};

// A fresh file beside the target, so a failed or late print never leaves a broken PDF under
// the user's name and a file there stays whole until the new one is complete.
Result<std::string> vytvor_docasny(const std::string& cesta) {
  if (cesta.empty()) return framework::error(tc::systemova(ENOENT));
  std::filesystem::path p(cesta);
  std::string jmeno = p.filename().string();
  if (jmeno.empty()) return framework::error(tc::systemova(EISDIR));
  for (int pokus = 0; pokus < 100; ++pokus) {
    char pripona[16];
    std::snprintf(pripona, sizeof pripona, "%08x", g_random_int());
    std::string kandidat = (p.parent_path() / ("." + jmeno + "." + pripona + ".tisk")).string();
    int fd = ::open(kandidat.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return kandidat;
    }
    if (errno != EEXIST) return framework::error(tc::systemova(errno));
  }
  return framework::error(tc::systemova(EEXIST));
}

struct StavTisku {
  std::weak_ptr<Vyvoz> vyvoz;
  std::string docasny;
  std::string cesta;
  std::string chyba;  // from "failed", which comes before "finished"
};

void po_selhani_tisku(WebKitPrintOperation*, GError* e, gpointer d) {
  static_cast<StavTisku*>(d)->chyba = tc::vysledek_tisku(e);
}

void po_tisku(WebKitPrintOperation* tisk, gpointer d) {
  auto* stav = static_cast<StavTisku*>(d);
  auto v = stav->vyvoz.lock();
  if (!v || v->skonceno) {
    // The answer was already given (time ran out or the window went): discard the print.
    odstran_docasny(stav->docasny);
  } else if (!stav->chyba.empty()) {
    odstran_docasny(stav->docasny);
    dokonci(v, framework::error("PDF se nepodařilo vytvořit (kód " + stav->chyba + ")"));
  } else if (std::rename(stav->docasny.c_str(), stav->cesta.c_str()) != 0) {
    int cislo = errno;
    odstran_docasny(stav->docasny);
    dokonci(v, framework::error("PDF se nepodařilo vytvořit (kód " + tc::vysledek_tisku(cislo) + ")"));
  } else {
    v->docasny.clear();
    dokonci(v, v->cesta);
  }
  g_object_unref(tisk);  // the reference taken when the print started
}

void tiskni_na(const std::shared_ptr<Vyvoz>& v, const std::string& tiskarna) {
  if (!v->pohled) return dokonci(v, framework::error(kChybaDlouho));
  auto docasny = vytvor_docasny(v->cesta);
  if (!docasny) return dokonci(v, framework::error("tisk do PDF se nespustil: " + docasny.error()));
  v->docasny = *docasny;

  gchar* uri = g_filename_to_uri(v->docasny.c_str(), nullptr, nullptr);
  if (!uri) {
    odstran_docasny(v->docasny);
    v->docasny.clear();
    return dokonci(v, framework::error("tisk do PDF se nespustil: " + tc::systemova(EINVAL)));
  }
  GtkPrintSettings* nastaveni = gtk_print_settings_new();
  gtk_print_settings_set_printer(nastaveni, tiskarna.c_str());
  gtk_print_settings_set(nastaveni, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(nastaveni, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  g_free(uri);
  GtkPageSetup* stranka = gtk_page_setup_new();
  GtkPaperSize* papir = gtk_paper_size_new_custom("korvelin-a4", "A4", kSirkaA4Palce, kVyskaA4Palce, GTK_UNIT_INCH);
  gtk_page_setup_set_paper_size(stranka, papir);
  gtk_page_setup_set_orientation(stranka, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_print_settings_set_paper_size(nastaveni, papir);
  gtk_paper_size_free(papir);

  WebKitPrintOperation* tisk = webkit_print_operation_new(v->pohled);
  webkit_print_operation_set_print_settings(tisk, nastaveni);
  webkit_print_operation_set_page_setup(tisk, stranka);
  g_object_unref(nastaveni);
  g_object_unref(stranka);
  auto* stav = new StavTisku{v, v->docasny, v->cesta, {}};
  g_signal_connect(tisk, "failed", G_CALLBACK(po_selhani_tisku), stav);
  g_signal_connect_data(
      tisk, "finished", G_CALLBACK(po_tisku), stav, [](gpointer d, GClosure*) { delete static_cast<StavTisku*>(d); },
      GConnectFlags(0));
  // Held until "finished", even when the window goes first, so a late print still cleans up.
  webkit_print_operation_print(tisk);
}

void tiskni(const std::shared_ptr<Vyvoz>& v) {
  std::weak_ptr<Vyvoz> slaby = v;
  najdi_tiskarnu_do_souboru([slaby](const std::string& tiskarna) {
    auto v = slaby.lock();
    if (!v || v->skonceno) return;
    if (tiskarna.empty())
      return dokonci(v, framework::error("tisk do PDF se nespustil: tiskárna pro tisk do souboru chybí"));
    tiskni_na(v, tiskarna);
  });
}

gboolean po_selhani_nacteni(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer d) {
  if (auto v = Drzak<Vyvoz>::z(d); v && !v->list_nacten) v->nacteni_selhalo = true;
  return TRUE;  // no error page: it would load and then be printed as the sheet
}

void po_nacteni(WebKitWebView* pohled, WebKitLoadEvent udalost, gpointer d) {
  if (udalost != WEBKIT_LOAD_FINISHED) return;
  auto v = Drzak<Vyvoz>::z(d);
  if (!v || v->skonceno || v->list_nacten) return;
  v->list_nacten = true;
  guint stav_http = 0;
  if (WebKitWebResource* zdroj = webkit_web_view_get_main_resource(pohled))
    if (WebKitURIResponse* odpoved = webkit_web_resource_get_response(zdroj))
      stav_http = webkit_uri_response_get_status_code(odpoved);
  // An error answer from the server is no print sheet either.
  if (v->nacteni_selhalo || stav_http >= 400) return dokonci(v, framework::error(kChybaNacteni));
  tiskni(v);
}

gboolean po_limitu(gpointer d) {
  auto v = Drzak<Vyvoz>::z(d);
  if (v) {
    v->casovac = 0;
    dokonci(v, framework::error(kChybaDlouho));
  }
  return G_SOURCE_REMOVE;
}

void zacni(const std::shared_ptr<Vyvoz>& v) {
  probihajici = v;
  // A print window left from before goes first; the label allows only one.
  if (auto stare = v->app.get_window(kOknoProTisk)) (void)stare->destroy();

  auto zbyva = std::chrono::ceil<std::chrono::milliseconds>(v->konec - std::chrono::steady_clock::now());
  if (zbyva.count() <= 0) return dokonci(v, framework::error(kChybaDlouho));
  v->casovac = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(zbyva.count()), po_limitu,
                                  Drzak<Vyvoz>::novy(v), [](gpointer d) { delete static_cast<Drzak<Vyvoz>*>(d); });

  // The framework would read an address without a scheme as one of our own pages.
  if (v->url.find("://") == std::string::npos)
    return dokonci(v, framework::error("tiskový list se nepodařilo otevřít: neplatná adresa"));

  // The window starts on the sheet itself: a blank start page would finish loading after the
  // sheet had started and be printed in its place.
  framework::WindowConfig konfigurace;
  konfigurace.label = kOknoProTisk;
  konfigurace.url = v->url;
  konfigurace.title = kOknoProTisk;
  konfigurace.width = kSirkaOknaProTisk;
  konfigurace.height = kVyskaOknaProTisk;
  konfigurace.visible = false;
  konfigurace.focus = false;
  auto okno = v->app.create_window(konfigurace);
  if (!okno) return dokonci(v, framework::error("okno pro tisk se nepodařilo otevřít: " + okno.error()));
  v->okno = *okno;

  // We are on the main thread inside the loop iteration that started the load, so the
  // handlers are in place before it can end.
  auto* nativni = dynamic_cast<framework::NativeWebView*>(v->okno.get());
  if (!nativni) return dokonci(v, framework::error("k WebView2 se nedá dostat: okno pro tisk nemá web view"));
  if (!nativni->raw()) return dokonci(v, framework::error("WebView2 není po ruce: web view okna pro tisk už není"));
  v->pohled = nativni->raw();
  g_object_add_weak_pointer(G_OBJECT(v->pohled), reinterpret_cast<gpointer*>(&v->pohled));
  webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(v->pohled), TRUE);
  v->id_nacteni = g_signal_connect_data(v->pohled, "load-changed", G_CALLBACK(po_nacteni), Drzak<Vyvoz>::novy(v),
                                        Drzak<Vyvoz>::uvolni, GConnectFlags(0));
  v->id_selhani = g_signal_connect_data(v->pohled, "load-failed", G_CALLBACK(po_selhani_nacteni), Drzak<Vyvoz>::novy(v),
                                        Drzak<Vyvoz>::uvolni, GConnectFlags(0));
  if (!v->id_nacteni || !v->id_selhani)
    return dokonci(v, framework::error("nešlo počkat na načtení: web view nepřijal obsluhu načtení"));

  // Closed from outside: nothing can answer any more, so say so now rather than at the limit.
  std::weak_ptr<Vyvoz> slaby = v;
  v->okno->on_window_event([slaby](const framework::WindowEvent& e) {
    if (e.kind != framework::WindowEventKind::Destroyed) return;
    if (auto v = slaby.lock(); v && !v->skonceno) dokonci(v, framework::error(kChybaDlouho));
  });
}

void dalsi() {
  if (probihajici || fronta.empty()) return;
  auto v = fronta.front();
  fronta.pop_front();
  zacni(v);
}

}  // namespace

void spust_ulozeni_pdf(const framework::App& app, std::string url, std::string cesta, HotovoUlozeni hotovo,
                       std::chrono::milliseconds limit) {
  auto v = std::make_shared<Vyvoz>(
      Vyvoz{app, std::move(url), std::move(cesta), std::move(hotovo), std::chrono::steady_clock::now() + limit});
  auto zarazeno = app.run_on_main_thread([v] {
    fronta.push_back(v);
    dalsi();
  });
  if (!zarazeno) {
    auto hotovo = std::move(v->hotovo);
    if (hotovo) hotovo(framework::error("okno pro tisk se nepodařilo otevřít: " + zarazeno.error()));
  }
}

Result<std::string> ulozit_pdf(const framework::App& app, const std::string& url, const std::string& cesta,
                               std::chrono::milliseconds limit) {
  if (app.on_main_thread()) return framework::error("okno pro tisk se nepodařilo otevřít: čekalo by hlavní vlákno");
  auto slib = std::make_shared<std::promise<Result<std::string>>>();
  auto odpoved = slib->get_future();
  spust_ulozeni_pdf(
      app, url, cesta, [slib](Result<std::string> r) { slib->set_value(std::move(r)); }, limit);
  // Exports queue behind each other, so there is no fixed end; only a loop that has stopped
  // for good ends the wait early.
  while (odpoved.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
    if (!app.run_on_main_thread([] {})) return framework::error(kChybaDlouho);
  return odpoved.get();
}

}  // namespace services
