#include "framework/plugin_commands.h"

#include <gio/gio.h>

#include "app_core.h"
#include "framework/opener.h"

namespace framework {
namespace {

const Json* member(const Invoke& call, const char* key) {
  auto it = call.args.find(key);
  return it == call.args.end() || it->is_null() ? nullptr : &*it;
}

template <class T>
void answer(const Invoke& call, const Result<T>& r, Json value) {
  if (r.ok()) call.responder.resolve(std::move(value));
  else call.responder.reject(r.error());
}

Json size_json(PhysicalSize s) { return {{"width", s.width}, {"height", s.height}}; }
Json position_json(PhysicalPosition p) { return {{"x", p.x}, {"y", p.y}}; }
Json monitor_json(const std::optional<Monitor>& m) {
  if (!m) return nullptr;
  return {{"name", m->name},
          {"position", position_json(m->position)},
          {"size", size_json(m->size)},
          {"workArea", {{"position", position_json(m->work_position)}, {"size", size_json(m->work_size)}}},
          {"scaleFactor", m->scale_factor}};
}

// The framework commands the front end uses; each is also listed in the capability.
bool run_plugin_command(const App& app, Invoke& call, std::string_view area, std::string_view name) {
  auto& win = call.window;
  if (area == "event" && (name == "emit" || name == "emit_to")) {
    const auto* event = member(call, "event");
    if (!event || !event->is_string()) {
      call.responder.reject(invalid_args_error(name, "event", "missing required key event"));
      return true;
    }
    const auto* payload = member(call, "payload");
    Json p = payload ? *payload : Json(nullptr);
    if (name == "emit_to") {
      const auto* target = member(call, "target");
      if (!target || !target->is_string()) {
        call.responder.reject(invalid_args_error(name, "target", "missing required key target"));
        return true;
      }
      app.emit_to(target->get<std::string>(), event->get<std::string>(), p);
    } else {
      app.emit(event->get<std::string>(), p);
    }
    call.responder.resolve(nullptr);
    return true;
  }
  if (area == "app") {
    const auto& c = app.context();
    if (name == "version") return call.responder.resolve(c.version), true;
    if (name == "name") return call.responder.resolve(c.product_name), true;
    if (name == "identifier") return call.responder.resolve(c.identifier), true;
    if (name == "default_window_icon")
      return call.responder.resolve({{"width", c.default_window_icon.width},
                                     {"height", c.default_window_icon.height},
                                     {"rgba", c.default_window_icon.rgba}}),
             true;
  }
  if (area == "window" && win) {
    if (name == "inner_size") return answer(call, win->inner_size(), win->inner_size() ? size_json(*win->inner_size()) : nullptr), true;
    if (name == "outer_size") return answer(call, win->outer_size(), win->outer_size() ? size_json(*win->outer_size()) : nullptr), true;
    if (name == "scale_factor") {
      auto s = win->scale_factor();
      return answer(call, s, s ? Json(*s) : nullptr), true;
    }
    if (name == "is_visible" || name == "is_minimized" || name == "is_maximized") {
      auto r = name == "is_visible" ? win->is_visible() : name == "is_minimized" ? win->is_minimized() : win->is_maximized();
      return answer(call, r, r ? Json(*r) : nullptr), true;
    }
    if (name == "current_monitor" || name == "primary_monitor") {
      auto m = name == "current_monitor" ? win->current_monitor() : win->primary_monitor();
      return answer(call, m, m ? monitor_json(*m) : nullptr), true;
    }
    if (name == "set_size" || name == "set_min_size") {
      const auto* v = member(call, "value");
      if (!v || !v->is_object()) return call.responder.reject(invalid_args_error(name, "value", "missing required key value")), true;
      double scale = win->scale_factor() ? *win->scale_factor() : 1.0;
      // {"Logical": {width, height}} or {"Physical": {...}} or a plain {width, height}
      const Json* size = v;
      bool logical = false;
      if (v->contains("Logical")) size = &(*v)["Logical"], logical = true;
      else if (v->contains("Physical")) size = &(*v)["Physical"];
      double w = size->value("width", 0.0), h = size->value("height", 0.0);
      if (logical) w *= scale, h *= scale;
      PhysicalSize ps{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
      auto r = name == "set_size" ? win->set_size(ps) : win->set_min_size(ps);
      return answer(call, r, nullptr), true;
    }
    if (name == "close") return answer(call, win->close(), nullptr), true;
    if (name == "destroy") return answer(call, win->destroy(), nullptr), true;
    if (name == "title") return call.responder.resolve(win->label()), true;
  }
  if (area == "webview" && name == "create_webview_window") {
    const auto* options = member(call, "options");
    if (!options || !options->is_object()) return call.responder.reject(invalid_args_error(name, "options", "missing required key options")), true;
    WindowConfig config;
    config.label = options->value("label", "");
    config.url = options->value("url", "index.html");
    config.title = options->value("title", app.context().product_name);
    config.width = options->value("width", 1000.0);
    config.height = options->value("height", 720.0);
    config.drag_drop_enabled = options->value("dragDropEnabled", true);
    if (config.label.empty()) return call.responder.reject("a window needs a label"), true;
    // Pages may open only our own pages in new windows.
    if (config.url.find("://") != std::string::npos) return call.responder.reject("only the application's own pages may be opened"), true;
    auto r = app.create_window(config);
    return answer(call, r, nullptr), true;
  }
  if (area == "opener") {
    if (name == "open_url") {
      const auto* url = member(call, "url");
      if (!url || !url->is_string()) return call.responder.reject(invalid_args_error(name, "url", "missing required key url")), true;
      if (!opener_allows(app.context(), win ? win->label() : "", url->get<std::string>()))
        return call.responder.reject("Not allowed to open url " + url->get<std::string>()), true;
      return answer(call, open_url(url->get<std::string>()), nullptr), true;
    }
    if (name == "reveal_item_in_dir") {
      const auto* path = member(call, "path");
      if (!path || !path->is_string()) return call.responder.reject(invalid_args_error(name, "path", "missing required key path")), true;
      return answer(call, reveal_item_in_dir(path->get<std::string>()), nullptr), true;
    }
  }
  return false;
}

}  // namespace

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

void dispatch_invoke(const App& app, Invoke& call) {
  const std::string& cmd = call.command;
  if (cmd.rfind("plugin:", 0) == 0) {
    auto bar = cmd.find('|');
    std::string label = call.window ? call.window->label() : "";
    if (bar == std::string::npos || !capability_allows(app.context(), label, cmd)) {
      call.responder.reject(cmd + " not allowed. Permissions associated with this command: none");
      return;
    }
    std::string_view area(cmd.data() + 7, bar - 7), name(cmd.data() + bar + 1, cmd.size() - bar - 1);
    if (!run_plugin_command(app, call, area, name)) call.responder.reject(command_not_found_error(cmd));
    return;
  }
  auto& handler = app.core().invoke_handler;
  if (!handler || !handler(app, call)) call.responder.reject(command_not_found_error(cmd));
}

}  // namespace framework
