// Tests of rectangles, windows, buttons, the edit line and the scroll bar, in mode 6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/heap.h"
#include "gfxkit/events.h"
#include "gfxkit/picture.h"
#include "gfxkit/tests/fake_mouse.h"
#include "gfxkit/tests/test_pc.h"
#include "gfxkit/widgets.h"

namespace {

using namespace gfxkit;
using gfxtest::TestPc;
using Bytes = std::vector<uint8_t>;

class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        t.Run([&] {
            t.pc.SetVector(0x33, machine::FarPtr{0, 0});
            GfxInit(t.pc, 6);
            MouseReset(t.pc);
            font.Init(FontBuiltin(BuiltinFont::TextBox));
        });
    }
    Bytes Screen() {
        Bytes out(0x4000);
        t.pc.mem.ReadBlock(machine::Memory::Lin(0xB800, 0), out);
        return out;
    }
    void Scenery() {
        t.Run([&] {
            for (uint16_t y = 0; y < 200; y += 3) GfxLine(t.pc, 0, y, 639, uint16_t(199 - y), 1);
            GfxCircle(t.pc, 320, 100, 90, -1);
        });
    }
    TestPc t;
    Font font;
};

TEST(Rects, ContainsCentreGrowShrink) {
    Rect r;
    r.Init(10, 20, 30, 40);
    const std::vector<std::tuple<int16_t, int16_t, bool>> points = {
        {10, 20, true}, {30, 40, true}, {10, 40, true}, {9, 20, false}, {31, 30, false}, {20, 19, false}, {20, 41, false}};
    for (auto [x, y, in] : points) EXPECT_EQ(r.Contains(x, y), in) << x << "," << y;
    r.Init(0, 0, 9, 0);
    EXPECT_EQ(r.CentreX(), 5);
    r.Init(0, 0, 10, 0);
    EXPECT_EQ(r.CentreX(), 5);
    r.Grow(2, 3);
    EXPECT_EQ((std::vector<int16_t>{r.x1, r.y1, r.x2, r.y2}), (std::vector<int16_t>{-2, -3, 12, 3}));
    r.Shrink(2, 3);
    EXPECT_EQ(r.x2, 10);
}

TEST_F(Widgets, RaisedRingsAndDepthZero) {
    const Bytes blank = Screen();
    Rect r;
    r.Init(100, 50, 140, 70);
    t.Run([&] { r.DrawRaised(t.pc, 1, 0, 0); });
    EXPECT_EQ(Screen(), blank);
    t.Run([&] { GfxFillBox(t.pc, 90, 40, 150, 80, 1); r.DrawRaised(t.pc, 1, 0, 1); });
    // Light top edge and two left columns; dark bottom edge and two right columns.
    EXPECT_TRUE(t.CgaPixel(120, 50));
    EXPECT_TRUE(t.CgaPixel(101, 60));
    EXPECT_FALSE(t.CgaPixel(120, 70));
    EXPECT_FALSE(t.CgaPixel(140, 60));
    EXPECT_FALSE(t.CgaPixel(139, 60));
    EXPECT_TRUE(t.CgaPixel(138, 60));
}

TEST(Windows, FrameStylesSetTheInnerRectangle) {
    const std::vector<std::pair<uint8_t, int16_t>> insets = {{0, 0}, {1, 1}, {2, 3}, {3, 3}};
    for (auto [style, inset] : insets) {
        Window w;
        w.Init(10, 20, 110, 80, 3, false);
        w.SetFrame(style, 4);
        EXPECT_EQ((std::vector<int16_t>{w.inner.x1, w.inner.y1, w.inner.x2, w.inner.y2}),
                  (std::vector<int16_t>{int16_t(10 + inset), int16_t(20 + inset), int16_t(110 - inset), int16_t(80 - inset)}))
            << int(style);
        EXPECT_EQ(w.fillColour, 3);
        EXPECT_EQ(w.frameColour, 4);
    }
}

