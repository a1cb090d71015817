#pragma once
// The framework's plugins: what each brings to the pages (commands, a page script).
#include <filesystem>
#include <optional>

#include "framework/builder.h"

namespace framework::plugins {

struct UpdaterOptions {
  // The folder that an update replaces; empty = the folder of the running program's file.
  std::filesystem::path program_dir;
  // Plain HTTP to a loopback address, for test builds with a local manifest server.
  bool allow_loopback_http = false;
  // Overrides of the compiled manifest address and public key (test builds only).
  std::string endpoint;
  std::string pubkey;
  // Why this installation must not update itself (installed by the system's package manager), or none.
  std::function<std::optional<std::string>()> install_refused;
};
// Checks for and installs updates: check, download, install, download_and_install. Progress goes
// to the calling window as "updater://progress" events ({event: Started|Progress|Finished, data}).
Plugin updater(UpdaterOptions options = {});
// Ends the program and starts it again (process|restart).
Plugin process();
// Child processes; its page script hands `target="_blank"` links (http, https, mailto, tel) to
// the facility's own open operation, and is injected only where that operation is granted.
Plugin child_process();
// Opens addresses and files with the user's default handler; with `link_script`, a page
// script hands such link clicks (new-window or Ctrl/Shift clicks) to it.
Plugin opener(bool link_script);
// Desktop notifications.
Plugin notification();
// File open and save dialogs.
Plugin dialog();

// The page scripts, for tests.
const char* child_process_link_script();
const char* opener_link_script();

}  // namespace framework::plugins
