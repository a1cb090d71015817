/*
 * Matches window labels against patterns in which "*" stands for any run of characters, including
 * none.
 */
#include "framework/context.h"

namespace framework {

bool label_matches(std::string_view pattern, std::string_view label) {
  // Iterative glob with "*" only; backtracks to the last star.
  std::size_t p = 0, l = 0, star = std::string_view::npos, mark = 0;
  while (l < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = l;
    } else if (p < pattern.size() && pattern[p] == label[l]) {
      ++p;
      ++l;
    } else if (star != std::string_view::npos) {
      // Let the last star swallow one more character and retry: "a*c" on "abcc" succeeds on the
      // third attempt.
      p = star + 1;
      l = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace framework
