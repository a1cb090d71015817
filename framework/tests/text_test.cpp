#include "framework/text.h"

#include <gtest/gtest.h>

TEST(TrimWhiteSpace, UnicodeSpaceAtBothEndsOnly) {
  struct Case {
    std::string in, both, start, end;
  } cases[] = {
      {"  a b \t\r\n", "a b", "a b \t\r\n", "  a b"},
      {"\xC2\xA0x\xE2\x80\x83", "x", "x\xE2\x80\x83", "\xC2\xA0x"},  // no-break space, em space
      {"", "", "", ""},
      {" \xFF ", "\xFF", "\xFF ", " \xFF"},  // invalid byte is kept as text
      {"\xE2\x80\x8Bz", "\xE2\x80\x8Bz", "\xE2\x80\x8Bz", "\xE2\x80\x8Bz"},  // zero-width space is not White_Space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(framework::trim_white_space(c.in), c.both);
    EXPECT_EQ(framework::trim_white_space_start(c.in), c.start);
    EXPECT_EQ(framework::trim_white_space_end(c.in), c.end);
  }
}
