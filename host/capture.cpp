// host/capture.cpp: screenshots (libpng), text dumps and the tone log.
#include "host/capture.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "host/cp437.h"
#include "platform/bios/video.h"

namespace host {

namespace {

using machine::kDataSeg;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string Hex2(unsigned v) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

std::string Millis(uint64_t pitClocks) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", double(pitClocks) * 1000.0 / double(machine::kPitHz));
    return buf;
}

// The text-mode cell the pointer covers, or false when it shows none.
bool PointerCell(const devices::PointerView& p, int columns, int rows, int& row, int& col) {
    if (!p.shown || !p.textMode) return false;
    col = p.x / (640 / columns);
    row = p.y / 8;
    return col < columns && row < rows;
}

std::string CursorLine(platform::VirtualPc& vpc, int columns, int rows) {
    const devices::Video& v = vpc.video;
    const devices::CursorLines shape = devices::CursorShown(v);
    const int cell = int(v.CursorAddress()) - int(v.StartAddress());
    if (!shape.visible || cell < 0 || cell >= columns * rows) return "cursor hidden\n";
    return "cursor " + std::to_string(cell / columns + 1) + "," + std::to_string(cell % columns + 1) + " lines " +
           std::to_string(shape.start) + "-" + std::to_string(shape.end) + "\n";
}

}  // namespace

devices::Frame RenderScreen(platform::VirtualPc& vpc, const devices::RenderOptions& phase) {
    const devices::PointerView pointer = vpc.mouse.View();
    return devices::RenderFrame(vpc.video, vpc.pc.mem, phase, &pointer);
}

bool WritePng(const devices::Frame& frame, const std::string& path, std::string& error) {
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != size_t(frame.width) * size_t(frame.height)) {
        error = "no picture to write to " + path;
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot write the picture " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(frame.width) * 3);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t p = frame.At(x, y);
            row[size_t(x) * 3] = png_byte(p >> 16);
            row[size_t(x) * 3 + 1] = png_byte(p >> 8);
            row[size_t(x) * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string TextDump(platform::VirtualPc& vpc, bool withAttributes) {
    const devices::DisplayMode& m = vpc.video.Mode();
    auto& mem = vpc.pc.mem;
    if (m.layout != devices::Layout::Text) return "graphics mode " + Hex2(mem.Byte(kDataSeg, bios::kVideoMode)) + "h\n";
    const int columns = m.columns;
    const int rows = m.scanLines / std::max(1, vpc.video.CharHeight());
    const devices::PointerView pointer = vpc.mouse.View();
    int pRow = -1, pCol = -1;
    const bool pointerShown = PointerCell(pointer, columns, rows, pRow, pCol);
    std::string out;
    for (int row = 0; row < rows; ++row) {
        std::string attrs;
        for (int col = 0; col < columns; ++col) {
            const uint32_t at = (uint32_t(vpc.video.StartAddress()) + uint32_t(row * columns + col)) * 2;
            const uint8_t* raw = mem.Raw();
            uint16_t cell = uint16_t(raw[m.base + (at & (m.size - 1))] | raw[m.base + ((at + 1) & (m.size - 1))] << 8);
            if (pointerShown && row == pRow && col == pCol) {
                cell = uint16_t((cell & pointer.textScreenMask) ^ pointer.textCursorMask);
            }
            out += Cp437ToUtf8(uint8_t(cell));
            attrs += Hex2(cell >> 8);
        }
        out += "\n";
        if (withAttributes) out += attrs + "\n";
    }
    if (withAttributes) {
        out += CursorLine(vpc, columns, rows);
        out += pointerShown ? "pointer " + std::to_string(pRow + 1) + "," + std::to_string(pCol + 1) + "\n"
                            : std::string("pointer hidden\n");
    }
    return out;
}

bool WriteTextDump(platform::VirtualPc& vpc, const std::string& path, bool withAttributes, std::string& error) {
    return WriteFile(path, TextDump(vpc, withAttributes), error);
}

std::string ToneLog(const std::vector<devices::Tone>& tones) {
    std::string out = "# start_ms length_ms frequency_hz divisor\n";
    for (const devices::Tone& t : tones) {
        char freq[32];
        std::snprintf(freq, sizeof freq, "%.2f", t.frequency);
        out += Millis(t.start) + " " + Millis(t.length) + " " + freq + " " + std::to_string(t.divisor) + "\n";
    }
    return out;
}

bool WriteToneLog(const std::vector<devices::Tone>& tones, const std::string& path, std::string& error) {
    return WriteFile(path, ToneLog(tones), error);
}

}  // namespace host
