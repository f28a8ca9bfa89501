// Tests of the driver in mode 6 against raw CGA video memory.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/runtime/heap.h"
#include "gfxkit/gfx.h"
#include "gfxkit/tests/test_pc.h"

namespace {

using namespace gfxkit;
using gfxtest::TestPc;
using Bytes = std::vector<uint8_t>;

// A bitmap of 16 set pixels in 3 rows, taken at x 0 and put at x, y 10, then freed.
void PutSolidBitmap(Machine& pc, uint16_t x, uint8_t mode) {
    BitmapRecord b;
    for (uint16_t y = 0; y < 3; ++y) pc.mem.SetWord(0xB800, GfxCgaRowOffset(y), 0xFFFF);
    GfxGetBitmap(pc, 0, 0, 15, 2, b);
    for (uint16_t y = 0; y < 3; ++y) pc.mem.SetWord(0xB800, GfxCgaRowOffset(y), 0);
    GfxPutBitmap(pc, x, 10, mode, b);
    GfxFreeBitmap(pc, b);
}

class Mode6 : public ::testing::Test {
protected:
    void SetUp() override {
        t.Run([&] { GfxInit(t.pc, 6); });
    }
    Bytes Row(uint16_t y, uint16_t from, uint16_t n) {
        Bytes out;
        for (uint16_t c = from; c < from + n; ++c) out.push_back(t.Cga(y, c));
        return out;
    }
    void ClearScreen() { t.pc.mem.Fill(machine::Memory::Lin(0xB800, 0), 0x4000, 0); }
    Bytes Screen() {
        Bytes out(0x4000);
        t.pc.mem.ReadBlock(machine::Memory::Lin(0xB800, 0), out);
        return out;
    }
    TestPc t;
};

TEST_F(Mode6, SetUpFillsTheStateForMode6) {
    t.Run([&] {
        const GfxState& g = Gfx(t.pc);
        EXPECT_EQ(g.planes, 1);
        EXPECT_EQ(g.videoSegment, 0xB800);
        EXPECT_EQ(g.maxX, 639);
        EXPECT_EQ(g.xAspect, 0);
        EXPECT_EQ(g.yAspect, 27212);
        EXPECT_EQ(g.clipX2, 639);
        EXPECT_EQ(g.clipY2, 199);
    });
}

TEST_F(Mode6, SpanMasksAndColours) {
    struct Case {
        uint16_t x, width;
        int16_t colour;
        Bytes before, after;   // columns 0-2 of row 10
    };
    const std::vector<Case> cases = {
        {7, 1, 1, {0, 0, 0}, {0x01, 0, 0}},
        {7, 2, 1, {0, 0, 0}, {0x01, 0x80, 0}},
        {3, 10, 1, {0, 0, 0}, {0x1F, 0xF8, 0}},
        {0, 24, 3, {0, 0, 0}, {0xFF, 0xFF, 0xFF}},
        {4, 8, 2, {0xFF, 0xFF, 0xFF}, {0xF0, 0x0F, 0xFF}},
        {4, 8, -1, {0xFF, 0x00, 0xFF}, {0xF0, 0xF0, 0xFF}},
    };
    for (const auto& c : cases) {
        t.Run([&] {
            for (uint16_t i = 0; i < 3; ++i) t.pc.mem.SetByte(0xB800, uint16_t(GfxCgaRowOffset(10) + i), c.before[i]);
            GfxHLine(t.pc, 10, c.x, uint16_t(c.x + c.width - 1), c.colour);
        });
        EXPECT_EQ(Row(10, 0, 3), c.after) << "x " << c.x << " width " << c.width << " colour " << c.colour;
    }
}

TEST_F(Mode6, RowsInterleaveInTwoBanks) {
    t.Run([&] {
        GfxHLine(t.pc, 1, 0, 7, 1);
        GfxHLine(t.pc, 2, 8, 15, 1);
        GfxHLine(t.pc, 199, 632, 639, 1);
    });
    EXPECT_EQ(t.pc.mem.Byte(0xB800, 0x2000), 0xFF);
    EXPECT_EQ(t.pc.mem.Byte(0xB800, 80 + 1), 0xFF);
    EXPECT_EQ(t.pc.mem.Byte(0xB800, 0x2000 + 99 * 80 + 79), 0xFF);
}

TEST_F(Mode6, ClippingDropsOrClampsFigures) {
    t.Run([&] { GfxHLine(t.pc, 100, 5, 700, 1); });
    EXPECT_EQ(t.Cga(100, 0), 0x07);
    EXPECT_EQ(t.Cga(100, 79), 0xFF);
    EXPECT_EQ(t.Cga(101, 0), 0x00);
    ClearScreen();
    t.Run([&] {
        GfxHLine(t.pc, 100, uint16_t(-5), 50, 1);   // begins left of the screen: dropped
        GfxFillBox(t.pc, 10, 10, 5, 20, 1);          // reversed: nothing
        GfxVLine(t.pc, 700, 0, 10, 1);
    });
    EXPECT_EQ(Screen(), Bytes(0x4000, 0));
}

TEST_F(Mode6, XorTwiceRestoresAndBoxCornersSurvive) {
    t.Run([&] {
        GfxFillBox(t.pc, 20, 20, 300, 120, 1);
        GfxLine(t.pc, 0, 0, 639, 199, 0);
    });
    const Bytes before = Screen();
    t.Run([&] {
        GfxFillBox(t.pc, 13, 17, 411, 150, -1);
        EXPECT_NE(Screen(), before);
        GfxFillBox(t.pc, 13, 17, 411, 150, -1);
    });
    EXPECT_EQ(Screen(), before);
    ClearScreen();
    t.Run([&] { GfxBox(t.pc, 10, 10, 50, 30, -1); });
    EXPECT_FALSE(t.CgaPixel(10, 10));
    EXPECT_FALSE(t.CgaPixel(50, 30));
    EXPECT_TRUE(t.CgaPixel(11, 10));
    EXPECT_TRUE(t.CgaPixel(10, 11));
}

TEST_F(Mode6, PatternPhaseFollowsScreenRowsAndPixelColumn) {
    const Bytes pattern = {2, 2, 0xF0, 0x0F, 0x55, 0xAA};
    t.Run([&] { GfxPatternBox(t.pc, 5, 10, 20, 11, 1, -1, FillPattern{pattern}); });
    // Row 10 uses pattern row 0; the byte index starts at 5 mod 2 = 1.
    EXPECT_EQ(Row(10, 0, 3), (Bytes{0x0F & 0x07, 0xF0, 0x0F & 0xF8}));
    EXPECT_EQ(Row(11, 0, 3), (Bytes{0xAA & 0x07, 0x55, 0xAA & 0xF8}));
    // A background paints the clear bits first.
    t.Run([&] { GfxPatternBox(t.pc, 0, 12, 15, 12, 0, 1, kCheckerboard); });
    EXPECT_EQ(Row(12, 0, 2), (Bytes{0x55, 0x55}));
}

TEST_F(Mode6, GlyphAtAnOddColumnSpillsIntoOneMoreByte) {
    const Bytes bits = {0xFF, 0x81};
    t.Run([&] {
        Gfx(t.pc).driverTable.glyph(t.pc, 3, 50, 1, 2, bits.data(), 1);
        Gfx(t.pc).driverTable.glyph(t.pc, 16, 60, 1, 2, bits.data(), 1);
    });
    EXPECT_EQ(Row(50, 0, 3), (Bytes{0x1F, 0xE0, 0}));
    EXPECT_EQ(Row(51, 0, 3), (Bytes{0x10, 0x20, 0}));
    EXPECT_EQ(Row(60, 1, 3), (Bytes{0, 0xFF, 0}));
}

TEST_F(Mode6, CircleHasAspectCorrectedRadii) {
    t.Run([&] { GfxCircle(t.pc, 320, 100, 10, 1); });
    EXPECT_TRUE(t.CgaPixel(330, 100));
    EXPECT_TRUE(t.CgaPixel(310, 100));
    EXPECT_TRUE(t.CgaPixel(320, 96));
    EXPECT_TRUE(t.CgaPixel(320, 104));
    EXPECT_FALSE(t.CgaPixel(331, 100));
    EXPECT_FALSE(t.CgaPixel(320, 95));
}

TEST_F(Mode6, FiguresOffTheScreenStayInsideVideoMemory) {
    // The bytes after the 16 KB of the CGA screen, and the screen itself, are watched.
    const uint32_t after = machine::Memory::Lin(0xB800, 0x4000);
    t.Run([&] {
        GfxLine(t.pc, 600, 150, 2000, 900, 1);
        GfxLine(t.pc, 10, 190, 30, 65000, 1);
        GfxEllipse(t.pc, 620, 190, 300, 200, 1);
        GfxCircle(t.pc, 0, 0, 30000, -1);
    });
    for (uint32_t a = after; a < after + 0x4000; ++a) ASSERT_EQ(t.pc.mem.Read8(a), 0) << std::hex << a;
    EXPECT_TRUE(t.CgaPixel(600, 150));
}

// Byte 80 of a row is the first byte of the row after next: a glyph or a bitmap that runs over
// the right edge changes only its own rows' last bytes.
TEST_F(Mode6, DrawingAcrossTheRightEdgeLeavesTheNextRowsAlone) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> draw;
        uint16_t firstColumn;
        Bytes lastBytes;   // the row's bytes from firstColumn to 79
    };
    const std::vector<Case> cases = {
        {"a glyph at x 636",
         [](Machine& pc) {
             const Bytes bits(2 * 3, 0xFF);
             GfxCgaGlyph(pc, 636, 10, 2, 3, bits.data(), 1);
         },
         79, {0x0F}},
        {"a bitmap at x 630 of width 16", [](Machine& pc) { PutSolidBitmap(pc, 630, kPutCopy); }, 78, {0x03, 0xFF}},
        {"the same bitmap in OR mode", [](Machine& pc) { PutSolidBitmap(pc, 630, kPutOr); }, 78, {0x03, 0xFF}},
        {"the same bitmap in XOR mode", [](Machine& pc) { PutSolidBitmap(pc, 630, kPutXor); }, 78, {0x03, 0xFF}},
    };
    for (const Case& c : cases) {
        ClearScreen();
        t.Run([&] { c.draw(t.pc); });
        Bytes expected(0x4000, 0);
        for (uint16_t y = 10; y < 13; ++y)
            for (size_t i = 0; i < c.lastBytes.size(); ++i) expected[GfxCgaRowOffset(y) + c.firstColumn + i] = c.lastBytes[i];
        EXPECT_EQ(Screen(), expected) << c.what;
    }
}

