#pragma once
// The application configuration compiled into the program.
#include <vector>

#include "framework/context.h"

namespace ui_config {

inline constexpr const char* kIdentifikator = "cz.lumeka.korvelin";
inline constexpr const char* kVerze = "1.7.1";

// The whole context: identifier, the hidden main window, assets, capability, updater.
framework::Context vytvor_kontext();

// The window icons, 32, 128 and 256 pixels square.
std::vector<framework::Icon> ikony_okna();

// The one capability: what the pages' windows may ask of the framework.
framework::Capability opravneni_oken();

}  // namespace ui_config
