#pragma once
// The clipboard and file commands of the Linux and phone builds.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/app.h"
#include "framework/result.h"

namespace services {

using HotovoSchranky = std::function<void(framework::Result<std::vector<uint8_t>>)>;

// The body of obrazek_ze_schranky: asks the main loop for the clipboard's picture and returns
// at once; `hotovo` gets PNG bytes (no bytes when the clipboard holds no picture) or the error
// text exactly once, on the main thread. No thread waits meanwhile.
void spust_obrazek_ze_schranky(const framework::App& app, HotovoSchranky hotovo);

// The same, waiting for the answer (for tools and tests). Never call it from the main thread.
framework::Result<std::vector<uint8_t>> obrazek_ze_schranky(const framework::App& app);

}  // namespace services
