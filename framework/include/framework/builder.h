#pragma once
// Assembles and runs the application: plugins, managed state, handlers, the event loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/webview.h"

namespace framework {

enum class RunEventKind { Ready, ExitRequested, Exit };

struct RunEvent {
  RunEventKind kind;
  int exit_code = 0;
};

enum class PageLoadEvent { Started, Finished };

struct Plugin {
  std::string name;
  std::function<void(const App&)> setup;  // after the application is built
  // Consulted for every navigation of every web view; any Cancel wins.
  std::function<NavigationDecision(const NavigationRequest&)> on_navigation;
  // Injected into the top frame of every window, after the bridge, in registration order.
  std::string page_script;
  // When set, the page script goes only into windows that the capability grants this command:
  // a script whose every call would be refused must not take clicks away from the others.
  std::string page_script_needs;
  // The "plugin:<area>|…" commands are served only while a plugin of that area is registered.
  std::string command_area;
};

using SecondInstanceHandler =
    std::function<void(const App&, std::vector<std::string> args, std::string cwd)>;

class Builder {
 public:
  Builder();
  Builder& plugin(Plugin plugin);
  template <class T, class... Args>
  Builder& manage(Args&&... args) {
    states().template manage<T>(std::forward<Args>(args)...);
    return *this;
  }
  Builder& invoke_handler(std::function<bool(const App&, Invoke&)> handler);
  Builder& on_page_load(std::function<void(const App&, std::shared_ptr<Window>, PageLoadEvent)> hook);
  Builder& setup(std::function<void(const App&)> step);
  // Called for every web view when it is created, before its first navigation (main thread).
  Builder& on_webview_created(std::function<void(const App&, NativeWebView&)> hook);
  // The single-instance guard: a second start hands its arguments to this callback here.
  Builder& single_instance(SecondInstanceHandler handler);
  const std::vector<Plugin>& plugins() const;

  // Fails with the framework's reason; the program then ends with 101.
  Result<App> build(Context context);

 private:
  ManagedState& states();
  std::shared_ptr<AppCore> core_;
};

// Runs the event loop on the calling (main) thread until the application exits and returns the
// exit code. `on_event` sees the ready event, exit requests and, last of all, the exit event.
int run(const App& app, std::function<void(const App&, const RunEvent&)> on_event);

}  // namespace framework
