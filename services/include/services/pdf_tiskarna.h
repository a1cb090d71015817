#pragma once
// GTK's printer that writes files. Its name is translated ("Print to File", "Tisk do
// souboru", …), so it is found by its backend, never by name.
#include <functional>
#include <string>

namespace services {

// Main thread only. Calls `nalezeno` once, later, with the file printer's name, or with an
// empty text when there is none. The name is remembered for the rest of the run.
void najdi_tiskarnu_do_souboru(std::function<void(const std::string& nazev)> nalezeno);

}  // namespace services
