#pragma once
// The scripts that carry commands and events between our pages and the native side.
//
// The page's global bridge object lives in the page's world and talks, through messages posted
// to its own window, to a script in a private world that only the top frame gets. Only that
// private world can reach the native handler: a frame inside the page (a mail's sandboxed frame,
// an engine page) can neither see the handler nor post as the top window.
#include <string>

namespace framework::gtk {

inline constexpr const char* kBridgeWorld = "korvelin-most";
inline constexpr const char* kBridgeHandler = "korvelin";

std::string page_bridge_script(const std::string& label);
const char* private_bridge_script();
// For a window whose native drag and drop is off: a drop the page does not take itself is no
// drop at all, so the web view never opens a dropped file or address in place of the page.
const char* drop_guard_script();
// Delivers an event to the page (run in the private world).
std::string event_script(const std::string& event, const std::string& payload_json);

}  // namespace framework::gtk
