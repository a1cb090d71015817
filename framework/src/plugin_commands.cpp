/*
 * Serves the commands a page sends to the framework and passes the others to the application's own
 * handler. dispatch_invoke() is the entry: for a plugin command it checks the capabilities, splits
 * the command into area and name, and lets run_plugin_command() do the work. Arguments are read
 * leniently through small helpers, and results go back through the call's Responder. Most commands
 * answer before returning, while dialogs answer through a callback.
 */
#include "framework/plugin_commands.h"

#include <gio/gio.h>

#include "app_core.h"
#include "framework/desktop.h"
#include "framework/icon.h"
#include "framework/opener.h"

namespace framework {
namespace {

// An explicit null counts as missing, so callers need a single test for both. The pointer leads
// into call.args and is valid only as long as that is unchanged.
const Json* member(const Invoke& call, const char* key) {
  auto it = call.args.find(key);
  return it == call.args.end() || it->is_null() ? nullptr : &*it;
}

// The value is built by the caller before the result is looked at here, which is why callers pass
// null when their result failed.
template <class T>
void answer(const Invoke& call, const Result<T>& r, Json value) {
  if (r.ok()) call.responder.resolve(std::move(value));
  else call.responder.reject(r.error());
}

Json size_json(PhysicalSize s) { return {{"width", s.width}, {"height", s.height}}; }
Json position_json(PhysicalPosition p) { return {{"x", p.x}, {"y", p.y}}; }
// No monitor becomes JSON null, a successful answer that the page can tell from a rejection.
Json monitor_json(const std::optional<Monitor>& m) {
  if (!m) return nullptr;
  return {{"name", m->name},
          {"position", position_json(m->position)},
          {"size", size_json(m->size)},
          {"workArea", {{"position", position_json(m->work_position)}, {"size", size_json(m->work_size)}}},
          {"scaleFactor", m->scale_factor}};
}

// Missing, null and non-string arguments all come back as empty text, so callers check required
// texts with empty() alone.
std::string text_arg(const Invoke& call, const char* key) {
  const auto* v = member(call, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// The window a command names by `label`, else the calling one.
std::shared_ptr<Window> target_window(const App& app, const Invoke& call) {
  // The argument wins over the header, and the header over the calling window. A label that was
  // given but matches no window does not fall back to the caller.
  std::string label = text_arg(call, "label");
  if (label.empty()) {
    auto it = call.headers.find("label");
    if (it != call.headers.end()) label = it->second;
  }
  if (label.empty()) return call.window;
  return app.get_window(label);
}

std::vector<FileFilter> filters_of(const Invoke& call) {
  std::vector<FileFilter> filters;
  if (const auto* list = member(call, "filters"); list && list->is_array())
    for (const auto& f : *list) {
      // Malformed entries are skipped rather than failing the dialog, and so are extensions that
      // are not strings.
      if (!f.is_object()) continue;
      FileFilter filter{f.value("name", ""), {}};
      if (f.contains("extensions") && f["extensions"].is_array())
        for (const auto& e : f["extensions"])
          if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
      filters.push_back(std::move(filter));
    }
  return filters;
}

// The framework commands the front end uses; each is also granted by the capability.
bool run_plugin_command(const App& app, Invoke& call, std::string_view area, std::string_view name) {
  // A true return means the command was recognised, even if it was rejected; false leaves the
  // rejection to dispatch_invoke(). The comma form used below answers first and then yields true.
  const Responder& r = call.responder;
  if (area == "event" && (name == "emit" || name == "emit_to")) {
    const auto* event = member(call, "event");
    if (!event || !event->is_string()) return r.reject(invalid_args_error(name, "event", "missing required key event")), true;
    const auto* payload = member(call, "payload");
    // An event without a payload is sent with null.
    Json p = payload ? *payload : Json(nullptr);
    if (name == "emit_to") {
      const auto* target = member(call, "target");
      if (!target || !target->is_string()) return r.reject(invalid_args_error(name, "target", "missing required key target")), true;
      app.emit_to(target->get<std::string>(), event->get<std::string>(), p);
    } else {
      app.emit(event->get<std::string>(), p);
    }
    return r.resolve(nullptr), true;
  }
  if (area == "app") {
    const auto& c = app.context();
    if (name == "version") return r.resolve(c.version), true;
    if (name == "name") return r.resolve(c.product_name), true;
    if (name == "identifier") return r.resolve(c.identifier), true;
    if (name == "default_window_icon")
      return r.resolve({{"width", c.default_window_icon.width}, {"height", c.default_window_icon.height},
                        {"rgba", c.default_window_icon.rgba}}),
             true;
  }
  if (area == "window" && name == "get_all_windows") {
    Json labels = Json::array();
    for (const auto& w : app.windows()) labels.push_back(w->label());
    return r.resolve(labels), true;
  }
  if (area == "window") {
    auto win = target_window(app, call);
    // Catches both an unknown label and a call that has no window, so the branches below may use
    // win freely.
    if (!win) return r.reject("window not found"), true;
    if (name == "inner_size") {
      auto v = win->inner_size();
      // A failed result must not be dereferenced, hence the null stand-by value; answer() then
      // rejects and drops it.
      return answer(call, v, v ? size_json(*v) : nullptr), true;
    }
    if (name == "outer_size") {
      auto v = win->outer_size();
      return answer(call, v, v ? size_json(*v) : nullptr), true;
    }
    if (name == "scale_factor") {
      auto v = win->scale_factor();
      return answer(call, v, v ? Json(*v) : nullptr), true;
    }
    if (name == "is_visible" || name == "is_minimized" || name == "is_maximized" || name == "is_focused") {
      auto v = name == "is_visible"     ? win->is_visible()
               : name == "is_minimized" ? win->is_minimized()
               : name == "is_maximized" ? win->is_maximized()
                                        : win->is_focused();
      return answer(call, v, v ? Json(*v) : nullptr), true;
    }
    if (name == "current_monitor" || name == "primary_monitor") {
      // Two layers can be empty: a failed query is rejected, while a successful one without a
      // monitor resolves to null.
      auto m = name == "current_monitor" ? win->current_monitor() : win->primary_monitor();
      return answer(call, m, m ? monitor_json(*m) : nullptr), true;
    }
    if (name == "set_size" || name == "set_min_size") {
      // {width, height} in logical pixels
      const auto* w = member(call, "width");
      const auto* h = member(call, "height");
      if (!w || !w->is_number()) return r.reject(invalid_args_error(name, "width", "missing required key width")), true;
      if (!h || !h->is_number()) return r.reject(invalid_args_error(name, "height", "missing required key height")), true;
      double scale = win->scale_factor() ? *win->scale_factor() : 1.0;
      // The page's logical pixels are scaled to physical ones and the fraction is cut off: 801 at
      // scale 1.25 is 1001.25 and gives 1001. Negative input is raised to 0 first, because
      // converting a negative double to an unsigned integer is undefined.
      PhysicalSize ps{static_cast<uint32_t>(std::max(0.0, w->get<double>() * scale)),
                      static_cast<uint32_t>(std::max(0.0, h->get<double>() * scale))};
      auto v = name == "set_size" ? win->set_size(ps) : win->set_min_size(ps);
      return answer(call, v, nullptr), true;
    }
    if (name == "set_icon") {
      std::vector<Icon> icons;
      // The picture travels as the raw request body, not in the arguments; an empty body puts the
      // application's default icon back.
      if (call.body.empty()) {
        icons.push_back(app.context().default_window_icon);
      } else {
        auto icon = icon_from_png(call.body.data(), call.body.size());
        if (!icon) return r.reject("the icon is not a PNG picture: " + icon.error()), true;
        icons.push_back(std::move(*icon));
      }
      return answer(call, win->set_icons(std::move(icons)), nullptr), true;
    }
    if (name == "request_user_attention") {
      const auto* v = member(call, "value");
      // Three states: no text value leaves it unset, "critical" gives true, and other text gives
      // false.
      std::optional<bool> critical;
      if (v && v->is_string()) critical = v->get<std::string>() == "critical";
      return answer(call, win->request_user_attention(critical), nullptr), true;
    }
    if (name == "close") return answer(call, win->close(), nullptr), true;
    if (name == "destroy") return answer(call, win->destroy(), nullptr), true;
    if (name == "title") return r.resolve(win->label()), true;
  }
  if (area == "webview" && name == "get_all_webviews") {
    Json list = Json::array();
    // A window holds one web view, so both share the window's label.
    for (const auto& w : app.windows()) list.push_back({{"label", w->label()}, {"windowLabel", w->label()}});
    return r.resolve(list), true;
  }
  if (area == "webview" && name == "set_webview_zoom") {
    auto win = target_window(app, call);
    const auto* v = member(call, "value");
    if (!win) return r.reject("window not found"), true;
    // Unlike the window sizes, the zoom factor is passed on unscaled.
    if (!v || !v->is_number()) return r.reject(invalid_args_error(name, "value", "missing required key value")), true;
    return answer(call, win->set_zoom(v->get<double>()), nullptr), true;
  }
  if (area == "webview" && name == "create_webview_window") {
    // The settings may sit under "options" or directly in the arguments; an "options" that is not
    // an object is passed over.
    const Json& o = call.args.contains("options") && call.args["options"].is_object() ? call.args["options"] : call.args;
    WindowConfig config;
    config.label = o.value("label", "");
    config.url = o.value("url", "index.html");
    config.title = o.value("title", app.context().product_name);
    config.width = o.value("width", 1000.0);
    config.height = o.value("height", 720.0);
    config.drag_drop_enabled = o.value("dragDropEnabled", true);
    if (config.label.empty()) return r.reject(invalid_args_error(name, "label", "missing required key label")), true;
    // Pages open only our own pages in new windows.
    if (config.url.find("://") != std::string::npos) return r.reject("only the application's own pages may be opened"), true;
    // The leading slash goes, so that "/settings.html" and "settings.html" name the same page.
    if (!config.url.empty() && config.url.front() == '/') config.url.erase(0, 1);
    auto created = app.create_window(config);
    // The outcome is announced twice: as an event to the listeners, which carries the label to
    // tell windows apart, and as the answer to this call.
    if (created) app.emit("korvelin://webview-created", {{"label", config.label}});
    else app.emit("korvelin://webview-error", {{"label", config.label}, {"error", created.error()}});
    return answer(call, created, nullptr), true;
  }
  if (area == "opener") {
    if (name == "open_url") {
      std::string url = text_arg(call, "url");
      if (url.empty()) return r.reject(invalid_args_error(name, "url", "missing required key url")), true;
      // The URL is judged by the calling window's label, so a "label" argument naming another
      // window does not widen what a page may open.
      if (!opener_allows(app.context(), call.window ? call.window->label() : "", url))
        return r.reject("Not allowed to open url " + url), true;
      return answer(call, open_url(url), nullptr), true;
    }
    if (name == "reveal_item_in_dir") {
      std::string path = text_arg(call, "path");
      if (path.empty()) return r.reject(invalid_args_error(name, "path", "missing required key path")), true;
      return answer(call, reveal_item_in_dir(path), nullptr), true;
    }
  }
  if (area == "dialog" && (name == "open" || name == "save")) {
    auto responder = call.responder;
    // The callback holds its own copy of the responder, so it can still answer after this call has
    // been destroyed. Nothing is answered in this branch itself.
    auto done = [responder](Json chosen) { responder.resolve(std::move(chosen)); };
    if (name == "open") {
      OpenDialog d;
      // A flag of the wrong type is ignored and the dialog keeps its default.
      if (const auto* m = member(call, "multiple"); m && m->is_boolean()) d.multiple = m->get<bool>();
      if (const auto* m = member(call, "directory"); m && m->is_boolean()) d.directory = m->get<bool>();
      d.filters = filters_of(call);
      show_open_dialog(d, done);
    } else {
      SaveDialog d;
      d.default_path = text_arg(call, "defaultPath");
      d.filters = filters_of(call);
      show_save_dialog(d, done);
    }
    return true;
  }
  if (area == "notification") {
    // Permission is reported as granted without asking the user, so pages that check first go
    // straight on to notify.
    if (name == "is_permission_granted") return r.resolve(true), true;
    if (name == "request_permission" || name == "permission_state") return r.resolve("granted"), true;
    if (name == "notify" || name == "show") {
      send_notification(app, text_arg(call, "title"), text_arg(call, "body"));
      return r.resolve(nullptr), true;
    }
  }
  if (area == "shell" && name == "open") {
    std::string path = text_arg(call, "path");
    if (path.empty()) return r.reject(invalid_args_error(name, "path", "missing required key path")), true;
    return answer(call, open_url(path), nullptr), true;
  }
  if (area == "process" && name == "restart") {
    // Answered before the restart is asked for, so that the page's call is settled first.
    r.resolve(nullptr);
    app.restart();
    return true;
  }
  return false;
}

// The framework's own areas are always there; the others come with their plugins.
bool area_served(const App& app, std::string_view area) {
  // These four need no plugin. The others, such as "dialog" or "opener", count as unknown until a
  // plugin with that command_area is registered, even though their code is in
  // run_plugin_command().
  if (area == "event" || area == "app" || area == "window" || area == "webview") return true;
  for (const auto& p : app.core().plugins)
    if (p.command_area == area) return true;
  return false;
}

}  // namespace

// The window and the command must match within the same capability. If one capability covers
// window "main" and another lists the command for "settings" only, "main" is refused. Windows are
// matched as patterns, but commands must be equal to the full text, prefix included. No
// capabilities means nothing is allowed.
bool capability_allows(const Context& context, std::string_view label, std::string_view command) {
  for (const auto& cap : context.capabilities) {
    bool window_ok = false;
    for (const auto& pattern : cap.windows)
      if (label_matches(pattern, label)) window_ok = true;
    if (!window_ok) continue;
    for (const auto& c : cap.commands)
      if (c == command) return true;
  }
  return false;
}

// Works like capability_allows(), with the window and the URL matched in the same capability,
// except that the URL entries are patterns too.
bool opener_allows(const Context& context, std::string_view label, std::string_view url) {
  for (const auto& cap : context.capabilities) {
    bool window_ok = false;
    for (const auto& pattern : cap.windows)
      if (label_matches(pattern, label)) window_ok = true;
    if (!window_ok) continue;
    for (const auto& pattern : cap.opener_urls)
      if (label_matches(pattern, url)) return true;
  }
  return false;
}

// Handles one call from a page. Commands starting with "plugin:" need a capability and a served
// area; other names go to the application's handler, which returns false for a command it does not
// know.
void dispatch_invoke(const App& app, Invoke& call) {
  const std::string& cmd = call.command;
  if (cmd.rfind("plugin:", 0) == 0) {
    auto bar = cmd.find('|');
    std::string label = call.window ? call.window->label() : "";
    // The window's label decides, and a command without the bar is refused like one that is not
    // granted. The test comes before the lookup, so a page learns that a command is unknown only
    // once it has been granted.
    if (bar == std::string::npos || !capability_allows(app.context(), label, cmd)) {
      call.responder.reject(cmd + " not allowed. Permissions associated with this command: none");
      return;
    }
    // In "plugin:window|close" the bar is at 13, so the area is the 6 characters from 7 and the
    // name the 5 from 14. Both are views into call.command, which must stay unchanged while the
    // command runs.
    std::string_view area(cmd.data() + 7, bar - 7), name(cmd.data() + bar + 1, cmd.size() - bar - 1);
    if (!area_served(app, area) || !run_plugin_command(app, call, area, name))
      call.responder.reject(command_not_found_error(cmd));
    return;
  }
  auto& handler = app.core().invoke_handler;
  // An application without a handler rejects such commands as not found.
  if (!handler || !handler(app, call)) call.responder.reject(command_not_found_error(cmd));
}

}  // namespace framework
