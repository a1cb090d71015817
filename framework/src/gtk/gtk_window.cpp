/*
 * Wraps one GTK toplevel with its web view and lets callers drive it in physical pixels, while GTK
 * itself works in units that are scale-factor times larger. Queries and most setters go through
 * call or act, which run the work on the main thread and fail once the window is closed. GTK
 * signals come back as WindowEvents through dispatch, whose Destroyed event clears the widget
 * pointers that alive-style checks rely on. Hiding never unmaps the window: it is parked
 * off-screen, and methods dealing with position or visibility consult that state. A close request
 * may be held back until the page answers or a timer runs out.
 */
#include "gtk_window.h"

#include <cmath>

#include "bridge_scripts.h"
#include "browser_keys.h"
#include "main_thread.h"

namespace framework::gtk {
namespace {

// A missing widget counts as scale 1, so the result can be used as a divisor.
int scale_of(GtkWidget* w) { return w ? gtk_widget_get_scale_factor(w) : 1; }

// One configure event yields Moved and then Resized, even if only one of them changed. The values
// are queried from the window instead of taken from the event, so listeners get physical pixels
// and, for a parked window, the remembered position. If a query fails, the field keeps its
// default.
gboolean on_configure(GtkWidget*, GdkEventConfigure* e, gpointer self) {
  auto* win = static_cast<GtkWin*>(self);
  WindowEvent moved{WindowEventKind::Moved};
  auto pos = win->outer_position();
  if (pos) moved.position = *pos;
  win->dispatch(moved);
  WindowEvent resized{WindowEventKind::Resized};
  auto size = win->inner_size();
  if (size) resized.size = *size;
  (void)e;
  win->dispatch(resized);
  return FALSE;
}

// Listeners hear of the request before the page's guard is consulted. Returning TRUE stops GTK's
// default handler, which would destroy the window.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* win = static_cast<GtkWin*>(self);
  win->dispatch(WindowEvent{WindowEventKind::CloseRequested});
  return win->keep_on_close() ? TRUE : FALSE;  // FALSE: the default closes the window
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  WindowEvent e{WindowEventKind::Focused};
  e.focused = true;
  static_cast<GtkWin*>(self)->dispatch(e);
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  WindowEvent e{WindowEventKind::Unfocused};
  static_cast<GtkWin*>(self)->dispatch(e);
  return FALSE;
}

gboolean on_key_press(GtkWidget*, GdkEventKey* key, gpointer self) {
  return static_cast<GtkWin*>(self)->filter_browser_key(key) ? TRUE : FALSE;
}

}  // namespace

// GDK reports monitor rectangles in scaled units, so each is multiplied back to physical pixels: a
// geometry of 1920x1080 at scale 2 becomes 3840x2160. The model may be null, which gives an empty
// name.
Monitor describe_monitor(GdkMonitor* monitor) {
  Monitor m;
  const char* model = gdk_monitor_get_model(monitor);
  m.name = model ? model : "";
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geo, work;
  gdk_monitor_get_geometry(monitor, &geo);
  gdk_monitor_get_workarea(monitor, &work);
  m.position = {geo.x * scale, geo.y * scale};
  m.size = {static_cast<uint32_t>(geo.width * scale), static_cast<uint32_t>(geo.height * scale)};
  m.work_position = {work.x * scale, work.y * scale};
  m.work_size = {static_cast<uint32_t>(work.width * scale), static_cast<uint32_t>(work.height * scale)};
  m.scale_factor = scale;
  return m;
}

