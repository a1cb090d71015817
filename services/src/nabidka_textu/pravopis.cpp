/*
 * Suggests corrections for one word through Enchant and chooses the dictionary language from the
 * environment. navrhni_opravy trims and checks the word, takes the first candidate language whose
 * dictionary loads, and asks for suggestions if the word is misspelled. slovnik_uzivatele goes
 * through the same candidates, so the checking switched on in WebKit and the suggestions agree on
 * the language. Each call opens and closes its own broker, so calls share no Enchant objects and
 * can run on a worker thread.
 */
#include "services/pravopis.h"

#include <enchant.h>
#include <glib.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace services::pravopis {

namespace {

// Unicode's White_Space characters, including the no-break space 0xA0, whatever the process
// locale.
bool je_bily_znak(gunichar c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string ascii_mala(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A variable set to an empty string counts as unset, so the next one in line is tried.
const char* promenna(const char* jmeno) {
  const char* v = std::getenv(jmeno);
  return v && *v ? v : nullptr;
}

// "cs_CZ.UTF-8@euro" → "cs-CZ"; none for C, POSIX and anything without a language.
std::optional<std::string> tag_z_locale(std::string_view locale) {
  // With neither mark present konec is npos, and substr then keeps the whole string.
  auto konec = locale.find_first_of(".@");
  std::string_view jadro = locale.substr(0, konec);
  if (jadro.empty() || jadro == "C" || jadro == "POSIX") return std::nullopt;
  std::string tag(jadro);
  for (char& c : tag)
    if (c == '_') c = '-';
  return tag;
}

struct ZavriBroker {
  void operator()(EnchantBroker* b) const { enchant_broker_free(b); }
};

// Dictionaries are looked up with an underscore: "cs-CZ" becomes "cs_CZ".
std::string tag_slovniku(std::string tag) {
  for (char& c : tag)
    if (c == '-') c = '_';
  return tag;
}

}  // namespace

// Returns the underscore form, or none when neither the user's language nor en-US has a
// dictionary.
std::optional<std::string> slovnik_uzivatele() {
  std::unique_ptr<EnchantBroker, ZavriBroker> broker(enchant_broker_init());
  if (!broker) return std::nullopt;
  for (const auto& kandidat : jazykove_kandidaty(jazyk_uzivatele())) {
    std::string tag = tag_slovniku(kandidat);
    if (enchant_broker_dict_exists(broker.get(), tag.c_str())) return tag;
  }
  return std::nullopt;
}

// Validation must come first, since GLib's character functions are undefined on broken UTF-8.
// Broken input gives an empty string, which lze_hledat then refuses.
std::string orizni(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return {};
  const char* zacatek = text.data();
  const char* konec = text.data() + text.size();
  while (zacatek < konec && je_bily_znak(g_utf8_get_char(zacatek))) zacatek = g_utf8_next_char(zacatek);
  // Looks at the character before konec and steps back over white space; text made of nothing else
  // ends up empty.
  while (konec > zacatek) {
    const char* predchozi = g_utf8_prev_char(konec);
    if (!je_bily_znak(g_utf8_get_char(predchozi))) break;
    konec = predchozi;
  }
  return std::string(zacatek, konec);
}

// Length is counted in characters, not bytes, and a word of exactly kNejdelsiSlovo still passes.
// White space inside means more than one word and is refused.
bool lze_hledat(std::string_view slovo) {
  if (slovo.empty()) return false;
  if (!g_utf8_validate(slovo.data(), static_cast<gssize>(slovo.size()), nullptr)) return false;
  std::size_t pocet = 0;
  for (const char* p = slovo.data(); p < slovo.data() + slovo.size(); p = g_utf8_next_char(p)) {
    if (je_bily_znak(g_utf8_get_char(p))) return false;
    if (++pocet > kNejdelsiSlovo) return false;
  }
  return true;
}

// The first non-empty variable decides even if it names no language: LC_ALL=C with
// LANG=cs_CZ.UTF-8 gives none.
std::optional<std::string> jazyk_uzivatele() {
  const char* locale = promenna("LC_ALL");
  if (!locale) locale = promenna("LC_MESSAGES");
  if (!locale) locale = promenna("LANG");
  auto tag = locale ? tag_z_locale(locale) : std::nullopt;
  // gettext honours LANGUAGE only when the locale itself is not C.
  if (tag) {
    // The first entry of the list is the one used, so "cs:en" gives "cs". If it names no language,
    // the locale's own tag stands.
    if (const char* seznam = promenna("LANGUAGE")) {
      std::string_view prvni(seznam);
      prvni = prvni.substr(0, prvni.find(':'));
      if (auto z_listu = tag_z_locale(prvni)) return z_listu;
    }
  }
  return tag;
}

// "cs-CZ" gives "cs-CZ" then "en-US". The comparison ignores case, so "en-us" is not followed by a
// second American English.
std::vector<std::string> jazykove_kandidaty(const std::optional<std::string>& jazyk) {
  std::vector<std::string> kandidati;
  if (jazyk && !jazyk->empty()) kandidati.push_back(*jazyk);
  if (kandidati.empty() || ascii_mala(kandidati.front()) != "en-us") kandidati.push_back("en-US");
  return kandidati;
}

// Blocks while the dictionary loads, so keep it off the main thread. An empty result covers every
// failure as well as a correct word.
std::vector<std::string> navrhni_opravy(std::string_view vstup) {
  const std::string slovo = orizni(vstup);
  if (!lze_hledat(slovo)) return {};

  std::unique_ptr<EnchantBroker, ZavriBroker> broker(enchant_broker_init());
  if (!broker) return {};

  EnchantDict* slovnik = nullptr;
  for (const auto& kandidat : jazykove_kandidaty(jazyk_uzivatele())) {
    const std::string tag = tag_slovniku(kandidat);
    if (!enchant_broker_dict_exists(broker.get(), tag.c_str())) continue;
    slovnik = enchant_broker_request_dict(broker.get(), tag.c_str());
    if (slovnik) break;  // this language decides, whatever it says
  }
  if (!slovnik) return {};
  // Declared after broker and therefore destroyed before it: the dictionary has to be released
  // while its broker still exists.
  std::unique_ptr<EnchantDict, std::function<void(EnchantDict*)>> drz(
      slovnik, [b = broker.get()](EnchantDict* d) { enchant_broker_free_dict(b, d); });

  // 0: correct; negative: the check failed. Either way there is nothing to offer.
  if (enchant_dict_check(slovnik, slovo.data(), static_cast<ssize_t>(slovo.size())) <= 0) return {};

  size_t pocet = 0;
  char** navrhy = enchant_dict_suggest(slovnik, slovo.data(), static_cast<ssize_t>(slovo.size()), &pocet);
  std::vector<std::string> prijate;
  // Skipped entries do not count towards kNejvicNavrhu, so later ones can take their place.
  for (size_t i = 0; navrhy && i < pocet && prijate.size() < kNejvicNavrhu; ++i) {
    if (!navrhy[i]) break;
    std::string_view navrh(navrhy[i]);
    if (!g_utf8_validate(navrh.data(), static_cast<gssize>(navrh.size()), nullptr)) continue;
    if (navrh.empty() || navrh == slovo) continue;
    prijate.emplace_back(navrh);
  }
  // The accepted suggestions are copies, so the list can go back to Enchant here.
  if (navrhy) enchant_dict_free_string_list(slovnik, navrhy);
  return prijate;
}

}  // namespace services::pravopis
