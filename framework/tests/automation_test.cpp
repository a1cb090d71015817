/*
 * Checks when a start counts as automated: the exact switch has to be among the arguments after
 * the program's name, and the inspector address has to be set and not empty. Either one alone is
 * refused.
 */
#include <gtest/gtest.h>

#include "../src/gtk/automation.h"

namespace {

using framework::gtk::automation_requested;

TEST(Automation, OnlyTheSwitchTogetherWithTheDriversAddressAllowsIt) {
  struct Case {
    std::vector<std::string> args;
    // Null stands for an unset variable, which is a separate row from an empty one.
    const char* inspector;
    bool allowed;
  };
  const Case cases[] = {
      {{"korvelin"}, nullptr, false},
      {{"korvelin"}, "127.0.0.1:4444", false},
      {{"korvelin", "--automation"}, nullptr, false},
      {{"korvelin", "--automation"}, "", false},
      {{"korvelin", "--automation"}, "127.0.0.1:4444", true},
      {{"korvelin", "mailto:x@example.org", "--automation"}, "127.0.0.1:4444", true},
      // the program's own path is no switch, and near-misses are not the switch
      {{"--automation"}, "127.0.0.1:4444", false},
      {{"korvelin", "--automation=1"}, "127.0.0.1:4444", false},
      {{"korvelin", "--AUTOMATION"}, "127.0.0.1:4444", false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(automation_requested(c.args, c.inspector), c.allowed) << shown << (c.inspector ? c.inspector : "(unset)");
  }
}

TEST(Automation, OwnArgumentsStartWithTheProgram) {
  auto args = framework::gtk::own_arguments();
  ASSERT_FALSE(args.empty());
  // Ties the test to its binary's name: renaming framework_tests breaks this check.
  EXPECT_NE(args[0].find("framework_tests"), std::string::npos);
}

}  // namespace
