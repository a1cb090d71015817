/*
 * Turns a request path into a bundled asset and its content type. serve_asset() decodes and trims
 * the path, then asks the caller's lookup for a few candidate names in turn. The first one found
 * is typed by content_type_for(), which trusts the leading bytes before the extension, except for
 * SVG.
 */
#include "framework/asset_protocol.h"

#include <algorithm>
#include <cstring>

#include <glib.h>

namespace framework {
namespace {

bool starts_with(const std::vector<uint8_t>& b, std::string_view sig, std::size_t offset = 0) {
  return b.size() >= offset + sig.size() && std::memcmp(b.data() + offset, sig.data(), sig.size()) == 0;
}

// Signatures of the binary formats the bundle carries; nullptr when not recognised.
const char* sniff(const std::vector<uint8_t>& b) {
  using namespace std::string_view_literals;
  if (starts_with(b, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts_with(b, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts_with(b, "GIF87a"sv) || starts_with(b, "GIF89a"sv)) return "image/gif";
  // The four bytes between the two marks hold the RIFF length and are not compared, so a match
  // needs at least 12 bytes.
  if (starts_with(b, "RIFF"sv) && starts_with(b, "WEBP"sv, 8)) return "image/webp";
  // The sv suffix keeps the leading NUL in the signature. As a plain C string it would have length
  // zero and match every file.
  if (starts_with(b, "\0asm"sv)) return "application/wasm";
  if (starts_with(b, "\x00\x01\x00\x00"sv) || starts_with(b, "true"sv)) return "font/ttf";
  if (starts_with(b, "OTTO"sv)) return "font/otf";
  if (starts_with(b, "wOFF"sv)) return "font/woff";
  if (starts_with(b, "wOF2"sv)) return "font/woff2";
  if (starts_with(b, "%PDF-"sv)) return "application/pdf";
  if (starts_with(b, "\x00\x00\x01\x00"sv)) return "image/vnd.microsoft.icon";
  return nullptr;
}

// An escape that cannot be decoded, as in "100%", makes GLib return null, and then the text is
// used undecoded. Bytes that are not UTF-8 are replaced afterwards, so the result is always valid
// UTF-8.
std::string percent_decode(std::string_view in) {
  gchar* decoded = g_uri_unescape_segment(in.data(), in.data() + in.size(), nullptr);
  std::string raw = decoded ? decoded : std::string(in);
  g_free(decoded);
  gchar* valid = g_utf8_make_valid(raw.data(), static_cast<gssize>(raw.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace

std::string content_type_for(std::string_view path, const std::vector<uint8_t>& bytes) {
  auto dot = path.rfind('.');
  auto slash = path.rfind('/');
  std::string ext;
  // The dot counts only after the last slash: "v1.2/readme" has no extension, while "a/Main.JS"
  // gives "js".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    ext = std::string(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  }
  if (ext != "svg")
    if (const char* sniffed = sniff(bytes)) return sniffed;
  static const std::pair<const char*, const char*> by_extension[] = {
      {"css", "text/css"},       {"less", "text/css"},          {"sass", "text/css"},
      {"styl", "text/css"},      {"csv", "text/csv"},           {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"}, {"js", "text/javascript"}, {"mjs", "text/javascript"},
      {"json", "application/json"}, {"jsonld", "application/ld+json"}, {"mp4", "video/mp4"},
      {"rtf", "application/rtf"}, {"svg", "image/svg+xml"},     {"txt", "text/plain"},
      {"wasm", "application/wasm"}, {"png", "image/png"},       {"webp", "image/webp"},
      {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"},
  };
  for (const auto& [e, type] : by_extension)
    if (ext == e) return type;
  return "application/octet-stream";
}

// "/settings/" becomes "settings" and is looked up as "/settings", "/settings.html",
// "/settings/index.html" and last "/index.html". That last step lets an unknown path open the
// front page, so "not found" comes back only when the index is missing too.
Result<ServedAsset> serve_asset(const AssetLookup& lookup, std::string_view request_path) {
  std::string path = percent_decode(request_path);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";

  const std::string candidates[] = {path, path + ".html", path + "/index.html", "index.html"};
  for (const auto& candidate : candidates) {
    auto found = lookup("/" + candidate);
    // An empty answer means there is no such asset and the next name is tried; an error ends the
    // search at once.
    if (!found) continue;
    if (!found->ok()) return error(found->error());
    ServedAsset served;
    // The name that matched is reported, not the requested one, so "settings" served from
    // settings.html gets its type from "html".
    served.path = candidate;
    served.bytes = std::move(found->value().bytes);
    served.content_type = content_type_for(candidate, served.bytes);
    return served;
  }
  return error("not found: " + path);
}

}  // namespace framework