TEST_F(Widgets, StyleTwoFrameHasTwoOutlinesAndInsetThree) {
    Window w;
    t.Run([&] {
        w.Init(100, 50, 200, 90, 0, false);
        w.SetFrame(2, 1);
        w.Draw(t.pc);
    });
    EXPECT_EQ((std::vector<int16_t>{w.inner.x1, w.inner.y1, w.inner.x2, w.inner.y2}),
              (std::vector<int16_t>{103, 53, 197, 87}));
    const std::vector<std::pair<uint16_t, bool>> row70 = {{100, true}, {101, false}, {102, true}, {103, false},
                                                          {198, true}, {199, false}, {200, true}};
    for (auto [x, on] : row70) EXPECT_EQ(t.CgaPixel(x, 70), on) << x;
    EXPECT_EQ(w.Contains(200, 90), true);
}

TEST_F(Widgets, ShadowedWindowSavesAndRestoresTheScreenExactly) {
    Scenery();
    const Bytes before = Screen();
    Window w;
    t.Run([&] {
        w.Init(200, 95, 440, 112, 1, true);
        w.SetFrame(1, 0);
        w.SetShadow(8, 4, 0, kShadowRight);
        w.SetFont(&font);
        w.Draw(t.pc);
        w.Draw(t.pc);   // drawn again: the first save is kept
        w.WriteCentred(t.pc, 2, "Just a moment, please");
    });
    EXPECT_EQ(w.saved.x, 200);
    EXPECT_EQ(w.saved.y, 95);
    EXPECT_EQ(w.saved.bytesPerRow, (448 - 200 + 1) / 8 + 2);
    EXPECT_EQ(w.saved.rows, 116 - 95 + 1);
    EXPECT_NE(Screen(), before);
    // The shadow: every other pixel of the band right of the window and of the one below.
    EXPECT_FALSE(t.CgaPixel(441, 100) && t.CgaPixel(442, 100) && t.CgaPixel(441, 101));
    t.Run([&] { w.Done(t.pc); });
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(w.saved.data.IsNil());
}

TEST_F(Widgets, WriteAtNeedsAFont) {
    const Bytes blank = Screen();
    Window w;
    t.Run([&] {
        w.Init(10, 10, 100, 30, 0, false);
        w.WriteAt(t.pc, 2, 2, "text");
        w.WriteCentred(t.pc, 2, "text");
    });
    EXPECT_EQ(Screen(), blank);
    t.Run([&] {
        w.SetFont(&font);
        w.SetTextColour(1);
        w.WriteAt(t.pc, 2, 2, "text");
    });
    EXPECT_NE(Screen(), blank);
}

TEST_F(Widgets, ButtonsDrawSunkenWhenPressed) {
    Button b;
    t.Run([&] {
        b.Init(100, 100, 60, 14, 0, "OK", true, 'O', &font);
        b.pressedFill = 1;
        b.SetLightColour(1);
        b.SetDarkColour(0);
        b.Draw(t.pc);
    });
    EXPECT_FALSE(t.CgaPixel(130, 100));   // dark on top when pressed
    EXPECT_TRUE(t.CgaPixel(159, 106));
    EXPECT_TRUE(t.CgaPixel(104, 111));    // inside: the pressed fill
    t.Run([&] { b.Release(t.pc); });
    EXPECT_FALSE(b.pressed);
    EXPECT_TRUE(t.CgaPixel(130, 100));
    EXPECT_FALSE(t.CgaPixel(159, 106));
    EXPECT_FALSE(t.CgaPixel(104, 111));   // the normal fill
    EXPECT_EQ(b.title, "OK");
    EXPECT_EQ(b.textColour, 15);
}

struct EditCase {
    const char* what;
    std::string start;
    uint16_t maxLength;
    std::vector<uint16_t> keys;   // BIOS key words
    std::string result;
    uint16_t lastKey;
};

constexpr uint16_t kHome = 0x4700, kEnd = 0x4F00, kLeft = 0x4B00, kRight = 0x4D00, kDel = 0x5300, kBs = 0x0E08,
                   kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kShiftTab = 0x0F00, kUp = 0x4800, kDown = 0x5000;