// The configured sizes and coordinates are in GTK units and are passed on unscaled. A null app
// leaves the window outside the application; the backend attaches it later.
GtkWin::GtkWin(GtkApplication* app, WebKitWebView* view, const WindowConfig& config)
    : label_(config.label), window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)), view_(view) {
  if (app) gtk_window_set_application(GTK_WINDOW(window_), app);
  gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<int>(std::lround(config.width)),
                              static_cast<int>(std::lround(config.height)));
  gtk_window_set_resizable(GTK_WINDOW(window_), config.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window_), config.decorations);
  gtk_window_set_keep_above(GTK_WINDOW(window_), config.always_on_top);
  if (config.center) gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  // The minimum applies only when both dimensions are given; one alone is ignored.
  if (config.min_width && config.min_height) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(std::lround(*config.min_width));
    hints.min_height = static_cast<int>(std::lround(*config.min_height));
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (config.x && config.y)
    gtk_window_move(GTK_WINDOW(window_), static_cast<int>(*config.x), static_cast<int>(*config.y));
  // The container takes over the view's floating reference, so the view lives and dies with the
  // window and view_ is a plain borrowed pointer.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key_press), this);
  // Realizing creates the GDK window before the window is shown or parked.
  gtk_widget_realize(window_);
  if (config.visible) {
    gtk_widget_show(window_);
  } else {
    // A window that starts hidden remembers where it should appear, in physical pixels: x = 100 at
    // scale 2 is stored as 200. Missing coordinates count as 0.
    int s = scale_of(window_);
    parked_position_ = {static_cast<int32_t>(config.x.value_or(0)) * s, static_cast<int32_t>(config.y.value_or(0)) * s};
    park();
  }
}

namespace {
constexpr int kParkoviste = -30000;  // far from every screen, within X11's 16-bit coordinates
}

// The window stays mapped but transparent, off-screen and out of the taskbar and pager. Callers
// set parked_position_ first, and parked_ is raised before the move, so position queries caused by
// that move report the remembered place and not -30000.
void GtkWin::park() {
  parked_ = true;
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), TRUE);
  gtk_widget_set_opacity(window_, 0.0);
  gtk_window_move(GTK_WINDOW(window_), kParkoviste, kParkoviste);
  gtk_widget_show(window_);
}

GtkWin::~GtkWin() = default;

// For Destroyed, the timer is stopped and the pointers are cleared before any listener runs,
// because the widgets are going away.
void GtkWin::dispatch(const WindowEvent& event) {
  // A destroyed window answers no more queries, also to the listeners of its destruction.
  if (event.kind == WindowEventKind::Destroyed) {
    stop_close_timer();
    close_guard_ = close_unanswered_ = false;
    window_ = nullptr;
    view_ = nullptr;
  }
  std::vector<std::function<void(const WindowEvent&)>> copy;
  {
    // Listeners run on a copy, outside the lock, so one of them may register another without
    // deadlock. The newcomer hears events from the next dispatch on.
    std::lock_guard lock(mutex_);
    copy = listeners_;
  }
  for (auto& l : copy) l(event);
}

template <class T>
Result<T> GtkWin::call(std::function<Result<T>()> work) {
  // The shared pointer keeps this object alive until the work has run, which is what lets the
  // callers' lambdas capture a bare this. Whether the window is open is tested on the main thread,
  // since it can close between the request and its turn.
  auto self = shared_from_this();
  return on_main<T>([self, work = std::move(work)]() -> Result<T> {
    if (!self->alive()) return error("the window is closed");
    return work();
  });
}

// The work receives window_ as it stands when it runs, not when it was requested. It has no result
// of its own, so a monostate stands in for one and any failure is reported as a closed window.
Result<void> GtkWin::act(std::function<void(GtkWidget*)> work) {
  return call<std::monostate>([this, work = std::move(work)]() -> Result<std::monostate> {
           work(window_);
           return std::monostate{};
         }).ok()
             ? Result<void>()
             : Result<void>(error("the window is closed"));
}

Result<PhysicalPosition> GtkWin::outer_position() {
  return call<PhysicalPosition>([this]() -> Result<PhysicalPosition> {
    if (parked_) return parked_position_;
    int x = 0, y = 0;
    GdkWindow* gw = gtk_widget_get_window(window_);
    // A visible window is measured with the window manager's frame included; otherwise GTK's own
    // idea of the position is used.
    if (gw && gtk_widget_get_visible(window_)) {
      GdkRectangle frame;
      gdk_window_get_frame_extents(gw, &frame);
      x = frame.x;
      y = frame.y;
    } else {
      gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    }
    int s = scale_of(window_);
    return PhysicalPosition{x * s, y * s};
  });
}

