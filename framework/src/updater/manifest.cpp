// The manifest, version order and which addresses the updater may read.
#include <gio/gio.h>

#include <nlohmann/json.hpp>

#include "framework/updater.h"

namespace framework::updater {
namespace {

// A missing key and a value of another type both give an empty string, so callers test required
// fields for emptiness.
std::string text_of(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An empty pre marks a full release, which compare_pre ranks above its pre-releases.
struct Version {
  std::vector<uint64_t> numbers;
  std::vector<std::string> pre;
};

// Keeps empty parts and returns at least one: "1..2" gives "1", "" and "2", and empty text gives
// one empty part.
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = s.find(sep, start);
    parts.emplace_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Words and numbers longer than 18 digits count as 0. Eighteen digits fit in 64 bits, so stoull
// cannot throw here.
uint64_t number(std::string_view s) {
  if (!all_digits(s) || s.size() > 18) return 0;
  return std::stoull(std::string(s));
}

// "v1.4.0-beta.2+77" becomes the numbers 1, 4, 0 and the identifiers "beta", "2".
Version parse_version(std::string_view s) {
  while (!s.empty() && g_ascii_isspace(s.front())) s.remove_prefix(1);
  while (!s.empty() && g_ascii_isspace(s.back())) s.remove_suffix(1);
  if (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
  // Build metadata goes before the dash is looked for, because a dash inside it would pass for the
  // start of a pre-release.
  s = s.substr(0, s.find('+'));
  Version v;
  auto dash = s.find('-');
  for (const auto& p : split(s.substr(0, dash), '.')) v.numbers.push_back(number(p));
  if (dash != std::string_view::npos) v.pre = split(s.substr(dash + 1), '.');
  return v;
}

// Pre-release identifiers: numbers before words, numbers by value, words by text; longer wins a tie.
int compare_pre(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // With equal numbers the side without identifiers wins: 1.0.0 is above 1.0.0-rc.1.
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    bool na = all_digits(a[i]), nb = all_digits(b[i]);
    if (na && nb) {
      if (number(a[i]) != number(b[i])) return number(a[i]) < number(b[i]) ? -1 : 1;
    } else if (na != nb) {
      return na ? -1 : 1;
    } else if (a[i] != b[i]) {
      return a[i] < b[i] ? -1 : 1;
    }
  }
  // All shared identifiers are equal here, so "beta" comes before "beta.1".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// Missing numbers count as 0, so 1.2 and 1.2.0 tie, and a tie is not newer.
bool is_newer(std::string_view candidate, std::string_view current) {
  Version a = parse_version(candidate), b = parse_version(current);
  size_t n = std::max(a.numbers.size(), b.numbers.size());
  for (size_t i = 0; i < n; ++i) {
    uint64_t x = i < a.numbers.size() ? a.numbers[i] : 0, y = i < b.numbers.size() ? b.numbers[i] : 0;
    if (x != y) return x > y;
  }
  return compare_pre(a.pre, b.pre) > 0;
}

// Equality is by order, not by text: "v1.2" and "1.2.0+5" are the same version.
bool same_version(std::string_view a, std::string_view b) { return !is_newer(a, b) && !is_newer(b, a); }

// The result is looked up as a key under "platforms", so these strings must match what the
// manifest uses.
std::string current_target() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

Result<Release> parse_manifest(std::string_view json, std::string_view target) {
  // With exceptions turned off, broken JSON comes back as a discarded value instead of a throw.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return error("seznam aktualizací má neznámý tvar");
  Release r;
  r.version = text_of(doc, "version");
  r.notes = text_of(doc, "notes");
  r.date = text_of(doc, "pub_date");
  auto platforms = doc.find("platforms");
  if (r.version.empty() || platforms == doc.end() || !platforms->is_object())
    return error("seznam aktualizací má neznámý tvar");
  auto p = platforms->find(std::string(target));
  if (p == platforms->end() || !p->is_object()) return error("pro tento systém není aktualizace k dispozici");
  r.url = text_of(*p, "url");
  r.signature = text_of(*p, "signature");
  if (r.url.empty() || r.signature.empty()) return error("seznam aktualizací má neznámý tvar");
  // The length may be left out, but a stated one must be a positive integer. Zero is refused
  // because download_verified reads 0 as no length given.
  if (auto len = p->find("length"); len != p->end()) {
    if (!len->is_number_unsigned() || len->get<uint64_t>() == 0) return error("seznam aktualizací má neznámý tvar");
    r.length = len->get<uint64_t>();
    if (r.length > kPackageLimit) return error("balíček aktualizace je příliš velký");
  }
  return r;
}

// Accepts https with a host, and plain http only to a loopback address when the caller allows it.
// The network code calls this for the first address and again for the one reached after redirects.
Result<void> check_url(std::string_view url, bool allow_loopback_http) {
  GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return error("neplatná adresa aktualizace");
  std::string scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  for (auto& c : scheme) c = g_ascii_tolower(c);
  if (scheme == "https" && !host.empty()) return {};
  if (scheme == "http" && allow_loopback_http) {
    GInetAddress* a = g_inet_address_new_from_string(host.c_str());
    bool loopback = a && g_inet_address_get_is_loopback(a);
    if (a) g_object_unref(a);
    if (loopback) return {};
  }
  return error("aktualizace se stahují jen přes HTTPS");
}

}  // namespace framework::updater
