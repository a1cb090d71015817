#include "ui_config/konfigurace.h"


#include "framework/icon.h"
#include "ui_config/vestavene_soubory.h"

// The bundle's window icons, compiled in.
#define KX_IKONA(jmeno, soubor)                                                              \
  ".global " #jmeno "\n.hidden " #jmeno "\n" #jmeno ":\n.incbin \"" KORVELIN_IKONY "/" soubor \
  "\"\n.global " #jmeno "_konec\n.hidden " #jmeno "_konec\n" #jmeno "_konec:\n"
__asm__(".section .rodata\n.balign 16\n" KX_IKONA(kx_ikona_32, "32x32.png") KX_IKONA(kx_ikona_128, "128x128.png")
            KX_IKONA(kx_ikona_256, "128x128@2x.png") ".text\n");
extern "C" const unsigned char kx_ikona_32[], kx_ikona_32_konec[], kx_ikona_128[], kx_ikona_128_konec[],
    kx_ikona_256[], kx_ikona_256_konec[];

namespace ui_config {
namespace {

framework::WindowConfig hlavni_okno() {
  framework::WindowConfig w;
  w.label = "main";
  w.url = "index.html";
  w.title = "korvelino";
  w.width = 1440;
  w.height = 920;
  w.min_width = 900;
  w.min_height = 560;
  w.visible = false;  // shown by app_ready or the 2-second safeguard
  w.drag_drop_enabled = false;
  w.center = false;
  w.resizable = true;
  w.decorations = true;
  w.focus = true;
  w.incognito = false;  // the preferences live in the web view's local storage
  w.zoom_hotkeys_enabled = false;
  w.create = true;
  return w;
}

framework::Icon vychozi_ikona();

}  // namespace

std::vector<framework::Icon> ikony_okna();

namespace {

framework::Icon vychozi_ikona() {
  auto ikony = ikony_okna();
  return ikony.empty() ? framework::Icon{} : ikony.front();
}

}  // namespace

std::vector<framework::Icon> ikony_okna() {
  std::vector<framework::Icon> ikony;
  const unsigned char* const soubory[][2] = {
      {kx_ikona_32, kx_ikona_32_konec}, {kx_ikona_128, kx_ikona_128_konec}, {kx_ikona_256, kx_ikona_256_konec}};
  for (const auto& [zacatek, konec] : soubory)
    if (auto ikona = framework::icon_from_png(zacatek, static_cast<std::size_t>(konec - zacatek)))
      ikony.push_back(std::move(*ikona));
  return ikony;
}

framework::Capability opravneni_oken() {
  framework::Capability c;
  c.identifier = "opravneni-oken";
  c.windows = {"main", "compose-*", "msg-*"};
  const std::pair<const char*, std::vector<const char*>> oblasti[] = {
      {"app", {"bundle_type", "default_window_icon", "identifier", "name", "register_listener", "remove_listener",
               "supports_multiple_windows", "version", "framework_version"}},
      {"dialog", {"open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}},
      {"notification", {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
                        "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
                        "register_action_types", "register_listener", "remove_active", "request_permission", "show"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"process", {"restart"}},
      {"resources", {"close"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
                "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
                "set_visible"}},
      {"updater", {"check", "download", "download_and_install", "install"}},
      {"webview", {"create_webview_window", "get_all_webviews", "internal_toggle_devtools", "set_webview_zoom",
                   "webview_position", "webview_size"}},
      {"window", {"activity_name", "available_monitors", "close", "current_monitor", "cursor_position", "destroy",
                  "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
                  "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable",
                  "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
                  "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
                  "scene_identifier", "set_icon", "set_min_size", "set_size", "theme", "title"}},
  };
  for (const auto& [oblast, prikazy] : oblasti)
    for (const char* p : prikazy) c.commands.push_back(std::string("plugin:") + oblast + "|" + p);
  c.opener_urls = {"mailto:*", "tel:*", "http://*", "https://*"};
  return c;
}

framework::Context vytvor_kontext() {
  framework::Context k;
  k.identifier = kIdentifikator;
  k.product_name = "korvelin";
  k.version = kVerze;
  k.windows = {hlavni_okno()};
  k.assets = vestavene_soubory();
  k.capabilities = {opravneni_oken()};
  k.updater.endpoints = {"https://aktualizace.lumeka.cz/korvelin/aktualizace.json"};
  // Verifies the signatures of downloaded update packages (a public key, not a secret).
  k.updater.pubkey =
      "vSdfeBix2OyK7k94K1ybton4u6WfhFirB3hagslli3c+O/qdpFjfyYSnH9DHBkzMcdK06eHiIlwj"
      "JQeJt73y5ztQ6gFoDOqhcaODJwbbWAPv4uOuKjItrTm/ITl41435zMTppPNBgMUOlwSdmDIPOFif";
  k.updater.install_mode = "passive";
  k.default_window_icon = vychozi_ikona();
  // Our pages hold the engine key and reach every command: no inline script, no eval, and
  // connections only to themselves and the engine on the loopback address. The scheme is named
  // beside 'self' because a sandboxed message frame inherits this policy with an opaque origin,
  // and WebKit then no longer reads 'self' as our scheme; the scheme serves our files only.
  k.content_security_policy =
      "default-src 'self'; script-src 'self' korvelin:; object-src 'none'; base-uri 'none'; "
      "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: http://127.0.0.1:*; "
      "font-src 'self' data:; connect-src 'self' http://127.0.0.1:*; "
      "frame-src 'self' blob: data: about: http://127.0.0.1:*; worker-src 'self' blob:; "
      "media-src 'self' blob: data: http://127.0.0.1:*; frame-ancestors 'none'";
  // The message content frame: a page of its own, so the message's pictures answer to the frame's
  // rules and not to those of our pages (a frame made from text would inherit those). It runs our
  // two frame scripts only; the message document written into it narrows the pictures further.
  k.content_security_policy_by_path["/ramec-zpravy.html"] =
      "default-src 'none'; script-src korvelin://app.localhost/ramec-zpravy.js korvelin://app.localhost/obsah-zpravy.js; "
      "style-src 'unsafe-inline'; img-src data: https: http:; font-src data:; media-src data:; base-uri 'none'; "
      "form-action 'none'; frame-ancestors korvelin://app.localhost";
  return k;
}

}  // namespace ui_config
