/*
 * Changes state and error text under one lock; only selhalo keeps a text.
 */
#include "shell/stav_aplikace.h"

namespace app_lib {

void StavStehovani::nastav(Stehovani novy, std::string chyba_textu) {
  std::lock_guard lock(mutex);
  stav = novy;
  chyba = novy == Stehovani::selhalo ? std::move(chyba_textu) : std::string();
}

}  // namespace app_lib
