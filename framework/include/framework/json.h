#pragma once
#include <nlohmann/json.hpp>

namespace framework {

// JSON whose objects keep their members in the order they were written, as the pages expect.
using Json = nlohmann::ordered_json;

}  // namespace framework
