#pragma once
// The transfer of a data-folder move: every entry by renaming, or copied, verified and only
// then deleted from the old folder.
#include <vector>

#include "installation/slovnik_stehovani.h"
#include "installation/soubory.h"

namespace installation {

// Code 0, or the error text after the rollback.
Vysledek<int> presun_polozky(Soubory& soubory, const fs::path& old, const fs::path& nova,
                             const std::vector<fs::path>& jmena, const ZapisStehovani& zapis);
// Code 1, or the error text after the rollback.
Vysledek<int> zkopiruj_polozky(Soubory& soubory, const fs::path& old, const fs::path& nova,
                               const std::vector<fs::path>& jmena, const ZapisStehovani& zapis);

}  // namespace installation
