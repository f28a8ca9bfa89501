// tools/menuart.cpp: draws the menu's pictures and images and saves them as PNG.
//
// usage: menuart OUT_DIR
// Run by hand; what it writes into content/menu (pictures/*.png, images/*.png) is the issue's
// content, packed into the menu's data block at build time. Every picture is drawn once in the
// sixteen EGA colours; its CGA variant maps each colour to black, lit or a dither of the two.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfxkit/font.h"
#include "tools/png_io.h"

namespace {

namespace fs = std::filesystem;

// The values are the pixel values written to the EGA files. They also index kEgaPalette and every
// CgaMap, so the order must stay the same in all three.
enum Ega : uint8_t {
    kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kGrey, kDarkGrey, kLightBlue, kLightGreen, kLightCyan,
    kLightRed, kLightMagenta, kYellow, kWhite
};

// How a colour shows on the CGA: black, lit, or an ordered dither of the two.
enum Cga : uint8_t { kInk, kLit, kHalf, kMostlyLit, kMostlyInk };
using CgaMap = std::array<Cga, 16>;

// One entry for each Ega value, as red, green and blue bytes. Brown has half the green that the
// pattern of the other dark colours would give it, as on a real EGA monitor.
constexpr std::array<uint32_t, 16> kEgaPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The dither depends only on the pixel's position, so neighbouring shapes with the same pattern
// join without a seam. In each 2 x 2 block kMostlyLit leaves only the pixel at even x and even y
// dark, and kMostlyInk lights only that one. At (0,0) kMostlyLit gives 0, at (1,0) it gives 1.
uint8_t CgaPixel(Cga c, int x, int y) {
    switch (c) {
    case kInk: return 0;
    case kLit: return 1;
    case kHalf: return uint8_t((x + y) & 1);
    case kMostlyLit: return uint8_t(!((x & 1) == 0 && (y & 1) == 0));
    case kMostlyInk: return uint8_t((x & 1) == 0 && (y & 1) == 0);
    }
    return 0;
}

// A picture held as one colour index per pixel, row by row. The drawing methods all end in Set,
// which drops what falls outside, so a shape may run over an edge.
class Canvas {
public:
    Canvas(int w, int h, uint8_t colour) : w_(w), h_(h), px_(size_t(w) * size_t(h), colour) {}
    int Width() const { return w_; }
    int Height() const { return h_; }
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[size_t(y) * size_t(w_) + size_t(x)] = c;
    }
    // Reads without the range test that Set has, so the coordinates must lie on the canvas.
    uint8_t At(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    // Both corners are painted, so equal corners give one pixel, and an x2 below x1 paints
    // nothing.
    void Box(int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) Set(x, y, c);
    }
    void HLine(int x1, int x2, int y, uint8_t c) { Box(x1, y, x2, y, c); }
    void VLine(int x, int y1, int y2, uint8_t c) { Box(x, y1, x, y2, c); }
    void Frame(int x1, int y1, int x2, int y2, uint8_t c) {
        HLine(x1, x2, y1, c), HLine(x1, x2, y2, c), VLine(x1, y1, y2, c), VLine(x2, y1, y2, c);
    }
    // A 3-D edge: light top and left (two columns, as the menu's own frames), dark bottom and right.
    void Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark) {
        // The dark edges are drawn after the light ones and so own the top right and bottom left
        // corner pixels. The inner columns stop one row short at the bottom or the top, which
        // gives a stepped corner. Passing a dark colour as light and a light one as dark makes the
        // surface look sunken.
        HLine(x1, x2, y1, light), VLine(x1, y1, y2, light), VLine(x1 + 1, y1, y2 - 1, light);
        HLine(x1, x2, y2, dark), VLine(x2, y1, y2, dark), VLine(x2 - 1, y1 + 1, y2, dark);
    }
    // Bresenham's line for all directions; dy is kept negative so that one error term serves both
    // axes. Both end points are drawn. From (0,0) to (4,2) it sets (0,0), (1,1), (2,1), (3,2) and
    // (4,2).
    void Line(int x1, int y1, int x2, int y2, uint8_t c) {
        const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
        for (int e = dx + dy;;) {
            Set(x1, y1, c);
            if (x1 == x2 && y1 == y2) return;
            // Both tests use the error from before this step, so e2 must be taken before e
            // changes; when both hold, the step is diagonal.
            const int e2 = 2 * e;
            if (e2 >= dy) e += dy, x1 += sx;
            if (e2 <= dx) e += dx, y1 += sy;
        }
    }
    // Ellipses are given in screen pixels: a round shape is 2.4 times as wide as it is high.
    void FillEllipse(double xc, double yc, double rx, double ry, uint8_t c) {
        for (int y = int(std::floor(yc - ry)); y <= int(std::ceil(yc + ry)); ++y) {
            const double t = (y - yc) / ry;
            // The rounded-out row range can reach just past the ellipse. Those rows are skipped,
            // as the square root below would get a negative number.
            if (t < -1 || t > 1) continue;
            const double half = rx * std::sqrt(1 - t * t);
            for (int x = int(std::lround(xc - half)); x <= int(std::lround(xc + half)); ++x) Set(x, y, c);
        }
    }
    // Goes round in 720 steps of half a degree. At a radius of 15, the largest used here, a step
    // is about 0.13 pixel, so the outline has no gaps.
    void Ellipse(double xc, double yc, double rx, double ry, uint8_t c) {
        for (int i = 0; i < 720; ++i) {
            const double a = i * M_PI / 360;
            Set(int(std::lround(xc + rx * std::cos(a))), int(std::lround(yc + ry * std::sin(a))), c);
        }
    }
    void Paste(const Canvas& from, int x, int y) {
        for (int j = 0; j < from.h_; ++j)
            for (int i = 0; i < from.w_; ++i) Set(x + i, y + j, from.At(i, j));
    }
    tools::IndexedPicture Ega() const { return tools::IndexedPicture{w_, h_, px_}; }
    // Each pixel's colour picks its pattern from the map, and its position decides whether that
    // pattern is 0 or 1 there. The canvas is not changed, so one drawing can be saved through
    // several maps.
    tools::IndexedPicture Cga(const CgaMap& map) const {
        tools::IndexedPicture p{w_, h_, px_};
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) p.pixels[size_t(y) * size_t(w_) + size_t(x)] = CgaPixel(map[At(x, y)], x, y);
        return p;
    }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

