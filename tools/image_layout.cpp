// tools/image_layout.cpp: packing palette indices into bit rows and planes.
#include "tools/image_layout.h"

namespace tools {

std::vector<uint8_t> ImageBytes(const IndexedPicture& picture, Layout layout, bool evenRows) {
    const int planes = layout == Layout::Mode6 ? 1 : 4;
    const uint8_t limit = layout == Layout::Mode6 ? 2 : 16;
    size_t rowBytes = (size_t(picture.width) + 7) / 8;
    if (evenRows) rowBytes = (rowBytes + 1) & ~size_t(1);
    std::vector<uint8_t> out(rowBytes * size_t(planes) * size_t(picture.height), 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t index = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
            if (index >= limit) throw std::invalid_argument("colour index " + std::to_string(index) + " out of range");
            for (int p = 0; p < planes; ++p)
                if ((index >> p) & 1) out[(size_t(y) * planes + size_t(p)) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return out;
}

IndexedPicture PictureFromMode6(const std::vector<uint8_t>& rows, int width, int height) {
    IndexedPicture p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    const size_t rowBytes = (size_t(width) + 7) / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels[size_t(y) * size_t(width) + size_t(x)] = (rows[size_t(y) * rowBytes + size_t(x) / 8] >> (7 - x % 8)) & 1;
    return p;
}

}  // namespace tools