uint16_t Ch(char c) { return uint16_t(uint8_t(c)); }

TEST_F(Widgets, EditLineKeys) {
    const std::vector<EditCase> cases = {
        {"fills to the maximum", "", 3, {Ch('a'), Ch('b'), Ch('c'), Ch('d'), kEnter}, "abc", 0x0D},
        {"home then insert", "", 10, {Ch('a'), Ch('b'), kHome, Ch('c'), Ch('d'), kEnter}, "cdab", 0x0D},
        {"backspace at the start", "ab", 10, {kHome, kBs, kEsc}, "ab", 0x1B},
        {"del at the end", "ab", 10, {kDel, kTab}, "ab", 0x09},
        {"backspace inside", "abcd", 10, {kLeft, kBs, kShiftTab}, "abd", 0x0F00},
        {"del inside", "abcd", 10, {kHome, kRight, kDel, kUp}, "acd", 0x4800},
        {"end after home", "xy", 10, {kHome, kEnd, Ch('z'), kDown}, "xyz", 0x5000},
        {"a character not allowed", "", 10, {Ch('a'), Ch('!'), Ch('b'), kEnter}, "ab", 0x0D},
        {"left at the start and right at the end", "q", 10, {kRight, kHome, kLeft, Ch('p'), kEnter}, "pq", 0x0D},
    };
    const CharSet allowed = CharSetOf("abcdefghijklmnopqrstuvwxyz");
    for (const auto& c : cases) {
        std::string s = c.start;
        uint16_t last = 0;
        t.Run([&] {
            GfxFillBox(t.pc, 0, 0, 639, 199, 0);
            for (uint16_t k : c.keys) t.PushKey(k);
            EditSetFont(t.pc, &font);
            EditSetTextColours(t.pc, 1, 0);
            EditField(t.pc, 10, 50, "Path: ", s, c.maxLength, allowed, last);
        });
        EXPECT_EQ(s, c.result) << c.what;
        EXPECT_EQ(last, c.lastKey) << c.what;
        // The field on the screen shows the result as if it had been drawn once, and no cursor.
        const Bytes edited = Screen();
        t.Run([&] {
            GfxFillBox(t.pc, 0, 0, 639, 199, 0);
            font.SetColours(7, -1);
            font.DrawAt(t.pc, 10, 50, "Path: ");
            const uint16_t fx = uint16_t(10 + font.TextWidth("Path: "));
            GfxFillBox(t.pc, fx, 50, uint16_t(fx + c.maxLength * font.TextWidth("W")), 59, 0);
            font.SetColours(1, 0);
            font.DrawAt(t.pc, fx, 50, c.result);
        });
        EXPECT_EQ(edited, Screen()) << c.what;
    }
}

TEST_F(Widgets, EditLineEndsOnARightButtonRelease) {
    gfxtest::FakeMouse mouse(t.pc);
    std::string s = "ab";
    uint16_t last = 0;
    t.Run([&] {
        MouseReset(t.pc);
        mouse.releases[1] = 1;
        EditSetFont(t.pc, &font);
        EditField(t.pc, 10, 50, "", s, 10, CharSetOf("ab"), last);
    });
    EXPECT_EQ(last, EvtRightButton);
    EXPECT_EQ(s, "ab");
}

