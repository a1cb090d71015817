#include "shell/stav_aplikace.h"

namespace app_lib {

nlohmann::ordered_json StavStehovani::zprava() {
  std::lock_guard lock(mutex);
  static const char* const nazvy[] = {"bezi", "hotovo", "obe", "selhalo"};
  nlohmann::ordered_json z;
  z["stav"] = nazvy[static_cast<int>(stav)];
  z["chyba"] = stav == Stehovani::selhalo ? nlohmann::ordered_json(chyba) : nlohmann::ordered_json(nullptr);
  return z;
}

void StavStehovani::nastav(Stehovani novy, std::string chyba_textu) {
  std::lock_guard lock(mutex);
  stav = novy;
  chyba = novy == Stehovani::selhalo ? std::move(chyba_textu) : std::string();
}

}  // namespace app_lib
