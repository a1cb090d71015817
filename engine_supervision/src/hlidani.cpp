#include "engine_supervision/hlidani.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine_supervision/start_motoru.h"
#include "framework/text.h"
#include "common/protokol.h"
#include "common/stav_aplikace.h"

namespace app_lib {
using framework::App;

namespace {
std::atomic<uint64_t> generace{0};

// One more restart attempt, without ever wrapping back to small numbers.
unsigned dalsi_pokus(std::atomic<uint8_t>& citac) {
  uint8_t stary = citac.load();
  while (stary < 255 && !citac.compare_exchange_weak(stary, static_cast<uint8_t>(stary + 1))) {
  }
  return stary == 255 ? 256u : stary + 1u;
}
}  // namespace

uint64_t dalsi_generace_motoru() { return ++generace; }
uint64_t generace_motoru() { return generace.load(); }

std::string radek_vystupu(const char* predpona, const std::string& bajty) {
  gchar* platne = g_utf8_make_valid(bajty.data(), static_cast<gssize>(bajty.size()));
  std::string text(platne);
  g_free(platne);
  // Trailing white space goes, leading stays.
  text.resize(framework::trim_white_space_end(text).size());
  return std::string(predpona) + text;
}

framework::ChildEvents udalosti_motoru(const App& app, std::filesystem::path log, uint16_t port) {
  uint64_t moje_generace = generace_motoru();
  framework::ChildEvents e;
  e.on_stdout = [log](std::string line) { zapis_do_protokolu(log, radek_vystupu("OUT ", line)); };
  e.on_stderr = [log](std::string line) { zapis_do_protokolu(log, radek_vystupu("ERR ", line)); };
  e.on_error = [log](std::string error) { zapis_do_protokolu(log, "EVENT-ERROR " + error); };
  e.on_terminated = [app, log, port, moje_generace](int code, int signal) {
    zapis_do_protokolu(log, "TERMINATED TerminatedPayload { code: " +
                                (code >= 0 ? "Some(" + std::to_string(code) + ")" : std::string("None")) +
                                ", signal: " + (signal ? "Some(" + std::to_string(signal) + ")" : std::string("None")) +
                                " }");
    bool konci = app.state<ShuttingDown>().value.load(std::memory_order_relaxed);
    app.state<EngineSkoncil>().value.store(true, std::memory_order_relaxed);
    if (konci) return;
    unsigned n = dalsi_pokus(app.state<EngineRestarts>().value);
    if (n > 5) {
      zapis_do_protokolu(log, "engine padá opakovaně — už ho nerestartuji");
      return;
    }
    zapis_do_protokolu(log, "restartuji engine (pokus " + std::to_string(n) + ") na portu " + std::to_string(port));
    try {
      std::thread(restartuj_motor, app, log, port, moje_generace).detach();
    } catch (const std::system_error&) {
      zapis_do_protokolu(log, "failed to spawn thread");
    }
  };
  return e;
}

void restartuj_motor(App app, std::filesystem::path log, uint16_t port, uint64_t generace_konce) {
  std::this_thread::sleep_for(std::chrono::seconds(2));
  if (app.state<ShuttingDown>().value.load(std::memory_order_relaxed)) {
    zapis_do_protokolu(log, "restart enginu vynechán — appka končí");
    return;
  }
  // A start by command in the meantime already runs an engine: a second one would orphan it.
  if (generace_motoru() != generace_konce) {
    zapis_do_protokolu(log, "restart enginu vynechán — engine už běží");
    return;
  }
  auto r = spust_motor(app, port);
  if (!r) zapis_do_protokolu(log, "restart enginu selhal: " + r.error());
}

}  // namespace app_lib
