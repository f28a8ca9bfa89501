// tools/ropeconv.cpp: the rope game's content into the forms it reads, as C++ data.
//
// usage: ropeconv font FONT.font OUT.cpp        the graphics interface's 8x8 font (bgi::DefaultFont)
//        ropeconv art CONTENTDIR OUT.cpp        pictures, sprite frames and digits in both formats
// CONTENTDIR holds ega/*.png (palette indices 0-15) and cga/*.png (indices 0-3): background,
// title, gameover, lostline, objects, blocks and digits (sheets laid out as ropegame/sprite_sizes.h
// says). Objects are shifted here into their nine phases; every frame slot's bytes after the
// image stay zero.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ropegame/sprite_sizes.h"
#include "tools/png_io.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace ropegame;

struct Fail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Bytes Font(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Fail(path + ": cannot open");
    Bytes out(256 * 8, 0);
    std::string line;
    int glyph = -1, row = 8, seen = 0, lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || (line[0] == '#' && line.find_first_not_of("#.") != std::string::npos)) continue;
        if (line.rfind("glyph ", 0) == 0) {
            if (row != 8) throw Fail(path + ":" + std::to_string(lineNo) + ": glyph before the last one's 8 rows");
            glyph = std::stoi(line.substr(6));
            if (glyph < 0 || glyph > 255) throw Fail(path + ":" + std::to_string(lineNo) + ": glyph out of range");
            row = 0, ++seen;
            continue;
        }
        if (line.find(':') != std::string::npos || glyph < 0) continue;   // the header lines
        if (row >= 8 || line.size() != 8 || line.find_first_not_of("#.") != std::string::npos)
            throw Fail(path + ":" + std::to_string(lineNo) + ": a glyph row is 8 of '#' and '.'");
        for (int x = 0; x < 8; ++x)
            if (line[size_t(x)] == '#') out[size_t(glyph * 8 + row)] |= uint8_t(0x80 >> x);
        ++row;
    }
    if (seen != 256 || row != 8) throw Fail(path + ": 256 glyphs of 8 rows wanted");
    return out;
}

tools::IndexedPicture Png(const std::string& path, int width, int height, int colours) {
    tools::IndexedPicture p;
    std::string error;
    if (!tools::ReadIndexedPng(path, p, error)) throw Fail(path + ": " + error);
    if (p.width != width || p.height != height)
        throw Fail(path + ": wanted " + std::to_string(width) + "x" + std::to_string(height));
    for (uint8_t v : p.pixels)
        if (v >= colours) throw Fail(path + ": colour index " + std::to_string(v) + " outside 0-" + std::to_string(colours - 1));
    return p;
}

uint8_t At(const tools::IndexedPicture& p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
    return p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
}

// EGA layout of a w x h area at (x0, y0) of the sheet, drawn dx pixels to the right: each row
// plane 0's bytes, then planes 1, 2 and 3, of `units` bytes each.
void Ega(const tools::IndexedPicture& p, int x0, int y0, int w, int h, int units, int dx, Bytes& out) {
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int b = 0; b < units; ++b) {
                uint8_t v = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = b * 8 + bit - dx;
                    if (x >= 0 && x < w && (At(p, x0 + x, y0 + y) >> plane & 1)) v |= uint8_t(0x80 >> bit);
                }
                out.push_back(v);
            }
}

// CGA layout: each row `bytes` bytes of four pixels, leftmost in bits 7-6.
void Cga(const tools::IndexedPicture& p, int x0, int y0, int w, int h, int bytes, int dx, Bytes& out) {
    for (int y = 0; y < h; ++y)
        for (int b = 0; b < bytes; ++b) {
            uint8_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const int x = b * 4 + i - dx;
                if (x >= 0 && x < w) v |= uint8_t((At(p, x0 + x, y0 + y) & 3) << (6 - 2 * i));
            }
            out.push_back(v);
        }
}

struct Art {
    Bytes pictures[2][4];   // [cga, ega][background, title, game over, lost line]
    Bytes frames[2];
    Bytes digits[2];
};

void Pictures(const std::string& dir, Art& art) {
    struct Pic {
        const char* name;
        int w, h;
    };
    constexpr Pic kPics[] = {{"background", 320, 200}, {"title", 136, 43}, {"gameover", 152, 25}, {"lostline", 112, 36}};
    for (int i = 0; i < 4; ++i) {
        const Pic& k = kPics[i];
        Ega(Png(dir + "/ega/" + k.name + ".png", k.w, k.h, 16), 0, 0, k.w, k.h, k.w / 8, 0, art.pictures[1][i]);
        Cga(Png(dir + "/cga/" + k.name + ".png", k.w, k.h, 4), 0, 0, k.w, k.h, k.w / 4, 0, art.pictures[0][i]);
    }
}

// One frame slot: the image, then zeros to the slot's size.
void Slot(const tools::IndexedPicture& sheet, bool ega, int x0, int y0, int w, int index, int dx, Bytes& out) {
    const size_t start = out.size();
    const int rows = SizeRows(index), units = SizeUnits(index);
    if (ega) Ega(sheet, x0, y0, w, rows, units, dx, out);
    else Cga(sheet, x0, y0, w, rows, 2 * units, dx, out);
    out.resize(start + size_t(ega ? kEgaSlotBytes : kCgaSlotBytes), 0);
}

