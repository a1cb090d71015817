#pragma once
// Serving the embedded front end to the web views.
#include <string>
#include <string_view>
#include <vector>

#include "framework/context.h"
#include "framework/result.h"

namespace framework {

struct ServedAsset {
  std::string path;  // the table path that was served ("index.html")
  std::vector<uint8_t> bytes;
  std::string content_type;
};

// Resolves a request path: percent-decoded, "" means index.html, unknown paths fall back to
// "<path>.html", "<path>/index.html" and finally index.html (the single-page application).
// Fails when the stored file cannot be decompressed or nothing at all can be served.
Result<ServedAsset> serve_asset(const AssetLookup& lookup, std::string_view request_path);

// The content type: the content's signature first (except for .svg), then the extension.
std::string content_type_for(std::string_view path, const std::vector<uint8_t>& bytes);

}  // namespace framework
