/*
 * Reports the state of the move as JSON and lets a failed move be started again. The state is
 * shared and guarded by its mutex, so each function here that touches it takes the lock first.
 */
#include "installation/prikazy_stehovani.h"

#include <mutex>

#include "installation/stehovani.h"

namespace installation {

ZpravaStehovani stav_stehovani(app_lib::StavStehovani& stav) {
  std::lock_guard zamek(stav.mutex);
  switch (stav.stav) {
    case app_lib::Stehovani::bezi: return {"bezi", std::nullopt};
    case app_lib::Stehovani::hotovo: return {"hotovo", std::nullopt};
    case app_lib::Stehovani::obe: return {"obe", std::nullopt};
    case app_lib::Stehovani::selhalo: return {"selhalo", stav.chyba};
  }
  return {"bezi", std::nullopt};
}

nlohmann::ordered_json zprava_jako_json(const ZpravaStehovani& zprava) {
  nlohmann::ordered_json j;
  j["stav"] = zprava.stav;
  j["chyba"] = zprava.chyba ? nlohmann::ordered_json(*zprava.chyba) : nlohmann::ordered_json(nullptr);
  return j;
}

std::string preved_zpravu_na_json(const ZpravaStehovani& zprava) {
  // Invalid UTF-8 in an error text (a path) is replaced rather than failing the answer.
  return zprava_jako_json(zprava).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Checking and changing the state under one lock lets just one of two simultaneous callers start
// the run. The lock is released before spust, so spust may take the same mutex.
bool zkus_stehovani_znovu(app_lib::StavStehovani& stav, const std::function<void()>& spust) {
  {
    std::lock_guard zamek(stav.mutex);
    if (stav.stav != app_lib::Stehovani::selhalo) return false;
    stav.stav = app_lib::Stehovani::bezi;
    stav.chyba.clear();
  }
  spust();
  return true;
}

}  // namespace installation