TEST_F(Mode6, ImageRecordsRestoreTheAreaAndFreeTheirBlock) {
    ImageRecord r;
    t.Run([&] {
        GfxGetImage(t.pc, 3, 0, 10, 0, r);
        EXPECT_EQ(r.bytesPerRow, 3);
        EXPECT_EQ(r.rows, 1);
        EXPECT_EQ(r.size, 3);
        GfxPutImage(t.pc, r);
        GfxFillBox(t.pc, 0, 0, 639, 199, 0);
        GfxFillBox(t.pc, 100, 50, 300, 120, 1);
        GfxCircle(t.pc, 200, 80, 40, 0);
    });
    const Bytes before = Screen();
    uint32_t freeBefore = 0;
    t.Run([&] {
        freeBefore = rt::MemAvail(t.pc);
        GfxGetImage(t.pc, 150, 60, 631, 110, r);
        GfxFillBox(t.pc, 150, 60, 631, 110, 1);
        GfxHLine(t.pc, 62, 0, 639, 0);   // drawn beside the area: stays
        GfxPutImage(t.pc, r);
        EXPECT_TRUE(r.data.IsNil());
        GfxPutImage(t.pc, r);   // a second put does nothing
        EXPECT_EQ(rt::MemAvail(t.pc), freeBefore);
    });
    Bytes expected = before;
    for (uint16_t c = 0; c < 80; ++c)
        if (c < 150 / 8 || c > 631 / 8 + 1) expected[GfxCgaRowOffset(62) + c] = 0;
    EXPECT_EQ(Screen(), expected);
}