// This is the corner of the content area, inside the frame. A parked window gives the same
// remembered position as outer_position, without a frame offset.
Result<PhysicalPosition> GtkWin::inner_position() {
  return call<PhysicalPosition>([this]() -> Result<PhysicalPosition> {
    if (parked_) return parked_position_;
    int x = 0, y = 0;
    GdkWindow* gw = gtk_widget_get_window(window_);
    if (gw) gdk_window_get_origin(gw, &x, &y);
    int s = scale_of(window_);
    return PhysicalPosition{x * s, y * s};
  });
}

// Includes the window manager's frame while the window is visible, and falls back to the content
// size when there is no frame to measure.
Result<PhysicalSize> GtkWin::outer_size() {
  return call<PhysicalSize>([this]() -> Result<PhysicalSize> {
    GdkWindow* gw = gtk_widget_get_window(window_);
    int s = scale_of(window_);
    if (gw && gtk_widget_get_visible(window_)) {
      GdkRectangle frame;
      gdk_window_get_frame_extents(gw, &frame);
      return PhysicalSize{static_cast<uint32_t>(frame.width * s), static_cast<uint32_t>(frame.height * s)};
    }
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    return PhysicalSize{static_cast<uint32_t>(w * s), static_cast<uint32_t>(h * s)};
  });
}

Result<PhysicalSize> GtkWin::inner_size() {
  return call<PhysicalSize>([this]() -> Result<PhysicalSize> {
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    int s = scale_of(window_);
    return PhysicalSize{static_cast<uint32_t>(w * s), static_cast<uint32_t>(h * s)};
  });
}

Result<double> GtkWin::scale_factor() {
  return call<double>([this]() -> Result<double> { return static_cast<double>(scale_of(window_)); });
}

Result<bool> GtkWin::is_minimized() {
  return call<bool>([this]() -> Result<bool> {
    GdkWindow* gw = gtk_widget_get_window(window_);
    return gw && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  });
}

Result<bool> GtkWin::is_maximized() {
  return call<bool>([this]() -> Result<bool> { return gtk_window_is_maximized(GTK_WINDOW(window_)) != 0; });
}

// GTK considers a parked window visible, so parked_ has to be checked as well.
Result<bool> GtkWin::is_visible() {
  return call<bool>([this]() -> Result<bool> { return !parked_ && gtk_widget_get_visible(window_) != 0; });
}

Result<bool> GtkWin::is_focused() {
  return call<bool>([this]() -> Result<bool> { return gtk_window_is_active(GTK_WINDOW(window_)) != 0; });
}

// Any value, true or false, raises the urgency hint; only an empty optional clears it.
Result<void> GtkWin::request_user_attention(std::optional<bool> critical) {
  return act([critical](GtkWidget* w) { gtk_window_set_urgency_hint(GTK_WINDOW(w), critical.has_value()); });
}

Result<void> GtkWin::set_zoom(double factor) {
  return act([this, factor](GtkWidget*) {
    if (view_) webkit_web_view_set_zoom_level(view_, factor);
  });
}

// While parked, the position is only remembered, and show applies it. Otherwise it is divided down
// to GTK units with truncation: x = 301 at scale 2 moves to 150, which reads back as 300.
Result<void> GtkWin::set_position(PhysicalPosition p) {
  return act([this, p](GtkWidget* w) {
    if (parked_) {
      parked_position_ = p;
      return;
    }
    int s = scale_of(w);
    gtk_window_move(GTK_WINDOW(w), p.x / s, p.y / s);
  });
}

