// tools/menu_block_writer.h: the menu's data block from its content, laid out for its place in
// LKSMENU.EXE: directory, pictures, image table, image data, menu catalogue, copy catalogue, trailer.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/menu_content.h"

namespace tools::menublock {

// The block for an executable whose first blockStart bytes come before it. The trailer and
// directory entries 4 and 5 are absolute, so they hold for that place only.
std::vector<uint8_t> WriteBlock(const Content& c, uint32_t blockStart);

// The bytes of each variant of an image as the block stores them before LZW, and its packed size.
std::vector<uint8_t> ImageData(const Image& image, bool ega);

}  // namespace tools::menublock
