// Which recognition languages are installed and which of them the user speaks.
#include <glib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

#include "services/ocr.h"
#include "services/ocr_casti.h"

namespace services::ocr {

namespace {

namespace fs = std::filesystem;

// Gives for example "Permission denied (os error 13)".
std::string text_chyby(const std::error_code& ec) {
  return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

// Data files that ship beside the languages but recognise no language of their own.
bool neni_jazyk(const std::string& nazev) { return nazev == "osd" || nazev == "equ"; }

// Walks like Tesseract's own listing: sub-folders give "script/Latin" and the like. The depth
// is bounded because a linked folder may lead back up.
void pridej_jazyky(const fs::path& slozka, const std::string& predpona, std::vector<std::string>& jazyky,
                   std::error_code& chyba, int hloubka = 0) {
  std::error_code ec;
  fs::directory_iterator it(slozka / predpona, ec);
  if (ec) {
    // A missing top folder just means no languages. Other failures there are reported, while a
    // sub-folder that cannot be opened is skipped.
    if (predpona.empty() && ec != std::errc::no_such_file_or_directory) chyba = ec;
    return;
  }
  static constexpr std::string_view kPripona = ".traineddata";
  // If increment fails, the iterator becomes the end iterator, so the loop stops by itself.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string jmeno = it->path().filename().string();
    if (jmeno.empty() || jmeno[0] == '.') continue;
    // The path relative to slozka, which is also the form in which Tesseract takes the name.
    std::string cele = predpona.empty() ? jmeno : predpona + "/" + jmeno;
    std::error_code ec_stav;
    // Follows links. When the entry's state cannot be read this returns false with ec_stav set,
    // and the branch below then skips it.
    if (it->is_directory(ec_stav)) {
      // The top folder is depth 0, so files up to three folders below it are found.
      if (hloubka < 3) pridej_jazyky(slozka, cele, jazyky, chyba, hloubka + 1);
    } else if (!ec_stav && jmeno.size() > kPripona.size() && jmeno.ends_with(kPripona)) {
      // "script/Latin.traineddata" becomes "script/Latin".
      cele.resize(cele.size() - kPripona.size());
      if (!neni_jazyk(cele)) {
        // File names may hold any bytes, but these codes go on into messages and JSON, which need
        // UTF-8. GLib allocates the copy, so g_free releases it.
        gchar* platne = g_utf8_make_valid(cele.c_str(), static_cast<gssize>(cele.size()));
        jazyky.emplace_back(platne);
        g_free(platne);
      }
    }
  }
  // A walk that breaks off keeps what it found so far.
}

// Read in both directions: kody_tesseractu goes from iso to tesseract, znacka_jazyka back. Several
// iso codes may share one Tesseract code, and the way back then takes the first row.
struct Kod {
  const char* iso;
  const char* tesseract;
};

// ISO 639-1 codes of the languages Tesseract has data for.
constexpr std::array kKody{
    Kod{"af", "afr"}, Kod{"am", "amh"}, Kod{"ar", "ara"}, Kod{"as", "asm"}, Kod{"az", "aze"},
    Kod{"be", "bel"}, Kod{"bg", "bul"}, Kod{"bn", "ben"}, Kod{"bo", "bod"}, Kod{"br", "bre"},
    Kod{"bs", "bos"}, Kod{"ca", "cat"}, Kod{"co", "cos"}, Kod{"cs", "ces"}, Kod{"cy", "cym"},
    Kod{"da", "dan"}, Kod{"de", "deu"}, Kod{"dv", "div"}, Kod{"dz", "dzo"}, Kod{"el", "ell"},
    Kod{"en", "eng"}, Kod{"eo", "epo"}, Kod{"es", "spa"}, Kod{"et", "est"}, Kod{"eu", "eus"},
    Kod{"fa", "fas"}, Kod{"fi", "fin"}, Kod{"fo", "fao"}, Kod{"fr", "fra"}, Kod{"fy", "fry"},
    Kod{"ga", "gle"}, Kod{"gd", "gla"}, Kod{"gl", "glg"}, Kod{"gu", "guj"}, Kod{"he", "heb"},
    Kod{"hi", "hin"}, Kod{"hr", "hrv"}, Kod{"ht", "hat"}, Kod{"hu", "hun"}, Kod{"hy", "hye"},
    Kod{"id", "ind"}, Kod{"is", "isl"}, Kod{"it", "ita"}, Kod{"iu", "iku"}, Kod{"ja", "jpn"},
    Kod{"jv", "jav"}, Kod{"ka", "kat"}, Kod{"kk", "kaz"}, Kod{"km", "khm"}, Kod{"kn", "kan"},
    Kod{"ko", "kor"}, Kod{"ku", "kmr"}, Kod{"ky", "kir"}, Kod{"la", "lat"}, Kod{"lb", "ltz"},
    Kod{"lo", "lao"}, Kod{"lt", "lit"}, Kod{"lv", "lav"}, Kod{"mi", "mri"}, Kod{"mk", "mkd"},
    Kod{"ml", "mal"}, Kod{"mn", "mon"}, Kod{"mr", "mar"}, Kod{"ms", "msa"}, Kod{"mt", "mlt"},
    Kod{"my", "mya"}, Kod{"nb", "nor"}, Kod{"ne", "nep"}, Kod{"nl", "nld"}, Kod{"nn", "nor"},
    Kod{"no", "nor"}, Kod{"oc", "oci"}, Kod{"or", "ori"}, Kod{"pa", "pan"}, Kod{"pl", "pol"},
    Kod{"ps", "pus"}, Kod{"pt", "por"}, Kod{"qu", "que"}, Kod{"ro", "ron"}, Kod{"ru", "rus"},
    Kod{"sa", "san"}, Kod{"sd", "snd"}, Kod{"si", "sin"}, Kod{"sk", "slk"}, Kod{"sl", "slv"},
    Kod{"sq", "sqi"}, Kod{"sr", "srp"}, Kod{"su", "sun"}, Kod{"sv", "swe"}, Kod{"sw", "swa"},
    Kod{"ta", "tam"}, Kod{"te", "tel"}, Kod{"tg", "tgk"}, Kod{"th", "tha"}, Kod{"ti", "tir"},
    Kod{"tl", "tgl"}, Kod{"to", "ton"}, Kod{"tr", "tur"}, Kod{"tt", "tat"}, Kod{"ug", "uig"},
    Kod{"uk", "ukr"}, Kod{"ur", "urd"}, Kod{"uz", "uzb"}, Kod{"vi", "vie"}, Kod{"yi", "yid"},
    Kod{"yo", "yor"},
};

// Changes ASCII letters alone, so the result does not depend on the process locale.
std::string male(std::string_view s) {
  std::string v(s);
  for (auto& c : v)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return v;
}

// Treats an empty variable as unset.
const char* promenna(const char* jmeno) {
  const char* v = std::getenv(jmeno);
  return v && *v ? v : nullptr;
}

}  // namespace

// TESSDATA_PREFIX wins without a check that it exists; otherwise the first folder present is
// taken. If there is none, the first path is still returned, and listing it gives an empty result,
// not an error.
fs::path slozka_jazyku() {
  if (const char* prefix = promenna("TESSDATA_PREFIX")) return prefix;
  static const std::array<const char*, 4> kSystemove{
      "/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
      "/usr/share/tessdata", "/usr/local/share/tessdata"};
  for (const char* s : kSystemove) {
    std::error_code ec;
    if (fs::is_directory(s, ec)) return s;
  }
  return kSystemove[0];
}

// Sorting makes the order independent of the file system, which priprav_cteni_textu relies on when
// it falls back to the first entry.
framework::Result<std::vector<std::string>> jazyky_ve_slozce(const fs::path& slozka) {
  std::vector<std::string> jazyky;
  std::error_code chyba;
  pridej_jazyky(slozka, "", jazyky, chyba);
  if (chyba) return framework::error("jazyky pro čtení textu se nepodařilo zjistit: " + text_chyby(chyba));
  std::sort(jazyky.begin(), jazyky.end());
  return jazyky;
}

// Takes a locale or a language tag and returns Tesseract codes, best first; empty when there is no
// known language. "sr_RS.UTF-8@latin" splits into "sr", "RS" and "latin" and gives srp_latn, srp.
// The modifier must be cut off before the encoding, because cutting at the dot would throw it away
// too.
std::vector<std::string> kody_tesseractu(std::string_view polozka) {
  std::string_view modifikator;
  if (auto at = polozka.find('@'); at != std::string_view::npos) {
    modifikator = polozka.substr(at + 1);
    polozka = polozka.substr(0, at);
  }
  if (auto tecka = polozka.find('.'); tecka != std::string_view::npos) polozka = polozka.substr(0, tecka);
  std::string_view uzemi;
  if (auto oddel = polozka.find_first_of("_-"); oddel != std::string_view::npos) {
    uzemi = polozka.substr(oddel + 1);
    polozka = polozka.substr(0, oddel);
  }
  std::string jazyk = male(polozka);
  std::string zbytek = male(uzemi);
  if (jazyk.empty() || jazyk == "c" || jazyk == "posix") return {};
  // Three letters are taken to be a Tesseract code already and pass through unchecked; callers
  // compare them with what is installed.
  if (jazyk.size() == 3) return {jazyk};
  if (jazyk == "zh") {
    // "zh_TW" puts the traditional data first, "zh_CN" the simplified; the other follows as a
    // second choice.
    if (zbytek == "tw" || zbytek == "hk" || zbytek == "mo" || zbytek == "hant") return {"chi_tra", "chi_sim"};
    return {"chi_sim", "chi_tra"};
  }
  if (jazyk == "sr" && (male(modifikator) == "latin" || zbytek == "latn")) return {"srp_latn", "srp"};
  for (const auto& k : kKody)
    if (jazyk == k.iso) {
      // A tag with a script ("az-Cyrl") names Tesseract's data for that script first.
      auto pismo = zbytek.substr(0, zbytek.find_first_of("_-"));
      // "az-Cyrl" gives aze_cyrl, aze. In "cs_CZ" the rest is a two-letter territory, so the
      // result is just ces.
      if (pismo.size() == 4) return {std::string(k.tesseract) + "_" + pismo, k.tesseract};
      return {k.tesseract};
    }
  return {};
}

// The way back from kody_tesseractu: the language tag for an installed data name, or none if the
// name stands for no language of its own.
std::optional<std::string> znacka_jazyka(std::string_view kod) {
  // Scripts and vertical text are variants of a language, not languages of their own.
  if (kod.find('/') != std::string_view::npos || kod.ends_with("_vert")) return std::nullopt;
  if (kod == "chi_sim") return "zh-Hans";
  if (kod == "chi_tra") return "zh-Hant";
  // Must come before the table, where "nb" is the first row with nor and would win.
  if (kod == "nor") return "no";
  if (auto oddel = kod.find('_'); oddel != std::string_view::npos) {
    // "srp_latn", "aze_cyrl", "uzb_cyrl": a language in another script.
    auto jazyk = znacka_jazyka(kod.substr(0, oddel));
    std::string pismo(kod.substr(oddel + 1));
    // Four letters are taken as a script; a longer or shorter ending, as in "spa_old", gives no
    // tag.
    if (!jazyk || pismo.size() != 4) return std::nullopt;
    // Script tags are written with a capital, and the subtraction expects a lower-case ASCII
    // letter: "aze_cyrl" becomes "az-Cyrl".
    pismo[0] = static_cast<char>(pismo[0] - 'a' + 'A');
    return *jazyk + "-" + pismo;
  }
  for (const auto& k : kKody)
    if (kod == k.tesseract) return std::string(k.iso);
  // Tesseract names the other languages by their three-letter ISO 639 codes, which are tags too.
  if (kod.size() == 3 && std::all_of(kod.begin(), kod.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    return std::string(kod);
  return std::nullopt;
}

// The user's languages as Tesseract codes, most wanted first. LANGUAGE=cs:en with LANG=de_DE.UTF-8
// gives ces, eng, deu.
std::vector<std::string> jazyky_profilu() {
  std::vector<std::string> polozky;
  if (const char* language = promenna("LANGUAGE")) {
    std::string_view seznam(language);
    while (!seznam.empty()) {
      auto dvojtecka = seznam.find(':');
      // Without a further colon substr takes the rest, and the loop ends below. An empty entry, as
      // in "cs::en", later yields no codes.
      polozky.emplace_back(seznam.substr(0, dvojtecka));
      if (dvojtecka == std::string_view::npos) break;
      seznam.remove_prefix(dvojtecka + 1);
    }
  }
  // The first non-empty variable ends the search, in the order in which the C library gives them
  // precedence.
  for (const char* jmeno : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = promenna(jmeno)) {
      polozky.emplace_back(v);
      break;
    }
  }
  std::vector<std::string> kody;
  // A repeated code keeps its first, most wanted place: "cs_CZ:cs" gives ces once.
  for (const auto& p : polozky)
    for (auto& k : kody_tesseractu(p))
      if (std::find(kody.begin(), kody.end(), k) == kody.end()) kody.push_back(std::move(k));
  return kody;
}

}  // namespace services::ocr

namespace services {

// Lists the installed languages as tags for the caller, in the order of the sorted Tesseract
// codes. Data without a tag is left out, and a tag reached twice appears once.
framework::Result<nlohmann::json> ocr_jazyky() {
  auto jazyky = ocr::jazyky_ve_slozce(ocr::slozka_jazyku());
  if (!jazyky.ok()) return framework::error(jazyky.error());
  // Starting from an explicit array makes the answer [] and not null when nothing is installed.
  auto znacky = nlohmann::json::array();
  for (const auto& kod : *jazyky) {
    auto znacka = ocr::znacka_jazyka(kod);
    if (znacka && std::find(znacky.begin(), znacky.end(), *znacka) == znacky.end()) znacky.push_back(*znacka);
  }
  return znacky;
}

}  // namespace services