// Sets the content size, truncated to whole GTK units: 801x600 at scale 2 asks for 400x300.
Result<void> GtkWin::set_size(PhysicalSize size) {
  return act([size](GtkWidget* w) {
    int s = scale_of(w);
    gtk_window_resize(GTK_WINDOW(w), static_cast<int>(size.width) / s, static_cast<int>(size.height) / s);
  });
}

Result<void> GtkWin::set_min_size(PhysicalSize size) {
  return act([size](GtkWidget* w) {
    int s = scale_of(w);
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(size.width) / s;
    hints.min_height = static_cast<int>(size.height) / s;
    gtk_window_set_geometry_hints(GTK_WINDOW(w), nullptr, &hints, GDK_HINT_MIN_SIZE);
  });
}

Result<void> GtkWin::show() {
  return act([this](GtkWidget* w) {
    if (parked_) {
      // Cleared first so that the move back is reported as a real position. Opacity is restored
      // last, after the move has been requested.
      parked_ = false;
      int s = scale_of(w);
      gtk_window_move(GTK_WINDOW(w), parked_position_.x / s, parked_position_.y / s);
      gtk_window_set_skip_taskbar_hint(GTK_WINDOW(w), FALSE);
      gtk_window_set_skip_pager_hint(GTK_WINDOW(w), FALSE);
      gtk_widget_set_opacity(w, 1.0);
    }
    gtk_widget_show(w);
  });
}

Result<void> GtkWin::hide() {
  return act([this](GtkWidget* w) {
    // Parking twice would overwrite the remembered position with the off-screen one.
    if (parked_) return;
    int x = 0, y = 0, s = scale_of(w);
    // Read with the counterpart of gtk_window_move, so that show can hand the same coordinates
    // back.
    gtk_window_get_position(GTK_WINDOW(w), &x, &y);
    parked_position_ = {x * s, y * s};
    park();
  });
}
Result<void> GtkWin::unminimize() { return act([](GtkWidget* w) { gtk_window_deiconify(GTK_WINDOW(w)); }); }
Result<void> GtkWin::maximize() { return act([](GtkWidget* w) { gtk_window_maximize(GTK_WINDOW(w)); }); }

Result<void> GtkWin::set_always_on_top(bool on) {
  return act([on](GtkWidget* w) { gtk_window_set_keep_above(GTK_WINDOW(w), on); });
}

Result<void> GtkWin::set_focus() {
  return act([](GtkWidget* w) { gtk_window_present_with_time(GTK_WINDOW(w), GDK_CURRENT_TIME); });
}

Result<void> GtkWin::set_icons(std::vector<Icon> icons) {
  return act([icons = std::move(icons)](GtkWidget* w) {
    GList* list = nullptr;
    for (const auto& icon : icons) {
      // Icons must be tightly packed RGBA, four bytes a pixel: 32x32 needs exactly 4096 bytes.
      // Those of another length are skipped and the rest still apply.
      if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) continue;
      // g_bytes_new copies the pixels and the pixbuf holds its own reference to the copy, so ours
      // can be dropped at once.
      GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
      GdkPixbuf* pb = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
      g_bytes_unref(bytes);
      list = g_list_append(list, pb);
    }
    gtk_window_set_icon_list(GTK_WINDOW(w), list);
    // The window keeps its own references to the pixbufs; this releases the list and ours.
    g_list_free_full(list, g_object_unref);
  });
}

// Takes the same route as the user's close button: on_delete runs and the page's guard may keep
// the window open.
Result<void> GtkWin::close() { return act([](GtkWidget* w) { gtk_window_close(GTK_WINDOW(w)); }); }
// Skips CloseRequested and the guard; nothing can hold the window back.
Result<void> GtkWin::destroy() { return act([](GtkWidget* w) { gtk_widget_destroy(w); }); }

