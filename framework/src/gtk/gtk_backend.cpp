// The GTK 3 / WebKitGTK backend: application, windows, the asset scheme and the page bridge.
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>

#include "../app_core.h"
#include "automation.h"
#include "bridge_scripts.h"
#include "framework/asset_protocol.h"
#include "framework/origin.h"
#include "framework/plugin_commands.h"
#include "gtk_window.h"
#include "main_thread.h"

namespace framework::gtk {
namespace {

std::string base64(const std::vector<uint8_t>& bytes) {
  gchar* text = g_base64_encode(bytes.data(), bytes.size());
  std::string s(text);
  g_free(text);
  return s;
}

// KORVELIN_GPU_COMPOSITING=1 leaves WebKit's own compositing policy in place.
bool gpu_compositing_requested() {
  const char* v = g_getenv("KORVELIN_GPU_COMPOSITING");
  return v && std::string_view(v) == "1";
}

// Without GPU compositing this process draws nothing with GL, yet GDK probes GLX for its visuals
// when it opens the display and WebKit opens an EGL display when its context is made: each loads
// Mesa with its LLVM, some 16 MB of this process's memory and their load at every start (the
// start-up bench measures both). Both are turned away here, for this process alone: the web
// process needs its EGL and everything started later gets the environment as it was.
class GlVeil {
 public:
  void raise() {
    hide("GDK_GL", "disable", gdk_);
    hide("__EGL_VENDOR_LIBRARY_FILENAMES", "/dev/null", egl_);
  }
  // GDK reads its variable while opening the display.
  void lift_gdk() { lift("GDK_GL", gdk_); }
  // Read by the first EGL call, which the context makes; the web process is spawned after.
  void lift_egl() { lift("__EGL_VENDOR_LIBRARY_FILENAMES", egl_); }

 private:
  static void hide(const char* name, const char* value, bool& set) {
    set = !g_getenv(name) && g_setenv(name, value, FALSE);
  }
  static void lift(const char* name, bool& set) {
    if (set) g_unsetenv(name);
    set = false;
  }
  bool gdk_ = false, egl_ = false;
};

class GtkBackend : public Backend {
 public:
  explicit GtkBackend(std::weak_ptr<AppCore> core) : core_(std::move(core)) {}

  bool init() {
    remember_main_thread();
    gdk_set_allowed_backends("x11");  // GTK 3 can place windows only on X11
    // Set before any thread runs: the environment is not safe to change under another's reads.
    if (!gpu_compositing_requested()) gl_veil_.raise();
    bool opened = gtk_init_check(nullptr, nullptr);
    gl_veil_.lift_gdk();
    if (!opened) {
      gl_veil_.lift_egl();
      return false;
    }
    auto core = core_.lock();
    GApplicationFlags flags = core->second_instance ? G_APPLICATION_HANDLES_COMMAND_LINE : G_APPLICATION_NON_UNIQUE;
    app_ = gtk_application_new(core->context.identifier.c_str(), flags);
    g_signal_connect(app_, "command-line", G_CALLBACK(on_command_line), this);
    g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
    return true;
  }

  std::shared_ptr<Window> get_window(std::string_view label) override {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second;
  }

  std::vector<std::shared_ptr<Window>> windows() override {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Window>> list;
    for (auto& [_, w] : windows_) list.push_back(w);
    return list;
  }

  Result<std::shared_ptr<Window>> create_window(const WindowConfig& config) override {
    return on_main<std::shared_ptr<Window>>([this, config]() -> Result<std::shared_ptr<Window>> {
      if (get_window(config.label)) return error("a window labelled '" + config.label + "' already exists");
      return std::shared_ptr<Window>(make_window(config));
    });
  }

