// tiskni_list: a print sheet at an address printed through the print dialog. The sheet becomes a
// PDF by the same hidden print window as ulozit_pdf, and that PDF goes to the dialog of
// tiskni_pdf, which shows its real pages (a web view's own print would leave the dialog out of
// reach and print whatever frame holds the focus).
#include <glib.h>
#include <glib/gstdio.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "services/pdf.h"

namespace services {

namespace {

framework::Result<std::vector<uint8_t>> precti_a_smaz(const std::string& cesta) {
  std::ifstream f(cesta, std::ios::binary);
  std::vector<uint8_t> bajty{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  bool precteno = f.good() || f.eof();
  f.close();
  g_remove(cesta.c_str());
  if (!precteno || bajty.empty()) return framework::error(std::string("tiskový list se nepodařilo převést do PDF"));
  return bajty;
}

}  // namespace

void spust_tisk_listu(const framework::App& app, std::string url, std::string nazev, std::string okno,
                      HotovoTisku hotovo) {
  gchar* jmeno = nullptr;
  GError* e = nullptr;
  // A private file in the temporary folder: nobody else may read a message while it waits there.
  int fd = g_file_open_tmp("korvelin-tisk-XXXXXX.pdf", &jmeno, &e);
  if (fd < 0) {
    std::string text = std::string("tiskový list se nepodařilo připravit: ") + (e ? e->message : "");
    if (e) g_error_free(e);
    return hotovo(framework::error(text));
  }
  close(fd);
  std::string cesta = jmeno;
  g_free(jmeno);
  spust_ulozeni_pdf(app, std::move(url), cesta,
                    [app, cesta, nazev = std::move(nazev), okno = std::move(okno),
                     hotovo = std::move(hotovo)](framework::Result<std::string> r) mutable {
                      if (!r) {
                        g_remove(cesta.c_str());
                        return hotovo(framework::error(r.error()));
                      }
                      // Off the main thread: reading and parsing the PDF would stall every window.
                      app.runtime().spawn_blocking([app, cesta, nazev, okno, hotovo]() mutable {
                        auto bajty = precti_a_smaz(cesta);
                        if (!bajty) return hotovo(framework::error(bajty.error()));
                        spust_tisk_pdf(app, TiskPdf{std::move(*bajty), nazev, okno}, std::move(hotovo));
                      });
                    });
}

}  // namespace services
