// host/cp437.h: code page 437, the system's character set, to Unicode and UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace host {

char32_t Cp437ToUnicode(uint8_t c);
// One character as UTF-8; control characters below 20h show as their glyphs.
std::string Cp437ToUtf8(uint8_t c);
std::string Cp437ToUtf8(const std::string& bytes);

}  // namespace host