// ---- text in the toolkit's fonts ----

gfxkit::FontRecord FontOf(gfxkit::BuiltinFont f) { return gfxkit::FontBuiltin(f); }

// Characters the font lacks add no width, just as Text skips them, so that measured and drawn
// widths agree.
int TextWidth(const gfxkit::FontRecord& f, const std::string& s, int scale = 1) {
    int w = 0;
    for (const char ch : s) {
        // A plain char may be signed; without the cast, bytes from 128 up would compare as
        // negative.
        const uint8_t c = uint8_t(ch);
        if (c >= f.firstChar && c <= f.lastChar) w += f.widths[c - f.firstChar] * scale;
    }
    return w;
}

// Paints only the set bits of each glyph, so the background shows through; x and y are the top
// left corner of the first character. Each font pixel becomes a block of sx by sy.
void Text(Canvas& cv, const gfxkit::FontRecord& f, int x, int y, const std::string& s, uint8_t colour,
          int sx = 1, int sy = 1) {
    for (const char ch : s) {
        const uint8_t c = uint8_t(ch);
        if (c < f.firstChar || c > f.lastChar) continue;
        // Glyphs are stored one after another from firstChar, each taking rows * bytesPerRow
        // bytes, with the leftmost pixel in the top bit.
        const uint8_t* glyph = f.bitmaps + size_t(c - f.firstChar) * f.rows * f.bytesPerRow;
        for (int r = 0; r < f.rows; ++r)
            for (int b = 0; b < f.bytesPerRow * 8; ++b)
                if (glyph[r * f.bytesPerRow + b / 8] & (0x80 >> (b % 8))) cv.Box(x + b * sx, y + r * sy, x + b * sx + sx - 1, y + r * sy + sy - 1, colour);
        // The next character starts after the glyph's own width, which may be less than the whole
        // bytes its bitmap takes.
        x += f.widths[c - f.firstChar] * sx;
    }
}

// The half width is rounded down: text 41 pixels wide centred on 53 starts at 33 and ends at 73.
void TextCentred(Canvas& cv, const gfxkit::FontRecord& f, int cx, int y, const std::string& s, uint8_t colour) {
    Text(cv, f, cx - TextWidth(f, s) / 2, y, s, colour);
}

void Shadowed(Canvas& cv, const gfxkit::FontRecord& f, int x, int y, const std::string& s, uint8_t ink, uint8_t shadow,
              int sx = 1, int sy = 1) {
    // The shadow goes first so that the ink covers it where they overlap. It falls two columns
    // right but one row down because pixels are taller than they are wide.
    Text(cv, f, x + 2, y + 1, s, shadow, sx, sy);
    Text(cv, f, x, y, s, ink, sx, sy);
}

