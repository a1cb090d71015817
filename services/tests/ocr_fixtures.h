#pragma once
// Files the OCR tests read, all drawn here: PDFs with cairo, pictures with cairo and
// gdk-pixbuf, and the odd broken or hostile file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ocr_test {

// A fresh folder under the temp folder, removed with everything in it.
class DocasnaSlozka {
 public:
  DocasnaSlozka();
  ~DocasnaSlozka();
  const std::filesystem::path& cesta() const { return cesta_; }
  std::filesystem::path operator/(const std::string& jmeno) const { return cesta_ / jmeno; }

 private:
  std::filesystem::path cesta_;
};

void zapis(const std::filesystem::path& soubor, const std::string& obsah);

// A PDF with one page per text, each page `sirka` × `vyska` points with the text on it;
// an empty text leaves its page blank.
void vytvor_pdf(const std::filesystem::path& soubor, const std::vector<std::string>& strany, double sirka = 420,
                double vyska = 140);
// A PDF whose pages have the given sizes in points, each saying "This is page N".
void vytvor_pdf_rozmery(const std::filesystem::path& soubor, const std::vector<std::pair<double, double>>& rozmery);
// A PDF whose opening needs a password (standard security handler, the user password unknown).
std::string pdf_s_heslem();

// Black lines of text on white, as PNG bytes.
std::string png_s_textem(const std::vector<std::string>& radky, int sirka = 900, int vyska = 260);
// A plain white PNG.
std::string prazdne_png(int sirka, int vyska);
// A PNG header that declares a picture of the given size, with hardly any data behind it.
std::string png_hlavicka(uint32_t sirka, uint32_t vyska);
// A real JPEG whose frame header is changed to declare the given size.
std::string jpeg_hlavicka(uint16_t sirka, uint16_t vyska);
// The picture of png_s_textem stored turned a quarter left, as JPEG with the EXIF orientation
// 6 ("turn right to show") written into it.
std::string jpeg_otoceny_exif(const std::vector<std::string>& radky);

}  // namespace ocr_test
