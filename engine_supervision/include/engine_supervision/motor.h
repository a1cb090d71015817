#pragma once
// Stopping and starting the engine on command (around an update installation).
#include <chrono>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/result.h"

namespace app_lib {

// Polls EngineSkoncil every 50 ms; true once set, false after `mez` (5 s).
bool pockej_na_konec_motoru(const framework::App& app, std::chrono::milliseconds mez = std::chrono::seconds(5));

// Marks the program as stopping the engine, kills the stored child and waits for its end.
// Blocks up to 5 s: call it on the blocking pool.
framework::Result<bool> zastav_motor(const framework::App& app);

// Starts an engine unless one runs; a stored record of an engine that has ended does not count.
framework::Result<framework::Json> spust_motor_znovu(const framework::App& app);

}  // namespace app_lib
