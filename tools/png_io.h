// tools/png_io.h: indexed PNG pictures in and out, for the picture tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A picture as palette indices, one byte per pixel, row after row.
struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// The largest picture the tools read: the largest screen there is (720 across in VGA text, 480
// down in mode 12h). A larger header is refused before anything is allocated for it.
constexpr unsigned kMaxPictureWidth = 720, kMaxPictureHeight = 480;

// Reads a palette PNG of bit depth 1, 2, 4 or 8 (or a grey PNG of depth 1, 2 or 4, read as
// indices); false with the reason otherwise.
bool ReadIndexedPng(const std::string& path, IndexedPicture& out, std::string& error);

// Reads any PNG as 0xRRGGBB pixels, row after row (palettes expanded, alpha dropped).
bool ReadRgbPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels, std::string& error);

// Writes a palette PNG of bit depth 1 (two colours) or 4 (up to 16); palette entries as 0xRRGGBB.
bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const std::vector<uint32_t>& palette,
                     std::string& error);

}  // namespace tools