// ---- the larkspur: the magazine's flower, a spike of blossoms on a stem ----

// The blossoms' colours: two petal colours, the petals' shine and the heart.
struct Petals {
    uint8_t first, second, shine, heart;
};
constexpr Petals kOnDark{kMagenta, kLightBlue, kLightMagenta, kYellow};
// Used on the magenta title band and browser column, where the magenta petals of kOnDark would
// vanish.
constexpr Petals kOnMagenta{kLightBlue, kWhite, kLightCyan, kYellow};

// The order matters: the shine lies over the upper right of the petals and the heart covers the
// middle of both. The factor 2.4 makes the petals look round on the screen.
void Blossom(Canvas& cv, double x, double y, double r, uint8_t petal, const Petals& p) {
    cv.FillEllipse(x, y, r * 2.4, r, petal);
    cv.FillEllipse(x + r * 1.2, y - r * 0.4, r * 1.2, r * 0.5, p.shine);
    cv.FillEllipse(x, y, r * 0.8, r * 0.35, p.heart);
}

// Draws upward from the row bottom, with the stem centred on x. The blossoms come after the stem
// and leaves so that they cover them.
void Larkspur(Canvas& cv, int x, int bottom, int height, double size, const Petals& p) {
    cv.VLine(x, bottom - height, bottom, kGreen);
    cv.VLine(x + 1, bottom - height + 4, bottom, kGreen);
    for (int leaf = 0; leaf < 3; ++leaf) {
        const int ly = bottom - 4 - leaf * 5;
        cv.Line(x, ly, x - 9 - leaf * 2, ly - 3, kLightGreen);
        cv.Line(x + 1, ly + 1, x + 10 + leaf * 2, ly - 2, kGreen);
    }
    // Smaller blossoms give more of them: a height of 40 and a size of 3.4 give 40 / 5.44, so 7.
    const int blossoms = int(height / (size * 1.6));
    for (int i = 0; i < blossoms; ++i) {
        // t runs from 0 to just under 1. With 7 blossoms of size 3.4 the radius shrinks from 3.4
        // at the bottom to about 1.8 at the top. They alternate left and right, starting on the
        // left, and every third one takes the second petal colour.
        const double t = double(i) / blossoms;
        const double r = size * (1.0 - 0.55 * t);
        const double bx = x + ((i % 2) ? 1 : -1) * r * 1.6;
        const double by = bottom - height * 0.35 - t * height * 0.62;
        Blossom(cv, bx, by, r, i % 3 == 2 ? p.second : p.first, p);
    }
    // A bud closes the tip, one row above the stem.
    cv.FillEllipse(x, bottom - height - 1, 2.4, 1.2, p.shine);
}

// ---- icons: 48 x 20 (they look square on the screen) on the item area's grey ----

constexpr int kIconW = 48, kIconH = 20;

Canvas NoteWellIcon() {
    Canvas c(kIconW, kIconH, kGrey);
    c.Box(8, 1, 33, 18, kWhite);
    c.Frame(8, 1, 33, 18, kBlack);
    // Painting the corner in the icon's ground colour cuts it off the sheet; the black lines after
    // it draw the fold.
    c.Box(28, 1, 33, 4, kGrey);
    c.Line(28, 1, 33, 4, kBlack);
    c.VLine(28, 1, 4, kBlack), c.HLine(28, 33, 4, kBlack);
    for (int y = 7; y <= 15; y += 2) c.HLine(11, y == 15 ? 22 : 30, y, kLightBlue);
    c.HLine(11, 17, 5, kRed);
    // The pencil rises from the lower left, one row up and one column right a step: two steps of
    // black point, two of brown wood, nine of yellow and three of red rubber.
    for (int i = 0; i < 16; ++i) {
        const int x = 24 + i, y = 18 - i;
        c.HLine(x, x + 3, y, i < 2 ? kBlack : i < 4 ? kBrown : i < 13 ? kYellow : kLightRed);
        c.Set(x + 4, y, kBlack);
    }
    return c;
}

