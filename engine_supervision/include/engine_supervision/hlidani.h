#pragma once
// Watching the engine child: its output into the log, its end, and automatic restarts.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "framework/app.h"
#include "framework/child_process.h"

namespace app_lib {

// The events of one engine child (one watcher per child).
framework::ChildEvents udalosti_motoru(const framework::App& app, std::filesystem::path log, uint16_t port);

// Body of a restart thread: 2 s later, a new engine unless the program is ending or another
// engine was started meanwhile.
void restartuj_motor(framework::App app, std::filesystem::path log, uint16_t port, uint64_t generace);

// Raised by every engine start; a restart planned for an older engine is dropped.
uint64_t dalsi_generace_motoru();
uint64_t generace_motoru();

// The data-folder move run before the first start (installed by the program).
std::function<framework::Result<int>(const framework::App&)>& presun_dat();

// The port in the engine's line "engine naslouchá na 127.0.0.1:<port>", if the line is that one.
std::optional<uint16_t> port_z_vystupu(const std::string& radek);

// "OUT …"/"ERR …": invalid UTF-8 replaced, trailing white space removed.
std::string radek_vystupu(const char* predpona, const std::string& bajty);

}  // namespace app_lib
