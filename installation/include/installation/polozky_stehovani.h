#pragma once
// Listing the old data folder in the move's order, and moving or copying one entry.
#include <cstdint>
#include <string>
#include <vector>

#include "installation/soubory.h"

namespace installation {

inline constexpr const char* kJinyDruhVCili = "v cíli je soubor tam, kde má být složka (nebo naopak)";

struct PoradiSouboru {
  std::uint8_t trida;  // 0 mail.db, 1 mail.db-wal, 2 mail.db-shm, 3 the rest
  std::string jmeno;   // lower-cased
};

PoradiSouboru urci_poradi_souboru(const fs::path& jmeno);
bool porovnej_poradi(const fs::path& a, const fs::path& b);

// The entries of `slozka` without the marker names, sorted; empty when the folder has no status.
Vysledek<std::vector<fs::path>> vypis_polozky(Soubory& soubory, const fs::path& slozka);
std::string chyba_stare_slozky(const fs::path& old, const Chyba& chyba);

Krok presun_polozku(Soubory& soubory, const fs::path& src, const fs::path& dst);
Krok zkopiruj_polozku(Soubory& soubory, const fs::path& src, const fs::path& dst);
Krok spoj_protokoly(Soubory& soubory, const fs::path& stary, const fs::path& novy);

// "<file name>.stehuje-se-kopie" beside `dst`.
fs::path pripravny_soubor(const fs::path& dst);

}  // namespace installation
