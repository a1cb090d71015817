/*
 * Forwards calls on an App to the core it shares with its Builder, and through that to the window
 * backend when there is one. The Builder fills the core call by call; build() then checks the
 * configuration, adds paths, context and backend, and runs the plugins' setup. A headless core has
 * no backend: window lookups come back empty, calls that return a Result fail with an error, and
 * events and exit requests are dropped.
 */
#include "app_core.h"

#include <thread>

namespace framework {

// Both pointers are filled from the start because path() and runtime() dereference them unchecked.
// headless() and build() later swap in a resolver for the configured identifier.
AppCore::AppCore() : paths(std::make_unique<PathResolver>("")), runtime(std::make_unique<Runtime>(4, 8)) {}

ManagedState& App::states() const { return core_->states; }
const Context& App::context() const { return core_->context; }
const PathResolver& App::path() const { return *core_->paths; }
Runtime& App::runtime() const { return *core_->runtime; }

std::shared_ptr<Window> App::get_window(std::string_view label) const {
  return core_->backend ? core_->backend->get_window(label) : nullptr;
}

std::vector<std::shared_ptr<Window>> App::windows() const {
  return core_->backend ? core_->backend->windows() : std::vector<std::shared_ptr<Window>>{};
}

Result<std::shared_ptr<Window>> App::create_window(const WindowConfig& config) const {
  if (!core_->backend) return error("no window system");
  return core_->backend->create_window(config);
}

void App::emit(std::string_view event, const Json& payload) const {
  if (core_->backend) core_->backend->emit({}, event, payload);
}

void App::emit_to(std::string_view label, std::string_view event, const Json& payload) const {
  if (core_->backend) core_->backend->emit(label, event, payload);
}

Result<void> App::run_on_main_thread(std::function<void()> closure) const {
  if (!core_->backend) return error("the event loop is not running");
  return core_->backend->run_on_main_thread(std::move(closure));
}

bool App::on_main_thread() const { return core_->backend && core_->backend->on_main_thread(); }

void App::exit(int code) const {
  if (core_->backend) core_->backend->exit(code);
}

// The flag goes up before exit(), so it is already set when the shutdown begins. Without a backend
// only the flag changes.
void App::restart() const {
  core_->restart_requested = true;
  exit(0);
}

App App::headless(Context context) {
  auto core = std::make_shared<AppCore>();
  // The identifier has to be read before the next line moves the context away.
  core->paths = std::make_unique<PathResolver>(context.identifier);
  core->context = std::move(context);
  return App(core);
}

// Builder

Builder::Builder() : core_(std::make_shared<AppCore>()) {}

ManagedState& Builder::states() { return core_->states; }

Builder& Builder::plugin(Plugin plugin) {
  core_->plugins.push_back(std::move(plugin));
  return *this;
}

// There is a single slot, so a second call replaces the earlier handler, whereas plugin() appends.
Builder& Builder::invoke_handler(std::function<bool(const App&, Invoke&)> handler) {
  core_->invoke_handler = std::move(handler);
  return *this;
}

Builder& Builder::on_page_load(std::function<void(const App&, std::shared_ptr<Window>, PageLoadEvent)> hook) {
  core_->page_load = std::move(hook);
  return *this;
}

Builder& Builder::setup(std::function<void(const App&)> step) {
  core_->setup = std::move(step);
  return *this;
}

Builder& Builder::on_webview_created(std::function<void(const App&, NativeWebView&)> hook) {
  core_->webview_created = std::move(hook);
  return *this;
}

Builder& Builder::single_instance(SecondInstanceHandler handler) {
  core_->second_instance = std::move(handler);
  return *this;
}

const std::vector<Plugin>& Builder::plugins() const { return core_->plugins; }

Result<App> Builder::build(Context context) {
  if (context.identifier.empty()) return error("the configuration has no identifier");
  if (!context.assets) return error("the configuration has no front end");
  core_->paths = std::make_unique<PathResolver>(context.identifier);
  core_->context = std::move(context);
  // The backend receives the core, so paths and context must be in it by now. It gets a weak
  // pointer: the core owns the backend, and a strong pointer back would let the two keep each
  // other alive.
  core_->backend = make_gtk_backend(core_);
  if (!core_->backend) return error("the window system could not be opened (is DISPLAY set?)");
  App app(core_);
  // Setup runs in the order the plugins were added, with the backend already in place. The step
  // stored by setup() is not run here.
  for (const auto& p : core_->plugins)
    if (p.setup) p.setup(app);
  return app;
}

int run(const App& app, std::function<void(const App&, const RunEvent&)> on_event) {
  return run_gtk(app, std::move(on_event));
}

}  // namespace framework
