#pragma once
// The compiled configuration handed to the builder: identifier, configured windows, assets,
// capability and plugin settings.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/window.h"

namespace framework {

struct WindowConfig {
  std::string label;
  std::string url;  // a path of the embedded front end ("index.html") or an absolute address
  std::string title;
  double width = 800, height = 600;  // logical pixels
  std::optional<double> min_width, min_height;
  std::optional<double> x, y;
  bool visible = true;
  bool drag_drop_enabled = true;
  bool center = false;
  bool resizable = true;
  bool decorations = true;
  bool focus = true;
  bool always_on_top = false;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool create = true;
};

// One embedded file, decompressed.
struct Asset {
  std::vector<uint8_t> bytes;
};

// Path ("/index.html") → bytes, or nothing. Fails with a text when a stored file is damaged.
using AssetLookup = std::function<std::optional<Result<Asset>>(std::string_view path)>;

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;   // label patterns, "*" matches any run of characters
  std::vector<std::string> commands;  // "plugin:<area>|<command>"
  std::vector<std::string> opener_urls;  // patterns of URLs the opener may open
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;
  std::string install_mode;
};

struct Context {
  std::string identifier;
  std::string product_name;
  std::string version;
  std::vector<WindowConfig> windows;
  AssetLookup assets;
  std::vector<Capability> capabilities;
  UpdaterConfig updater;
  Icon default_window_icon;
  std::string content_security_policy;
  // Pages that run under a policy of their own instead (by request path, e.g. "/frame.html"):
  // a document the other pages frame, which must not share their rules.
  std::map<std::string, std::string> content_security_policy_by_path;
};

// Whether a label matches a pattern with "*" wildcards.
bool label_matches(std::string_view pattern, std::string_view label);

}  // namespace framework
