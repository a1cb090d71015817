#pragma once
// Fitting, showing and raising windows.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/app.h"
#include "framework/window.h"

namespace app_lib {

// The fit's arithmetic, in physical pixels.
struct Srovnani {
  bool vejde_se = false;  // lies wholly inside the work area: left alone
  bool zmensit = false;   // the inner size must shrink
  int32_t vnitrni_sirka = 0, vnitrni_vyska = 0;  // with zmensit
  int32_t cil_sirka = 0, cil_vyska = 0;          // tw, th
  int32_t x = 0, y = 0;                          // the new outer position
};
Srovnani spocitej_srovnani(const framework::Monitor& m, framework::PhysicalSize vnejsi, framework::PhysicalSize vnitrni,
                           std::optional<framework::PhysicalPosition> pozice);

void srovnej_okno(framework::Window& okno);
void vytahni_okno(framework::Window& okno);
// The body of app_ready for the calling window.
void app_pripravena(const framework::App& app, const std::shared_ptr<framework::Window>& okno);
// Shows the main window 2 s after setup if its page has not done so.
void pojisti_ukazani_okna(std::shared_ptr<framework::Window> okno);
// Big and small icons from the bundle's PNG files.
void nastav_ikony_okna(framework::Window& okno, std::vector<framework::Icon> ikony);

}  // namespace app_lib
