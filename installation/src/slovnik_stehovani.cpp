/*
 * Holds the shared vocabulary of the move: the phase text in the marks, name comparison regardless
 * of case, and the wording of messages. Names and paths are turned into valid UTF-8 and then
 * lowercased, so every comparison here goes by the same rules. The phase is written by
 * obsah_znacky and read back by precti_fazi, and the two have to agree on the words.
 */
#include "installation/slovnik_stehovani.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "framework/text.h"

namespace installation {

const char* nazev_faze(Faze faze) {
  switch (faze) {
    case Faze::presun: return "presun";
    case Faze::kopie: return "kopie";
    case Faze::uklid: return "uklid";
  }
  return "presun";
}

// For the copy phase the mark holds "faze=kopie" and a line end.
std::string obsah_znacky(Faze faze) { return std::string("faze=") + nazev_faze(faze) + "\r\n"; }

std::string mala_pismena(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale: a Turkish or Lithuanian user locale must not change what matches.
  u.toLower(icu::Locale::getRoot());
  std::string vysledek;
  u.toUTF8String(vysledek);
  return vysledek;
}

// Invalid bytes become U+FFFD, so two different names can give the same text. It suits messages
// and comparisons, while file calls need the original path.
std::string jako_text(const fs::path& cesta) {
  const std::string& s = cesta.native();
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  std::string vysledek;
  u.toUTF8String(vysledek);
  return vysledek;
}

namespace {

std::string_view orizni(std::string_view s) { return framework::trim_white_space(s); }

bool je_platne_utf8(std::string_view s) {
  int32_t i = 0, delka = static_cast<int32_t>(s.size());
  while (i < delka) {
    UChar32 c;
    // U8_NEXT moves i past the character and makes c negative for an ill-formed sequence.
    U8_NEXT(s.data(), i, delka, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

// Nothing is returned for a mark that is unreadable or not valid UTF-8. A readable one with no
// phase line, or with an unknown word, counts as presun.
std::optional<Faze> precti_fazi(Soubory& soubory, const fs::path& znacka) {
  auto obsah = soubory.precti(znacka);
  if (!obsah || !je_platne_utf8(*obsah)) return std::nullopt;
  std::string_view text = *obsah;
  std::size_t pozice = 0;
  // With <= a last line without a newline is read too, and an empty mark gives one empty line.
  while (pozice <= text.size()) {
    std::size_t konec = text.find('\n', pozice);
    std::string_view radek = text.substr(pozice, konec == std::string_view::npos ? std::string_view::npos : konec - pozice);
    radek = orizni(radek);
    if (radek.starts_with("faze=")) {
      std::string_view zbytek = orizni(radek.substr(5));
      if (zbytek == "kopie") return Faze::kopie;
      if (zbytek == "uklid") return Faze::uklid;
      return Faze::presun;
    }
    if (konec == std::string_view::npos) break;
    pozice = konec + 1;
  }
  return Faze::presun;
}

bool je_v_seznamu(const fs::path& jmeno, std::span<const std::string_view> jmena) {
  std::string hledane = mala_pismena(jako_text(jmeno));
  for (std::string_view j : jmena)
    if (mala_pismena(j) == hledane) return true;
  return false;
}

// One readable entry outside the list is enough. A folder that can't be listed counts as having no
// data.
bool obsahuje_data(Soubory& soubory, const fs::path& slozka, std::span<const std::string_view> jmena) {
  auto polozky = soubory.vypis(slozka);
  if (!polozky) return false;
  for (const auto& p : *polozky) {
    if (p.chyba) continue;
    if (!je_v_seznamu(p.jmeno, jmena)) return true;
  }
  return false;
}

// For comparison only: "/Data/X/" becomes "/data/x", and a lone "/" becomes empty.
std::string porovnatelna_cesta(const fs::path& cesta) {
  std::string text = jako_text(cesta);
  while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return mala_pismena(text);
}

std::string chyba_cesty(std::string_view fraze, const fs::path& cesta, std::string_view pricina) {
  std::string t(fraze);
  t += ": ";
  t += jako_text(cesta);
  t += " (";
  t += pricina;
  t += ")";
  return t;
}

std::string varovani(std::string_view text) { return "⚠ " + std::string(text); }

}  // namespace installation
