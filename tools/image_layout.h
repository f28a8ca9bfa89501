// tools/image_layout.h: pictures in the toolkit's image layouts: rows top to bottom, bit 7 leftmost,
// one plane (mode 6) or planes 0-3 in turn within each row (mode 0Eh).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tools/png_io.h"

namespace tools {

enum class Layout { Mode6, Planar };

// The picture's bytes; each plane row is ceil(width / 8) bytes, zero-padded to an even count when
// evenRows is set. Throws std::invalid_argument for an index the layout cannot show.
std::vector<uint8_t> ImageBytes(const IndexedPicture& picture, Layout layout, bool evenRows);

// The inverse for mode 6 (used to compare screens with pictures): set bits are index 1.
IndexedPicture PictureFromMode6(const std::vector<uint8_t>& rows, int width, int height);

}  // namespace tools
