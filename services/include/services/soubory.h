#pragma once
// The clipboard and file commands of the Linux and phone builds.
#include <cstdint>
#include <vector>

#include "framework/app.h"
#include "framework/result.h"

namespace services {

// The body of obrazek_ze_schranky: the clipboard's picture as PNG bytes, no bytes when the
// clipboard holds no picture. Waits for the main thread, so never call it from there.
framework::Result<std::vector<uint8_t>> obrazek_ze_schranky(const framework::App& app);

}  // namespace services
