#pragma once
// Starting the engine: the runtime beside the program, the start thread, the engine child.
#include <cstdint>

#include "framework/app.h"
#include "framework/child_process.h"
#include "framework/result.h"

namespace app_lib {

// A command for the program "node" in the folder of the program's own file.
framework::Result<framework::Command> priprav_node();

// Starts the detached engine start thread: the data-folder move, then the engine.
void spust_vlakno_startu(framework::App app, uint16_t port);

// The body of that thread.
void stehuj_a_spust_motor(framework::App app, uint16_t port);

// Starts the engine child with the port and stores it in EngineChild.
framework::Result<void> spust_motor(const framework::App& app, uint16_t port);

}  // namespace app_lib
