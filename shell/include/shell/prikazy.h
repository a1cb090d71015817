#pragma once
// The command dispatcher: the 27 commands the pages may call.
#include <filesystem>
#include "framework/app.h"
#include "framework/invoke.h"

namespace app_lib {

// The framework's invoke handler: true when the name is one of ours (the call is then answered),
// false for an unknown name (the framework answers that it was not found).
bool obsluz_prikaz(const framework::App& app, framework::Invoke& call);

// "datová složka appky se nenašla: …" or the path of engine.log.
framework::Result<std::filesystem::path> urci_cestu_protokolu(const framework::App& app);

}  // namespace app_lib
