/*
 * Converts text between UTF-8 and UTF-16 and reads or deletes registry entries through the Registr
 * interface. The RegistrHive methods put the hive's root before the key path, open the key under
 * Koren::users, do their work and close it again. Callers get an empty optional or false on
 * failure, not the registry's own code.
 */
#include "installation/uklid_webu/registr.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace installation::uklid {

std::u16string na_utf16(const std::string& text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return std::u16string(u.getBuffer(), static_cast<std::size_t>(u.length()));
}

std::string z_utf16(const char16_t* jednotky, std::size_t pocet) {
  // Unpaired surrogates become U+FFFD before the conversion.
  std::u16string opravene(jednotky, pocet);
  // A valid pair is stepped over as a whole, and a surrogate without its partner is replaced: D83D
  // 0041 becomes FFFD 0041.
  for (std::size_t i = 0; i < opravene.size(); ++i) {
    char16_t c = opravene[i];
    if (U16_IS_LEAD(c) && i + 1 < opravene.size() && U16_IS_TRAIL(opravene[i + 1])) {
      ++i;
    } else if (U16_IS_SURROGATE(c)) {
      opravene[i] = 0xFFFD;
    }
  }
  icu::UnicodeString u(opravene.data(), static_cast<int32_t>(opravene.size()));
  std::string vysledek;
  u.toUTF8String(vysledek);
  return vysledek;
}

std::optional<std::string> precti_retezec_registru(Registr& registr, Klic klic, const std::string& jmeno) {
  std::u16string nazev = na_utf16(jmeno);
  uint32_t typ = 0, velikost = 0;
  if (registr.hodnota(klic, nazev, &typ, nullptr, &velikost) != kUspech) return std::nullopt;
  // The spare bytes also keep the buffer from being empty for a value of size zero. Its pointer
  // could then be null, which asks for the size instead of the data.
  std::vector<uint8_t> buf(static_cast<std::size_t>(velikost) + 2, 0);
  uint32_t druha = velikost;  // the size learned first, not the larger buffer
  if (registr.hodnota(klic, nazev, &typ, buf.data(), &druha) != kUspech) return std::nullopt;
  std::size_t n = std::min<std::size_t>(buf.size(), druha);
  if (typ == kRegDword) {
    if (n < 4) return std::nullopt;
    // The number is stored with its lowest byte first: 01 02 00 00 gives "513".
    uint32_t cislo = uint32_t(buf[0]) | uint32_t(buf[1]) << 8 | uint32_t(buf[2]) << 16 | uint32_t(buf[3]) << 24;
    return std::to_string(cislo);
  }
  if (typ == kRegSz || typ == kRegExpandSz) {
    std::u16string jednotky;
    // An odd last byte is ignored. Closing NULs are then stripped, as the stored size may include
    // them.
    for (std::size_t i = 0; i + 1 < n; i += 2) jednotky.push_back(static_cast<char16_t>(buf[i] | buf[i + 1] << 8));
    while (!jednotky.empty() && jednotky.back() == u'\0') jednotky.pop_back();
    return z_utf16(jednotky.data(), jednotky.size());
  }
  return std::nullopt;
}

std::u16string RegistrHive::cesta(const std::string& klic) const { return na_utf16(koren_ + "\\" + klic); }

std::optional<std::string> RegistrHive::precti_hodnotu_uzivatele(const std::string& klic, const std::string& jmeno) {
  Klic k = 0;
  if (registr_.otevri(Koren::users, cesta(klic), Pristup::cteni, &k) != kUspech) return std::nullopt;
  auto v = precti_retezec_registru(registr_, k, jmeno);
  registr_.zavri(k);
  return v;
}

bool RegistrHive::smaz_klic_registru(const std::string& klic) {
  // The key is deleted through its parent, so the path is split at the last backslash: "A\B" gives
  // the parent "A" and the leaf "B". A path without one has the hive's root as its parent.
  auto lomitko = klic.rfind('\\');
  std::string rodic = lomitko == std::string::npos ? std::string() : klic.substr(0, lomitko);
  std::string list = lomitko == std::string::npos ? klic : klic.substr(lomitko + 1);
  Klic k = 0;
  if (registr_.otevri(Koren::users, cesta(rodic), Pristup::vse, &k) != kUspech) return false;
  (void)registr_.smaz_strom(k, na_utf16(list));
  (void)registr_.smaz_klic(k, na_utf16(list));
  registr_.zavri(k);
  Klic kontrola = 0;
  // The results of both deletes are ignored. What decides is whether the key can still be opened.
  if (registr_.otevri(Koren::users, cesta(klic), Pristup::cteni, &kontrola) != kUspech) return true;
  registr_.zavri(kontrola);
  return false;
}

bool RegistrHive::smaz_hodnotu_registru(const std::string& klic, const std::string& jmeno) {
  Klic k = 0;
  if (registr_.otevri(Koren::users, cesta(klic), Pristup::vse, &k) != kUspech) return false;
  bool ok = registr_.smaz_hodnotu(k, na_utf16(jmeno)) == kUspech;
  registr_.zavri(k);
  return ok;
}

}  // namespace installation::uklid