Result<std::optional<Monitor>> GtkWin::current_monitor() {
  return call<std::optional<Monitor>>([this]() -> Result<std::optional<Monitor>> {
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkWindow* gw = gtk_widget_get_window(window_);
    if (!display || !gw) return std::optional<Monitor>{};
    int s = scale_of(window_);
    // A parked window really sits off-screen, so its monitor is looked up from the remembered
    // position, converted back to GTK units.
    GdkMonitor* m = parked_ ? gdk_display_get_monitor_at_point(display, parked_position_.x / s, parked_position_.y / s)
                            : gdk_display_get_monitor_at_window(display, gw);
    if (!m) return std::optional<Monitor>{};
    return std::optional<Monitor>(describe_monitor(m));
  });
}

Result<std::vector<Monitor>> GtkWin::available_monitors() {
  return call<std::vector<Monitor>>([this]() -> Result<std::vector<Monitor>> {
    std::vector<Monitor> list;
    GdkDisplay* display = gtk_widget_get_display(window_);
    int n = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < n; ++i)
      if (GdkMonitor* m = gdk_display_get_monitor(display, i)) list.push_back(describe_monitor(m));
    return list;
  });
}

Result<std::optional<Monitor>> GtkWin::primary_monitor() {
  return call<std::optional<Monitor>>([this]() -> Result<std::optional<Monitor>> {
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkMonitor* m = display ? gdk_display_get_primary_monitor(display) : nullptr;
    // X11 may have no primary monitor set; the first one then stands in. With no monitors at all
    // the result is an empty optional, not an error.
    if (!m && display && gdk_display_get_n_monitors(display) > 0) m = gdk_display_get_monitor(display, 0);
    if (!m) return std::optional<Monitor>{};
    return std::optional<Monitor>(describe_monitor(m));
  });
}

void GtkWin::on_window_event(std::function<void(const WindowEvent&)> listener) {
  std::lock_guard lock(mutex_);
  listeners_.push_back(std::move(listener));
}

// Returns success at once, before the closure has run. If the window closes before its turn comes,
// the closure is dropped without notice.
Result<void> GtkWin::with_webview(std::function<void(NativeWebView&)> closure) {
  auto self = shared_from_this();
  post([self, closure = std::move(closure)] {
    if (self->alive()) closure(*self);
  });
  return {};
}

void GtkWin::on_navigation_starting(std::function<NavigationDecision(const NavigationRequest&)> handler) {
  std::lock_guard lock(mutex_);
  navigation_handlers_.push_back(std::move(handler));
}

void GtkWin::on_new_window_requested(std::function<void(const NavigationRequest&)> handler) {
  std::lock_guard lock(mutex_);
  new_window_handlers_.push_back(std::move(handler));
}

// Zero means no timer. The id is cleared because removing a source that is already gone makes GLib
// complain.
void GtkWin::stop_close_timer() {
  if (close_timer_) g_source_remove(close_timer_);
  close_timer_ = 0;
}

// The backend calls this when the page reports that it has gained or lost close listeners.
// Destroying the window directly avoids a new delete-event, which would start the question over.
void GtkWin::set_close_guard(bool on) {
  close_guard_ = on;
  if (on || !close_unanswered_) return;
  // The last listener went away with a request still open: nobody is left to decide, so the
  // request goes through.
  close_unanswered_ = false;
  stop_close_timer();
  if (window_) gtk_widget_destroy(window_);
}

// The answer only ends the wait. The window stays open and the guard stays on, so the next close
// request asks the page again.
void GtkWin::close_answered() {
  close_unanswered_ = false;
  stop_close_timer();
}

// For a page that was replaced or whose process ended. Unlike set_close_guard(false), it leaves
// the window open even if a request was pending.
void GtkWin::forget_close_guard() {
  close_guard_ = false;
  close_unanswered_ = false;
  stop_close_timer();
}

