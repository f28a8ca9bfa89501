// tools/ropeart.cpp: draws the rope game's artwork and saves it as the PNG pictures it is kept in.
//
// usage: ropeart FONT.font CONTENTDIR
// Run by hand; the pictures it writes (CONTENTDIR/ega/*.png in the 16 EGA colours, cga/*.png in
// the four colours of CGA palette 1) are the game's content, converted at build time by ropeconv
// and free to be retouched by hand afterwards. The CGA pictures are the EGA drawings with each
// colour mapped to one of the four.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ropegame/sprite_sizes.h"
#include "tools/png_io.h"

namespace {

using namespace ropegame;

enum Ega : uint8_t {
    Black, Blue, Green, Cyan, Red, Magenta, Brown, Grey, DarkGrey, LightBlue, LightGreen, LightCyan, LightRed,
    LightMagenta, Yellow, White
};

const std::vector<uint32_t> kEgaRgb = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
const std::vector<uint32_t> kCgaRgb = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

// The four CGA colours each EGA colour becomes: 0 black, 1 cyan, 2 magenta, 3 white.
using CgaMap = std::array<uint8_t, 16>;
constexpr CgaMap kSpriteMap = {0, 1, 1, 1, 2, 2, 2, 3, 1, 1, 1, 1, 2, 2, 3, 3};
constexpr CgaMap kDigitMap = {0, 1, 0, 1, 2, 2, 2, 3, 0, 1, 3, 1, 2, 2, 3, 3};
constexpr CgaMap kFrameMap = {0, 1, 1, 1, 2, 2, 2, 3, 2, 3, 1, 3, 2, 2, 3, 3};

// The 8x8 font: 8 bytes a glyph, bit 7 leftmost.
using Font = std::vector<uint8_t>;

struct Canvas {
    Canvas(int width, int height, uint8_t paper = Black) : w(width), h(height), px(size_t(width * height), paper) {}
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = c;
    }
    uint8_t At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y * w + x)] : 0; }
    void Rect(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark) {
        for (int x = x0; x <= x1; ++x) Set(x, y0, light), Set(x, y1, dark);
        for (int y = y0; y <= y1; ++y) Set(x0, y, light), Set(x1, y, dark);
    }
    void Ellipse(double cx, double cy, double rx, double ry, uint8_t c) {
        for (int y = int(cy - ry - 1); y <= int(cy + ry + 1); ++y)
            for (int x = int(cx - rx - 1); x <= int(cx + rx + 1); ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Set(x, y, c);
            }
    }
    void Line(double x0, double y0, double x1, double y1, uint8_t c, double width = 1.0) {
        const int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) * 2) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            if (width <= 1.0) Set(int(std::floor(x)), int(std::floor(y)), c);
            else Ellipse(x, y, width / 2, width / 2, c);
        }
    }
    void Poly(const std::vector<std::pair<double, double>>& pts, uint8_t c) {
        for (int y = 0; y < h; ++y) {
            const double sy = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % pts.size()];
                if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int x = int(std::ceil(xs[i] - 0.5)); x <= int(std::floor(xs[i + 1] - 0.5)); ++x) Set(x, y, c);
        }
    }
    // Text in the 8x8 font, each pixel sx by sy; advance is the distance between characters.
    void Text(const Font& font, int x, int y, const std::string& s, uint8_t c, int sx = 1, int sy = 1, int advance = 8) {
        for (size_t i = 0; i < s.size(); ++i)
            for (int r = 0; r < 8; ++r)
                for (int b = 0; b < 8; ++b)
                    if (font[size_t(uint8_t(s[i])) * 8 + size_t(r)] & (0x80 >> b))
                        Rect(x + int(i) * advance * sx + b * sx, y + r * sy, x + int(i) * advance * sx + b * sx + sx - 1,
                             y + r * sy + sy - 1, c);
    }
    // Paints every paper pixel next to ink (of any colour but `except`) in c: an outline.
    void Outline(uint8_t c, uint8_t except = 255) {
        Canvas copy = *this;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (copy.At(x, y) != Black) continue;
                for (int d = 0; d < 8; ++d) {
                    static constexpr int kDx[] = {-1, 1, 0, 0, -1, -1, 1, 1}, kDy[] = {0, 0, -1, 1, -1, 1, -1, 1};
                    const uint8_t n = copy.At(x + kDx[d], y + kDy[d]);
                    if (n != Black && n != except) {
                        Set(x, y, c);
                        break;
                    }
                }
            }
    }
    // Replaces colour `from` by `to` in the rows y0..y1.
    void Recolour(uint8_t from, uint8_t to, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y) == from) Set(x, y, to);
    }
    void Blit(const Canvas& src, int x0, int y0) {
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x) Set(x0 + x, y0 + y, src.At(x, y));
    }
    int w, h;
    std::vector<uint8_t> px;
};

