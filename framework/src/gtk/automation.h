// Being driven by WebKitWebDriver: off unless the driver started this process.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace framework::gtk {

inline constexpr std::string_view kAutomationSwitch = "--automation";

// Both the explicit switch and the driver's inspector address: a stray switch alone, or an
// inherited environment alone, never hands the windows to a remote controller.
inline bool automation_requested(const std::vector<std::string>& args, const char* inspector_server) {
  if (!inspector_server || !*inspector_server) return false;
  for (std::size_t i = 1; i < args.size(); ++i)
    if (args[i] == kAutomationSwitch) return true;
  return false;
}

// The arguments of this process as the kernel holds them (the program's main keeps argv).
inline std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> args;
  for (std::size_t start = 0; start < raw.size();) {
    auto end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

}  // namespace framework::gtk
