/*
 * Keeps a window's state in plain public fields, so that logic written against the interface can
 * run without a display. A test sets the fields and failure flags, runs the logic, then reads
 * `actions`, where calls such as show or set_position leave a short text in call order. Some of
 * these also update the fields, so later queries see the change. Others, such as set_zoom and
 * maximize, succeed without leaving a trace. There is no lock, so calls and reads from several
 * threads need their own ordering.
 */
#pragma once
// A window without a display, for logic that reaches windows only through the interface.
#include <string>
#include <vector>

#include "framework/window.h"

namespace framework::testing {

class FakeWindow : public Window {
 public:
  explicit FakeWindow(std::string label = "main") : label_(std::move(label)) {}

  // What the window reports; a query fails while its flag is set.
  PhysicalPosition position{0, 0};
  // The defaults differ by 16 by 39, which acts as the frame around the content.
  PhysicalSize outer{1456, 959}, inner{1440, 920};
  bool minimized = false, visible = false;
  std::vector<Monitor> monitors;
  bool fail_position = false, fail_size = false, fail_monitors = false, fail_current_monitor = false;

  // What was done to it.
  std::vector<std::string> actions;

  const std::string& label() const override { return label_; }
  Result<PhysicalPosition> outer_position() override { return fail_position ? Result<PhysicalPosition>(error("x")) : position; }
  // Shares the outer position and its failure flag, so the frame never shows up as an offset.
  Result<PhysicalPosition> inner_position() override { return outer_position(); }
  Result<PhysicalSize> outer_size() override { return fail_size ? Result<PhysicalSize>(error("x")) : outer; }
  Result<PhysicalSize> inner_size() override { return fail_size ? Result<PhysicalSize>(error("x")) : inner; }
  Result<double> scale_factor() override { return 1.0; }
  Result<bool> is_minimized() override { return minimized; }
  Result<bool> is_maximized() override { return false; }
  Result<bool> is_visible() override { return visible; }
  Result<bool> is_focused() override { return false; }
  Result<void> request_user_attention(std::optional<bool>) override { actions.push_back("attention"); return {}; }
  Result<void> set_zoom(double) override { return {}; }
  Result<void> set_position(PhysicalPosition p) override {
    actions.push_back("position " + std::to_string(p.x) + "," + std::to_string(p.y));
    position = p;
    return {};
  }
  Result<void> set_size(PhysicalSize s) override {
    actions.push_back("size " + std::to_string(s.width) + "x" + std::to_string(s.height));
    // Has to come before inner changes, since the frame is the difference of the two old sizes.
    // With the defaults, set_size to 800x600 gives an outer size of 816x639.
    outer = {s.width + (outer.width - inner.width), s.height + (outer.height - inner.height)};
    inner = s;
    return {};
  }
  Result<void> set_min_size(PhysicalSize) override { return {}; }
  Result<void> show() override { actions.push_back("show"), visible = true; return {}; }
  Result<void> hide() override { actions.push_back("hide"), visible = false; return {}; }
  Result<void> unminimize() override { actions.push_back("unminimize"), minimized = false; return {}; }
  Result<void> maximize() override { return {}; }
  Result<void> set_always_on_top(bool on) override { actions.push_back(on ? "top on" : "top off"); return {}; }
  Result<void> set_focus() override { actions.push_back("focus"); return {}; }
  Result<void> set_icons(std::vector<Icon>) override { actions.push_back("icons"); return {}; }
  Result<void> close() override { actions.push_back("close"); return {}; }
  Result<void> destroy() override { actions.push_back("destroy"); return {}; }
  Result<std::optional<Monitor>> current_monitor() override {
    if (fail_current_monitor) return error("x");
    // The first monitor counts as the current one. An empty list is a success without a monitor,
    // distinct from the error above.
    return monitors.empty() ? std::optional<Monitor>{} : std::optional<Monitor>(monitors.front());
  }
  Result<std::vector<Monitor>> available_monitors() override {
    if (fail_monitors) return error("x");
    return monitors;
  }
  Result<std::optional<Monitor>> primary_monitor() override { return current_monitor(); }
  // The handler is dropped, so no window event ever reaches the logic under test.
  void on_window_event(std::function<void(const WindowEvent&)>) override {}
  Result<void> with_webview(std::function<void(NativeWebView&)>) override { return error("no web view"); }

 private:
  std::string label_;
};

}  // namespace framework::testing
