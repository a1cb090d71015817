#pragma once
// Window icons from embedded PNG files.
#include <cstddef>
#include <cstdint>

#include "framework/result.h"
#include "framework/window.h"

namespace framework {

Result<Icon> icon_from_png(const uint8_t* data, std::size_t size);

}  // namespace framework
