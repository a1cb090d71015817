// Hands the shell the command bodies and start-up steps that live in other subsystems.
#include "shell/zapojeni.h"

#include "engine_supervision/hlidani.h"
#include "engine_supervision/motor.h"
#include "installation/stehovani.h"
#include "services/ocr.h"
#include "shell/sluzby.h"
#include "shell/start.h"

namespace app_lib {
namespace {

template <class T>
framework::Result<framework::Json> jako_json(const framework::Result<T>& r) {
  if (!r) return framework::error(r.error());
  return framework::Json(r.value());
}

}  // namespace

void zapoj_sluzby() {
  auto& v = vstupy();
  v.uklid_instalace_z_webu = [] { return 0; };

  presun_dat() = [](const framework::App& app) { return installation::prestehuj_data(app); };

  auto& s = sluzby();
  s.zastav_motor = zastav_motor;
  s.spust_motor_znovu = spust_motor_znovu;
  s.ocr_jazyky = [] { return jako_json(services::ocr_jazyky()); };
  s.ocr_pocet_stran = [](const std::string& cesta) { return services::ocr_pocet_stran(cesta); };
  s.ocr_precti = [](const framework::App& app, const std::string& okno, const std::string& cesta, uint32_t od,
                    uint32_t pocet) {
    return jako_json(services::ocr_precti(cesta, od, pocet, [app, okno](const nlohmann::json& strana) {
      app.emit_to(okno, "ocr-strana", strana);
    }));
  };
}

}  // namespace app_lib