  void emit(std::string_view label, std::string_view event, const Json& payload) override {
    std::string script = event_script(std::string(event), payload.dump(-1, ' ', true, Json::error_handler_t::replace));
    std::string target(label);
    post([this, script, target] {
      for (auto& w : live_windows()) {
        if (!target.empty() && w->label() != target) continue;
        if (WebKitWebView* v = w->raw())
          webkit_web_view_evaluate_javascript(v, script.c_str(), -1, kBridgeWorld, nullptr, nullptr, nullptr,
                                              nullptr);
      }
    });
  }

  Result<void> run_on_main_thread(std::function<void()> closure) override {
    if (quit_) return error("the event loop has ended");
    post(std::move(closure));
    return {};
  }

  bool on_main_thread() override { return is_main_thread(); }

  void exit(int code) override {
    exit_code_ = code;
    post([this] {
      if (app_) g_application_quit(G_APPLICATION(app_));
    });
  }

  int run(const App& app, std::function<void(const App&, const RunEvent&)> on_event) {
    app_handle_ = std::make_unique<App>(app);
    on_event_ = std::move(on_event);
    // A logout, Ctrl+C or a plain kill ends the program the normal way, exit handler included.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(sig, on_signal, this);
    open_first_windows();
    int status = g_application_run(G_APPLICATION(app_), 0, nullptr);
    quit_ = true;
    if (g_application_get_is_registered(G_APPLICATION(app_)) && g_application_get_is_remote(G_APPLICATION(app_)))
      return status;
    if (on_event_) on_event_(*app_handle_, RunEvent{RunEventKind::Exit, exit_code_});
    if (app.core().restart_requested) restart_process();
    return status != 0 ? status : exit_code_.load();
  }

 private:
  // The same program file with the same arguments; the bus name goes with this process.
  static void restart_process() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> args;
    for (std::size_t start = 0; start < raw.size();) {
      auto end = raw.find('\0', start);
      args.push_back(raw.substr(start, end - start));
      start = end == std::string::npos ? raw.size() : end + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
  }

  static gboolean on_signal(gpointer self) {
    static_cast<GtkBackend*>(self)->exit(0);
    return G_SOURCE_CONTINUE;
  }

  static void on_activate(GApplication*, gpointer self) { static_cast<GtkBackend*>(self)->start(); }

  static int on_command_line(GApplication*, GApplicationCommandLine* line, gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    if (!backend->started_) {
      backend->start();
      return 0;
    }
    std::vector<std::string> args;
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(line, &argc);
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    g_strfreev(argv);
    const gchar* cwd = g_application_command_line_get_cwd(line);
    if (auto core = backend->core_.lock(); core && core->second_instance)
      core->second_instance(*backend->app_handle_, std::move(args), cwd ? cwd : "");
    return 0;
  }

  // The web process takes longer to start than anything else before the first frame, so the first
  // windows begin loading before the application registers on the session bus, which waits on the
  // bus. They join the application once it has registered; a second instance that hands its
  // command line over ends with them unshown.
  void open_first_windows() {
    auto core = core_.lock();
    make_context(*core);
    gl_veil_.lift_egl();
    for (const auto& config : core->context.windows)
      if (config.create) make_window(config);
  }

  void start() {
    if (started_) return;
    started_ = true;
    auto core = core_.lock();
    registered_ = true;
    for (auto& w : live_windows()) gtk_window_set_application(w->gtk_window(), app_);
    if (core->setup) core->setup(*app_handle_);
    if (on_event_) on_event_(*app_handle_, RunEvent{RunEventKind::Ready});
  }

  void make_context(AppCore& core) {
    WebKitWebsiteDataManager* data = nullptr;
    if (auto local = core.paths->app_local_data_dir()) {
      auto base = *local / "EBWebView";
      data = webkit_website_data_manager_new("base-data-directory", (base / "data").c_str(), "base-cache-directory",
                                             (base / "cache").c_str(), nullptr);
    } else {
      data = webkit_website_data_manager_new_ephemeral();
    }
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_register_uri_scheme(context_, kScheme, on_scheme_request, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    if (automation_requested(own_arguments(), g_getenv("WEBKIT_INSPECTOR_SERVER"))) {
      automation_ = true;
      webkit_web_context_set_automation_allowed(context_, TRUE);
      g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
    }
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    if (auto core = backend->core_.lock()) {
      WebKitApplicationInfo* info = webkit_application_info_new();
      webkit_application_info_set_name(info, core->context.product_name.c_str());
      webkit_automation_session_set_application_info(session, info);
      webkit_application_info_unref(info);
    }
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_web_view), self);
  }