Canvas SleevixIcon() {
    Canvas c(kIconW, kIconH, kGrey);
    c.Box(4, 3, 31, 18, kBlue);
    c.Frame(4, 3, 31, 18, kBlack);
    c.Box(12, 3, 24, 8, kGrey);
    c.Frame(12, 3, 24, 8, kBlack);
    c.Box(19, 4, 21, 7, kBlack);
    c.Box(8, 11, 27, 17, kWhite);
    c.HLine(10, 24, 13, kRed), c.HLine(10, 20, 15, kDarkGrey);
    // The jacket it slides into, printed with a file list.
    c.Box(22, 1, 45, 19, kLightCyan);
    c.Frame(22, 1, 45, 19, kBlack);
    c.Line(22, 1, 26, 4, kBlack);
    // Rows 6, 10 and 14 are long and rows 8, 12 and 16 short, since y % 4 is 0 for every second
    // one.
    for (int y = 6; y <= 16; y += 2) c.HLine(26, y % 4 ? 42 : 37, y, kBlue);
    c.HLine(26, 36, 3, kRed);
    return c;
}

Canvas JtplIcon() {
    Canvas c(kIconW, kIconH, kGrey);
    const uint8_t tabs[] = {kRed, kYellow, kLightGreen, kLightBlue};
    // The cards are drawn from back to front, each 3 columns right of and 2 rows below the last.
    // The tab moves a further 5 columns along its card, so the tabs stand 8 apart and none hides
    // another.
    for (int i = 0; i < 4; ++i) {
        const int x = 8 + i * 3, y = 2 + i * 2;
        c.Box(x, y, x + 28, y + 10, kWhite);
        c.Frame(x, y, x + 28, y + 10, kBlack);
        c.Box(x + 4 + i * 5, y - 1, x + 9 + i * 5, y + 1, tabs[i]);
        c.Frame(x + 4 + i * 5, y - 1, x + 9 + i * 5, y + 1, kBlack);
        c.HLine(x + 3, x + 20, y + 4, kDarkGrey);
    }
    // The box is painted after the cards, so it hides their lower parts and they seem to stand in
    // it.
    c.Box(4, 11, 43, 19, kBrown);
    c.Frame(4, 11, 43, 19, kBlack);
    c.HLine(5, 42, 12, kYellow);
    c.Box(20, 14, 27, 16, kGrey);
    c.Frame(20, 14, 27, 16, kBlack);
    return c;
}

Canvas KnotWinIcon() {
    Canvas c(kIconW, kIconH, kGrey);
    c.Box(2, 1, 45, 18, kGreen);
    c.Frame(2, 1, 45, 18, kBlack);
    c.Ellipse(22, 10, 15, 6.5, kYellow);
    c.Ellipse(22, 10, 14, 6, kBrown);
    c.Line(36, 12, 43, 17, kYellow);
    c.Line(35, 12, 42, 17, kBrown);
    // The radii 3.6 and 1.5 stand in the ratio 2.4, so the balls look round.
    c.FillEllipse(18, 9, 3.6, 1.5, kLightRed);
    c.FillEllipse(27, 12, 3.6, 1.5, kLightCyan);
    c.FillEllipse(40, 4, 3.6, 1.5, kLightMagenta);
    c.Set(17, 8, kWhite), c.Set(26, 11, kWhite);
    return c;
}

Canvas AbaxoIcon() {
    Canvas c(kIconW, kIconH, kGrey);
    c.Box(10, 0, 33, 19, kDarkGrey);
    c.Frame(10, 0, 33, 19, kBlack);
    c.Box(13, 2, 30, 5, kLightGreen);
    c.Frame(13, 2, 30, 5, kBlack);
    c.HLine(23, 28, 3, kBlack), c.HLine(24, 28, 4, kBlack);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Keys are 4 x 2 pixels at steps of 5 and 3, which leaves a gap of one pixel each way.
            // The last column is x 28 to 31 and the last row y 17 to 18, just inside the frame.
            const int x = 13 + col * 5, y = 8 + row * 3;
            c.Box(x, y, x + 3, y + 1, col == 3 ? kLightRed : kWhite);
        }
    c.FillEllipse(39, 6, 7.5, 5, kYellow);
    c.Ellipse(39, 6, 7.5, 5, kBlack);
    const gfxkit::FontRecord f = FontOf(gfxkit::BuiltinFont::TextBox);
    Text(c, f, 36, 2, "?", kBlue);
    return c;
}

Canvas ContentsIcon() {
    Canvas c(kIconW, kIconH, kGrey);
    c.Box(4, 3, 43, 18, kRed);
    c.Frame(4, 3, 43, 18, kBlack);
    // The pages go on top of the red cover, which stays visible as a rim at the sides and the
    // bottom.
    c.Box(6, 1, 23, 16, kWhite);
    c.Box(24, 1, 41, 16, kWhite);
    c.Frame(6, 1, 23, 16, kBlack);
    c.Frame(24, 1, 41, 16, kBlack);
    for (int y = 4; y <= 13; y += 2) {
        c.HLine(9, y == 4 ? 16 : 20, y, y == 4 ? kRed : kDarkGrey);
        c.HLine(27, 38, y, kDarkGrey);
    }
    // The bookmark comes last, over the text and the page frame, and hangs two rows below the page
    // onto the cover.
    c.Box(31, 1, 33, 18, kYellow);
    return c;
}

