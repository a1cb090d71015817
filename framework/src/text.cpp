/*
 * Trims Unicode white space from UTF-8 text by moving the ends of a view, without copying, so the
 * result is valid only as long as the caller's buffer.
 */
#include "framework/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace framework {

std::string_view trim_white_space_start(std::string_view text) {
  int32_t i = 0, length = static_cast<int32_t>(text.size());
  while (i < length) {
    int32_t next = i;
    UChar32 c;
    U8_NEXT(text.data(), next, length, c);
    // A malformed byte gives a negative c and ends the trimming, so it stays in the text.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    i = next;
  }
  return text.substr(static_cast<std::size_t>(i));
}

std::string_view trim_white_space_end(std::string_view text) {
  int32_t end = static_cast<int32_t>(text.size());
  while (end > 0) {
    int32_t previous = end;
    UChar32 c;
    // Steps back a whole code point: a trailing U+00A0 takes two bytes off.
    U8_PREV(text.data(), 0, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(0, static_cast<std::size_t>(end));
}

std::string_view trim_white_space(std::string_view text) {
  return trim_white_space_end(trim_white_space_start(text));
}

}  // namespace framework
