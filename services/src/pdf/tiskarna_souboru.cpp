#include <gtk/gtkunixprint.h>

#include <memory>
#include <vector>

#include "services/pdf_tiskarna.h"

namespace services {
namespace {

// Main thread only, like every GTK call here. Asked anew each time rather than remembered:
// the search stops at the file printer, and a name remembered from before could be stale.
std::vector<std::function<void(const std::string&)>> cekajici;
bool hleda_se = false;

bool je_tiskarna_do_souboru(GtkPrinter* tiskarna) {
  GtkPrintBackend* backend = gtk_printer_get_backend(tiskarna);
  return backend && g_strcmp0(G_OBJECT_TYPE_NAME(backend), "GtkPrintBackendFile") == 0;
}

struct Hledani {
  std::string nalezena;
};

gboolean pri_tiskarne(GtkPrinter* tiskarna, gpointer data) {
  if (!je_tiskarna_do_souboru(tiskarna)) return FALSE;
  static_cast<Hledani*>(data)->nalezena = gtk_printer_get_name(tiskarna);
  return TRUE;
}

void po_hledani(gpointer data) {
  std::unique_ptr<Hledani> hledani(static_cast<Hledani*>(data));
  hleda_se = false;
  auto k_ohlaseni = std::move(cekajici);
  cekajici.clear();
  for (auto& f : k_ohlaseni) f(hledani->nalezena);
}

}  // namespace

void najdi_tiskarnu_do_souboru(std::function<void(const std::string& nazev)> nalezeno) {
  cekajici.push_back(std::move(nalezeno));
  if (hleda_se) return;
  hleda_se = true;
  gtk_enumerate_printers(pri_tiskarne, new Hledani, po_hledani, FALSE);
}

}  // namespace services
