// Tests of the font format, the built-in fonts' metrics, text width, alignment and the pen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfxkit/font.h"
#include "gfxkit/gfx.h"
#include "gfxkit/tests/test_pc.h"

namespace {

using namespace gfxkit;
using Bytes = std::vector<uint8_t>;

TEST(Fonts, BuiltinFontsParseBackToTheirMetrics) {
    struct Case {
        BuiltinFont font;
        std::string name;
        uint8_t first, last, maxWidth, bytesPerRow, rows;
        uint16_t count;
    };
    const std::vector<Case> cases = {
        {BuiltinFont::TextBox, "text box font", 32, 127, 8, 1, 9, 96},
        {BuiltinFont::IconTwo, "ICON FONT TWO", 32, 127, 8, 1, 5, 96},
        {BuiltinFont::System8x8, "Larkspire 8x8", 0, 255, 8, 1, 8, 256},
        {BuiltinFont::Euro3, "euro3", 32, 128, 30, 4, 14, 97},
        {BuiltinFont::Widget, "Widgit set for shell", 65, 95, 9, 2, 8, 31},
    };
    for (const auto& c : cases) {
        const auto data = BuiltinFontData(c.font);
        FontRecord r;
        std::string name;
        ASSERT_TRUE(FontParse(data, r, &name)) << c.name;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(r.kind, 0);
        EXPECT_EQ(r.firstChar, c.first) << c.name;
        EXPECT_EQ(r.lastChar, c.last) << c.name;
        EXPECT_EQ(r.maxWidth, c.maxWidth) << c.name;
        EXPECT_EQ(r.bytesPerRow, c.bytesPerRow) << c.name;
        EXPECT_EQ(r.rows, c.rows) << c.name;
        EXPECT_EQ(r.glyphCount, c.count) << c.name;
        // The tables follow the record, and the last glyph ends the data.
        EXPECT_EQ(r.widths, data.data() + 69 + name.size());
        EXPECT_EQ(r.bitmaps + size_t(c.count) * c.rows * c.bytesPerRow, data.data() + data.size());
        uint8_t widest = 0;
        for (int i = 0; i < c.count; ++i) widest = std::max(widest, r.widths[i]);
        EXPECT_EQ(widest, c.maxWidth) << c.name;
    }
}

TEST(Fonts, SignatureAndNameFieldsAreTheFormats) {
    const auto data = BuiltinFontData(BuiltinFont::Euro3);
    const std::string sig(data.begin(), data.begin() + 26);
    EXPECT_EQ(sig, std::string("\x15Tarnwick Font File\0      ", 26));
    EXPECT_EQ(data[26], 5);
    EXPECT_EQ(std::string(data.begin() + 27, data.begin() + 49 + 5), std::string("euro3\0", 6) + std::string(21, ' '));
}

TEST(Fonts, DamagedFontsAreRefused) {
    const auto good = BuiltinFontData(BuiltinFont::Widget);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        size_t keep;
    };
    const std::vector<Case> cases = {
        {"signature", 3, 'x', good.size()},
        {"glyph count", 49 + 20 + 1, 99, good.size()},
        {"first after last", 49 + 20 + 3, 120, good.size()},
        {"name longer than the data", 26, 250, 200},
        {"bitmaps cut short", 0, 21, good.size() - 1},
        {"record cut short", 0, 21, 60},
    };
    for (const auto& c : cases) {
        Bytes bad(good.begin(), good.begin() + long(c.keep));
        bad[c.at] = c.value;
        FontRecord r;
        r.rows = 77;
        EXPECT_FALSE(FontParse(bad, r)) << c.what;
        EXPECT_EQ(r.rows, 77) << c.what;
    }
}

// A hand-made font: "A" 3 wide and "B" 5 wide, solid 2-row glyphs.
class TinyFont : public ::testing::Test {
protected:
    void SetUp() override {
        rec.glyphCount = 2;
        rec.firstChar = 'A';
        rec.lastChar = 'B';
        rec.maxWidth = 5;
        rec.bytesPerRow = 1;
        rec.rows = 2;
        rec.widths = widths.data();
        rec.bitmaps = bits.data();
        font.Init(rec);
        t.Run([&] { GfxInit(t.pc, 6); });
    }
    Bytes widths{3, 5};
    Bytes bits{0xE0, 0xE0, 0xF8, 0xF8};
    FontRecord rec;
    Font font;
    gfxtest::TestPc t;
};

