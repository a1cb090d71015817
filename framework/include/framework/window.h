#pragma once
// Windows and their web views as the application sees them. Every operation may be called from
// any thread; the work runs on the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/result.h"

namespace framework {

// A page that listens for this event decides itself whether its window closes on a user's
// request: it destroys the window or leaves it open.
inline constexpr const char* kCloseRequestedEvent = "korvelin://close-requested";
// How long such a page has to show it got the request; a page that is hung or gone must never
// hold its window open.
inline constexpr std::chrono::milliseconds kCloseAnswerLimit{10000};

struct PhysicalPosition {
  int32_t x = 0, y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};
struct PhysicalSize {
  uint32_t width = 0, height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct Monitor {
  std::string name;
  PhysicalPosition position;
  PhysicalSize size;
  PhysicalPosition work_position;  // the work area: the monitor without panels
  PhysicalSize work_size;
  double scale_factor = 1.0;
};

enum class WindowEventKind { Moved, Resized, CloseRequested, Destroyed, Focused, Unfocused, ScaleFactorChanged };

struct WindowEvent {
  WindowEventKind kind;
  PhysicalPosition position;  // Moved
  PhysicalSize size;          // Resized
  bool focused = false;       // Focused / Unfocused
  double scale_factor = 1.0;  // ScaleFactorChanged
};

struct Icon {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

class NativeWebView;

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;

  virtual Result<PhysicalPosition> outer_position() = 0;
  virtual Result<PhysicalPosition> inner_position() = 0;
  virtual Result<PhysicalSize> outer_size() = 0;
  virtual Result<PhysicalSize> inner_size() = 0;
  virtual Result<double> scale_factor() = 0;
  virtual Result<bool> is_minimized() = 0;
  virtual Result<bool> is_maximized() = 0;
  virtual Result<bool> is_visible() = 0;
  virtual Result<bool> is_focused() = 0;

  virtual Result<void> set_position(PhysicalPosition) = 0;
  virtual Result<void> set_size(PhysicalSize inner) = 0;
  virtual Result<void> set_min_size(PhysicalSize inner) = 0;
  virtual Result<void> show() = 0;
  virtual Result<void> hide() = 0;
  virtual Result<void> unminimize() = 0;
  virtual Result<void> maximize() = 0;
  virtual Result<void> set_always_on_top(bool) = 0;
  virtual Result<void> set_focus() = 0;
  virtual Result<void> set_icons(std::vector<Icon>) = 0;
  // Flashes the window in the task bar until it gets the focus; nullopt stops asking.
  virtual Result<void> request_user_attention(std::optional<bool> critical) = 0;
  virtual Result<void> set_zoom(double factor) = 0;
  virtual Result<void> close() = 0;  // asks; the close-request listeners may still keep it
  virtual Result<void> destroy() = 0;  // never kept

  virtual Result<std::optional<Monitor>> current_monitor() = 0;
  virtual Result<std::vector<Monitor>> available_monitors() = 0;
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;

  virtual void on_window_event(std::function<void(const WindowEvent&)> listener) = 0;

  // Runs the closure with the window's native web view on the main thread, without waiting.
  virtual Result<void> with_webview(std::function<void(NativeWebView&)> closure) = 0;
};

}  // namespace framework