// A lifebuoy: help for the reader at sea.
Canvas GuideIcon() {
    Canvas c(kIconW, kIconH, kGrey);
    for (int y = 0; y < kIconH; ++y)
        for (int x = 0; x < kIconW; ++x) {
            // Scales the pixel's distance from the centre so that the outer rim is at 1. The
            // divisors 22 and 9.2 make the ring look round, and 23.5 and 9.5 are the middle of a
            // 48 x 20 icon.
            const double u = (x - 23.5) / 22.0, v = (y - 9.5) / 9.2;
            const double r = std::sqrt(u * u + v * v);
            if (r > 1.0 || r < 0.42) continue;
            // Turning by an eighth of a circle centres the quarters on the axes, with red at left
            // and right and white at top and bottom. The + 4 keeps the number positive, so % 2
            // works on both halves: straight right gives 4.5, even and red; straight down gives
            // 5.5, odd and white.
            const double a = std::atan2(v, u) + M_PI / 4;
            const bool red = int(std::floor(a / (M_PI / 2) + 4)) % 2 == 0;
            c.Set(x, y, r > 0.93 || r < 0.49 ? kBlack : red ? kLightRed : kWhite);
        }
    const gfxkit::FontRecord f = FontOf(gfxkit::BuiltinFont::TextBox);
    Text(c, f, 21, 6, "?", kBlue);
    return c;
}

Canvas EditorIcon() {
    Canvas c(kIconW, kIconH, kGrey);
    c.Box(3, 1, 34, 18, kWhite);
    c.Frame(3, 1, 34, 18, kBlack);
    c.Box(5, 2, 32, 5, kBlack);
    const gfxkit::FontRecord icon = FontOf(gfxkit::BuiltinFont::IconTwo);
    Text(c, icon, 7, 1, "NEWS", kWhite);
    for (int y = 8; y <= 16; y += 2) c.HLine(5, 17, y, kDarkGrey), c.HLine(20, 32, y, kDarkGrey);
    // The picture box covers the first two lines of the right-hand column, at rows 8 and 10.
    c.Box(20, 7, 32, 11, kLightCyan);
    // The pen is a slanting strip three pixels wide that rises one row a step, with its first
    // three steps yellow.
    for (int i = 0; i < 14; ++i) c.HLine(30 + i, 32 + i, 18 - i, i < 3 ? kYellow : kBlue);
    c.Line(29, 18, 31, 17, kBlack);
    return c;
}

// ---- the arrow, the bullet and their masks ----

// The arrow points right at the label; its box is 19 x 19, the shape in rows 4 to 10.
bool ArrowShape(int x, int y) {
    // The shaft fills x 0 to 7 in rows 6 to 8. The head starts at x 8, where half is 6 * 3 / 7 = 2
    // and gives rows 5 to 9, and from x 12 on only row 7 is left. A negative x would pass as
    // shaft, so callers must keep x at 0 or more.
    if (y < 4 || y > 10 || x > 14) return false;
    if (x <= 7) return y >= 6 && y <= 8;
    const int half = (14 - x) * 3 / 7;
    return std::abs(y - 7) <= half;
}

bool ArrowOutline(int x, int y) {
    if (ArrowShape(x, y)) return false;
    // A pixel belongs to the outline if one of its eight neighbours is in the shape. The test for
    // negative coordinates is needed because ArrowShape would take x -1 for shaft.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && ArrowShape(x + dx, y + dy)) return true;
    return false;
}

// The mask is black over the shape and its outline, while the image leaves the outline black. Put
// on the screen together, they give the arrow a black rim that sets it off from any background.
Canvas Arrow(bool mask) {
    Canvas c(19, 19, mask ? kWhite : kBlack);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 19; ++x) {
            // Row 6, the top of the shaft, and column 0 are yellow, as if lit from the upper left.
            if (ArrowShape(x, y)) c.Set(x, y, mask ? kBlack : (y == 6 || x == 0 ? kYellow : kLightRed));
            else if (ArrowOutline(x, y) && mask) c.Set(x, y, kBlack);
        }
    return c;
}

// A small diamond, 7 wide and 5 high.
bool BulletShape(int x, int y) { return std::abs(x - 3) * 2 + std::abs(y - 2) * 3 <= 6; }

