/*
 * Turns a test's description into a running application: a fixed context, pages served from
 * memory, and only those hooks that the test has set. The exit code tells the test how the run
 * ended, and Recorder offers a ready command handler that can end it.
 */
#include "framework_testing/test_app.h"

#include <cstdlib>
#include <thread>

namespace framework::testing {

bool have_display() { return std::getenv("DISPLAY") && std::getenv("DBUS_SESSION_BUS_ADDRESS"); }

int run_test_app(TestApp test, std::chrono::seconds limit) {
  Context context;
  context.identifier = "cz.lumeka.korvelin.zkouska";
  context.product_name = "korvelin";
  context.version = "0.0.0";
  if (test.windows.empty()) {
    WindowConfig main;
    main.label = "main";
    main.url = "index.html";
    main.title = "zkouska";
    test.windows.push_back(main);
  }
  context.windows = test.windows;
  context.content_security_policy = test.content_security_policy;
  context.capabilities = test.capabilities;
  auto pages = std::make_shared<std::map<std::string, std::string>>(std::move(test.pages));
  // The map is held by a shared_ptr, so copies of this callback use the same pages. An unknown
  // path gives no value rather than an error.
  context.assets = [pages](std::string_view path) -> std::optional<Result<Asset>> {
    auto it = pages->find(std::string(path));
    if (it == pages->end()) return std::nullopt;
    return Result<Asset>(Asset{std::vector<uint8_t>(it->second.begin(), it->second.end())});
  };

  Builder builder;
  if (test.prepare) test.prepare(builder);
  if (test.commands) builder.invoke_handler(test.commands);
  if (test.page_load) builder.on_page_load(test.page_load);
  if (test.webview_created) builder.on_webview_created(test.webview_created);
  auto setup = test.setup;
  builder.setup([setup, limit](const App& app) {
    // Detached because it sleeps for the whole limit even if the application ends sooner.
    std::thread([app, limit] {
      std::this_thread::sleep_for(limit);
      app.exit(124);
    }).detach();
    if (setup) setup(app);
  });
  auto app = builder.build(std::move(context));
  // Tells a failed build apart from the 124 of a timeout.
  if (!app) return 101;
  return run(*app, nullptr);
}

// "zaznam" is recorded and the run goes on; "hotovo" is recorded and ends it with code 0. Other
// names are left to the caller.
bool Recorder::handle(const App& app, Invoke& call) {
  if (call.command != "hotovo" && call.command != "zaznam") return false;
  calls.push_back(call.args);
  call.responder.resolve(nullptr);
  if (call.command == "hotovo") app.exit(0);
  return true;
}

}  // namespace framework::testing
