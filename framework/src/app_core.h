#pragma once
// What an application handle points at. Internal to the framework.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/app.h"
#include "framework/builder.h"

namespace framework {

// The windowing side of an application; the GTK backend implements it.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::shared_ptr<Window> get_window(std::string_view label) = 0;
  virtual std::vector<std::shared_ptr<Window>> windows() = 0;
  virtual Result<std::shared_ptr<Window>> create_window(const WindowConfig& config) = 0;
  virtual void emit(std::string_view label, std::string_view event, const Json& payload) = 0;
  virtual Result<void> run_on_main_thread(std::function<void()> closure) = 0;
  virtual bool on_main_thread() = 0;
  virtual void exit(int code) = 0;
};

struct AppCore {
  AppCore();
  Context context;
  ManagedState states;
  std::unique_ptr<PathResolver> paths;
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<Backend> backend;  // empty for a headless application

  std::atomic<bool> restart_requested{false};
  std::vector<Plugin> plugins;
  std::function<bool(const App&, Invoke&)> invoke_handler;
  std::function<void(const App&, std::shared_ptr<Window>, PageLoadEvent)> page_load;
  std::function<void(const App&)> setup;
  std::function<void(const App&, NativeWebView&)> webview_created;
  SecondInstanceHandler second_instance;
};

// Creates the GTK backend for a built application (gtk/).
std::unique_ptr<Backend> make_gtk_backend(std::weak_ptr<AppCore> core);
int run_gtk(const App& app, std::function<void(const App&, const RunEvent&)> on_event);

}  // namespace framework