// Unlike the arrow the bullet has no rim, so mask and image cover the same pixels. The diamond is
// 7 pixels wide in row 2, three in rows 1 and 3, and one in rows 0 and 4.
Canvas Bullet(bool mask) {
    Canvas c(7, 5, mask ? kWhite : kBlack);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            if (BulletShape(x, y)) c.Set(x, y, mask ? kBlack : (y < 2 ? kWhite : kYellow));
    return c;
}

// ---- the two backgrounds ----

struct ItemCell {
    // The top left corner of the cell; MenuPicture places the subtitle and the dividing line
    // relative to it.
    int x, y;
    const char* subtitle;
};

// The program items: two columns of four cells in the item area.
const ItemCell kCells[] = {{8, 28, "MEMOS & FAXES"}, {134, 28, "DISK JACKETS"}, {8, 62, "CARD DATABASE"},
                           {134, 62, "THE ROPE GAME"}, {8, 96, "CALCULATOR"},    {134, 96, "THIS ISSUE"},
                           {8, 130, "HOW TO USE IT"}, {134, 130, "EDITOR'S PAGE"}};
// Entry i is saved under entry i of the names in main, so the two lists must keep the same order.
const std::function<Canvas()> kIcons[] = {NoteWellIcon, SleevixIcon, JtplIcon,    KnotWinIcon,
                                          AbaxoIcon,    ContentsIcon, GuideIcon, EditorIcon};
// Buttons of 62 columns start 64 apart, which leaves two columns between them: the first covers 6
// to 67 and the second starts at 70.
const int kButtonX[] = {6, 70, 134, 198};
constexpr int kButtonTop = 166, kButtonBottom = 179, kButtonWidth = 62;

void TitleBand(Canvas& cv) {
    cv.Box(0, 0, 639, 21, kMagenta);
    for (int x = 0; x < 640; x += 2) cv.Set(x + (x / 2) % 2, 0, kLightMagenta);
    cv.HLine(0, 639, 20, kLightMagenta);
    cv.HLine(0, 639, 21, kBlack);
    Larkspur(cv, 104, 19, 17, 2.2, kOnMagenta);
    const gfxkit::FontRecord euro = FontOf(gfxkit::BuiltinFont::Euro3);
    Shadowed(cv, euro, 118, 2, "LARKSPIRE", kWhite, kDarkGrey);
    const gfxkit::FontRecord box = FontOf(gfxkit::BuiltinFont::TextBox);
    // The issue number and month are part of the picture itself. BrowserPicture draws them too, so
    // a new issue needs both changed and the tool run again.
    Text(cv, box, 6, 6, "No. 7", kYellow);
    const std::string line1 = "The monthly magazine on disk", line2 = "May 1993";
    // Subtracting the text's width lines both texts up on the right, with column 631 as the last.
    Text(cv, box, 632 - TextWidth(box, line1), 2, line1, kWhite);
    Text(cv, box, 632 - TextWidth(box, line2), 11, line2, kYellow);
}

// Sets every pixel from the row top down, so it must come before whatever stands on it. Blue dots
// lie 7 apart on even rows: at x 0 and 7 in row 0, at x 3 and 10 in row 2.
void Backdrop(Canvas& cv, int top) {
    for (int y = top; y < 200; ++y)
        for (int x = 0; x < 640; ++x) cv.Set(x, y, ((x + 2 * y) % 7 == 0 && y % 2 == 0) ? kBlue : kBlack);
}

Canvas MenuPicture() {
    Canvas cv(640, 200, kBlack);
    Backdrop(cv, 22);
    TitleBand(cv);
    // The item area: a raised grey board with the program cells.
    cv.Box(3, 25, 264, 163, kGrey);
    cv.Bevel(3, 25, 264, 163, kWhite, kDarkGrey);
    const gfxkit::FontRecord icon = FontOf(gfxkit::BuiltinFont::IconTwo);
    for (size_t i = 0; i < 8; ++i) {
        const ItemCell& cell = kCells[i];
        cv.HLine(cell.x + 2, cell.x + 121, cell.y + 30, kDarkGrey);
        Text(cv, icon, cell.x + 70, cell.y + 19, cell.subtitle, kDarkGrey);
    }
    // The four buttons, raised as the menu draws a button it leaves; it draws their labels.
    for (const int x : kButtonX) {
        const int x2 = x + kButtonWidth - 1;
        cv.Box(x, kButtonTop, x2, kButtonBottom, kGrey);
        // The blue frame is drawn whole and the black lines then replace its bottom and right
        // edges, so these calls must keep their order.
        cv.Frame(x, kButtonTop, x2, kButtonBottom, kLightBlue);
        cv.VLine(x + 1, kButtonTop, kButtonBottom - 1, kLightBlue);
        cv.HLine(x, x2, kButtonBottom, kBlack);
        cv.VLine(x2, kButtonTop, kButtonBottom, kBlack);
        cv.VLine(x2 - 1, kButtonTop + 1, kButtonBottom, kBlack);
    }
    // Sunken wells around the description panel and the status line.
    cv.Box(270, 24, 636, 181, kBlue);
    cv.Bevel(269, 23, 637, 182, kDarkGrey, kWhite);
    cv.Box(4, 185, 635, 197, kBlue);
    cv.Bevel(3, 184, 636, 198, kDarkGrey, kWhite);
    return cv;
}

