/*
 * State and text change together under the mutex; an error Result becomes selhalo with its text,
 * kKodNaObouMistech becomes obe, other codes become hotovo.
 */
#include "common/stav_aplikace.h"

namespace app_lib {

void StavStehovani::nastav(Stehovani novy, std::string chyba_textu) {
  std::lock_guard lock(mutex);
  stav = novy;
  chyba = novy == Stehovani::selhalo ? std::move(chyba_textu) : std::string();
}

void StavStehovani::uloz_vysledek(const framework::Result<int>& vysledek) {
  if (!vysledek) return nastav(Stehovani::selhalo, vysledek.error());
  nastav(*vysledek == kKodNaObouMistech ? Stehovani::obe : Stehovani::hotovo);
}

}  // namespace app_lib
