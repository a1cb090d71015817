#pragma once
// The program's diagnostic log, engine.log, and the path cells the setup step fills.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/result.h"

namespace app_lib {

// Local time as one log line carries it.
struct CasRadku {
  int rok, mesic, den, hodina, minuta, sekunda, milisekunda;
};

CasRadku mistni_cas_ted();
// "2026-01-04 09:05:03.007 message\n"
std::string radek_protokolu(const CasRadku& cas, std::string_view zprava);

// A log above this many bytes is moved aside to "<name>.log.1" before the next line.
inline constexpr std::uintmax_t kMezRotace = 2 * 1024 * 1024;

// Appends one line to the log at `soubor`; every failure is ignored.
void zapis_do_protokolu(const std::filesystem::path& soubor, std::string_view zprava);
// The same with a given time (tests).
void zapis_do_protokolu(const std::filesystem::path& soubor, std::string_view zprava, const CasRadku& cas);

// "[okno] " + message into CESTA_PROTOKOLU; dropped while that cell is empty.
void zapis_radek_okna(std::string_view zprava);

// The path as UTF-8 text, invalid sequences replaced by U+FFFD, without a leading "\\?\".
std::string preved_cestu_na_text(const std::filesystem::path& cesta);

// Process-wide cells set once by the setup step; an empty cell means "no file".
class CestaBunka {
 public:
  // Sets the cell if it is still empty; returns whether it was set now.
  bool nastav(std::filesystem::path cesta);
  // Empty path when unset.
  std::filesystem::path cti() const;

 private:
  std::filesystem::path cesta_;
  std::atomic_flag nastavovano_ = ATOMIC_FLAG_INIT;
  std::atomic<bool> hotovo_{false};
};

extern CestaBunka CESTA_PROTOKOLU;
extern CestaBunka CESTA_OKNA;
extern CestaBunka CESTA_OKNA_STARA;

}  // namespace app_lib