Canvas BrowserPicture() {
    Canvas cv(640, 200, kBlack);
    Backdrop(cv, 0);
    // The column left of the text window: the magazine's name and flower, and the two buttons.
    cv.Box(0, 0, 105, 199, kMagenta);
    // Dots stand 4 apart on even rows, and every second dotted row is shifted by one column.
    for (int y = 0; y < 200; y += 2)
        for (int x = (y / 2) % 2; x < 106; x += 4) cv.Set(x, y, kLightMagenta);
    cv.VLine(106, 0, 199, kBlack);
    const gfxkit::FontRecord box = FontOf(gfxkit::BuiltinFont::TextBox);
    const gfxkit::FontRecord euro = FontOf(gfxkit::BuiltinFont::Euro3);
    cv.Box(4, 4, 101, 40, kBlack);
    cv.Bevel(4, 4, 101, 40, kLightMagenta, kBlack);
    Shadowed(cv, euro, 9, 8, "LARK", kWhite, kBlue);
    Shadowed(cv, euro, 24, 23, "SPIRE", kWhite, kBlue);
    Larkspur(cv, 52, 108, 62, 3.8, kOnMagenta);
    cv.Box(14, 112, 91, 132, kBlack);
    cv.Bevel(14, 112, 91, 132, kLightMagenta, kBlack);
    TextCentred(cv, box, 53, 113, "No. 7", kYellow);
    TextCentred(cv, box, 53, 122, "May 1993", kWhite);
    // Clears the dots behind the two buttons, so that they stand on plain magenta.
    cv.Box(0, 136, 105, 170, kMagenta);
    cv.Box(3, 139, 96, 150, kBlue);
    cv.Box(3, 155, 96, 166, kBlue);
    cv.Box(2, 176, 103, 197, kBlack);
    cv.Bevel(2, 176, 103, 197, kLightMagenta, kBlack);
    TextCentred(cv, box, 53, 178, "Reading", kLightCyan);
    TextCentred(cv, box, 53, 187, "Room", kLightCyan);
    // The strip under the text window carries the help line.
    cv.Box(108, 182, 639, 199, kDarkGrey);
    cv.HLine(108, 639, 182, kGrey);
    return cv;
}

// The entries stand in the order of Ega, so the fourth one, cyan, is mostly lit. It is the
// starting point for the menu picture's map in main.
const CgaMap kMenuCga = {kInk,      kLit,  kHalf, kMostlyLit, kHalf, kInk, kMostlyInk, kLit,
                         kInk,      kMostlyLit, kLit, kLit,  kLit, kLit, kLit,     kLit};

// The palette must suit the variant, with 16 entries for EGA and black and white for CGA. A failed
// write ends the program with status 1 and leaves the files already saved in place.
void Save(const fs::path& path, const tools::IndexedPicture& p, bool ega) {
    std::string error;
    const std::vector<uint32_t> palette = ega ? std::vector<uint32_t>(kEgaPalette.begin(), kEgaPalette.end())
                                              : std::vector<uint32_t>{0x000000, 0xFFFFFF};
    if (!tools::WriteIndexedPng(path.string(), p, palette, error)) {
        std::fprintf(stderr, "menuart: %s\n", error.c_str());
        std::exit(1);
    }
}

