#pragma once
// File dialogs, notifications and the program's restart.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/json.h"
#include "framework/result.h"

namespace framework {

class App;

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct OpenDialog {
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
};

struct SaveDialog {
  std::string default_path;
  std::vector<FileFilter> filters;
};

// Shows the dialog (main thread) and calls `done` with the chosen path(s), or null when cancelled.
void show_open_dialog(const OpenDialog& dialog, std::function<void(Json)> done);
void show_save_dialog(const SaveDialog& dialog, std::function<void(Json)> done);

void send_notification(const App& app, const std::string& title, const std::string& body);

}  // namespace framework