void Save(const Canvas& c, const std::string& dir, const std::string& name, const CgaMap& map) {
    std::string error;
    tools::IndexedPicture p{c.w, c.h, c.px};
    std::filesystem::create_directories(dir + "/ega");
    std::filesystem::create_directories(dir + "/cga");
    if (!tools::WriteIndexedPng(dir + "/ega/" + name + ".png", p, kEgaRgb, error)) throw std::runtime_error(error);
    for (auto& v : p.pixels) v = map[v & 15];
    if (!tools::WriteIndexedPng(dir + "/cga/" + name + ".png", p, kCgaRgb, error)) throw std::runtime_error(error);
}

// A coil of rope: the lives icon, 21x19, on the bar's colour.
Canvas Coil(bool lit, uint8_t paper) {
    Canvas c(21, 19, paper);
    const uint8_t rope = lit ? Yellow : DarkGrey, shade = lit ? Brown : Black, shine = lit ? White : Grey;
    c.Ellipse(10.5, 9.5, 8.5, 8.0, rope);
    c.Ellipse(10.5, 9.5, 4.5, 4.0, paper);
    for (int i = 0; i < 12; ++i) {   // the twists of the rope
        const double a = i * 3.14159 / 6, x = 10.5 + 6.5 * std::cos(a), y = 9.5 + 6.0 * std::sin(a);
        c.Line(x - 1.2, y - 1.2, x + 1.2, y + 1.2, shade);
    }
    c.Set(6, 4, shine), c.Set(7, 3, shine), c.Set(8, 3, shine);
    c.Line(14, 14, 19, 18, rope, 2.0);   // the loose end
    return c;
}

Canvas Background(const Font& font) {
    Canvas c(320, 200, Blue);
    for (int y = 0; y < 200; ++y)          // a faint weave in the frame
        for (int x = (y / 2) % 2 * 2; x < 320; x += 4)
            if (y % 2 == 0) c.Set(x, y, DarkGrey);
    c.Frame(0, 0, 319, 199, LightBlue, Black);
    c.Rect(9, 25, 311, 184, Black);
    c.Frame(7, 23, 313, 186, Black, LightBlue);
    c.Frame(8, 24, 312, 185, LightCyan, LightCyan);
    // The title block.
    c.Rect(3, 2, 121, 20, Black);
    c.Frame(3, 2, 121, 20, LightBlue, Black);
    c.Frame(4, 3, 120, 19, Blue, Blue);
    Canvas t(118, 17, Black);
    t.Text(font, 26, 1, "KNOTWIN!", Yellow, 1, 2);
    t.Recolour(Yellow, Brown, 12, 16);
    t.Outline(Red);
    c.Blit(t, 4, 3);
    c.Ellipse(15, 11.5, 6, 6, Brown);
    c.Ellipse(15, 11.5, 3.5, 3.5, Black);
    c.Line(18, 15, 22, 18, Brown, 1.5);
    c.Ellipse(12, 8.5, 1, 1, Yellow);
    // The lives: two lit coils and a dim one.
    c.Blit(Coil(true, Blue), 127, 0);
    c.Blit(Coil(true, Blue), 147, 0);
    c.Blit(Coil(false, Blue), 167, 0);
    // The score box.
    c.Rect(205, 0, 306, 17, Black);
    c.Frame(205, 0, 306, 17, Black, LightBlue);
    c.Frame(206, 1, 305, 16, DarkGrey, DarkGrey);
    // The key bar.
    const char* keys[][2] = {{"F1", "Help"}, {"F2", "Sound"}, {"F6", "Scores"}, {"F9", "About"}, {"Esc", "Exit"}};
    int x = 6;
    for (auto& k : keys) {
        c.Text(font, x, 189, k[0], Yellow, 1, 1, 7);
        x += 7 * int(std::string(k[0]).size()) + 3;
        c.Text(font, x, 189, k[1], White, 1, 1, 7);
        x += 7 * int(std::string(k[1]).size()) + 9;
    }
    return c;
}

