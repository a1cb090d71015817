#pragma once
// Where the program's folders are. The environment is read at every call, so a test can
// point XDG_DATA_HOME and XDG_CONFIG_HOME at temporary folders.
#include <filesystem>
#include <string>

#include "framework/result.h"

namespace framework {

// The framework's text for a folder it cannot work out.
inline constexpr const char* kUnknownPath = "unknown path";

class PathResolver {
 public:
  explicit PathResolver(std::string identifier) : identifier_(std::move(identifier)) {}

  const std::string& identifier() const { return identifier_; }

  // $XDG_DATA_HOME (default ~/.local/share): the user's local application data.
  static Result<std::filesystem::path> local_data_dir();
  // $XDG_CONFIG_HOME (default ~/.config): where older versions kept their data (roaming).
  static Result<std::filesystem::path> roaming_data_dir();
  static std::filesystem::path temp_dir();
  // The program's own file and its folder.
  static Result<std::filesystem::path> executable_path();
  static Result<std::filesystem::path> executable_dir();

  // The two folders above with the identifier appended.
  Result<std::filesystem::path> app_local_data_dir() const;
  Result<std::filesystem::path> app_data_dir() const;
  // Resources shipped with the program (the engine script): beside the executable.
  Result<std::filesystem::path> resource_dir() const { return executable_dir(); }

 private:
  std::string identifier_;
};

}  // namespace framework
