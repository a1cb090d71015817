/*
 * Finds a compiled-in file by its path and decompresses it afresh for each request, keeping no
 * copy. The look-up never probes a second slot, so it relies on the seed and slot count giving
 * each stored path a slot of its own.
 */
#include "ui_config/vestavene_soubory.h"

#include <brotli/decode.h>

#include <cstring>

#include "ui_config/hash_cesty.h"

namespace ui_config {

extern const uint64_t SeminkoHashe;
extern const uint32_t PocetSlotu;
extern const uint16_t Sloty[];

const VestavenySoubor* najdi_soubor(std::string_view cesta) {
  // A slot holds the file's index plus one, leaving 0 for empty: slot value 5 means
  // VestaveneSoubory[4].
  uint16_t slot = Sloty[hash_cesty(SeminkoHashe, cesta) % PocetSlotu];
  if (slot == 0) return nullptr;
  const VestavenySoubor& s = VestaveneSoubory[slot - 1];
  return cesta == s.cesta ? &s : nullptr;
}

framework::Result<std::vector<uint8_t>> rozbal(const VestavenySoubor& soubor) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return framework::error("out of memory");
  std::vector<uint8_t> out;
  const uint8_t* next_in = soubor.data;
  std::size_t avail_in = soubor.velikost;
  BrotliDecoderResult r;
  do {
    uint8_t chunk[65536];
    uint8_t* next_out = chunk;
    std::size_t avail_out = sizeof chunk;
    r = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // The decoder has moved next_out past the last byte it wrote, so only the filled part of the
    // chunk is appended.
    out.insert(out.end(), chunk, next_out);
  } while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  BrotliDecoderDestroyInstance(state);
  // A stream cut short ends the loop asking for more input; bytes left after a complete stream
  // count as damage too.
  if (r != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0)
    return framework::error(std::string("stored file is damaged: ") + soubor.cesta);
  return out;
}

framework::AssetLookup vestavene_soubory() {
  return [](std::string_view cesta) -> std::optional<framework::Result<framework::Asset>> {
    const VestavenySoubor* s = najdi_soubor(cesta);
    // An empty optional means no such file; a damaged one returns an error inside the optional.
    if (!s) return std::nullopt;
    auto data = rozbal(*s);
    if (!data) return framework::Result<framework::Asset>(framework::error(data.error()));
    return framework::Result<framework::Asset>(framework::Asset{std::move(*data)});
  };
}

}  // namespace ui_config
