#pragma once
// Text helpers shared by the subsystems.
#include <string_view>

namespace framework {

// UTF-8 text without Unicode White_Space at its ends; a sequence that is not valid UTF-8 counts
// as text, not as space.
std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

}  // namespace framework