// Big letters for a banner: the font scaled, lighter on top, outlined.
Canvas Banner(const Font& font, int w, int h, const std::string& text, int sx, int sy, uint8_t top, uint8_t bottom, uint8_t edge, int y0) {
    Canvas c(w, h, Black);
    const int textW = int(text.size()) * 8 * sx;
    c.Text(font, (w - textW) / 2 + 1, y0 + 1, text, DarkGrey, sx, sy);   // the shadow
    c.Text(font, (w - textW) / 2, y0, text, top, sx, sy);
    c.Recolour(top, bottom, y0 + 4 * sy, h - 1);
    c.Outline(edge, DarkGrey);
    return c;
}

Canvas Title(const Font& font) {
    Canvas c = Banner(font, 136, 43, "KNOTWIN", 2, 3, Yellow, Brown, Red, 2);
    for (int x = 4; x < 132; ++x) {   // a rope with knots under the name
        const double y = 34 + 2.5 * std::sin(x / 6.0);
        c.Ellipse(x, y, 1.3, 1.3, (x / 3) % 2 ? Yellow : Brown);
    }
    for (int k : {24, 68, 112}) c.Ellipse(k, 34 + 2.5 * std::sin(k / 6.0), 3.2, 3.2, Brown), c.Ellipse(k - 1, 33, 1, 1, Yellow);
    return c;
}

// One object kind's picture, in a canvas of the sprite's size.
Canvas Object(int kind) {
    Canvas c(8 * (SizeUnits(kind) - 1), SizeRows(kind));
    switch (kind) {
    case 0:   // a rocket
        c.Poly({{8, 0}, {13, 8}, {13, 22}, {3, 22}, {3, 8}}, Grey);
        c.Poly({{8, 0}, {11, 5}, {5, 5}}, LightRed);
        c.Ellipse(8, 11, 2.5, 2.5, LightCyan);
        c.Poly({{3, 16}, {0, 24}, {3, 22}}, Red), c.Poly({{13, 16}, {16, 24}, {13, 22}}, Red);
        c.Poly({{4, 23}, {12, 23}, {8, 30}}, Yellow), c.Poly({{6, 23}, {10, 23}, {8, 27}}, White);
        break;
    case 1:   // a ghost
        c.Ellipse(8, 8, 7.5, 8, LightCyan);
        c.Rect(1, 8, 14, 19, LightCyan);
        for (int i = 0; i < 4; ++i) c.Poly({{0.5 + i * 3.75, 19}, {4.25 + i * 3.75, 19}, {2.4 + i * 3.75, 23}}, LightCyan);
        c.Ellipse(5, 8, 2, 2.5, White), c.Ellipse(11, 8, 2, 2.5, White);
        c.Ellipse(5.5, 9, 1, 1.2, Blue), c.Ellipse(11.5, 9, 1, 1.2, Blue);
        break;
    case 2:   // a fish
        c.Ellipse(20, 6.5, 18, 6.5, Brown);
        c.Ellipse(20, 5, 15, 3.5, Yellow);
        c.Poly({{36, 6.5}, {48, 0}, {46, 6.5}, {48, 13}}, LightRed);
        c.Ellipse(8, 5, 2, 2, White), c.Ellipse(7.5, 5, 1, 1, Black);
        for (int x = 16; x < 32; x += 5) c.Line(x, 3, x + 2, 10, Brown);
        break;
    case 3:   // a beetle
        c.Ellipse(8, 11, 7, 7, Green);
        c.Line(8, 5, 8, 18, Black);
        c.Ellipse(8, 3.5, 4, 3.5, DarkGrey);
        c.Ellipse(5, 10, 1.5, 1.5, LightGreen), c.Ellipse(11, 13, 1.5, 1.5, LightGreen);
        c.Line(5, 1, 2, 0, Grey), c.Line(11, 1, 14, 0, Grey);
        break;
    case 4:   // a smiling ball
        c.Ellipse(8, 8.5, 8, 8.5, Yellow);
        c.Ellipse(5.5, 6, 1.2, 1.8, Black), c.Ellipse(10.5, 6, 1.2, 1.8, Black);
        for (int x = 4; x <= 12; ++x) c.Set(x, int(10.5 + 2.5 * std::sin((x - 4) * 3.14159 / 8)), Red);
        c.Set(4, 3, White), c.Set(5, 2, White);
        break;
    case 5:   // a gem
        c.Poly({{4, 0}, {12, 0}, {16, 5}, {8, 17}, {0, 5}}, LightMagenta);
        c.Poly({{4, 0}, {8, 5}, {0, 5}}, White), c.Poly({{12, 0}, {16, 5}, {8, 5}}, Magenta);
        c.Poly({{8, 5}, {16, 5}, {8, 17}}, Magenta);
        break;
    case 6:   // an owl
        c.Ellipse(12, 13, 10, 9, Brown);
        c.Poly({{3, 0}, {8, 5}, {3, 7}}, Brown), c.Poly({{21, 0}, {16, 5}, {21, 7}}, Brown);
        c.Ellipse(12, 16, 6, 5.5, Yellow);
        c.Ellipse(8, 8, 3.5, 3.5, White), c.Ellipse(16, 8, 3.5, 3.5, White);
        c.Ellipse(8, 8, 1.5, 1.5, Black), c.Ellipse(16, 8, 1.5, 1.5, Black);
        c.Poly({{10.5, 11}, {13.5, 11}, {12, 14}}, Red);
        break;
    case 7:   // a caterpillar
        for (int i = 0; i < 6; ++i) c.Ellipse(4 + i * 5.5, 5 + (i % 2 ? -1 : 1), 3.8, 3.8, i % 2 ? Green : LightGreen);
        c.Ellipse(35, 4.5, 4.5, 4.5, LightGreen);
        c.Ellipse(36, 3.5, 1, 1, Black), c.Line(34, 0, 33, 0, Red), c.Line(37, 0, 38, 0, Red);
        break;
    default:   // 8: a flying saucer
        c.Ellipse(16, 7, 7, 7, LightCyan);
        c.Ellipse(14, 4, 2, 2, White);
        c.Ellipse(16, 12, 16, 4.5, Grey);
        c.Ellipse(16, 11, 14, 2, White);
        for (int x = 5; x < 30; x += 6) c.Ellipse(x, 13, 1.2, 1.2, LightRed);
        c.Poly({{10, 15}, {22, 15}, {19, 19}, {13, 19}}, DarkGrey);
        break;
    }
    return c;
}

