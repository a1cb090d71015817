#include "engine_supervision/start_motoru.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine_supervision/hlidani.h"
#include "common/protokol.h"
#include "common/stav_aplikace.h"

namespace app_lib {
namespace fs = std::filesystem;
using framework::App;
using framework::Result;

std::function<Result<int>(const App&)>& presun_dat() {
  static std::function<Result<int>(const App&)> presun;
  return presun;
}

Result<framework::Command> priprav_node() {
  auto self = framework::PathResolver::executable_path();
  if (!self) return framework::error(self.error());
  fs::path dir = self->parent_path();
  if (dir.empty()) return framework::error("the program's folder is unknown");
  if (dir.filename() == "deps") dir = dir.parent_path();
  framework::Command c;
  c.program = dir / "node";
  return c;
}

void spust_vlakno_startu(App app, uint16_t port) {
  try {
    std::thread(stehuj_a_spust_motor, std::move(app), port).detach();
  } catch (const std::system_error&) {
    throw std::runtime_error("failed to spawn thread");
  }
}

void stehuj_a_spust_motor(App app, uint16_t port) {
  Result<int> vysledek = presun_dat() ? presun_dat()(app) : Result<int>(2);
  app.state<StavStehovani>().uloz_vysledek(vysledek);
  if (!vysledek) return;
  auto start = spust_motor(app, port);
  if (!start) {
    if (auto local = app.path().app_local_data_dir())
      zapis_do_protokolu(*local / "engine.log", "motor se nepodařilo spustit: " + start.error());
  }
}

Result<void> spust_motor(const App& app, uint16_t port) {
  auto local = app.path().app_local_data_dir();
  if (!local) return framework::error(local.error());
  auto roaming = app.path().app_data_dir();
  if (!roaming) return framework::error(roaming.error());
  std::error_code ec;
  fs::create_directories(*local, ec);
  // The mail cache and the log are the user's alone; older versions left the folders open.
  fs::permissions(*local, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (fs::is_directory(*roaming, ec)) fs::permissions(*roaming, fs::perms::owner_all, fs::perm_options::replace, ec);
  fs::path log = *local / "engine.log";
  auto resources = app.path().resource_dir();
  if (!resources) return framework::error(resources.error());
  std::string skript = preved_cestu_na_text(*resources / "engine" / "server.cjs");
  zapis_do_protokolu(log, "data_dir = " + preved_cestu_na_text(*local));
  zapis_do_protokolu(log, "server_js = " + skript);
  zapis_do_protokolu(log, std::string("server_js exists = ") + (fs::exists(skript, ec) ? "true" : "false"));
  app.state<EngineSkoncil>().value.store(false, std::memory_order_relaxed);
  auto node = priprav_node();
  if (!node) return framework::error(node.error());
  // A small young generation: the engine idles mostly and keeps little short-lived data, so
  // V8's default semi-spaces only hold pages. The old space keeps its default: large syncs need it.
  node->arg("--max-semi-space-size=1");
  node->arg(skript);
  node->set_env("KORVELIN_DATA", preved_cestu_na_text(*local));
  node->set_env("KORVELIN_DATA_PUVODNI", preved_cestu_na_text(*roaming));
  node->set_env("PORT", std::to_string(port));
  node->set_env("KORVELIN_KLIC", app.state<KlicMotoru>().value);
  node->set_env("KORVELIN_PARENT_PID", std::to_string(::getpid()));
  // Spawned and stored under the lock the exit path takes to kill it: an exit that comes first
  // starts no engine, one that comes after finds the child to kill. Never a child left running.
  auto& engine = app.state<EngineChild>();
  std::lock_guard lock(engine.mutex);
  if (app.state<ShuttingDown>().value.load(std::memory_order_relaxed))
    return framework::error("the program is ending");
  dalsi_generace_motoru();
  auto child = framework::spawn(*node, udalosti_motoru(app, log, port));
  if (!child) return framework::error(child.error());
  engine.child = *child;
  zapis_do_protokolu(log, "sidecar spawned on port " + std::to_string(port));
  return {};
}

}  // namespace app_lib
