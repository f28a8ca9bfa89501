// tools/png_io.cpp: libpng behind the calls of png_io.h.
//
// libpng reports an error by a longjmp back to the last setjmp. So every call into libpng is made
// from a small function that holds only plain values and sets its own setjmp first: the C++
// objects (the file, the libpng structures, the pixel buffers, the error text) belong to the
// callers, are made before and looked at after, and a longjmp never skips their destructors.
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

// libpng's last error message, kept in plain storage for the caller to read after the longjmp.
struct PngError {
    char text[160] = "";
};

void OnError(png_structp png, png_const_charp message) {
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    if (e != nullptr) std::snprintf(e->text, sizeof e->text, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The libpng structures of one read, freed however the read ends.
class PngRead {
public:
    explicit PngRead(std::FILE* f) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, OnError, OnWarning);
        info_ = png_ ? png_create_info_struct(png_) : nullptr;
        file_ = f;
    }
    ~PngRead() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;
    bool Ok() const { return info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    std::FILE* file() const { return file_; }
    std::string Why() const { return error_.text[0] ? std::string(" (") + error_.text + ")" : ""; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::FILE* file_ = nullptr;
    PngError error_;
};

struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int colourType = 0, bitDepth = 0, interlace = 0;
};

bool ReadHeader(const PngRead& r, PngHeader& h) {
    if (setjmp(png_jmpbuf(r.png())) != 0) return false;
    png_init_io(r.png(), r.file());
    png_read_info(r.png(), r.info());
    h.width = png_get_image_width(r.png(), r.info());
    h.height = png_get_image_height(r.png(), r.info());
    h.colourType = png_get_color_type(r.png(), r.info());
    h.bitDepth = png_get_bit_depth(r.png(), r.info());
    h.interlace = png_get_interlace_type(r.png(), r.info());
    return true;
}

enum class RowsRead { Ok, Failed, Layout };

// The rows, after the transforms that make each pixel rowBytes / width bytes, into out (which
// holds height rows of rowBytes).
RowsRead ReadPixelRows(const PngRead& r, bool rgb, png_uint_32 height, size_t rowBytes, uint8_t* out) {
    if (setjmp(png_jmpbuf(r.png())) != 0) return RowsRead::Failed;
    png_structp png = r.png();
    if (rgb) {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
    } else {
        png_set_packing(png);
    }
    png_read_update_info(png, r.info());
    if (png_get_rowbytes(png, r.info()) != rowBytes) return RowsRead::Layout;
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out + size_t(y) * rowBytes, nullptr);
    return RowsRead::Ok;
}

// Opens path and reads its header; false with the reason when it is not a PNG the tools can use.
bool OpenPng(const std::string& path, File& f, std::unique_ptr<PngRead>& r, PngHeader& h, std::string& error) {
    f.reset(std::fopen(path.c_str(), "rb"));
    if (!f) return error = path + ": cannot open", false;
    r = std::make_unique<PngRead>(f.get());
    if (!r->Ok()) return error = "out of memory", false;
    if (!ReadHeader(*r, h)) return error = path + ": not a readable PNG" + r->Why(), false;
    if (h.interlace != PNG_INTERLACE_NONE) return error = path + ": interlaced PNG", false;
    if (h.width == 0 || h.height == 0 || h.width > kMaxPictureWidth || h.height > kMaxPictureHeight)
        return error = path + ": " + std::to_string(h.width) + "x" + std::to_string(h.height) +
                       " is larger than the tools take (" + std::to_string(kMaxPictureWidth) + "x" +
                       std::to_string(kMaxPictureHeight) + ")",
               false;
    return true;
}

// Reads the rows of an open PNG into pixels, bytesPerPixel bytes each.
bool ReadInto(const std::string& path, const PngRead& r, const PngHeader& h, bool rgb, std::vector<uint8_t>& pixels,
              std::string& error) {
    const size_t rowBytes = size_t(h.width) * (rgb ? 3 : 1);
    pixels.assign(rowBytes * h.height, 0);
    switch (ReadPixelRows(r, rgb, h.height, rowBytes, pixels.data())) {
    case RowsRead::Ok: return true;
    case RowsRead::Layout: return error = path + ": unexpected layout", false;
    case RowsRead::Failed: break;
    }
    return error = path + ": not a readable PNG" + r.Why(), false;
}

bool WriteRows(png_structp png, png_infop info, std::FILE* f, const IndexedPicture& picture, const png_color* colours,
               int colourCount, int depth) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, colourCount);
    png_write_info(png, info);
    png_set_packing(png);
    for (int y = 0; y < picture.height; ++y) png_write_row(png, picture.pixels.data() + size_t(y) * size_t(picture.width));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool ReadRgbPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels, std::string& error) {
    File f;
    std::unique_ptr<PngRead> r;
    PngHeader h;
    if (!OpenPng(path, f, r, h, error)) return false;
    std::vector<uint8_t> rgb;
    if (!ReadInto(path, *r, h, true, rgb, error)) return false;
    width = int(h.width);
    height = int(h.height);
    pixels.assign(size_t(h.width) * h.height, 0);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return true;
}

bool ReadIndexedPng(const std::string& path, IndexedPicture& out, std::string& error) {
    File f;
    std::unique_ptr<PngRead> r;
    PngHeader h;
    if (!OpenPng(path, f, r, h, error)) return false;
    if (h.colourType != PNG_COLOR_TYPE_PALETTE && !(h.colourType == PNG_COLOR_TYPE_GRAY && h.bitDepth < 8))
        return error = path + ": not an indexed PNG (palette, or grey of 1, 2 or 4 bits)", false;
    std::vector<uint8_t> pixels;
    if (!ReadInto(path, *r, h, false, pixels, error)) return false;
    out.width = int(h.width);
    out.height = int(h.height);
    out.pixels = std::move(pixels);
    return true;
}

bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, const std::vector<uint32_t>& palette,
                     std::string& error) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return error = path + ": the picture's pixels do not fill its size", false;
    if (palette.empty() || palette.size() > 16) return error = path + ": a palette of 1 to 16 colours", false;
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return error = path + ": cannot write", false;
    PngError why;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return error = "out of memory", false;
    }
    std::vector<png_color> colours;
    for (uint32_t c : palette) colours.push_back(png_color{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    const bool ok = WriteRows(png, info, f.get(), picture, colours.data(), int(colours.size()), palette.size() <= 2 ? 1 : 4);
    png_destroy_write_struct(&png, &info);
    if (!ok) error = path + ": write failed" + (why.text[0] ? std::string(" (") + why.text + ")" : "");
    return ok;
}

}  // namespace tools
