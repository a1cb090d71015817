#pragma once
// The command bodies that live in other subsystems, handed to the shell by the program before
// it starts. A body that is not there answers a clear error, never a made-up success.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/result.h"

namespace app_lib {

using framework::Json;

struct Sluzby {
  // text recognition
  std::function<framework::Result<Json>()> ocr_jazyky;
  std::function<framework::Result<uint32_t>(const std::string& cesta)> ocr_pocet_stran;
  // Emits "ocr-strana" to the calling window `okno` after each page.
  std::function<framework::Result<Json>(const framework::App&, const std::string& okno, const std::string& cesta,
                                        uint32_t od, uint32_t pocet)>
      ocr_precti;
  // desktop services
  std::function<framework::Result<Json>(const framework::App&)> kapatko;
  std::function<void(const framework::App&, const std::string& okno, std::optional<int32_t> id)> vyber_z_nabidky_textu;
  // Both start their work and answer through `hotovo` later, holding no thread meanwhile
  // (a save may take up to 60 s, the print dialog as long as the user likes).
  std::function<void(const framework::App&, const std::string& url, const std::string& cesta,
                     std::function<void(framework::Result<std::string>)> hotovo)>
      ulozit_pdf;
  std::function<void(const framework::App&, const framework::Invoke&,
                     std::function<void(framework::Result<Json>)> hotovo)>
      tiskni_pdf;
  // A print sheet at an address, through the same dialog; `okno` parents the dialog.
  std::function<void(const framework::App&, const std::string& url, const std::string& nazev, const std::string& okno,
                     std::function<void(framework::Result<Json>)> hotovo)>
      tiskni_list;
  // Answers through `hotovo` from the main loop; the clipboard owner may take its time.
  std::function<void(const framework::App&, std::function<void(framework::Result<std::vector<uint8_t>>)> hotovo)>
      obrazek_ze_schranky;
  // installation
  std::function<Json()> druh_instalace;
  std::function<Json()> tvar_instalace;
  std::function<Json()> muze_spravovat;
  // engine supervision
  std::function<framework::Result<bool>(const framework::App&)> zastav_motor;
  std::function<framework::Result<Json>(const framework::App&)> spust_motor_znovu;
};

Sluzby& sluzby();

// Text of a body that this build does not have.
inline constexpr const char* kNeniKDispozici = "tahle funkce v této verzi není k dispozici";

}  // namespace app_lib