  // The driver's browsing context is the program's first window, not a page of its choosing.
  static WebKitWebView* on_automation_web_view(WebKitAutomationSession*, gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    auto core = backend->core_.lock();
    if (!core) return nullptr;
    for (const auto& config : core->context.windows)
      if (auto w = std::dynamic_pointer_cast<GtkWin>(backend->get_window(config.label)); w && w->alive())
        return w->raw();
    for (auto& w : backend->live_windows()) return w->raw();
    return nullptr;
  }

  std::shared_ptr<GtkWin> make_window(const WindowConfig& config) {
    auto core = core_.lock();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    add_script(content, page_bridge_script(config.label).c_str(), nullptr);
    add_script(content, private_bridge_script(), kBridgeWorld);
    if (!config.drag_drop_enabled) add_script(content, drop_guard_script(), kBridgeWorld);
    for (const auto& p : core->plugins)
      if (!p.page_script.empty() &&
          (p.page_script_needs.empty() || capability_allows(core->context, config.label, p.page_script_needs)))
        add_script(content, p.page_script.c_str(), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler, kBridgeWorld);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                              content, "is-controlled-by-automation", automation_, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // GPU compositing keeps a GL context and its driver in the web process (a software rasteriser
    // where there is no GPU): about a third of the program's memory at start, for pages of text and
    // lists that the CPU paints as well. The start-up bench measures it. WebKitWebDriver's
    // screenshots wait for a composited frame that never comes without it, so a run that takes
    // pictures of the screens asks for it back.
    if (!gpu_compositing_requested())
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    auto win = std::make_shared<GtkWin>(registered_ ? app_ : nullptr, view, config);
    {
      std::lock_guard lock(mutex_);
      windows_[config.label] = win;
    }
    auto* holder = new std::weak_ptr<GtkWin>(win);
    g_signal_connect_data(content, "script-message-with-reply-received::korvelin", G_CALLBACK(on_bridge_message),
                          holder, [](gpointer d, GClosure*) { delete static_cast<std::weak_ptr<GtkWin>*>(d); },
                          GConnectFlags(0));
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), win.get());
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_frame_response), this);
    g_signal_connect(view, "create", G_CALLBACK(on_create), win.get());
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    g_signal_connect(win->gtk_window(), "destroy", G_CALLBACK(on_destroy), this);
    if (core->webview_created && app_handle_) core->webview_created(*app_handle_, *win);
    std::string url = config.url.find("://") != std::string::npos ? config.url : std::string(kOrigin) + "/" + config.url;
    webkit_web_view_load_uri(view, url.c_str());
    return win;
  }

  static void add_script(WebKitUserContentManager* content, const char* source, const char* world) {
    WebKitUserScript* script =
        world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
              : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }

  std::vector<std::shared_ptr<GtkWin>> live_windows() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<GtkWin>> list;
    for (auto& [_, w] : windows_)
      if (w->alive()) list.push_back(w);
    return list;
  }

  std::shared_ptr<GtkWin> find(GtkWidget* toplevel) {
    std::lock_guard lock(mutex_);
    for (auto& [_, w] : windows_)
      if (w->alive() && GTK_WIDGET(w->gtk_window()) == toplevel) return w;
    return nullptr;
  }

  std::shared_ptr<GtkWin> find_view(WebKitWebView* view) {
    std::lock_guard lock(mutex_);
    for (auto& [_, w] : windows_)
      if (w->raw() == view) return w;
    return nullptr;
  }

  static void on_destroy(GtkWidget* widget, gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    auto win = backend->find(widget);
    if (!win) return;
    std::string label = win->label();
    win->dispatch(WindowEvent{WindowEventKind::Destroyed});
    std::lock_guard lock(backend->mutex_);
    // A window created since under the same label stays.
    if (auto it = backend->windows_.find(label); it != backend->windows_.end() && it->second == win)
      backend->windows_.erase(it);
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    // The new document has no listeners yet; it announces its own.
    if (event == WEBKIT_LOAD_COMMITTED)
      if (auto win = backend->find_view(view)) win->forget_close_guard();
    if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) return;
    auto core = backend->core_.lock();
    auto win = backend->find_view(view);
    if (!core || !win || !core->page_load) return;
    core->page_load(*backend->app_handle_, win,
                    event == WEBKIT_LOAD_STARTED ? PageLoadEvent::Started : PageLoadEvent::Finished);
  }

  // A page that is gone decides nothing: its window closes on the next request.
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self) {
    if (auto win = static_cast<GtkBackend*>(self)->find_view(view)) win->forget_close_guard();
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
    auto* win = static_cast<GtkWin*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri) {
      // An address that cannot be read is refused, never waved through.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    NavigationRequest r;
    r.url = uri;
    r.user_gesture = webkit_navigation_action_is_user_gesture(action);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      win->notify_new_window(r);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (win->decide_navigation(r) == NavigationDecision::Cancel) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  // Our pages hold the bridge and the engine key, so they load only as a window's top document: a
  // frame may hold only a page that runs under a policy of its own (a page made to be framed).
  // WebKit does not apply frame-ancestors to the responses of our scheme, so the check is here.
  static gboolean on_decide_frame_response(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                           gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(response);
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri || !is_own_page(uri)) return FALSE;
    std::string_view path = std::string_view(uri).substr(std::string_view(kOrigin).size());
    path = path.substr(0, path.find_first_of("?#"));
    auto core = static_cast<GtkBackend*>(self)->core_.lock();
    if (core && core->context.content_security_policy_by_path.contains(std::string(path))) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // A page never gets a new web view of its own making.
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    NavigationRequest r;
    r.url = uri ? uri : "";
    r.user_gesture = webkit_navigation_action_is_user_gesture(action);
    static_cast<GtkWin*>(self)->notify_new_window(r);
    return nullptr;
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    auto core = backend->core_.lock();
    const gchar* uri = webkit_uri_scheme_request_get_uri(request);
    auto fail = [&](const std::string& text) {
      GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str());
      webkit_uri_scheme_request_finish_error(request, err);
      g_error_free(err);
    };
    if (!core || !uri || std::string_view(uri).rfind(std::string(kOrigin) + "/", 0) != 0) return fail("unknown origin");
    auto served = serve_asset(core->context.assets, webkit_uri_scheme_request_get_path(request));
    if (!served) return fail(served.error());
    auto* bytes = new std::vector<uint8_t>(std::move(served->bytes));
    GInputStream* stream = g_memory_input_stream_new_from_data(
        bytes->data(), static_cast<gssize>(bytes->size()), [](gpointer) {});
    g_object_set_data_full(G_OBJECT(stream), "bytes", bytes,
                           [](gpointer d) { delete static_cast<std::vector<uint8_t>*>(d); });
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes->size()));
    webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    const auto& by_path = core->context.content_security_policy_by_path;
    auto own = by_path.find(webkit_uri_scheme_request_get_path(request));
    const std::string& csp = own != by_path.end() ? own->second : core->context.content_security_policy;
    if (!csp.empty()) soup_message_headers_append(headers, "Content-Security-Policy", csp.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
  }

  static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer data) {
    auto win = static_cast<std::weak_ptr<GtkWin>*>(data)->lock();
    if (!win || !win->raw()) return FALSE;
    // Only our own pages may call: the private world is in the top frame only, and the top
    // frame must hold one of our pages, not a site it navigated to.
    const gchar* page = webkit_web_view_get_uri(win->raw());
    JSCContext* js = jsc_value_get_context(value);
    auto send = [reply, js](const Json& answer) {
      JSCValue* v = jsc_value_new_from_json(js, answer.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
      webkit_script_message_reply_return_value(reply, v);
      g_object_unref(v);
    };
    if (!page || !is_own_page(page)) {
      send({{"ok", false}, {"error", "not allowed"}});
      return TRUE;
    }
    gchar* text = jsc_value_to_string(value);
    nlohmann::json call = nlohmann::json::parse(text ? text : "", nullptr, false);
    g_free(text);
    if (call.is_object() && call.contains("guard") && call["guard"].is_string()) {
      const auto& state = call["guard"].get_ref<const std::string&>();
      if (state == "on" || state == "off")
        win->set_close_guard(state == "on");
      else if (state == "answered")
        win->close_answered();
      send({{"ok", true}, {"value", nullptr}});
      return TRUE;
    }
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
      send({{"ok", false}, {"error", "invalid call"}});
      return TRUE;
    }
    g_object_ref(js);
    webkit_script_message_reply_ref(reply);
    Invoke invoke;
    invoke.command = call["cmd"].get<std::string>();
    if (call.contains("args") && call["args"].is_object()) invoke.args = call["args"];
    if (call.contains("bytes") && call["bytes"].is_string()) {
      gsize size = 0;
      guchar* raw = g_base64_decode(call["bytes"].get<std::string>().c_str(), &size);
      invoke.body.assign(raw, raw + size);
      g_free(raw);
      if (call.contains("headers") && call["headers"].is_object())
        for (auto& [k, v] : call["headers"].items())
          if (v.is_string()) invoke.headers[k] = v.get<std::string>();
    }
    invoke.window = win;
    invoke.responder = Responder([reply, js](Responder::Answer a) {
      Json answer;
      if (a.kind == Responder::Answer::Error)
        answer = {{"ok", false}, {"error", a.error}};
      else if (a.kind == Responder::Answer::Binary)
        answer = {{"ok", true}, {"binary", base64(a.bytes)}};
      else
        answer = {{"ok", true}, {"value", a.value}};
      post([reply, js, answer = std::move(answer)] {
        JSCValue* v = jsc_value_new_from_json(js, answer.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
        webkit_script_message_reply_return_value(reply, v);
        g_object_unref(v);
        webkit_script_message_reply_unref(reply);
        g_object_unref(js);
      });
    });
    auto* backend_app = current_app();
    if (!backend_app) {
      invoke.responder.reject("the application is not running");
      return TRUE;
    }
    dispatch_invoke(*backend_app, invoke);
    return TRUE;
  }

 public:
  static App* current_app() { return instance_ && instance_->app_handle_ ? instance_->app_handle_.get() : nullptr; }
  static inline GtkBackend* instance_ = nullptr;

 private:
  std::weak_ptr<AppCore> core_;
  GtkApplication* app_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<GtkWin>> windows_;
  std::unique_ptr<App> app_handle_;
  std::function<void(const App&, const RunEvent&)> on_event_;
  std::atomic<int> exit_code_{0};
  std::atomic<bool> quit_{false};
  bool started_ = false;
  bool registered_ = false;  // windows made before the application registered join it at its start
  GlVeil gl_veil_;
  gboolean automation_ = FALSE;
};

}  // namespace
}  // namespace framework::gtk

namespace framework {

std::unique_ptr<Backend> make_gtk_backend(std::weak_ptr<AppCore> core) {
  auto backend = std::make_unique<gtk::GtkBackend>(std::move(core));
  if (!backend->init()) return nullptr;
  gtk::GtkBackend::instance_ = backend.get();
  return backend;
}

int run_gtk(const App& app, std::function<void(const App&, const RunEvent&)> on_event) {
  auto* backend = dynamic_cast<gtk::GtkBackend*>(app.core().backend.get());
  if (!backend) return 101;
  return backend->run(app, std::move(on_event));
}

}  // namespace framework
