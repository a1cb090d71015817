// What is read and how the text is put together: no library, no file.
#include <algorithm>
#include <cstring>

#include "services/ocr_casti.h"

namespace services::ocr {

namespace {

// Unicode white space, beyond what isspace knows in the C locale: no-break and ideographic spaces
// count as blank too.
bool je_bila(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the code point at `i` and its length; a byte that does not start a valid
// sequence counts as one non-space unit.
std::pair<char32_t, size_t> znak(std::string_view t, size_t i) {
  auto b = static_cast<unsigned char>(t[i]);
  // The leading bits give the length: 0xC2 >> 5 is 6, so two bytes. A stray continuation byte
  // gives 0, and a sequence cut off by the end of the text is refused below.
  size_t delka = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (delka == 0 || i + delka > t.size()) return {0xFFFD, 1};
  if (delka == 1) return {b, 1};
  // Keeps the payload bits of the first byte; each later byte adds six. For C2 A0 this is 2, then
  // 2 × 64 + 32 = 0xA0, the no-break space.
  char32_t c = b & (0x7F >> delka);
  for (size_t k = 1; k < delka; ++k) {
    auto d = static_cast<unsigned char>(t[i + k]);
    if ((d & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (d & 0x3F);
  }
  return {c, delka};
}

}  // namespace

// Walks forward because a character's length is known from its first byte; `konec` stays just
// behind the last non-blank character, so the cut never splits one.
std::string_view bez_mezer_na_konci(std::string_view text) {
  size_t konec = 0;
  for (size_t i = 0; i < text.size();) {
    auto [c, delka] = znak(text, i);
    i += delka;
    if (!je_bila(c)) konec = i;
  }
  return text.substr(0, konec);
}

bool je_prazdny(std::string_view text) { return bez_mezer_na_konci(text).empty(); }

// Trailing blanks go from each line, then from the whole, while blank lines inside stay: "a ", "",
// "b", "" become "a\n\nb".
std::string text_z_radku(const std::vector<std::string>& radky) {
  std::string text;
  for (const auto& radek : radky) {
    text += bez_mezer_na_konci(radek);
    text += '\n';
  }
  text.resize(bez_mezer_na_konci(text).size());
  return text;
}

// Only widths below the original are offered, so nothing is enlarged: 3000 × 2000 gives 1600 ×
// 1066, 1000 × 666 and 800 × 533, and a picture 800 wide or less gives none.
std::vector<std::pair<uint32_t, uint32_t>> zmenseni_obrazku(uint32_t sirka, uint32_t vyska) {
  std::vector<std::pair<uint32_t, uint32_t>> zkusy;
  if (sirka == 0 || vyska == 0) return zkusy;
  for (uint32_t w : {1600u, 1000u, 800u}) {
    if (w >= sirka) continue;
    auto h = static_cast<uint32_t>(uint64_t{w} * vyska / sirka);
    zkusy.emplace_back(w, std::max<uint32_t>(h, 1));
  }
  return zkusy;
}

// Stops at the first attempt that fails or finds text. When all are blank, the first result is
// returned, so a picture without text is a success.
framework::Result<std::string> cti_s_opakovanim(
    uint32_t sirka, uint32_t vyska,
    const std::function<framework::Result<std::string>(std::optional<std::pair<uint32_t, uint32_t>>)>& pruchod) {
  auto prvni = pruchod(std::nullopt);
  if (!prvni.ok() || !je_prazdny(*prvni)) return prvni;
  for (auto rozmer : zmenseni_obrazku(sirka, vyska)) {
    auto dalsi = pruchod(rozmer);
    if (!dalsi.ok() || !je_prazdny(*dalsi)) return dalsi;
  }
  return prvni;
}

bool je_pdf(std::string_view cesta) {
  if (cesta.size() < 4) return false;
  auto konec = cesta.substr(cesta.size() - 4);
  std::string male(konec);
  for (auto& c : male)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return male == ".pdf";
}

// Page 0 counts as page 1, and the end is cut to the document. The 64-bit sum cannot wrap: from 3
// with the largest count, ten pages give 3 to 10. Starting at 12 there gives no range.
std::optional<std::pair<uint32_t, uint32_t>> rozsah_stran(uint32_t od, uint32_t pocet, uint32_t pocet_stran) {
  uint64_t prvni = od == 0 ? 1 : od;
  if (pocet == 0) return std::nullopt;
  uint64_t posledni = std::min<uint64_t>(pocet_stran, prvni + pocet - 1);
  if (prvni > posledni) return std::nullopt;
  return std::pair{static_cast<uint32_t>(prvni), static_cast<uint32_t>(posledni)};
}

}  // namespace services::ocr
