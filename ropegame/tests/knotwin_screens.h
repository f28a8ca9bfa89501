// ropegame/tests/knotwin_screens.h: what the whole-game tests read back from KNOTWIN's runs:
// files as bytes, and screenshots with the texts, colours and lit pixels on them; and the end of a
// game with its name entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bgi/bgi.h"
#include "tools/png_io.h"

namespace knotwintest {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(char(v));
    return s;
}

// The EGA colours as a screenshot shows them.
constexpr uint32_t kBlack = 0x000000, kLightMagenta = 0xFF55FF, kYellow = 0xFFFF55, kWhite = 0xFFFFFF;

// A screenshot's pixels, 0xRRGGBB.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;

    explicit Shot(const std::filesystem::path& png) {
        std::string error;
        if (!tools::ReadRgbPng(png.string(), width, height, rgb, error)) width = height = 0, rgb.clear();
    }
    bool Valid() const { return !rgb.empty(); }
    uint32_t At(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0xFFFFFFFFu : rgb[size_t(y * width + x)];
    }
    // The text as the graphics interface writes it at (x, y): its glyphs' pixels in the colour and
    // the pixels between them in another.
    bool ShowsText(int x, int y, std::string_view text, uint32_t colour) const {
        const auto font = bgi::DefaultFont();
        for (size_t i = 0; i < text.size(); ++i)
            for (int row = 0; row < 8; ++row) {
                const uint8_t bits = font[size_t(uint8_t(text[i])) * 8 + size_t(row)];
                for (int col = 0; col < 8; ++col) {
                    const bool lit = At(x + 8 * int(i) + col, y + row) == colour;
                    if (lit != (((bits >> (7 - col)) & 1) != 0)) return false;
                }
            }
        return true;
    }
    std::vector<uint32_t> Region(int left, int top, int right, int bottom) const {
        std::vector<uint32_t> r;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) r.push_back(At(x, y));
        return r;
    }
    int Count(int left, int top, int right, int bottom, uint32_t colour) const {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += At(x, y) == colour;
        return n;
    }
};

// A line of the top-score table as its pop-up writes it at row i: the name, the separator, the
// score without its leading zeros.
inline bool ShowsTableLine(const Shot& s, int i, const std::string& name, const std::string& score) {
    std::string line = name;
    line.resize(11, ' ');
    line += std::string(8 - score.size(), ' ') + score;
    return s.ShowsText(84, 64 + 9 * i, line, kYellow);
}

// During play: Esc and Y end the game; past the game-over banner, the name typed, and the table
// until Space, taken as a screenshot.
inline std::string EndTheGameAs(const std::string& name, const std::filesystem::path& table) {
    return "key esc\nidle\ntype y\nidle\nkey space\nidle\ntype " + name + "\nkey enter\nidle\nscreenshot " +
           table.string() + "\nkey space\n";
}

}  // namespace knotwintest
