/*
 * Checks how window labels are matched against patterns, and how a capability uses them to decide
 * which windows may run a command or open an address.
 */
#include <gtest/gtest.h>

#include "framework/plugin_commands.h"

using namespace framework;

TEST(LabelPattern, MatchesStarsAnywhere) {
  // A star may stand for nothing, so "compose-*" takes "compose-". In "*a*b" against "xxaxxb" each
  // star takes one "xx".
  struct Case {
    const char* pattern;
    const char* label;
    bool match;
  } cases[] = {
      {"main", "main", true},          {"main", "main2", false},           {"compose-*", "compose-12-1700", true},
      {"compose-*", "compose-", true}, {"compose-*", "xcompose-1", false}, {"msg-*", "pdf-tisk", false},
      {"https://*", "https://a", true}, {"http://*", "https://a", false}, {"*a*b", "xxaxxb", true},
  };
  for (const auto& c : cases) EXPECT_EQ(label_matches(c.pattern, c.label), c.match) << c.pattern << " " << c.label;
}

TEST(Capability, GrantsListedCommandsToMatchingWindowsOnly) {
  Context ctx;
  // In order: name, window labels, commands, addresses to open. A request needs both its window
  // and its command or address listed.
  ctx.capabilities.push_back({"okna", {"main", "compose-*", "msg-*"}, {"plugin:window|set_size"}, {"https://*", "mailto:*"}});
  EXPECT_TRUE(capability_allows(ctx, "compose-3-99", "plugin:window|set_size"));
  EXPECT_FALSE(capability_allows(ctx, "pdf-tisk", "plugin:window|set_size"));
  EXPECT_FALSE(capability_allows(ctx, "main", "plugin:window|set_position"));
  EXPECT_TRUE(opener_allows(ctx, "main", "mailto:a@b.cz"));
  EXPECT_FALSE(opener_allows(ctx, "main", "file:///etc/passwd"));
  EXPECT_FALSE(opener_allows(ctx, "pdf-tisk", "https://x.cz"));
}