TEST_F(Widgets, ScrollBarGeometryAndThumb) {
    ScrollBar bar;
    t.Run([&] {
        bar.Init(600, 20, 16, 130, 1, 100, 10, 1);   // track y 30..139: 109 apart
        EXPECT_DOUBLE_EQ(bar.step, 0.99);
        bar.Draw(t.pc);
        EXPECT_EQ(bar.thumb.y1, bar.track.y1);
        bar.SetPosition(100);
        bar.DrawThumb(t.pc);
        EXPECT_EQ(bar.thumb.y1, bar.track.y1 + 98);
        EXPECT_EQ(bar.thumb.y2, bar.thumb.y1 + 9);
        bar.SetPosition(50);
        bar.DrawThumb(t.pc);
    });
    struct Hit {
        int16_t x, y;
        uint16_t result;
    };
    const std::vector<Hit> hits = {{605, 25, kHitUp},    {605, 145, kHitDown}, {605, 31, kHitAbove},
                                   {605, 138, kHitBelow}, {605, int16_t(bar.thumb.y1 + 2), kHitNone},
                                   {600, 80, kHitNone},   {500, 80, kHitNone}};
    for (const auto& h : hits) EXPECT_EQ(bar.HitTest(h.x, h.y), h.result) << h.x << "," << h.y;
}

TEST_F(Widgets, DraggingToTheBottomGivesTheMaximumAtMost) {
    gfxtest::FakeMouse mouse(t.pc);
    ScrollBar bar;
    mouse.x = 605;
    mouse.y = 40;
    t.Run([&] {
        MouseReset(t.pc);
        bar.Init(600, 20, 16, 130, 1, 100, 10, 1);
        bar.Draw(t.pc);
        // The button goes down on the thumb and the pointer moves well past the bar's end.
        mouse.Press(0);
        mouse.onCall = [&](int) {
            if (mouse.y < 400) mouse.y = uint16_t(mouse.y + 7);
            else mouse.Release(0);
        };
        const uint16_t top = bar.DragThumb(t.pc);
        EXPECT_EQ(top, bar.track.y2 - 9);
    });
    EXPECT_LE(bar.GetPosition(), 100);
    EXPECT_GE(bar.GetPosition(), 99);
    EXPECT_EQ(bar.thumb.y1, bar.track.y1 + 98);   // drawn again from the position
}

TEST_F(Widgets, EmptyRangesAndShortBarsHaveNoTravel) {
    ScrollBar bar, stub;
    t.Run([&] {
        bar.Init(600, 20, 16, 130, 1, 0, 10, 1);
        bar.Draw(t.pc);
        stub.Init(560, 20, 16, 24, 1, 50, 10, 40);   // a track of 4 rows: no room for a thumb
        stub.Draw(t.pc);
    });
    EXPECT_EQ(bar.step, 0.0);
    EXPECT_EQ(bar.thumb.y1, bar.track.y1);
    EXPECT_EQ(stub.thumb.y1, stub.track.y1);
}

TEST_F(Widgets, PictureBitmapsAndTick) {
    struct Alloc {
        uint16_t width, bytesPerRow, sourceRow;
    };
    for (const Alloc& a : std::vector<Alloc>{{20, 4, 4}, {24, 4, 4}, {8, 2, 2}, {9, 3, 2}}) {
        t.Run([&] {
            BitmapRecord b;
            EXPECT_EQ(PicAllocBitmap(t.pc, b, a.width, 3, 1), a.sourceRow) << a.width;
            EXPECT_EQ(b.bytesPerRow, a.bytesPerRow) << a.width;
            GfxFreeBitmap(t.pc, b);
        });
    }
    t.Run([&] {
        BitmapRecord b;
        const Bytes source = {1, 2, 3, 4, 5, 6};   // two rows of 4 for a 24-pixel bitmap, the second short
        PicBitmapFromData(t.pc, source, b, 1, 2, 24);
        const auto data = rt::HeapView(t.pc, b.data, 8);
        EXPECT_EQ(Bytes(data.begin(), data.end()), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
        GfxFreeBitmap(t.pc, b);
        PicDrawTick(t.pc, 100, 100, 1);
    });
    int lit = 0;
    for (uint16_t y = 100; y < 112; ++y)
        for (uint16_t x = 100; x < 120; ++x) lit += t.CgaPixel(x, y);
    EXPECT_EQ(lit, 48);   // the fourteen runs overlap in a few pixels
    EXPECT_TRUE(t.CgaPixel(117, 101));
    EXPECT_TRUE(t.CgaPixel(100, 106));
}

}  // namespace
