/*
 * Checks how framework::PathResolver derives application folders from the XDG variables and HOME,
 * with one resolver following environment changes made after its construction.
 */
#include "framework/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Sets a variable, or unsets it for a null value, and puts the earlier state back at scope exit;
// one that was unset becomes unset again, not empty.
struct EnvGuard {
  std::string name;
  std::optional<std::string> old;
  EnvGuard(const char* n, const char* value) : name(n) {
    if (const char* o = std::getenv(n)) old = o;
    if (value) setenv(n, value, 1); else unsetenv(n);
  }
  ~EnvGuard() {
    if (old) setenv(name.c_str(), old->c_str(), 1); else unsetenv(name.c_str());
  }
};
}  // namespace

TEST(PathResolver, ReadsTheEnvironmentAtEveryCall) {
  framework::PathResolver paths("cz.lumeka.korvelin");
  {
    EnvGuard data("XDG_DATA_HOME", "/tmp/a-data");
    EnvGuard config("XDG_CONFIG_HOME", "/tmp/a-config");
    EXPECT_EQ(paths.app_local_data_dir().value(), "/tmp/a-data/cz.lumeka.korvelin");
    EXPECT_EQ(paths.app_data_dir().value(), "/tmp/a-config/cz.lumeka.korvelin");
  }
  {
    // A relative XDG path does not count, so HOME supplies the base.
    EnvGuard data("XDG_DATA_HOME", "relative/ignored");
    EnvGuard home("HOME", "/home/someone");
    EXPECT_EQ(paths.app_local_data_dir().value(), "/home/someone/.local/share/cz.lumeka.korvelin");
  }
}

TEST(PathResolver, ExecutableFolderIsWhereTheTestRuns) {
  auto dir = framework::PathResolver::executable_dir();
  ASSERT_TRUE(dir.ok()) << dir.error();
  EXPECT_TRUE(std::filesystem::is_directory(*dir));
}