// Every pixel of a cell outside the sprite's box must be paper: it would never be shown.
void CheckCell(const tools::IndexedPicture& sheet, const std::string& what, int x0, int y0, int w, int h) {
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
            if ((x >= w || y >= h) && At(sheet, x0 + x, y0 + y) != 0)
                throw Fail(what + ": ink outside the sprite's " + std::to_string(w) + "x" + std::to_string(h) + " box");
}

void Frames(const std::string& dir, Art& art) {
    for (int ega = 0; ega < 2; ++ega) {
        const std::string sub = dir + (ega ? "/ega/" : "/cga/");
        const int colours = ega ? 16 : 4;
        const auto objects = Png(sub + "objects.png", kCellWidth * kObjectKinds, kCellHeight, colours);
        const auto blocks = Png(sub + "blocks.png", kCellWidth * kBlocksPerRow, kCellHeight * 2, colours);
        for (int k = 0; k < kObjectKinds; ++k) {
            const int w = 8 * (SizeUnits(k) - 1);
            CheckCell(objects, sub + "objects.png kind " + std::to_string(k), k * kCellWidth, 0, w, SizeRows(k));
            for (int p = 0; p < kPhases; ++p) Slot(objects, ega, k * kCellWidth, 0, w, k, p, art.frames[ega]);
        }
        for (int n = 0; n < kBlocks; ++n) {
            const int x0 = (n % kBlocksPerRow) * kCellWidth, y0 = (n / kBlocksPerRow) * kCellHeight;
            const int w = 8 * SizeUnits(kObjectKinds + n);
            CheckCell(blocks, sub + "blocks.png block " + std::to_string(n), x0, y0, w, SizeRows(kObjectKinds + n));
            Slot(blocks, ega, x0, y0, w, kObjectKinds + n, 0, art.frames[ega]);
        }
        const auto digits = Png(sub + "digits.png", kDigitWidth * 10, kDigitHeight, colours);
        for (int d = 0; d < 10; ++d) {
            if (ega) Ega(digits, d * kDigitWidth, 0, kDigitWidth, kDigitHeight, 2, 0, art.digits[1]);
            else Cga(digits, d * kDigitWidth, 0, kDigitWidth, kDigitHeight, 3, 0, art.digits[0]);
        }
    }
}

void Array(std::ostream& out, const std::string& name, const Bytes& data) {
    out << "constexpr uint8_t " << name << "[" << data.size() << "] = {";
    for (size_t i = 0; i < data.size(); ++i) out << (i % 24 ? "" : "\n    ") << int(data[i]) << ",";
    out << "\n};\n\n";
}

void WriteFont(const std::string& in, const std::string& path) {
    const Bytes font = Font(in);
    std::ofstream out(path);
    out << "// Generated by tools/ropeconv from " << in << "; edit the glyph art, not this file.\n"
        << "#include \"platform/bgi/bgi.h\"\n\nnamespace bgi {\n\nnamespace {\n\n";
    Array(out, "kFont", font);
    out << "}  // namespace\n\nstd::span<const uint8_t> DefaultFont() { return kFont; }\n\n}  // namespace bgi\n";
}

void WriteArt(const std::string& dir, const std::string& path) {
    Art art;
    Pictures(dir, art);
    Frames(dir, art);
    std::ofstream out(path);
    out << "// Generated by tools/ropeconv from " << dir << "; edit the pictures, not this file.\n"
        << "#include \"ropegame/artwork.h\"\n\nnamespace ropegame {\n\nnamespace {\n\n";
    const char* names[4] = {"Background", "Title", "GameOver", "LostLine"};
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 4; ++i) Array(out, std::string("k") + names[i] + (f ? "Ega" : "Cga"), art.pictures[f][i]);
    Array(out, "kFramesCga", art.frames[0]);
    Array(out, "kFramesEga", art.frames[1]);
    Array(out, "kDigitsCga", art.digits[0]);
    Array(out, "kDigitsEga", art.digits[1]);
    out << "}  // namespace\n\nstd::span<const uint8_t> PictureBytes(Picture p, bool ega) {\n    switch (p) {\n";
    for (int i = 0; i < 4; ++i)
        out << "    case Picture::" << names[i] << ": return ega ? std::span<const uint8_t>(k" << names[i] << "Ega) : k"
            << names[i] << "Cga;\n";
    out << "    }\n    return {};\n}\n\n"
        << "std::span<const uint8_t> FrameBytes(bool ega) { return ega ? std::span<const uint8_t>(kFramesEga) : kFramesCga; }\n"
        << "std::span<const uint8_t> DigitBytes(bool ega) { return ega ? std::span<const uint8_t>(kDigitsEga) : kDigitsCga; }\n\n"
        << "}  // namespace ropegame\n";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string verb = argc == 4 ? argv[1] : "";
        if (verb == "font") WriteFont(argv[2], argv[3]);
        else if (verb == "art") WriteArt(argv[2], argv[3]);
        else throw Fail("usage: ropeconv font FONT.font OUT.cpp | ropeconv art CONTENTDIR OUT.cpp");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ropeconv: %s\n", e.what());
        return 1;
    }
    return 0;
}
