/*
 * Finds the base folders of the user and the application on Linux from the environment, the
 * password database and /proc. The application's folders are a base folder with the identifier
 * appended. Nothing is created here, and a failed lookup is passed up unchanged.
 */
#include "framework/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include <glib.h>

namespace framework {
namespace fs = std::filesystem;

namespace {

Result<fs::path> home_dir() {
  // An empty HOME counts as unset, and the password entry of the real user is tried next.
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
  return error(kUnknownPath);
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
Result<fs::path> xdg_dir(const char* variable, const char* default_under_home) {
  // A relative value is ignored: XDG_DATA_HOME=data with home /home/u still gives
  // /home/u/.local/share.
  if (const char* value = std::getenv(variable); value && *value && fs::path(value).is_absolute())
    return fs::path(value);
  auto home = home_dir();
  if (!home) return home;
  return *home / default_under_home;
}

}  // namespace

Result<fs::path> PathResolver::local_data_dir() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }
Result<fs::path> PathResolver::roaming_data_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }

fs::path PathResolver::temp_dir() { return fs::path(g_get_tmp_dir()); }

Result<fs::path> PathResolver::executable_path() {
  std::error_code ec;
  // The link names the running binary itself, whatever argv[0] or the working directory say.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return error(ec.message() + " (os error " + std::to_string(ec.value()) + ")");
  return self;
}

Result<fs::path> PathResolver::executable_dir() {
  auto self = executable_path();
  if (!self) return self;
  return self->parent_path();
}

Result<fs::path> PathResolver::app_local_data_dir() const {
  auto base = local_data_dir();
  if (!base) return base;
  return *base / identifier_;
}

Result<fs::path> PathResolver::app_data_dir() const {
  auto base = roaming_data_dir();
  if (!base) return base;
  return *base / identifier_;
}

}  // namespace framework
