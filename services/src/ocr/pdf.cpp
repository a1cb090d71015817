// PDF files: opened with Poppler, each page rendered to a grey picture for the recogniser.
#include <cairo.h>
#include <poppler.h>

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "services/ocr_casti.h"

namespace services::ocr {

// Owns one reference to the document and drops it together with the DokumentPdf that holds it.
struct DokumentPdf::Poppler {
  PopplerDocument* dokument = nullptr;
  ~Poppler() {
    if (dokument) g_object_unref(dokument);
  }
};

DokumentPdf::DokumentPdf(std::unique_ptr<Poppler> p) : p_(std::move(p)) {}
// Defined here, where Poppler is a complete type, as unique_ptr needs in order to delete it.
DokumentPdf::~DokumentPdf() = default;

framework::Result<std::unique_ptr<DokumentPdf>> otevri_pdf(const std::string& cesta) {
  // Opened from the file, not read into memory: Poppler reads only the parts it needs, so an
  // attachment of any size costs no more memory than its pages.
  int fd = ::open(cesta.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return framework::error("přílohu se nepodařilo přečíst: " + text_chyby_os(errno));
  struct stat st {};
  // errno is saved before close can overwrite it. A directory opens for reading without complaint,
  // so it is turned into EISDIR by hand.
  int cislo = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  ::close(fd);
  if (cislo) return framework::error("přílohu se nepodařilo přečíst: " + text_chyby_os(cislo));
  // A damaged file is searched through whole for its objects, which at this size takes minutes.
  if (static_cast<uint64_t>(st.st_size) > kMaxVelikostPdf)
    return framework::error("PDF se nepodařilo otevřít: soubor je větší než " + std::to_string(kMaxVelikostPdf >> 20) +
                            " MiB, víc než se dá číst");
  GError* chyba = nullptr;
  auto p = std::make_unique<DokumentPdf::Poppler>();
  // Poppler takes a URI, not a path; GFile makes the path absolute and escapes characters such as
  // spaces and `%`.
  GFile* soubor = g_file_new_for_path(cesta.c_str());
  gchar* uri = g_file_get_uri(soubor);
  g_object_unref(soubor);
  p->dokument = poppler_document_new_from_file(uri, nullptr, &chyba);
  g_free(uri);
  if (!p->dokument) {
    std::string pricina = "neznámá chyba";
    // Only the password case gets a text of its own; other failures pass on Poppler's message.
    if (chyba && chyba->domain == POPPLER_ERROR && chyba->code == POPPLER_ERROR_ENCRYPTED)
      pricina = "dokument je chráněný heslem";
    else if (chyba && chyba->message)
      pricina = chyba->message;
    if (chyba) g_error_free(chyba);
    return framework::error("PDF se nepodařilo otevřít: " + pricina);
  }
  return std::unique_ptr<DokumentPdf>(new DokumentPdf(std::move(p)));
}

uint32_t DokumentPdf::pocet_stran() const {
  int n = poppler_document_get_n_pages(p_->dokument);
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// `n` counts from 1 while Poppler counts from 0. `dpi` is written only once the page proves to
// have a usable size, so after an earlier error it keeps the caller's value.
framework::Result<SedyObrazek> DokumentPdf::vykresli(uint32_t n, int& dpi) const {
  const std::string cislo = std::to_string(n);
  PopplerPage* strana = n >= 1 && n <= pocet_stran() ? poppler_document_get_page(p_->dokument, int(n - 1)) : nullptr;
  if (!strana) return framework::error("stranu " + cislo + " se nepodařilo otevřít: strana v dokumentu chybí");
  std::unique_ptr<PopplerPage, void (*)(PopplerPage*)> drz(strana, [](PopplerPage* s) { g_object_unref(s); });

  double sirka_bodu = 0, vyska_bodu = 0;
  poppler_page_get_size(strana, &sirka_bodu, &vyska_bodu);
  // Written as a negated conjunction so that NaN, which fails every comparison, is refused as
  // well.
  if (!(sirka_bodu > 0 && vyska_bodu > 0 && std::isfinite(sirka_bodu) && std::isfinite(vyska_bodu)))
    return framework::error("stranu " + cislo + " se nepodařilo vykreslit: strana nemá žádný rozměr");
  // Every page is rendered kSirkaStrany pixels wide and the height follows the proportions: a page
  // of 600 × 800 points becomes 4/3 as tall as it is wide. A very flat page still gets one row.
  const double meritko = kSirkaStrany / sirka_bodu;
  const double vyska_d = std::max(1.0, std::round(vyska_bodu * meritko));
  // A page far taller than wide would render to an unbounded picture at the fixed width.
  if (vyska_d * kSirkaStrany > double(kMaxPixelu))
    return framework::error("stranu " + cislo + " se nepodařilo vykreslit: strana by měla " +
                            std::to_string(kSirkaStrany) + " × " + std::to_string(uint64_t(vyska_d)) +
                            " pixelů, víc než se dá číst (nejvýš " + std::to_string(kMaxPixelu / 1'000'000) +
                            " milionů)");
  // Converted only after the pixel limit has held, since casting a double beyond the range of int
  // is undefined.
  const int vyska = static_cast<int>(vyska_d);
  // Tesseract takes resolutions from 70 to 2400 dpi; outside them it estimates better itself.
  const double rozliseni = kSirkaStrany * 72.0 / sirka_bodu;
  // Zero tells the recogniser that no resolution is given.
  dpi = rozliseni >= 70 && rozliseni <= 2400 ? static_cast<int>(std::lround(rozliseni)) : 0;

  cairo_surface_t* plocha = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(kSirkaStrany), vyska);
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> drz_plochy(plocha, cairo_surface_destroy);
  // Cairo returns an error surface instead of null when creation fails, so the status has to be
  // asked for.
  if (cairo_surface_status(plocha) != CAIRO_STATUS_SUCCESS)
    return framework::error("stranu " + cislo + " se nepodařilo vykreslit: " +
                            cairo_status_to_string(cairo_surface_status(plocha)));
  cairo_t* cr = cairo_create(plocha);
  // A new surface is all zeros, which is black in this format, and a PDF page need not paint its
  // own background; without the white fill dark text would vanish.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Set after the fill and before the render: Poppler draws in points, and this maps them to
  // pixels.
  cairo_scale(cr, meritko, meritko);
  poppler_page_render(strana, cr);
  // An error sticks to the cairo context, so one look after the render covers all the drawing
  // calls, but it must come before the context is destroyed.
  cairo_status_t stav = cairo_status(cr);
  cairo_destroy(cr);
  if (stav != CAIRO_STATUS_SUCCESS)
    return framework::error("stranu " + cislo + " se nepodařilo vykreslit: " + cairo_status_to_string(stav));
  // Pending drawing has to reach the memory before the pixels are read directly.
  cairo_surface_flush(plocha);

  SedyObrazek s;
  s.sirka = kSirkaStrany;
  s.vyska = static_cast<uint32_t>(vyska);
  s.pixely.resize(size_t{s.sirka} * s.vyska);
  const unsigned char* data = cairo_image_surface_get_data(plocha);
  const int radek = cairo_image_surface_get_stride(plocha);
  for (uint32_t y = 0; y < s.vyska; ++y) {
    const auto* px = reinterpret_cast<const uint32_t*>(data + size_t(y) * radek);
    uint8_t* cil = s.pixely.data() + size_t(y) * s.sirka;
    for (uint32_t x = 0; x < s.sirka; ++x) {
      // An RGB24 pixel is a 32-bit word in native byte order with its top byte unused, so shifts
      // give the right channels on any machine.
      uint32_t r = (px[x] >> 16) & 0xFF, g = (px[x] >> 8) & 0xFF, b = px[x] & 0xFF;
      // The same rounded weights as for pictures; white gives 255500 / 1000 = 255 and so still
      // fits a byte.
      cil[x] = static_cast<uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
    }
  }
  return s;
}

}  // namespace services::ocr
