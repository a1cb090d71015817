#pragma once
// The framework's plugins: what each brings to the pages (commands, a page script).
#include "framework/builder.h"

namespace framework::plugins {

// Checks for and installs updates (its commands come with the updater).
Plugin updater();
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
