#pragma once
// Spelling suggestions for the text menu, from Enchant with the installed hunspell
// dictionaries. Nothing is cached: every call opens and closes its own broker, so a
// dictionary installed meanwhile is picked up and calls share no state.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services::pravopis {

inline constexpr std::size_t kNejvicNavrhu = 5;
inline constexpr std::size_t kNejdelsiSlovo = 64;  // code points

// At most five corrections for one word, in the checker's order; empty for a correct word,
// for anything that is not a single word of 1 to 64 code points, or when checking fails.
std::vector<std::string> navrhni_opravy(std::string_view slovo);

// The word with Unicode white space (the White_Space property) removed at both ends.
// Invalid UTF-8 gives an empty text.
std::string orizni(std::string_view text);

// Whether the text is one word that may be looked up: not empty, at most 64 code points,
// no white space inside. Expects trimmed, valid UTF-8.
bool lze_hledat(std::string_view slovo);

// The user's display language as a tag ("cs-CZ") from the locale environment (LC_ALL,
// LC_MESSAGES, LANG, then the first entry of LANGUAGE); none for C and POSIX.
std::optional<std::string> jazyk_uzivatele();

// The languages to try, in order: the display language, then en-US unless it already is.
std::vector<std::string> jazykove_kandidaty(const std::optional<std::string>& jazyk);

// The dictionary tag ("cs_CZ") that decides for this user, the same that navrhni_opravy
// uses; none when no candidate has a dictionary.
std::optional<std::string> slovnik_uzivatele();

}  // namespace services::pravopis
