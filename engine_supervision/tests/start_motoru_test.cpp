// The engine start thread's record of the data-folder move, as the page reads it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine_supervision/hlidani.h"
#include "engine_supervision/start_motoru.h"
#include "common/stav_aplikace.h"

using namespace app_lib;
namespace fs = std::filesystem;

namespace {

// The data folders in a temporary folder; no engine runtime beside this test program, so the
// start after the move fails and is only logged.
struct Prostredi {
  fs::path koren;
  Prostredi() {
    char vzor[] = "/tmp/korvelin-start-XXXXXX";
    koren = mkdtemp(vzor);
    setenv("XDG_DATA_HOME", (koren / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (koren / "config").c_str(), 1);
  }
  ~Prostredi() {
    presun_dat() = nullptr;
    fs::remove_all(koren);
  }
};

}  // namespace

TEST(StartMotoru, StoresTheMovesOutcomeAsThePageReadsIt) {
  Prostredi p;
  struct Pripad {
    framework::Result<int> vysledek;
    Stehovani stav;
    std::string chyba;
  } pripady[] = {
      {0, Stehovani::hotovo, ""},
      {1, Stehovani::hotovo, ""},
      {2, Stehovani::hotovo, ""},
      {kKodNaObouMistech, Stehovani::obe, ""},
      {framework::error("stará složka nejde přečíst: /x (Permission denied (os error 13))"), Stehovani::selhalo,
       "stará složka nejde přečíst: /x (Permission denied (os error 13))"},
  };
  for (const auto& c : pripady) {
    framework::Context k;
    k.identifier = "cz.lumeka.korvelin";
    auto app = framework::App::headless(k);
    app.states().manage<EngineChild>();
    app.states().manage<KlicMotoru>(std::string(64, 'a'));
    app.states().manage<EngineSkoncil>();
    app.states().manage<ShuttingDown>();
    app.states().manage<EngineRestarts>();
    app.states().manage<StavStehovani>();
    presun_dat() = [&](const framework::App&) { return c.vysledek; };
    stehuj_a_spust_motor(app, 1);
    auto& stav = app.state<StavStehovani>();
    EXPECT_EQ(stav.stav, c.stav) << (c.vysledek ? std::to_string(*c.vysledek) : c.vysledek.error());
    EXPECT_EQ(stav.chyba, c.chyba);
    // A failed move starts no engine; the others try to and log why they could not here.
    bool pokus = fs::exists(p.koren / "data/cz.lumeka.korvelin/engine.log");
    EXPECT_EQ(pokus, static_cast<bool>(c.vysledek));
    fs::remove_all(p.koren / "data");
  }
}
