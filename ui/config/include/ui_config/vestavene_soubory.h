#pragma once
// The front end's files, compiled into the program, each one complete brotli stream.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/context.h"

namespace ui_config {

struct VestavenySoubor {
  const char* cesta;  // "/index.html", "/assets/…"
  const unsigned char* data;
  std::size_t velikost;
};

extern const VestavenySoubor VestaveneSoubory[];
extern const std::size_t PocetSouboru;

// One hash, one slot, one comparison; nullptr for a path not in the table.
const VestavenySoubor* najdi_soubor(std::string_view cesta);

// Decompresses one file; fails on a damaged stream.
framework::Result<std::vector<uint8_t>> rozbal(const VestavenySoubor& soubor);

// The look-up the framework serves pages from.
framework::AssetLookup vestavene_soubory();

}  // namespace ui_config
