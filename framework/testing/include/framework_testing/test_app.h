#pragma once
// Runs a real application with pages of the test's own under the test's display, so that a
// test can drive real windows and web views. One application per test process.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/builder.h"

namespace framework::testing {

struct TestApp {
  // Files served at korvelin://app.localhost ("/index.html" → content).
  std::map<std::string, std::string> pages;
  // Windows created at start (label "main" loading index.html, visible, by default).
  std::vector<WindowConfig> windows;
  // The program's commands; return false for an unknown name.
  std::function<bool(const App&, Invoke&)> commands;
  std::function<void(const App&)> setup;
  // Registers managed state and the like before the application is built.
  std::function<void(Builder&)> prepare;
  std::function<void(const App&, std::shared_ptr<Window>, PageLoadEvent)> page_load;
  std::function<void(const App&, NativeWebView&)> webview_created;
  std::string content_security_policy = "default-src 'self'; script-src 'self'; object-src 'none'; base-uri 'none'";
  std::vector<Capability> capabilities;
};

// Whether a display and a session bus are there (tests skip otherwise).
bool have_display();

// Runs until something calls App::exit; returns its code, or 124 when `limit` passes first.
int run_test_app(TestApp test, std::chrono::seconds limit);

// A command handler that records calls of `name` and ends the application on "hotovo".
struct Recorder {
  std::vector<Json> calls;
  bool handle(const App& app, Invoke& call);
};

}  // namespace framework::testing
