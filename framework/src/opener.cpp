/*
 * Hands URLs and files to the desktop's default applications through GIO. Paths are first turned
 * into file URIs, so files and URLs share launch_uri(). Revealing an item asks the file manager
 * over the session bus and falls back to opening the parent folder.
 */
#include "framework/opener.h"

#include <gio/gio.h>

#include <filesystem>

namespace framework {
namespace {

Result<void> launch_uri(const std::string& uri) {
  GError* err = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &err)) return {};
  std::string text = err ? err->message : "no handler";
  if (err) g_error_free(err);
  return error(text);
}

}  // namespace

Result<void> open_url(const std::string& url) { return launch_uri(url); }

Result<void> open_path(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  // GIO escapes the path here, so a space becomes %20 and the result is a valid URI.
  gchar* uri = g_file_get_uri(file);
  g_object_unref(file);
  std::string u(uri);
  g_free(uri);
  return launch_uri(u);
}

Result<void> reveal_item_in_dir(const std::string& path) {
  // The file managers' common D-Bus interface selects the file; without it, open the folder.
  GFile* file = g_file_new_for_path(path.c_str());
  gchar* uri = g_file_get_uri(file);
  g_object_unref(file);
  GError* err = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  bool shown = false;
  if (bus) {
    const gchar* uris[] = {uri, nullptr};
    // Without auto-start only a file manager that is already running can reply, and the call
    // blocks for at most 3000 ms.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 3000, nullptr, &err);
    if (reply) {
      shown = true;
      g_variant_unref(reply);
    }
    // A failed call is not reported; it only leaves shown false, which leads to the folder.
    if (err) g_clear_error(&err);
    g_object_unref(bus);
  }
  g_free(uri);
  if (shown) return {};
  return open_path(std::filesystem::path(path).parent_path().string());
}

}  // namespace framework