TEST_F(TinyFont, WidthsCountOnlyCharactersInRange) {
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.TextWidth("AB"), 8);
    EXPECT_EQ(font.TextWidth("A!B"), 8);
    EXPECT_EQ(font.colour, 255);
    EXPECT_EQ(font.background, -1);
    font.spacing = kFontFixed;
    font.cellWidth = 6;
    EXPECT_EQ(font.TextWidth("A!B"), 18);
}

TEST_F(TinyFont, DrawMovesThePenAndDrawAtKeepsIt) {
    t.Run([&] {
        Font::SetPenX(t.pc, 10);
        Font::SetPenY(t.pc, 20);
        font.Draw(t.pc, "AB?");
        EXPECT_EQ(FontPenOf(t.pc).penX, 18);
        EXPECT_EQ(FontPenOf(t.pc).penY, 20);
        font.DrawAt(t.pc, 100, 40, "BA");
        EXPECT_EQ(FontPenOf(t.pc).penX, 100);
        EXPECT_EQ(FontPenOf(t.pc).penY, 40);
    });
    for (uint16_t x = 10; x < 18; ++x) EXPECT_EQ(t.CgaPixel(x, 20), x < 13 || x < 18) << x;
    EXPECT_FALSE(t.CgaPixel(18, 20));
    EXPECT_TRUE(t.CgaPixel(100, 41));
    EXPECT_TRUE(t.CgaPixel(107, 41));
    EXPECT_FALSE(t.CgaPixel(108, 41));
}

TEST_F(TinyFont, AlignmentAndBackgroundBox) {
    t.Run([&] {
        font.SetAlign(kAlignCentre);
        font.DrawAt(t.pc, 50, 10, "AB");   // w = 8: starts at 46
        font.DrawAt(t.pc, 50, 30, "B");    // odd w = 5: starts at 50 - 2
        font.SetAlign(kAlignRight);
        font.DrawAt(t.pc, 50, 50, "A");
    });
    EXPECT_FALSE(t.CgaPixel(45, 10));
    EXPECT_TRUE(t.CgaPixel(46, 10));
    EXPECT_TRUE(t.CgaPixel(48, 30));
    EXPECT_FALSE(t.CgaPixel(47, 30));
    EXPECT_TRUE(t.CgaPixel(52, 30));
    EXPECT_FALSE(t.CgaPixel(53, 30));
    EXPECT_TRUE(t.CgaPixel(47, 50));
    EXPECT_FALSE(t.CgaPixel(50, 50));
    // A box in the background colour, w + 2 wide and h + 1 high, behind glyphs drawn in colour 0.
    t.Run([&] {
        font.SetAlign(kAlignLeft);
        font.SetColours(0, 1);
        font.DrawAt(t.pc, 200, 100, "A");
    });
    for (uint16_t x = 199; x <= 206; ++x)
        for (uint16_t y = 99; y <= 104; ++y) {
            const bool box = x >= 200 && x <= 204 && y >= 100 && y <= 102;
            const bool glyph = x <= 202 && y <= 101;
            EXPECT_EQ(t.CgaPixel(x, y), box && !glyph) << x << "," << y;
        }
}

TEST(Glyphs, WidgetArrowsAreCentredTriangles) {
    gfxtest::TestPc t;
    t.Run([&] {
        GfxInit(t.pc, 6);
        GlyphInit(t.pc);
        GlyphSetColours(t.pc, 1, -1);
        GlyphDraw(t.pc, 100, 50, 1);   // "B": the triangle pointing down
        GlyphDraw(t.pc, 200, 50, 0);
    });
    for (uint16_t x = 90; x < 110; ++x) EXPECT_EQ(t.CgaPixel(x, 50), x >= 96 && x <= 104) << x;
    EXPECT_TRUE(t.CgaPixel(100, 54));
    EXPECT_FALSE(t.CgaPixel(99, 54));
    EXPECT_TRUE(t.CgaPixel(200, 50));
    EXPECT_FALSE(t.CgaPixel(199, 50));
    for (uint16_t x = 190; x < 210; ++x) EXPECT_EQ(t.CgaPixel(x, 54), x >= 196 && x <= 204) << x;
}

}  // namespace