Canvas NumberTile(const Font& font, const std::string& digit, uint8_t face) {
    Canvas c(24, 15);
    c.Rect(1, 0, 22, 14, face);
    c.Frame(1, 0, 22, 14, White, Blue);
    c.Text(font, 8, 4, digit, White);
    c.Text(font, 9, 4, digit, White);
    return c;
}

Canvas Block(const Font& font, int n) {
    Canvas c(8 * SizeUnits(kObjectKinds + n), SizeRows(kObjectKinds + n));
    switch (n) {
    case 0:   // an apple
        c.Ellipse(16, 13.5, 12, 9.5, Red);
        c.Ellipse(11, 10, 3, 3, LightRed);
        c.Line(16, 4, 17, 0, Brown, 1.5);
        c.Poly({{18, 3}, {26, 0}, {23, 5}}, LightGreen);
        break;
    case 1:   // a pear
        c.Ellipse(16, 15, 9, 7, LightGreen);
        c.Ellipse(16, 7, 5, 5, LightGreen);
        c.Ellipse(13, 13, 2, 3, Yellow);
        c.Line(16, 2, 18, 0, Brown);
        break;
    case 2:   // cherries
        c.Ellipse(9, 18, 6, 5.5, Red), c.Ellipse(23, 18, 6, 5.5, Red);
        c.Ellipse(7, 16, 1.5, 1.5, LightRed), c.Ellipse(21, 16, 1.5, 1.5, LightRed);
        c.Line(9, 13, 17, 1, Green, 1.2), c.Line(23, 13, 17, 1, Green, 1.2);
        c.Poly({{17, 1}, {26, 0}, {22, 4}}, LightGreen);
        break;
    case 3:   // a pencil
        c.Rect(6, 1, 38, 7, Yellow);
        c.Rect(6, 1, 38, 2, White);
        c.Poly({{38, 0}, {47, 4}, {38, 8}}, Brown), c.Poly({{44, 3}, {47, 4}, {44, 5}}, DarkGrey);
        c.Rect(0, 1, 5, 7, LightMagenta), c.Rect(5, 0, 7, 8, Grey);
        break;
    case 4:   // a mug
        c.Rect(4, 4, 22, 23, White);
        c.Ellipse(13, 4, 9, 2.5, LightCyan);
        c.Ellipse(25, 13, 5.5, 5.5, White), c.Ellipse(25, 13, 3, 3, Black);
        c.Rect(7, 10, 19, 12, LightBlue);
        c.Line(10, 0, 11, 2, Grey), c.Line(15, 0, 14, 2, Grey);
        break;
    case 5:   // a bell
        c.Poly({{12, 1}, {17, 5}, {19, 15}, {23, 19}, {1, 19}, {5, 15}, {7, 5}}, Yellow);
        c.Line(9, 6, 8, 15, White);
        c.Ellipse(12, 20, 2.5, 2, Brown);
        c.Ellipse(12, 1, 2, 1.5, Brown);
        break;
    case 6:   // a sweet
        c.Ellipse(12, 6.5, 7, 5.5, LightMagenta);
        c.Poly({{5, 6.5}, {0, 1}, {0, 12}}, Magenta), c.Poly({{19, 6.5}, {24, 1}, {24, 12}}, Magenta);
        c.Line(9, 3, 14, 10, White);
        break;
    case 7:   // a bottle
        c.Rect(5, 11, 18, 29, Green);
        c.Poly({{9, 3}, {14, 3}, {18, 11}, {5, 11}}, Green);
        c.Rect(9, 0, 14, 3, Red);
        c.Rect(6, 16, 17, 23, White), c.Rect(8, 18, 15, 21, LightRed);
        c.Line(7, 12, 7, 27, LightGreen);
        break;
    case 8:   // a key
        c.Ellipse(12, 6, 6.5, 6, Yellow), c.Ellipse(12, 6, 2.5, 2.5, Black);
        c.Rect(10, 11, 13, 25, Yellow);
        c.Rect(14, 19, 17, 20, Yellow), c.Rect(14, 23, 18, 25, Yellow);
        c.Line(11, 12, 11, 24, White);
        break;
    case 9:   // a mushroom
        c.Ellipse(12, 8, 11.5, 8, Red);
        c.Rect(0, 8, 23, 9, Black);
        c.Rect(8, 9, 15, 18, White), c.Rect(8, 17, 15, 18, Grey);
        for (auto [x, y] : std::vector<std::pair<int, int>>{{6, 4}, {13, 2}, {18, 5}, {11, 6}}) c.Ellipse(x, y, 1.6, 1.3, White);
        break;
    case 10:   // a hammer
        c.Rect(3, 2, 20, 8, Grey), c.Rect(3, 2, 20, 3, White);
        c.Poly({{20, 2}, {29, 0}, {29, 10}, {20, 8}}, DarkGrey);
        c.Rect(10, 9, 13, 18, Brown), c.Line(11, 9, 11, 18, Yellow);
        break;
    case 11:   // a banana
        c.Poly({{1, 3}, {8, 9}, {20, 10}, {30, 5}, {31, 7}, {22, 12}, {8, 12}, {0, 6}}, Yellow);
        c.Line(4, 6, 20, 11, Brown), c.Rect(30, 4, 31, 6, Brown);
        break;
    case 12:   // a spanner
        c.Rect(6, 3, 25, 4, Grey), c.Line(6, 3, 25, 3, White);
        c.Ellipse(4, 3.5, 4, 3.5, Grey), c.Rect(0, 2, 3, 5, Black);
        c.Ellipse(28, 3.5, 3.5, 3.5, Grey), c.Ellipse(28, 3.5, 1.3, 1.3, Black);
        break;
    case 13:   // a carrot
        c.Poly({{8, 2}, {38, 5.5}, {8, 10}}, Brown);
        c.Poly({{8, 3}, {30, 5}, {8, 6}}, LightRed);
        for (int i = 0; i < 3; ++i) c.Line(8, 6, 0, 1 + i * 4, LightGreen, 1.3);
        c.Line(16, 4, 18, 7, Red), c.Line(24, 5, 25, 7, Red);
        break;
    case 14:   // a slice of melon
        c.Poly({{1, 1}, {31, 1}, {16, 16}}, Green);
        c.Poly({{3, 1}, {29, 1}, {16, 13}}, LightRed);
        c.Rect(3, 1, 29, 1, LightGreen);
        for (int x = 9; x <= 23; x += 7) c.Ellipse(x, 5, 1, 1.3, Black);
        c.Ellipse(16, 9, 1, 1.3, Black);
        break;
    case 15:   // the lightning bolt
        c.Poly({{19, 0}, {30, 0}, {21, 8}, {27, 8}, {8, 21}, {14, 11}, {7, 11}}, Yellow);
        c.Poly({{20, 1}, {26, 1}, {18, 9}, {11, 11}}, White);
        c.Outline(LightRed);
        break;
    case 16: return NumberTile(font, "1", Cyan);
    case 17: return NumberTile(font, "2", Magenta);
    case 18: return NumberTile(font, "3", Red);
    default: {   // 19: an extra line, a small coil
        c.Ellipse(12, 7.5, 8, 7, Yellow);
        c.Ellipse(12, 7.5, 3.5, 3, Black);
        for (int i = 0; i < 10; ++i) {
            const double a = i * 3.14159 / 5, x = 12 + 5.8 * std::cos(a), y = 7.5 + 5 * std::sin(a);
            c.Line(x - 1, y - 1, x + 1, y + 1, Brown);
        }
        c.Line(17, 12, 22, 14, Yellow, 1.6);
        break;
    }
    }
    return c;
}