struct PutCase {
    uint8_t mode;
    uint8_t screen, bitmap, result;
};

TEST_F(Mode6, BitmapPutModes) {
    const std::vector<PutCase> cases = {
        {kPutCopy, 0xCC, 0xAA, 0xAA}, {kPutAnd, 0xCC, 0xAA, 0x88}, {kPutOr, 0xCC, 0xAA, 0xEE},
        {kPutXor, 0xCC, 0xAA, 0x66},  {kPutInvert, 0xCC, 0xAA, 0x55},
    };
    for (const auto& c : cases) {
        t.Run([&] {
            BitmapRecord b;
            // A 16-pixel bitmap of the pattern, taken at x = 0 and put at x = 8 on the screen byte.
            for (uint16_t col = 0; col < 4; ++col) t.pc.mem.SetByte(0xB800, uint16_t(GfxCgaRowOffset(0) + col), c.bitmap);
            GfxGetBitmap(t.pc, 0, 0, 15, 0, b);
            for (uint16_t col = 0; col < 4; ++col) t.pc.mem.SetByte(0xB800, uint16_t(GfxCgaRowOffset(5) + col), c.screen);
            GfxPutBitmap(t.pc, 8, 5, c.mode, b);
            GfxFreeBitmap(t.pc, b);
            EXPECT_EQ(b.data, FarPtr{});
        });
        EXPECT_EQ(Row(5, 0, 4), (Bytes{c.screen, c.result, c.result, c.screen})) << "mode " << int(c.mode);
    }
}

