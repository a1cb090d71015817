// The move and its retry wired to the running application (managed state, the runtime beside
// the program, the engine start thread).
#include "engine_supervision/start_motoru.h"
#include "installation/prikazy_stehovani.h"
#include "installation/stehovani.h"

namespace installation {

framework::Result<int> prestehuj_data(const framework::App& app) {
  SystemoveSoubory soubory;
  auto spust = [](const framework::Command& prikaz) { return spust_do_konce(prikaz, kLimitSrovnani); };
  return prestehuj_data(app.path(), soubory, [spust](const fs::path& databaze) {
    return srovnej_databazi(app_lib::priprav_node, spust, databaze);
  });
}

nlohmann::ordered_json stav_stehovani(const framework::App& app) {
  return zprava_jako_json(stav_stehovani(app.state<app_lib::StavStehovani>()));
}

nlohmann::json zkus_stehovani_znovu(const framework::App& app) {
  auto& stav = app.state<app_lib::StavStehovani>();
  zkus_stehovani_znovu(stav, [&app] {
    uint16_t port = app.state<app_lib::EnginePort>().value.load();
    app_lib::spust_vlakno_startu(app, port);
  });
  return nullptr;
}

}  // namespace installation
