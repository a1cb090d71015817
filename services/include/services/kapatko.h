#pragma once
// The screen colour picker: a pointer grab with a crosshair takes the next click anywhere on
// the screen (the click reaches no window), previews the colour under the pointer while it
// moves, and answers the pixel's colour as "#rrggbb", or nothing after a right click,
// Escape or 60 s. A marker file in the temp folder exists while a run is under way.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/result.h"

namespace services::kapatko {

inline constexpr const char* kUdalostNahled = "kapatko-nahled";
inline constexpr const char* kJmenoZnacky = "korvelin-kapatko.znacka";
inline constexpr const char* kUzBezi = "kapátko už běží";

// The body of the command `kapatko`; blocks its (blocking-pool) thread for up to about 60 s.
// Sends "kapatko-nahled" to every page whenever the colour under the pointer changes.
framework::Result<framework::Json> kapatko(const framework::App& app);

// One run with the preview going to `nahled`: a colour, none, or an error text.
framework::Result<std::optional<std::string>> vezmi_barvu_z_obrazovky(
    const std::function<void(const std::string&)>& nahled);

// At start: a marker left by a run that never finished is removed.
void oprav_kurzory_po_padu();
// At exit: a run in progress lets go of the pointer at once and its marker goes.
void uklid_kapatko_pri_konci();

// "#" and six lower-case hexadecimal digits.
std::string text_barvy(uint8_t cervena, uint8_t zelena, uint8_t modra);
// The marker in the temp folder ($TMPDIR, else /tmp), read anew at each call.
std::filesystem::path cesta_znacky();
// The colour of one screen pixel; none outside the screen or when it cannot be read.
std::optional<std::string> barva_na_obrazovce(int32_t x, int32_t y);
bool bezi();

}  // namespace services::kapatko
