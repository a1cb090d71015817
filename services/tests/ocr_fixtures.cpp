/*
 * Builds the input files of the OCR tests at run time. One helper draws text with cairo, either
 * onto PDF pages written to a path or onto an image returned as PNG bytes. The JPEG makers start
 * from such PNG bytes, decode and re-encode them through gdk-pixbuf, and then patch or extend the
 * result byte by byte. The locked PDF and the oversized PNG are put together by hand, with their
 * offsets, lengths and checksums computed. Functions that return bytes leave the saving to zapis.
 */
#include "ocr_fixtures.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <array>
#include <fstream>
#include <stdexcept>

namespace ocr_test {

namespace fs = std::filesystem;

DocasnaSlozka::DocasnaSlozka() {
  // mkdtemp overwrites the six X characters in place, so the template has to be a writable string
  // and holds the real name afterwards.
  std::string vzor = (fs::temp_directory_path() / "korvelin-ocr-XXXXXX").string();
  if (!mkdtemp(vzor.data())) throw std::runtime_error("mkdtemp failed");
  cesta_ = vzor;
}

DocasnaSlozka::~DocasnaSlozka() {
  // With an error_code, a failed removal does not throw out of the destructor. remove_all deletes
  // symbolic links themselves, so the data they point to stays.
  std::error_code ec;
  fs::remove_all(cesta_, ec);
}

void zapis(const fs::path& soubor, const std::string& obsah) {
  std::ofstream f(soubor, std::ios::binary);
  // The length comes from the string, so zero bytes inside the contents are written too, and an
  // empty string gives an empty file.
  f.write(obsah.data(), static_cast<std::streamsize>(obsah.size()));
  if (!f) throw std::runtime_error("cannot write " + soubor.string());
}

namespace {

void napis_radky(cairo_t* cr, const std::vector<std::string>& radky, double velikost, double x, double y) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, velikost);
  for (const auto& r : radky) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, r.c_str());
    // y is the baseline of a line. At size 40 starting from 90 the baselines are 90, 162 and 234.
    y += velikost * 1.8;
  }
}

// cairo hands over the PNG in pieces, in order; appending each one puts the whole file together.
cairo_status_t pridej_do_retezce(void* cil, const unsigned char* data, unsigned int delka) {
  static_cast<std::string*>(cil)->append(reinterpret_cast<const char*>(data), delka);
  return CAIRO_STATUS_SUCCESS;
}

uint32_t crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    // The mask is all ones when the lowest bit is 1 and zero otherwise, so the polynomial is mixed
    // in only when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG numbers have the high byte first: 20000 becomes 00 00 4E 20.
std::string be32(uint32_t v) {
  return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

std::string png_blok(const std::string& typ, const std::string& data) {
  // The length counts the data alone, while the checksum also covers the four type letters.
  return be32(static_cast<uint32_t>(data.size())) + typ + data + be32(crc32(typ + data));
}

GdkPixbuf* pixbuf_z_png(const std::string& png) {
  GdkPixbufLoader* l = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(l, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
  gdk_pixbuf_loader_close(l, nullptr);
  // The loader owns its picture, so a reference of our own keeps it alive once the loader is
  // released. The caller must unref the result.
  GdkPixbuf* p = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(l)));
  g_object_unref(l);
  return p;
}

}  // namespace

void vytvor_pdf(const fs::path& soubor, const std::vector<std::string>& strany, double sirka, double vyska) {
  cairo_surface_t* s = cairo_pdf_surface_create(soubor.c_str(), sirka, vyska);
  cairo_t* cr = cairo_create(s);
  for (const auto& text : strany) {
    if (!text.empty()) napis_radky(cr, {text}, 28, 24, vyska / 2 + 10);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes out the rest of the document, so the status read next covers that as well; it
  // has to be read before the surface is destroyed.
  cairo_surface_finish(s);
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) throw std::runtime_error("cannot draw " + soubor.string());
}

