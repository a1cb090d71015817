/*
 * Checks how a requested path becomes a served file and which content type goes with it. The
 * lookups come from an in-memory table that can also report one path as damaged, so that missing
 * and unreadable files can be told apart.
 */
#include "framework/asset_protocol.h"

#include <gtest/gtest.h>

#include <map>

using namespace framework;

namespace {
std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

AssetLookup table(std::map<std::string, std::string> files, std::string broken = {}) {
  return [files, broken](std::string_view path) -> std::optional<Result<Asset>> {
    // Tested before the table, so the damaged path needs no entry among the files.
    if (path == broken) return Result<Asset>(error("damaged"));
    auto it = files.find(std::string(path));
    if (it == files.end()) return std::nullopt;
    return Result<Asset>(Asset{bytes(it->second)});
  };
}
}  // namespace

TEST(AssetProtocol, ResolvesPathsAndFallsBackToTheStartPage) {
  auto lookup = table({{"/index.html", "<!doctype html>"},
                       {"/about.html", "about"},
                       {"/docs/index.html", "docs"},
                       {"/assets/a b.js", "x"}});
  // A path is tried with .html added ("/about") or as a folder's index ("/docs/"), and %20 is
  // decoded before the lookup. "/nowhere/deep" matches nothing and gets the start page.
  struct Case {
    const char* request;
    const char* served;
  } cases[] = {
      {"", "index.html"},          {"/", "index.html"},          {"/about", "about.html"},
      {"/docs/", "docs/index.html"}, {"/nowhere/deep", "index.html"}, {"/assets/a%20b.js", "assets/a b.js"},
  };
  for (const auto& c : cases) {
    auto r = serve_asset(lookup, c.request);
    ASSERT_TRUE(r.ok()) << c.request;
    EXPECT_EQ(r->path, c.served) << c.request;
  }
  EXPECT_EQ(serve_asset(lookup, "/").value().content_type, "text/html");
}

TEST(AssetProtocol, ADamagedFileIsAnErrorNotAnEmptyPage) {
  // A missing path would fall back to index.html, which is there; the error shows that damage
  // isn't hidden by that fallback.
  auto lookup = table({{"/index.html", "x"}}, "/assets/app.js");
  EXPECT_FALSE(serve_asset(lookup, "/assets/app.js").ok());
}

TEST(AssetProtocol, ContentTypeBySignatureThenExtension) {
  struct Case {
    const char* path;
    // A std::string because some contents hold zero bytes: the wasm and ttf rows pass their
    // lengths, 8 and 4, or the text would end at the first zero. The svg row carries a PNG
    // signature and still expects the type of its extension, while picture.bin is known by its
    // content.
    std::string content;
    const char* type;
  } cases[] = {
      {"/assets/pdf.worker.min-X.mjs", "export {}", "text/javascript"},
      {"/pdfjs/wasm/jbig2.wasm", std::string("\0asm\1\0\0\0", 8), "application/wasm"},
      {"/pdfjs/iccs/LICENSE", "plain text", "application/octet-stream"},
      {"/assets/logo.png", "\x89PNG\r\n\x1a\n....", "image/png"},
      {"/assets/picture.bin", "RIFF....WEBPVP8 ", "image/webp"},
      {"/a.svg", "\x89PNG\r\n\x1a\n", "image/svg+xml"},
      {"/style.CSS", "body{}", "text/css"},
      {"/data.json", "{}", "application/json"},
      {"/font.ttf", std::string("\0\1\0\0", 4), "font/ttf"},
      {"/noext", "x", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path, bytes(c.content)), c.type) << c.path;
}
