#pragma once
// The application handle: cheap to copy, usable from any thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/context.h"
#include "framework/json.h"
#include "framework/managed_state.h"
#include "framework/paths.h"
#include "framework/result.h"
#include "framework/runtime.h"
#include "framework/window.h"

namespace framework {

struct AppCore;

class App {
 public:
  explicit App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  ManagedState& states() const;
  template <class T>
  T& state() const {
    return states().get<T>();
  }
  const Context& context() const;
  const PathResolver& path() const;
  Runtime& runtime() const;

  std::shared_ptr<Window> get_window(std::string_view label) const;
  std::vector<std::shared_ptr<Window>> windows() const;
  // Creates a window with its web view on the main thread and waits for it.
  Result<std::shared_ptr<Window>> create_window(const WindowConfig& config) const;

  // Sends an event to the pages of every web view, or of one label.
  void emit(std::string_view event, const Json& payload) const;
  void emit_to(std::string_view label, std::string_view event, const Json& payload) const;

  // Queues the closure for the main thread; fails when the event loop is gone.
  Result<void> run_on_main_thread(std::function<void()> closure) const;
  bool on_main_thread() const;

  // Ends the event loop; the exit event follows.
  void exit(int code) const;
  // Ends the event loop like exit(0), then starts the program's own file again.
  void restart() const;

  // An application without windows or event loop, for tools and tests.
  static App headless(Context context);

  AppCore& core() const { return *core_; }

 private:
  std::shared_ptr<AppCore> core_;
};

}  // namespace framework