void vytvor_pdf_rozmery(const fs::path& soubor, const std::vector<std::pair<double, double>>& rozmery) {
  // An empty list throws std::out_of_range here. This first size is only a start, as the loop sets
  // one for each page.
  cairo_surface_t* s = cairo_pdf_surface_create(soubor.c_str(), rozmery.at(0).first, rozmery.at(0).second);
  cairo_t* cr = cairo_create(s);
  int n = 0;
  for (auto [w, h] : rozmery) {
    // cairo accepts a new page size only before anything is drawn on that page.
    cairo_pdf_surface_set_size(s, w, h);
    napis_radky(cr, {"This is page " + std::to_string(++n)}, 28, 24, 60);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
}

std::string pdf_s_heslem() {
  // RC4-40 standard handler whose /U entry matches no password we know: every reader
  // must ask for the password and fail without it.
  std::string hex32 = "<" + std::string(64, 'A') + ">";
  // The position decides the object number, first is 1, and the references such as "2 0 R" rely on
  // it. Reordering the list breaks them.
  std::vector<std::string> objekty = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      "<< /Filter /Standard /V 1 /R 2 /O " + hex32 + " /U " + hex32 + " /P -4 >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> posuny;
  for (size_t i = 0; i < objekty.size(); ++i) {
    posuny.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objekty[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  // Entry 0 is the head of the free list, so four objects give a table of five entries.
  pdf += "xref\n0 " + std::to_string(objekty.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t p : posuny) {
    char radek[32];
    // A cross-reference entry is exactly 20 bytes, line end included. The first object follows the
    // 9-byte header line, giving "0000000009 00000 n ".
    snprintf(radek, sizeof radek, "%010zu 00000 n \n", p);
    pdf += radek;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objekty.size() + 1) +
         " /Root 1 0 R /Encrypt 4 0 R /ID [<0123456789ABCDEF0123456789ABCDEF> "
         "<0123456789ABCDEF0123456789ABCDEF>] >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string png_s_textem(const std::vector<std::string>& radky, int sirka, int vyska) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sirka, vyska);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  napis_radky(cr, radky, 40, 30, 90);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(s, pridej_do_retezce, &png);
  cairo_surface_destroy(s);
  return png;
}

std::string prazdne_png(int sirka, int vyska) { return png_s_textem({}, sirka, vyska); }

std::string png_hlavicka(uint32_t sirka, uint32_t vyska) {
  // Bit depth 8, colour type 2 (RGB), then the default compression, filter and no interlacing.
  std::string ihdr = be32(sirka) + be32(vyska) + std::string{8, 2, 0, 0, 0};
  // A zlib stream of a few zero bytes: the start of a picture that is never finished.
  std::string idat = {0x78, 0x01, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
  return std::string("\x89PNG\r\n\x1a\n", 8) + png_blok("IHDR", ihdr) + png_blok("IDAT", idat) +
         png_blok("IEND", "");
}

namespace {

std::string jpeg_z(GdkPixbuf* p) {
  gchar* buf = nullptr;
  gsize delka = 0;
  if (!gdk_pixbuf_save_to_buffer(p, &buf, &delka, "jpeg", nullptr, "quality", "95", nullptr))
    throw std::runtime_error("cannot encode JPEG");
  std::string jpeg(buf, delka);
  g_free(buf);
  return jpeg;
}

}  // namespace

std::string jpeg_hlavicka(uint16_t sirka, uint16_t vyska) {
  GdkPixbuf* p = pixbuf_z_png(prazdne_png(16, 16));
  std::string jpeg = jpeg_z(p);
  g_object_unref(p);
  // SOF0: FF C0, length, precision, height, width.
  auto sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos) throw std::runtime_error("no SOF0");
  // Counted from the FF: two marker bytes, two of length, one of precision, so the height starts
  // at 5 and the width at 7. A width of 60000 is written as EA 60.
  jpeg[sof + 5] = char(vyska >> 8);
  jpeg[sof + 6] = char(vyska & 0xFF);
  jpeg[sof + 7] = char(sirka >> 8);
  jpeg[sof + 8] = char(sirka & 0xFF);
  return jpeg;
}

std::string jpeg_otoceny_exif(const std::vector<std::string>& radky) {
  GdkPixbuf* rovny = pixbuf_z_png(png_s_textem(radky));
  GdkPixbuf* otoceny = gdk_pixbuf_rotate_simple(rovny, GDK_PIXBUF_ROTATE_COUNTERCLOCKWISE);
  std::string jpeg = jpeg_z(otoceny);
  g_object_unref(otoceny);
  g_object_unref(rovny);

  // APP1 "Exif": a little-endian TIFF header and one IFD with Orientation (0x0112) = 6.
  std::string tiff = {'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,  // header, IFD at 8
                      0x01, 0x00,                                      // one entry
                      0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,  // tag, SHORT, count 1
                      0x06, 0x00, 0x00, 0x00,                          // value 6
                      0x00, 0x00, 0x00, 0x00};                         // no next IFD
  std::string app1 = std::string("Exif\0\0", 6) + tiff;
  // The length counts its own two bytes but not the marker: 6 + 26 + 2 = 34.
  uint16_t delka_bloku = static_cast<uint16_t>(app1.size() + 2);
  std::string segment = {char(0xFF), char(0xE1), char(delka_bloku >> 8), char(delka_bloku & 0xFF)};
  segment += app1;
  // The first two bytes are the start-of-image marker, and the Exif segment goes right behind it.
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace ocr_test