TEST_F(Mode6, BitmapShiftsOnceAndStaysShifted) {
    t.Run([&] {
        t.pc.mem.SetByte(0xB800, GfxCgaRowOffset(0), 0x1F);   // pixels 3-7
        t.pc.mem.SetByte(0xB800, uint16_t(GfxCgaRowOffset(0) + 1), 0xE0);   // pixels 8-10
        BitmapRecord b;
        GfxGetBitmap(t.pc, 3, 0, 10, 0, b);
        EXPECT_EQ(b.shift, 3);
        EXPECT_EQ(b.bytesPerRow, 2);
        GfxPutBitmap(t.pc, 8, 10, kPutCopy, b);
        EXPECT_EQ(b.shift, 0);
        const Bytes shifted(rt::HeapView(t.pc, b.data, 2).begin(), rt::HeapView(t.pc, b.data, 2).end());
        EXPECT_EQ(shifted, (Bytes{0xFF, 0x00}));
        GfxPutBitmap(t.pc, 16, 11, kPutCopy, b);
        EXPECT_EQ(Bytes(rt::HeapView(t.pc, b.data, 2).begin(), rt::HeapView(t.pc, b.data, 2).end()), shifted);
        GfxPutBitmap(t.pc, 13, 12, kPutCopy, b);   // and back right by 5
        GfxFreeBitmap(t.pc, b);
    });
    EXPECT_EQ(Row(10, 0, 3), (Bytes{0, 0xFF, 0}));
    EXPECT_EQ(Row(11, 0, 3), (Bytes{0, 0, 0xFF}));
    EXPECT_EQ(Row(12, 0, 3), (Bytes{0, 0x07, 0xF8}));
}

TEST_F(Mode6, MaskedPutOfOneByteTouchesOnlyTheMaskedBits) {
    const Bytes src = {0x0F, 0x77};
    t.Run([&] {
        t.pc.mem.SetByte(0xB800, GfxCgaRowOffset(3), 0xF0);
        Gfx(t.pc).driverTable.maskedPut(t.pc, 0, 3, 1, 2, 0x3F, 0xFC, src.data());
    });
    EXPECT_EQ(t.Cga(3, 0), 0xC0 | 0x0C);   // F0h outside the mask 3Ch, 0Fh inside it
    EXPECT_EQ(src, (Bytes{0x0F, 0x77}));
}

TEST_F(Mode6, RunningOutOfHeapEndsTheProgramWithError203) {
    t.Run([&] {
        rt::HeapInit(t.pc, 0x2000, 0x2010);   // 256 bytes
        ImageRecord r;
        try {
            GfxGetImage(t.pc, 0, 0, 639, 199, r);
            ADD_FAILURE() << "the allocation did not stop the program";
        } catch (const machine::ProgramExit& e) {
            EXPECT_EQ(e.code, 203);
        }
    });
}

}  // namespace
