// Tests of the font tools: glyph art that cannot be built as drawn is refused with the line that
// is wrong, every built font reads back as its art, and console fonts with a short glyph table
// are refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gfxkit/font_format.h"
#include "tools/font_art.h"
#include "tools/psf_font.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kHeaders = "name: test\nfirst: 65\nlast: 66\nrows: 2\nbytesPerRow: 1\n";
const std::string kGlyphA = "glyph 65 width 3  A\n#..\n.#.\n";
const std::string kGlyphB = "glyph 66 width 2\n##\n..\n";

tools::FontArt Parse(const std::string& art) {
    std::istringstream in(art);
    return tools::ParseFontArt(in, "t.font");
}

TEST(FontArt, ArtThatCannotBeBuiltAsDrawnIsRefusedAtItsLine) {
    struct Case {
        const char* what;
        std::string art;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a header after the first glyph", kHeaders + kGlyphA + "rows: 3\n" + kGlyphB,
         "t.font:9: header rows after the first glyph"},
        {"the last character raised after the glyphs", kHeaders + kGlyphA + kGlyphB + "last: 65535\n",
         "t.font:12: header last after the first glyph"},
        {"256 rows, a byte's 0", "name: test\nfirst: 65\nlast: 66\nrows: 256\n", "t.font:4: rows 256 is outside 1-255"},
        {"no rows", "name: test\nrows: 0\n", "t.font:2: rows 0 is outside 1-255"},
        {"a last character past 255", "name: test\nfirst: 65\nlast: 65535\n", "t.font:3: last 65535 is outside 0-255"},
        {"a last character below the first", "first: 65\nlast: 64\n", "t.font:2: last 64 is below first 65"},
        {"300 bytes a row", "bytesPerRow: 300\n", "t.font:1: bytesPerRow 300 is outside 1-255"},
        {"a header given twice", "first: 65\nname: a\nfirst: 66\n", "t.font:3: header first given twice"},
        {"a header missing at the first glyph", "name: test\nfirst: 65\nlast: 66\nbytesPerRow: 1\n" + kGlyphA,
         "t.font:5: headers missing before the first glyph: rows"},
        {"a name too long for its length byte", "name: " + std::string(256, 'n') + "\n",
         "t.font:1: name must have 1-255 characters"},
        {"a glyph outside first..last", kHeaders + "glyph 67 width 1\n#\n#\n", "t.font:6: glyph 67 is outside 65-66"},
        {"a glyph given twice", kHeaders + kGlyphA + kGlyphA, "t.font:9: glyph 65 given twice"},
        {"a glyph with too few rows", kHeaders + "glyph 65 width 3\n#..\n" + kGlyphB,
         "t.font:8: glyph 65 has too few rows"},
        {"a row wider than its bytes", kHeaders + "glyph 65 width 3\n#........\n", "t.font:7: row wider than bytesPerRow"},
        {"a width past a byte", kHeaders + "glyph 65 width 256\n", "t.font:6: width 256 is outside 0-255"},
        {"a glyph missing", kHeaders + kGlyphA, "t.font: glyph 66 missing"},
        {"no glyphs at all", "name: test\n", "t.font: no glyphs, and headers missing: first, last, rows, bytesPerRow"},
        {"an unknown header", "height: 8\n", "t.font:1: unknown header height"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.art);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const tools::FontArtError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

TEST(FontArt, ABuiltFontReadsBackAsItsArt) {
    const Bytes font = tools::BuildCheckedFont(Parse("# a comment\n" + kHeaders + kGlyphA + kGlyphB), "t.font");
    gfxkit::FontRecord rec;
    std::string name;
    ASSERT_TRUE(gfxkit::FontParse(font, rec, &name));
    EXPECT_EQ(name, "test");
    EXPECT_EQ(rec.glyphCount, 2);
    EXPECT_EQ(rec.rows, 2);
    EXPECT_EQ(rec.maxWidth, 3);
    EXPECT_EQ(Bytes(rec.widths, rec.widths + 2), (Bytes{3, 2}));
    EXPECT_EQ(Bytes(rec.bitmaps, rec.bitmaps + 4), (Bytes{0x80, 0x40, 0xC0, 0x00}));
}

TEST(FontArt, AFontThatWouldNotReadBackAsItsArtFailsTheBuild) {
    tools::FontArt art;   // as a parser without range checks would have passed it on
    art.name = "x";
    art.first = art.last = 65;
    art.rows = 256;
    art.bytesPerRow = 1;
    art.widths[65] = 1;
    art.glyphs[65] = std::vector<std::string>(256, "#");
    try {
        tools::BuildCheckedFont(art, "x.font");
        ADD_FAILURE() << "a font of 0 rows was built";
    } catch (const tools::FontArtError& e) {
        EXPECT_EQ(std::string(e.what()), "x.font: the built font does not read back as its art: its metrics");
    }
}

// ---- console fonts ----

void Le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A PSF 2 font: the header's fields as given, then glyphs x bytes of table.
Bytes Psf2(uint32_t headerSize, uint32_t glyphs, uint32_t bytes, uint32_t height, size_t tableBytes) {
    Bytes b;
    for (uint32_t v : {0x864AB572u, 0u, headerSize, 0u, glyphs, bytes, height, 8u}) Le32(b, v);
    b.resize(std::max<size_t>(b.size(), headerSize) + tableBytes, 0x5A);
    return b;
}

TEST(PsfFont, GlyphTablesThatDoNotHoldWholeGlyphsAreRefused) {
    struct Case {
        const char* what;
        Bytes font;
        bool accepted;
    };
    Bytes psf1 = {0x36, 0x04, 0x00, 8};
    psf1.resize(4 + 256 * 8, 0x11);
    const std::vector<Case> cases = {
        {"PSF 2, 16 rows of 16 bytes", Psf2(32, 256, 16, 16, 256 * 16), true},
        {"PSF 2, glyphs of 8 bytes for 16 rows", Psf2(32, 256, 8, 16, 256 * 8), false},
        {"PSF 2, a glyph size past the height", Psf2(32, 256, 32, 16, 256 * 32), false},
        {"PSF 2, a header shorter than its fields", Psf2(16, 256, 16, 16, 256 * 16), false},
        {"PSF 2, a table past the data", Psf2(32, 0xFFFFFFFF, 16, 16, 64), false},
        {"PSF 2, no rows", Psf2(32, 256, 0, 0, 0), false},
        {"PSF 1, 8 rows", psf1, true},
        {"PSF 1, cut short", Bytes(psf1.begin(), psf1.begin() + 1000), false},
    };
    for (const Case& c : cases) {
        const auto font = tools::ParsePsf(c.font);
        EXPECT_EQ(font.has_value(), c.accepted) << c.what;
        if (font) {
            EXPECT_EQ(font->glyphs.size(), size_t(256) * size_t(font->height)) << c.what;
        }
    }
}

}  // namespace
