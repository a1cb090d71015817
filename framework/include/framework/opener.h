#pragma once
// Opening addresses, files and folders with the system's default handler.
#include <string>

#include "framework/result.h"

namespace framework {

Result<void> open_url(const std::string& url);
Result<void> open_path(const std::string& path);
// Shows the file in its folder, selected where the file manager can.
Result<void> reveal_item_in_dir(const std::string& path);

}  // namespace framework
