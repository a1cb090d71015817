#pragma once
// Routing of a page's call: the framework's own "plugin:<area>|<command>" commands, checked
// against the window capability, and the program's commands through its invoke handler.
#include "framework/app.h"
#include "framework/invoke.h"

namespace framework {

// Whether the capability grants `command` to the window `label`.
bool capability_allows(const Context& context, std::string_view label, std::string_view command);
// Whether the opener may open `url` for the window `label`.
bool opener_allows(const Context& context, std::string_view label, std::string_view url);

// Answers the call exactly once (main thread).
void dispatch_invoke(const App& app, Invoke& invoke);

}  // namespace framework