// Seven-segment digits, lit segments bright green over dim ones.
Canvas Digits() {
    Canvas c(kDigitWidth * 10, kDigitHeight);
    static constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    for (int d = 0; d < 10; ++d) {
        const int x = d * kDigitWidth + 1;
        for (int s = 0; s < 7; ++s) {
            const uint8_t col = (kSegments[d] >> s & 1) ? LightGreen : DarkGrey;
            switch (s) {
            case 0: c.Rect(x + 2, 0, x + 7, 1, col); break;
            case 1: c.Rect(x + 8, 1, x + 9, 6, col); break;
            case 2: c.Rect(x + 8, 7, x + 9, 12, col); break;
            case 3: c.Rect(x + 2, 12, x + 7, 13, col); break;
            case 4: c.Rect(x, 7, x + 1, 12, col); break;
            case 5: c.Rect(x, 1, x + 1, 6, col); break;
            default: c.Rect(x + 2, 6, x + 7, 7, col); break;
            }
        }
    }
    return c;
}

Font LoadFont(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    Font font(2048, 0);
    std::string line;
    int glyph = -1, row = 0;
    while (std::getline(in, line)) {
        if (line.rfind("glyph ", 0) == 0) glyph = std::stoi(line.substr(6)), row = 0;
        else if (glyph >= 0 && row < 8 && line.size() == 8 && line.find_first_not_of("#.") == std::string::npos) {
            for (int b = 0; b < 8; ++b)
                if (line[size_t(b)] == '#') font[size_t(glyph * 8 + row)] |= uint8_t(0x80 >> b);
            ++row;
        }
    }
    return font;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ropeart FONT.font CONTENTDIR\n");
        return 2;
    }
    try {
        const Font font = LoadFont(argv[1]);
        const std::string dir = argv[2];
        Save(Background(font), dir, "background", kFrameMap);
        Save(Title(font), dir, "title", kSpriteMap);
        Save(Banner(font, 152, 25, "GAME OVER", 2, 3, LightRed, Red, Yellow, 0), dir, "gameover", kSpriteMap);
        Save(Banner(font, 112, 36, "READY?", 2, 4, LightGreen, Green, White, 2), dir, "lostline", kSpriteMap);
        Canvas objects(kCellWidth * kObjectKinds, kCellHeight);
        for (int k = 0; k < kObjectKinds; ++k) objects.Blit(Object(k), k * kCellWidth, 0);
        Save(objects, dir, "objects", kSpriteMap);
        Canvas blocks(kCellWidth * kBlocksPerRow, kCellHeight * 2);
        for (int n = 0; n < kBlocks; ++n) blocks.Blit(Block(font, n), (n % kBlocksPerRow) * kCellWidth, (n / kBlocksPerRow) * kCellHeight);
        Save(blocks, dir, "blocks", kSpriteMap);
        Save(Digits(), dir, "digits", kDigitMap);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ropeart: %s\n", e.what());
        return 1;
    }
    return 0;
}
