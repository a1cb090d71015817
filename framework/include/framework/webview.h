#pragma once
// The native web view of a window, for the hooks the program attaches on the main thread.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/result.h"

typedef struct _WebKitWebView WebKitWebView;

namespace framework {

enum class NavigationDecision { Allow, Cancel };

struct NavigationRequest {
  std::string url;
  bool user_gesture = false;  // started by the user (a click), not by a script or a redirect
};

class NativeWebView {
 public:
  virtual ~NativeWebView() = default;
  virtual const std::string& label() const = 0;
  // Called for every navigation of the top frame and of sub-frames.
  virtual void on_navigation_starting(std::function<NavigationDecision(const NavigationRequest&)> handler) = 0;
  // A page asked for a new window; the program never creates one this way.
  virtual void on_new_window_requested(std::function<void(const NavigationRequest&)> handler) = 0;
  virtual void set_browser_accelerator_keys_enabled(bool enabled) = 0;
  virtual void load_url(const std::string& url) = 0;
  // Platform services (printing, the text menu) reach the toolkit object itself.
  virtual WebKitWebView* raw() = 0;
};

}  // namespace framework
