#pragma once
// The engine key and port: made once per run, the same for every engine start of the run.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/result.h"

namespace app_lib {

// Appends each byte as two lower-case hexadecimal digits.
void zapis_hexem(const std::vector<uint8_t>& bytes, std::string& text);

// 64 lower-case hexadecimal characters from 32 bytes of the system's random source; fails
// (rather than making a predictable key) when the source cannot be read.
framework::Result<std::string> vytvor_klic();

// A free TCP port on 127.0.0.1, probed and released; 3001 when probing fails.
uint16_t vyber_port();

}  // namespace app_lib
