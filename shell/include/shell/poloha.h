#pragma once
// Where the main window was: saved in okno.json while it moves, restored at start.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "framework/window.h"

namespace app_lib {

// The leading run of '-' and ASCII digits.
std::string vezmi_cislice(std::string_view text);
// One numeric field of okno.json ("x", "y", "w", "h"); none when missing or not a number.
std::optional<int64_t> precti_cislo_z_json(std::string_view text, std::string_view klic);

// {"x":…,"y":…,"w":…,"h":…,"m":false}
std::string poloha_jako_text(int32_t x, int32_t y, uint32_t w, uint32_t h, bool m);

class UkladaniPolohy {
 public:
  using Hodiny = std::chrono::steady_clock;

  // Saves the window's placement; throttled to one file write per 500 ms unless immediate.
  void uloz(framework::Window& okno, bool okamzite, Hodiny::time_point ted = Hodiny::now());
  // The window-event listener of the main window.
  void obsluz_udalost(framework::Window& okno, const framework::WindowEvent& udalost);
  // Applies the saved placement if it is usable, and logs what it did.
  void obnov(framework::Window& okno);

  // Paths; empty means "no file". Default: the process-wide cells.
  std::filesystem::path mistni_soubor;
  std::filesystem::path roamingovy_soubor;

 private:
  struct Poloha {
    bool platna = false;
    int32_t x = 0, y = 0;
    uint32_t w = 0, h = 0;
  };
  std::mutex zamek_polohy_;
  Poloha posledni_;
  std::mutex zamek_omezeni_;
  std::optional<Hodiny::time_point> posledni_zapis_;
  std::mutex zamek_m_;
  bool m_ = false;
};

// The shell's one instance, with the paths of CESTA_OKNA and CESTA_OKNA_STARA.
UkladaniPolohy& ukladani_polohy();

}  // namespace app_lib