// Writes NAME-ega.png and NAME-cga.png. The map applies to the second canvas only, which may be a
// different drawing from the first.
void SaveBoth(const fs::path& dir, const std::string& name, const Canvas& ega, const Canvas& cga, const CgaMap& map) {
    Save(dir / (name + "-ega.png"), ega.Ega(), true);
    Save(dir / (name + "-cga.png"), cga.Cga(map), false);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return std::fprintf(stderr, "usage: menuart OUT_DIR\n"), 2;
    const fs::path out = argv[1];
    fs::create_directories(out / "pictures");
    fs::create_directories(out / "images");
    const Canvas menu = MenuPicture(), browser = BrowserPicture();
    // On the CGA the screen is lit paper with black ink: the dark backgrounds turn into paper.
    CgaMap picture = kMenuCga;
    // Black fills the backdrop, so it becomes paper with one dark dot in each 2 x 2 block, which
    // keeps it apart from the fully lit board and panel.
    picture[kBlack] = kMostlyLit;
    picture[kBlue] = kLit;
    picture[kMagenta] = kInk;
    picture[kGrey] = kLit;
    picture[kDarkGrey] = kInk;
    picture[kWhite] = kLit;
    // The CGA draws a button it leaves as paper with a black outline.
    tools::IndexedPicture menuCga = menu.Cga(picture);
    // Redraws each button in the finished CGA pixels, because the mapped bevel would not give a
    // plain outline. For the first button columns 6 and 67 and rows 166 and 179 become 0 and all
    // between becomes 1. This must come before the picture is saved.
    for (const int x : kButtonX)
        for (int y = kButtonTop; y <= kButtonBottom; ++y)
            for (int i = x; i < x + kButtonWidth; ++i)
                menuCga.pixels[size_t(y) * 640 + size_t(i)] =
                    uint8_t(!(y == kButtonTop || y == kButtonBottom || i == x || i == x + kButtonWidth - 1));
    Save(out / "pictures" / "menu-ega.png", menu.Ega(), true);
    Save(out / "pictures" / "menu-cga.png", menuCga, false);
    // The browser's column is black on the CGA with its flower lit; its buttons and help strip are paper.
    CgaMap column{};
    // Starts with every colour lit, so only the colours of the column's ground and edges need
    // naming. The blue buttons and the dark grey strip become paper this way.
    column.fill(kLit);
    column[kBlack] = column[kMagenta] = column[kLightMagenta] = kInk;
    SaveBoth(out / "pictures", "browser", browser, browser, column);

    // Grey, the ground of every icon, becomes paper; black and most dark colours become ink so
    // that outlines and text stay readable.
    const CgaMap ink = {kInk, kInk, kInk, kHalf, kInk, kInk, kInk, kLit, kInk, kInk, kMostlyLit, kLit, kHalf, kHalf, kLit, kLit};
    const char* names[] = {"notewell", "sleevix", "jtpl", "knotwin", "abaxo", "contents", "guide", "editor"};
    for (size_t i = 0; i < 8; ++i) {
        const Canvas icon = kIcons[i]();
        SaveBoth(out / "images", names[i], icon, icon, ink);
    }
    // Masks: white (every plane set) keeps the screen, black clears it for the shape.
    CgaMap mask{};
    mask.fill(kInk);
    mask[kWhite] = kLit;
    // The arrow's colours include no white, so this map turns its CGA image into all zeros. What
    // shows on the CGA is the black shape cut by the mask.
    SaveBoth(out / "images", "arrow", Arrow(false), Arrow(false), mask);
    SaveBoth(out / "images", "arrow-mask", Arrow(true), Arrow(true), mask);
    SaveBoth(out / "images", "bullet-mask", Bullet(true), Bullet(true), mask);
    // The CGA bullet is the mask's black diamond alone (ORing nothing onto it).
    CgaMap none{};
    // The bullet needs a map of its own, since the mask's map would light its two white upper
    // rows.
    none.fill(kInk);
    SaveBoth(out / "images", "bullet", Bullet(false), Bullet(false), none);
    // The welcome page's flower.
    Canvas flower(72, 42, kBlue);
    // Row 41 is the last of the canvas, and a height of 40 puts the bud's centre on row 0; Set
    // drops the part above.
    Larkspur(flower, 36, 41, 40, 3.4, kOnDark);
    CgaMap flowerCga = ink;
    // The icons' map would print the blue ground as ink. It is lit here, as the panel is in the
    // CGA menu picture.
    flowerCga[kBlue] = kLit;
    flowerCga[kGreen] = kInk;
    // Light green is mostly lit in the icons' map; as ink the leaves stand out from the paper.
    flowerCga[kLightGreen] = kInk;
    flowerCga[kMagenta] = kInk;
    flowerCga[kLightMagenta] = kHalf;
    // The second petal colour is half lit, so that its blossoms differ from the solid magenta
    // ones.
    flowerCga[kLightBlue] = kHalf;
    flowerCga[kYellow] = kLit;
    SaveBoth(out / "images", "flower", flower, flower, flowerCga);
    return 0;
}
