#pragma once
// Closing and undoing a data-folder move: rollback, emptying the old folder, the note.
#include "installation/slovnik_stehovani.h"
#include "installation/soubory.h"

namespace installation {

void vrat_zpatky(Soubory& soubory, const fs::path& old, const fs::path& nova, const ZapisStehovani& zapis);
void uklid_starou_slozku(Soubory& soubory, const fs::path& old, const fs::path& nova, const ZapisStehovani& zapis);
void dokonci_stehovani(Soubory& soubory, const fs::path& old, const fs::path& nova, const ZapisStehovani& zapis);
Krok zapis_poznamku(Soubory& soubory, const fs::path& old, const fs::path& nova);

std::string text_poznamky(const fs::path& nova);

}  // namespace installation
