// minisign keys and signatures, checked with libsodium.
#include <sodium.h>

#include <fstream>
#include <vector>

#include "framework/updater.h"

namespace framework::updater {
namespace {

// The static makes sodium_init run once, even with several threads. It returns 1 when the library
// was already set up, hence the test for not negative.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<uint8_t>> from_base64(std::string_view text) {
  // Four characters carry three bytes, and the extra three cover an incomplete last group: 56
  // characters get 45 bytes of room for at most 42 of data.
  std::vector<uint8_t> out(text.size() / 4 * 3 + 3);
  size_t len = 0;
  // White space is skipped. With no end pointer given, any other character left over makes the
  // decoding fail.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \r\n\t", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

// Empty lines and a closing carriage return are dropped, so the line positions verify_file relies
// on count only lines with text.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The configuration and the manifest carry minisign files base64-encoded once more; a text that
// already starts with the comment line is taken as it is.
std::string unwrap(std::string_view text) {
  if (text.rfind("untrusted comment:", 0) == 0) return std::string(text);
  auto raw = from_base64(text);
  if (!raw) return std::string(text);
  std::string s(raw->begin(), raw->end());
  // A bare key line is itself valid base64 but does not decode to a comment line, so it is passed
  // on unchanged.
  return s.rfind("untrusted comment:", 0) == 0 ? s : std::string(text);
}

}  // namespace

// Uses the first line that is not an untrusted comment, so a whole key file and the bare key line
// both work.
Result<PublicKey> parse_public_key(std::string_view text) {
  auto lines = lines_of(unwrap(text));
  std::string key_line;
  for (const auto& l : lines)
    if (l.rfind("untrusted comment:", 0) != 0) {
      key_line = l;
      break;
    }
  auto raw = from_base64(key_line);
  // The 42 bytes are two for the algorithm, eight for the key id and 32 for the key.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd')
    return error("veřejný klíč aktualizací je poškozený");
  PublicKey k;
  std::copy(raw->begin() + 2, raw->begin() + 10, k.key_id.begin());
  std::copy(raw->begin() + 10, raw->end(), k.key.begin());
  return k;
}

// Returns the trusted comment after two signatures hold under the same key: one over the package
// and one over that signature together with the comment. Until both pass, nothing from the comment
// may be used.
Result<std::string> verify_file(const PublicKey& key, std::string_view signature, const std::filesystem::path& file) {
  if (!sodium_ready()) return error("knihovnu pro podpisy nelze spustit");
  auto lines = lines_of(unwrap(signature));
  // untrusted comment, signature, trusted comment, global signature
  if (lines.size() < 4 || lines[0].rfind("untrusted comment:", 0) != 0 ||
      lines[2].rfind("trusted comment: ", 0) != 0)
    return error("podpis aktualizace má neznámý tvar");
  auto sig = from_base64(lines[1]);
  auto global = from_base64(lines[3]);
  // The signature line holds two algorithm bytes, eight of key id and 64 of signature; the global
  // one is the bare 64.
  if (!sig || sig->size() != 74 || !global || global->size() != 64) return error("podpis aktualizace má neznámý tvar");
  // "ED" signs a 64-byte hash of the package, which can be computed in pieces. "Ed" signs the
  // content itself, which must be in memory whole, hence the size limit for that form.
  const bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
  if (!prehashed && !((*sig)[0] == 'E' && (*sig)[1] == 'd')) return error("podpis aktualizace má neznámý tvar");
  // The id just gives a clearer message for a wrong key; the proof is the signature check below.
  if (!std::equal(key.key_id.begin(), key.key_id.end(), sig->begin() + 2))
    return error("aktualizace je podepsaná jiným klíčem");

  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return error("stažený balíček nelze přečíst");
  if (!prehashed && size > kPlainSignatureLimit) return error("balíček je na podpis starého tvaru příliš velký");
  std::ifstream in(file, std::ios::binary);
  if (!in) return error("stažený balíček nelze přečíst");
  std::vector<uint8_t> message;
  if (prehashed) {
    crypto_generichash_state st;
    crypto_generichash_init(&st, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> buf(1 << 16);
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      // The last, short read sets the stream's fail state but still delivers bytes, so gcount
      // decides what is hashed.
      if (in.gcount() > 0)
        crypto_generichash_update(&st, reinterpret_cast<const uint8_t*>(buf.data()), static_cast<size_t>(in.gcount()));
    }
    message.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(&st, message.data(), message.size());
  } else {
    message.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) return error("stažený balíček nelze přečíst");
  const uint8_t* s = sig->data() + 10;
  if (crypto_sign_verify_detached(s, message.data(), message.size(), key.key.data()) != 0)
    return error("podpis aktualizace nesouhlasí");
  // The global signature covers the 64 signature bytes followed by the comment, so a comment taken
  // from another package's signature does not pass.
  std::vector<uint8_t> signed_comment(s, s + 64);
  // 17 is the length of "trusted comment: " with its space.
  const std::string comment = lines[2].substr(17);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(), key.key.data()) != 0)
    return error("podpis aktualizace nesouhlasí");
  return comment;
}

// Fields are split at spaces and tabs: "timestamp:1 version:1.4.0" gives "1.4.0". No version field
// gives an empty result, which download_verified refuses.
std::optional<std::string> signed_version(std::string_view comment) {
  std::optional<std::string> found;
  size_t i = 0;
  while (i < comment.size()) {
    size_t end = comment.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = comment.size();
    std::string_view field = comment.substr(i, end - i);
    if (field.rfind("version:", 0) == 0) {
      // A second version field makes the answer ambiguous, and a field of just the eight
      // characters "version:" has no value; both count as no version.
      if (found || field.size() == 8) return std::nullopt;
      found = std::string(field.substr(8));
    }
    i = end + 1;
  }
  return found;
}

}  // namespace framework::updater
