// Tests of the driver in mode 0Eh against the EGA model: planes read back and register state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfxkit/font.h"
#include "gfxkit/gfx.h"
#include "gfxkit/tests/test_pc.h"
#include "platform/bios/video.h"

namespace {

using namespace gfxkit;
using gfxtest::TestPc;
using Bytes = std::vector<uint8_t>;

TEST(Detect, AdapterClassOfEachProfile) {
    const std::vector<std::pair<devices::Adapter, uint16_t>> table = {
        {devices::Adapter::Vga, kAdapterVga}, {devices::Adapter::Mcga, kAdapterCga}, {devices::Adapter::Ega, kAdapterEga},
        {devices::Adapter::Cga, kAdapterCga}, {devices::Adapter::Mda, kAdapterNone}};
    for (auto [adapter, cls] : table) {
        TestPc t(adapter);
        t.Run([&] { GfxDetectAdapter(t.pc); });
        t.Run([&] { EXPECT_EQ(Gfx(t.pc).adapterClass, cls) << devices::AdapterName(adapter); });
    }
}

TEST(Restore, BeforeAnyInitSetsMode0) {
    TestPc t(devices::Adapter::Vga);
    t.Run([&] { GfxRestoreMode(t.pc); });
    EXPECT_EQ(t.pc.mem.Byte(machine::kDataSeg, bios::kVideoMode), 0);
}

class Mode0E : public ::testing::Test {
protected:
    void SetUp() override {
        t.Run([&] { ASSERT_TRUE(GfxInit(t.pc, 0x0E)); });
    }
    Bytes Planes() {
        Bytes out;
        for (int p = 0; p < 4; ++p) out.insert(out.end(), t.video.ega.Plane(p), t.video.ega.Plane(p) + 16000);
        return out;
    }
    void Scenery() {
        t.Run([&] {
            for (uint16_t y = 0; y < 200; y += 2) GfxHLine(t.pc, y, 0, 639, int16_t(y % 16));
            for (uint16_t x = 0; x < 640; x += 7) GfxLine(t.pc, x, 0, uint16_t(639 - x), 199, int16_t(x % 16));
        });
    }
    TestPc t;
};

TEST_F(Mode0E, InitSetsTheBiosModeAndRestoreGoesBack) {
    EXPECT_EQ(t.pc.mem.Byte(machine::kDataSeg, bios::kVideoMode), 0x0E);
    t.Run([&] {
        EXPECT_EQ(Gfx(t.pc).savedBiosMode, 3);
        EXPECT_EQ(Gfx(t.pc).planes, 4);
        EXPECT_EQ(Gfx(t.pc).videoSegment, 0xA000);
        EXPECT_EQ(Gfx(t.pc).yAspect, 27212);
        GfxRestoreMode(t.pc);
        EXPECT_FALSE(GfxInit(t.pc, 0x12));
    });
    EXPECT_EQ(t.pc.mem.Byte(machine::kDataSeg, bios::kVideoMode), 3);
}

TEST_F(Mode0E, RegistersAreRestoredAfterEachRoutine) {
    Font font;
    font.Init(FontBuiltin(BuiltinFont::Euro3));
    BitmapRecord b;
    ImageRecord image;
    const std::vector<std::pair<std::string, std::function<void()>>> routines = {
        {"span", [&] { GfxHLine(t.pc, 3, 5, 300, 9); }},
        {"xor span", [&] { GfxHLine(t.pc, 3, 5, 300, -1); }},
        {"vertical line", [&] { GfxVLine(t.pc, 3, 5, 100, int16_t(4 - 0x8000)); }},
        {"box", [&] { GfxFillBox(t.pc, 10, 10, 50, 50, -1); }},
        {"pattern box", [&] { GfxPatternBox(t.pc, 10, 10, 50, 50, 12, 3, kCheckerboard); }},
        {"pattern box inverting", [&] { GfxPatternBox(t.pc, 10, 10, 50, 50, -1, -1, kCheckerboard); }},
        {"line", [&] { GfxLine(t.pc, 0, 0, 300, 100, -1); }},
        {"ellipse", [&] { GfxEllipse(t.pc, 300, 100, 50, 20, 14); }},
        {"get image", [&] { GfxGetImage(t.pc, 3, 3, 100, 40, image); }},
        {"put image", [&] { GfxPutImage(t.pc, image); }},
        {"get bitmap", [&] { GfxGetBitmap(t.pc, 3, 3, 40, 40, b); }},
        {"put bitmap", [&] { GfxPutBitmap(t.pc, 101, 3, kPutXor, b); }},
        {"put bitmap copy", [&] { GfxPutBitmap(t.pc, 205, 3, kPutCopy, b); }},
        {"text", [&] { font.DrawAt(t.pc, 13, 150, "Larkspire"); }},
    };
    for (const auto& [name, routine] : routines) {
        t.Run(routine);
        const auto& ega = t.video.ega;
        EXPECT_EQ(ega.Gc(devices::kGcDataRotate), 0) << name;
        EXPECT_EQ(ega.Gc(devices::kGcMode), 0) << name;
        EXPECT_EQ(ega.Gc(devices::kGcBitMask), 0xFF) << name;
        EXPECT_EQ(ega.Gc(devices::kGcReadMap), 0) << name;
        EXPECT_EQ(ega.Seq(devices::kSeqMapMask), 0x0F) << name;
        EXPECT_TRUE(t.pc.InterruptsOn()) << name;
    }
    t.Run([&] { GfxFreeBitmap(t.pc, b); });
}

TEST_F(Mode0E, SpanMasksPutTheColourInEachPlane) {
    struct Case {
        uint16_t x, width;
        int16_t colour;
        Bytes planes;   // columns 0 and 1 of row 10, planes 0 to 3
    };
    const std::vector<Case> cases = {
        {7, 1, 5, {0x01, 0, 0, 0, 0x01, 0, 0, 0}},
        {7, 2, 5, {0x01, 0x80, 0, 0, 0x01, 0x80, 0, 0}},
        {3, 10, 10, {0, 0, 0x1F, 0xF8, 0, 0, 0x1F, 0xF8}},
        {0, 16, 15, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        t.Run([&] {
            GfxFillBox(t.pc, 0, 10, 639, 10, 0);
            GfxHLine(t.pc, 10, c.x, uint16_t(c.x + c.width - 1), c.colour);
        });
        Bytes got;
        for (int p = 0; p < 4; ++p) got.push_back(t.Plane(p, 10, 0)), got.push_back(t.Plane(p, 10, 1));
        EXPECT_EQ(got, c.planes) << "x " << c.x << " width " << c.width;
    }
}

TEST_F(Mode0E, NegativeColoursInvertAndTwiceRestores) {
    Scenery();
    const Bytes before = Planes();
    t.Run([&] {
        GfxFillBox(t.pc, 0, 0, 20, 0, 9);
        GfxFillBox(t.pc, 0, 0, 10, 0, -1);
        GfxFillBox(t.pc, 5, 0, 20, 0, int16_t(3 - 0x8000));
    });
    const std::vector<std::pair<uint16_t, uint8_t>> row0 = {{0, 6}, {5, 5}, {10, 5}, {11, 10}, {20, 10}};
    for (auto [x, colour] : row0) EXPECT_EQ(t.Colour(x, 0), colour) << x;
    Scenery();
    t.Run([&] {
        GfxFillBox(t.pc, 13, 17, 411, 150, -1);
        GfxEllipse(t.pc, 300, 100, 200, 80, int16_t(6 - 0x8000));
        GfxFillBox(t.pc, 13, 17, 411, 150, -1);
        GfxEllipse(t.pc, 300, 100, 200, 80, int16_t(6 - 0x8000));
    });
    EXPECT_EQ(Planes(), before);
}

TEST_F(Mode0E, GlyphAtXThreeAndPatternPhase) {
    const Bytes bits = {0xFF, 0x81};
    // The glyph slot relies on write mode 2, which the font unit selects around it.
    t.Run([&] {
        GfxEgaWriteMode2(t.pc);
        Gfx(t.pc).driverTable.glyph(t.pc, 3, 50, 1, 2, bits.data(), 0x0C);
        GfxEgaWriteMode0(t.pc);
    });
    for (uint16_t x = 0; x < 16; ++x) {
        EXPECT_EQ(t.Colour(x, 50), x >= 3 && x <= 10 ? 0x0C : 0) << x;
        EXPECT_EQ(t.Colour(x, 51), x == 3 || x == 10 ? 0x0C : 0) << x;
    }
    const Bytes pattern = {2, 2, 0xF0, 0x0F, 0x55, 0xAA};
    t.Run([&] { GfxPatternBox(t.pc, 5, 60, 20, 60, 12, 1, FillPattern{pattern}); });
    // Pattern byte 1 (0Fh) first, as 5 mod 2 = 1; clear bits in the background colour 1.
    const std::vector<std::pair<uint16_t, uint8_t>> row60 = {{4, 0}, {5, 12}, {7, 12}, {8, 12}, {11, 12}, {12, 1},
                                                             {16, 1}, {20, 12}, {21, 0}};
    for (auto [x, colour] : row60) EXPECT_EQ(t.Colour(x, 60), colour) << x;
}

TEST_F(Mode0E, BitmapPutModesCombineEveryPlane) {
    struct Case {
        uint8_t mode;
        uint8_t screen, picture, result;   // colours
    };
    const std::vector<Case> cases = {{kPutCopy, 0x0C, 0x0A, 0x0A}, {kPutAnd, 0x0C, 0x0A, 0x08}, {kPutOr, 0x0C, 0x0A, 0x0E},
                                     {kPutXor, 0x0C, 0x0A, 0x06}, {kPutInvert, 0x0C, 0x0A, 0x05}};
    for (const auto& c : cases) {
        t.Run([&] {
            BitmapRecord b;
            GfxFillBox(t.pc, 0, 0, 639, 1, c.picture);
            GfxGetBitmap(t.pc, 3, 0, 12, 1, b);
            GfxFillBox(t.pc, 0, 20, 639, 21, c.screen);
            GfxPutBitmap(t.pc, 21, 20, c.mode, b);
            GfxFreeBitmap(t.pc, b);
        });
        for (uint16_t x = 18; x < 34; ++x)
            EXPECT_EQ(t.Colour(x, 21), x >= 21 && x <= 30 ? c.result : c.screen) << "mode " << int(c.mode) << " x " << x;
    }
}

TEST_F(Mode0E, AFullScreenImageIsAllocatedFromItsTrueSize) {
    Scenery();
    const Bytes before = Planes();
    ImageRecord r;
    t.Run([&] {
        const uint32_t free = rt::MemAvail(t.pc);
        GfxGetImage(t.pc, 0, 0, 639, 199, r);
        EXPECT_EQ(r.bytesPerRow, 82);
        EXPECT_EQ(r.size, uint16_t(82 * 200 * 4));   // the field wraps to 64
        EXPECT_EQ(free - rt::MemAvail(t.pc), (82u * 200 * 4 + 15) / 16 * 16);
        GfxFillBox(t.pc, 0, 0, 639, 199, 3);
        GfxPutImage(t.pc, r);
        EXPECT_EQ(rt::MemAvail(t.pc), free);
    });
    EXPECT_EQ(Planes(), before);
}

TEST_F(Mode0E, ImageOfASmallAreaHasTheGivenSizes) {
    ImageRecord r;
    t.Run([&] {
        GfxGetImage(t.pc, 3, 0, 10, 0, r);
        EXPECT_EQ(r.bytesPerRow, 3);
        EXPECT_EQ(r.size, 12);
        GfxPutImage(t.pc, r);
    });
}

TEST_F(Mode0E, FiguresOffTheScreenStayInsideTheScreensBytes) {
    t.Run([&] {
        GfxLine(t.pc, 600, 150, 2000, 900, 9);
        GfxEllipse(t.pc, 620, 190, 300, 200, -1);
        Font font;
        font.Init(FontBuiltin(BuiltinFont::Euro3));
        font.DrawAt(t.pc, 600, 190, "WWWW");
    });
    for (int p = 0; p < 4; ++p)
        for (uint32_t a = 16000; a < devices::kPlaneSize; ++a) ASSERT_EQ(t.video.ega.Plane(p)[a], 0) << p << ":" << a;
    EXPECT_EQ(t.Colour(600, 150), 9);
}

}  // namespace
