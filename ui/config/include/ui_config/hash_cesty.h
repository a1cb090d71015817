#pragma once
// The hash of the asset table: FNV-1a over the path, started from a seed the build picks.
#include <cstdint>
#include <string_view>

namespace ui_config {

constexpr uint64_t hash_cesty(uint64_t seed, std::string_view path) {
  uint64_t h = 0xcbf29ce484222325ull ^ (seed * 0x9e3779b97f4a7c15ull);
  for (unsigned char c : path) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace ui_config
