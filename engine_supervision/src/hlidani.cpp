#include "engine_supervision/hlidani.h"

#include <glib.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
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

std::optional<uint16_t> port_z_vystupu(const std::string& radek) {
  static const std::string znacka = "engine naslouchá na 127.0.0.1:";
  // Only a whole line of the engine's own: other lines may quote text from mail servers.
  if (radek.compare(0, znacka.size(), znacka) != 0) return std::nullopt;
  const char* zacatek = radek.c_str() + znacka.size();
  char* konec = nullptr;
  errno = 0;
  unsigned long port = std::strtoul(zacatek, &konec, 10);
  if (konec == zacatek || errno != 0 || port == 0 || port > 65535) return std::nullopt;
  if (*konec != '\0' && !std::isspace(static_cast<unsigned char>(*konec))) return std::nullopt;
  return static_cast<uint16_t>(port);
}

framework::ChildEvents udalosti_motoru(const App& app, std::filesystem::path log, uint16_t port) {
  uint64_t moje_generace = generace_motoru();
  framework::ChildEvents e;
  // When someone took our port before the engine bound it, the engine listens elsewhere and says
  // where: pages and the link guard follow it there.
  e.on_stdout = [app, log](std::string line) {
    if (auto novy = port_z_vystupu(line)) app.state<EnginePort>().value.store(*novy, std::memory_order_relaxed);
    zapis_do_protokolu(log, radek_vystupu("OUT ", line));
  };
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
  // The port the engine last listened on (the chosen one, unless it had to take another).
  uint16_t naposled = app.state<EnginePort>().value.load(std::memory_order_relaxed);
  auto r = spust_motor(app, naposled ? naposled : port);
  if (!r) zapis_do_protokolu(log, "restart enginu selhal: " + r.error());
}

}  // namespace app_lib
