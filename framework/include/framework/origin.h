#pragma once
// The one fixed origin of the embedded pages. It never changes: local storage, and with it
// every preference, is keyed by it.
#include <string_view>

namespace framework {

inline constexpr const char* kScheme = "korvelin";
inline constexpr const char* kOrigin = "korvelin://app.localhost";

// Whether an address is one of our embedded pages.
inline bool is_own_page(std::string_view url) {
  std::string_view origin(kOrigin);
  return url.size() > origin.size() && url.substr(0, origin.size()) == origin && url[origin.size()] == '/';
}

}  // namespace framework
