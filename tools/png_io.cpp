// tools/png_io.cpp: libpng behind the two calls of png_io.h.
#include "tools/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace tools {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadRows(png_structp png, png_infop info, IndexedPicture& out, std::string& error) {
    png_read_info(png, info);
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return error = "interlaced PNG", false;
    if (type != PNG_COLOR_TYPE_PALETTE && !(type == PNG_COLOR_TYPE_GRAY && depth < 8))
        return error = "not an indexed PNG (palette, or grey of 1, 2 or 4 bits)", false;
    if (depth < 8) png_set_packing(png);
    png_read_update_info(png, info);
    out.width = int(png_get_image_width(png, info));
    out.height = int(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != size_t(out.width)) return error = "unexpected row layout", false;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    for (int y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + size_t(y) * size_t(out.width), nullptr);
    return true;
}

bool ReadRgbRows(png_structp png, png_infop info, int& width, int& height, std::vector<uint32_t>& pixels) {
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != size_t(width) * 3 || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return false;
    std::vector<uint8_t> row(size_t(width) * 3);
    pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                uint32_t(row[size_t(x) * 3]) << 16 | uint32_t(row[size_t(x) * 3 + 1]) << 8 | row[size_t(x) * 3 + 2];
    }
    return true;
}

// Opens path for libpng and runs read on it; a libpng error inside read lands back here.
template <class Read>
bool WithPngReader(const std::string& path, std::string& error, Read read) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return error = path + ": cannot open", false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) return error = "out of memory", false;
    volatile bool ok = false;   // set after setjmp: kept in memory across a longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f.get());
        ok = read(png, info);
    } else {
        error = path + ": not a readable PNG";
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace

bool ReadRgbPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels, std::string& error) {
    return WithPngReader(path, error, [&](png_structp png, png_infop info) {
        if (ReadRgbRows(png, info, width, height, pixels)) return true;
        error = path + ": unexpected layout";
        return false;
    });
}

bool ReadIndexedPng(const std::string& path, IndexedPicture& out, std::string& error) {
    return WithPngReader(path, error, [&](png_structp png, png_infop info) { return ReadRows(png, info, out, error); });
}

bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const std::vector<uint32_t>& palette,
                     std::string& error) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return error = path + ": cannot write", false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) return error = "out of memory", false;
    volatile int depth = palette.size() <= 2 ? 1 : 4;
    std::vector<png_color> colours;
    for (uint32_t c : palette) colours.push_back(png_color{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    volatile bool ok = false;   // set after setjmp: kept in memory across a longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f.get());
        png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), depth, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        png_write_info(png, info);
        png_set_packing(png);
        for (int y = 0; y < picture.height; ++y)
            png_write_row(png, picture.pixels.data() + size_t(y) * size_t(picture.width));
        png_write_end(png, nullptr);
        ok = true;
    } else {
        error = path + ": write failed";
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace tools
