/*
 * Stops and restarts the engine through shared state: ShuttingDown holds back automatic restarts,
 * EngineChild owns the process and EngineSkoncil reports its end. The watcher's end event sets
 * EngineSkoncil, so stopping polls that flag instead of waiting on the process.
 */
#include <thread>

#include "engine_supervision/motor.h"
#include "engine_supervision/start_motoru.h"
#include "common/stav_aplikace.h"

namespace app_lib {
using framework::App;

bool pockej_na_konec_motoru(const App& app, std::chrono::milliseconds mez) {
  auto start = std::chrono::steady_clock::now();
  auto& skoncil = app.state<EngineSkoncil>().value;
  while (true) {
    if (skoncil.load(std::memory_order_relaxed)) return true;
    if (std::chrono::steady_clock::now() - start >= mez) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

framework::Result<bool> zastav_motor(const App& app) {
  // Set before the kill, because the end event reads this flag to decide whether to plan a
  // restart.
  app.state<ShuttingDown>().value.store(true, std::memory_order_relaxed);
  std::shared_ptr<framework::Child> child;
  {
    auto& engine = app.state<EngineChild>();
    std::lock_guard lock(engine.mutex);
    // Taking the child out under the lock leaves the mutex free during the wait.
    child = std::move(engine.child);
    engine.child.reset();
  }
  if (child) (void)child->kill();
  return pockej_na_konec_motoru(app);
}

framework::Result<framework::Json> spust_motor_znovu(const App& app) {
  {
    auto& engine = app.state<EngineChild>();
    std::lock_guard lock(engine.mutex);
    // A stored child that has ended is no running engine: start a new one instead of
    // answering success while nothing serves the page.
    if (engine.child && !app.state<EngineSkoncil>().value.load(std::memory_order_relaxed)) return framework::Json(nullptr);
    engine.child.reset();
  }
  // Cleared before the start, since spust_motor refuses to spawn while it is set.
  app.state<ShuttingDown>().value.store(false, std::memory_order_relaxed);
  auto r = spust_motor(app, app.state<EnginePort>().value.load(std::memory_order_relaxed));
  if (!r) return framework::error(r.error());
  return framework::Json(nullptr);
}

}  // namespace app_lib