// Returns true to keep the window open. The first guarded request asks the page and starts the
// timer; a repeat within the limit is held without asking again or extending the wait; a repeat
// past the limit closes the window, which covers a request handled before the timer's callback.
bool GtkWin::keep_on_close() {
  if (!close_guard_ || !view_ || !window_) return false;
  if (close_unanswered_) {
    // The page is still silent about the last request: within the limit it may yet answer, past
    // it, it never will.
    if (std::chrono::steady_clock::now() - close_asked_at_ < kCloseAnswerLimit) return true;
    g_warning("window '%s': the page did not answer a close request, closing anyway", label_.c_str());
    forget_close_guard();
    return false;
  }
  close_unanswered_ = true;
  close_asked_at_ = std::chrono::steady_clock::now();
  std::string script = event_script(kCloseRequestedEvent, "null");
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kBridgeWorld, nullptr, nullptr, nullptr, nullptr);
  stop_close_timer();
  // GLib reads the interval as milliseconds, so kCloseAnswerLimit has to count in them. The timer
  // holds only a weak pointer and so does not keep the window alive; the notify function frees
  // that holder whether the timer fires or is removed.
  close_timer_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(kCloseAnswerLimit.count()), &GtkWin::on_close_limit,
      new std::weak_ptr<GtkWin>(weak_from_this()), [](gpointer d) { delete static_cast<std::weak_ptr<GtkWin>*>(d); });
  return true;
}

gboolean GtkWin::on_close_limit(gpointer holder) {
  // The local shared pointer keeps the object valid while the destroy below makes the backend drop
  // its own.
  auto win = static_cast<std::weak_ptr<GtkWin>*>(holder)->lock();
  if (!win) return G_SOURCE_REMOVE;
  // This source ends by returning G_SOURCE_REMOVE; with the id cleared, stop_close_timer does not
  // try to remove it too.
  win->close_timer_ = 0;
  if (win->close_unanswered_ && win->window_) {
    g_warning("window '%s': the page did not answer a close request, closing anyway", win->label_.c_str());
    win->forget_close_guard();
    gtk_widget_destroy(win->window_);
  }
  return G_SOURCE_REMOVE;
}

// Works on the view directly instead of through act, so it belongs on the main thread. Enabling
// the keys again does not turn caret browsing back on.
void GtkWin::set_browser_accelerator_keys_enabled(bool enabled) {
  accelerator_keys_ = enabled;
  // Caret browsing is the one such key WebKit itself answers (F7); off, it has nothing to toggle.
  if (!enabled && view_) webkit_settings_set_enable_caret_browsing(webkit_web_view_get_settings(view_), FALSE);
}

// False lets the key take its normal course. True ends its handling at the window; if the view
// lacks focus, the key is swallowed without reaching the page.
bool GtkWin::filter_browser_key(GdkEventKey* key) {
  if (accelerator_keys_ || !view_ || !is_browser_shortcut(key->keyval, static_cast<GdkModifierType>(key->state)))
    return false;
  // The page still gets the key (it may use it itself); the window's and the toolkit's own
  // handling, which come after the page, never see it.
  if (gtk_widget_has_focus(GTK_WIDGET(view_))) gtk_widget_event(GTK_WIDGET(view_), reinterpret_cast<GdkEvent*>(key));
  return true;
}

void GtkWin::load_url(const std::string& url) {
  if (view_) webkit_web_view_load_uri(view_, url.c_str());
}

// Handlers are asked in the order they were registered, and the first Cancel ends the round, so
// later ones may not be called. With no handlers, navigation is allowed.
NavigationDecision GtkWin::decide_navigation(const NavigationRequest& request) {
  std::vector<std::function<NavigationDecision(const NavigationRequest&)>> copy;
  {
    std::lock_guard lock(mutex_);
    copy = navigation_handlers_;
  }
  for (auto& h : copy)
    if (h(request) == NavigationDecision::Cancel) return NavigationDecision::Cancel;
  return NavigationDecision::Allow;
}

// Purely a notification: handlers return nothing, and the backend refuses the new view whatever
// they do.
void GtkWin::notify_new_window(const NavigationRequest& request) {
  std::vector<std::function<void(const NavigationRequest&)>> copy;
  {
    std::lock_guard lock(mutex_);
    copy = new_window_handlers_;
  }
  for (auto& h : copy) h(request);
}

}  // namespace framework::gtk
