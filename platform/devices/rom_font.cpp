// platform/devices/rom_font.cpp: which ROM character set a cell height uses.
#include "platform/devices/rom_font.h"

#include <array>

namespace devices {

extern const std::array<uint8_t, 2048> kRomFont8x8;
extern const std::array<uint8_t, 3584> kRomFont8x14;
extern const std::array<uint8_t, 4096> kRomFont8x16;

std::span<const uint8_t> RomFont(int height) {
    if (height == 16) return kRomFont8x16;
    if (height == 14) return kRomFont8x14;
    return kRomFont8x8;
}

}  // namespace devices
