// platform/devices/rom_font.h: the code page 437 character sets in the adapters' ROMs (8x8, 8x14, 8x16).
#pragma once

#include <cstdint>
#include <span>

namespace devices {

// 256 glyphs of `height` bytes, one byte a scan line, bit 7 the leftmost dot. Heights other than
// 14 and 16 give the 8x8 set, the only one a CGA has.
std::span<const uint8_t> RomFont(int height);

}  // namespace devices
