#pragma once
// A GTK window holding one WebKit web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "framework/context.h"
#include "framework/webview.h"
#include "framework/window.h"

namespace framework::gtk {

class GtkWin : public Window, public NativeWebView, public std::enable_shared_from_this<GtkWin> {
 public:
  // Main thread only.
  GtkWin(GtkApplication* app, WebKitWebView* view, const WindowConfig& config);
  ~GtkWin() override;

  const std::string& label() const override { return label_; }

  Result<PhysicalPosition> outer_position() override;
  Result<PhysicalPosition> inner_position() override;
  Result<PhysicalSize> outer_size() override;
  Result<PhysicalSize> inner_size() override;
  Result<double> scale_factor() override;
  Result<bool> is_minimized() override;
  Result<bool> is_maximized() override;
  Result<bool> is_visible() override;
  Result<bool> is_focused() override;
  Result<void> request_user_attention(std::optional<bool> critical) override;
  Result<void> set_zoom(double factor) override;
  Result<void> set_position(PhysicalPosition) override;
  Result<void> set_size(PhysicalSize) override;
  Result<void> set_min_size(PhysicalSize) override;
  Result<void> show() override;
  Result<void> hide() override;
  Result<void> unminimize() override;
  Result<void> maximize() override;
  Result<void> set_always_on_top(bool) override;
  Result<void> set_focus() override;
  Result<void> set_icons(std::vector<Icon>) override;
  Result<void> close() override;
  Result<void> destroy() override;
  Result<std::optional<Monitor>> current_monitor() override;
  Result<std::vector<Monitor>> available_monitors() override;
  Result<std::optional<Monitor>> primary_monitor() override;
  void on_window_event(std::function<void(const WindowEvent&)> listener) override;
  Result<void> with_webview(std::function<void(NativeWebView&)> closure) override;

  // NativeWebView
  void on_navigation_starting(std::function<NavigationDecision(const NavigationRequest&)> handler) override;
  void on_new_window_requested(std::function<void(const NavigationRequest&)> handler) override;
  void set_browser_accelerator_keys_enabled(bool enabled) override;
  void load_url(const std::string& url) override;
  WebKitWebView* raw() override { return view_; }

  GtkWindow* gtk_window() { return GTK_WINDOW(window_); }
  bool alive() const { return window_ != nullptr; }
  // Consulted by the backend's policy handler.
  NavigationDecision decide_navigation(const NavigationRequest& request);
  void notify_new_window(const NavigationRequest& request);
  void dispatch(const WindowEvent& event);
  // The close guard (main thread only). The page tells whether it listens for close requests;
  // a new document or a dead web process forgets it.
  void set_close_guard(bool on);
  void close_answered();
  void forget_close_guard();
  // On a close request: true when the request went to the page instead, which then destroys
  // the window or keeps it.
  bool keep_on_close();
  // With the browser keys off, takes a browser shortcut: the page gets it, nothing else does.
  bool filter_browser_key(GdkEventKey* key);

 private:
  template <class T>
  Result<T> call(std::function<Result<T>()> work);
  Result<void> act(std::function<void(GtkWidget*)> work);

  // A hidden window stays mapped, parked away from every screen, so that its page keeps
  // running (animation frames stop in an unmapped web view); its position is kept here.
  void park();
  void stop_close_timer();
  static gboolean on_close_limit(gpointer holder);
  std::string label_;
  bool close_guard_ = false;
  bool close_unanswered_ = false;
  std::chrono::steady_clock::time_point close_asked_at_;
  guint close_timer_ = 0;
  bool parked_ = false;
  PhysicalPosition parked_position_;
  GtkWidget* window_;
  WebKitWebView* view_;
  bool accelerator_keys_ = true;
  std::mutex mutex_;  // listeners may be added from any thread
  std::vector<std::function<void(const WindowEvent&)>> listeners_;
  std::vector<std::function<NavigationDecision(const NavigationRequest&)>> navigation_handlers_;
  std::vector<std::function<void(const NavigationRequest&)>> new_window_handlers_;
};

Monitor describe_monitor(GdkMonitor* monitor);

}  // namespace framework::gtk
