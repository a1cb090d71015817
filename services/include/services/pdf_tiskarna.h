#pragma once
// GTK's printer that writes files. Its name is translated ("Print to File", "Tisk do
// souboru", …), so it is found by its backend, never by name.
#include <functional>
#include <string>

namespace services {

// Main thread only. Calls `nalezeno` once (maybe before this returns) with the name, or with an
// empty text when there is none.
void najdi_tiskarnu_do_souboru(std::function<void(const std::string& nazev)> nalezeno);

}  // namespace services
