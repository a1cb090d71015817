#pragma once
// Whole writes to open files.
#include <string_view>

namespace framework {

// Writes all of `data` to `fd`, retrying short writes; false on the first failed write.
bool write_all(int fd, std::string_view data);

}  // namespace framework
