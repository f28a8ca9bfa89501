// Tests of the renderer: a known pattern in each mode against a picture built here, pixel by pixel,
// from the pattern's own rule (not by the renderer's code); the cursor, blinking, the 43/50-line
// modes and the mouse pointer.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/bios/tests/video_test_pc.h"
#include "platform/devices/render.h"
#include "platform/devices/rom_font.h"

namespace {

using devices::Adapter;
using devices::Frame;
using videotest::VideoPc;

constexpr uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Frame Picture(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    Frame f;
    f.width = w;
    f.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f.pixels.push_back(pixel(x, y));
    }
    return f;
}

// The first differing pixel, so a failure says where.
::testing::AssertionResult SamePicture(const Frame& got, const Frame& want) {
    if (got.width != want.width || got.height != want.height) {
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height << ", expected "
                                             << want.width << "x" << want.height;
    }
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            if (got.At(x, y) != want.At(x, y)) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << got.At(x, y)
                                                     << ", expected " << want.At(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void SetMode(VideoPc& v, uint16_t ax) { v.Int10(ax); }

uint8_t PatternChar(int row, int col) { return uint8_t(row * 80 + col); }
uint8_t PatternAttr(int row, int col) { return uint8_t((row * 7 + col) & 0x7F); }

void FillText(VideoPc& v, uint16_t seg, int rows, int cols) {
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            v.pc.mem.SetByte(seg, uint16_t((row * cols + col) * 2), PatternChar(row, col));
            v.pc.mem.SetByte(seg, uint16_t((row * cols + col) * 2 + 1), PatternAttr(row, col));
        }
    }
    v.Int10(0x0100, 0, 0x2000);  // no cursor in the pattern
}

// A colour text screen of cells `dots` wide and `h` lines high, as the pattern says.
Frame TextPicture(int cols, int rows, int dots, int h, int scanLines) {
    const auto font = devices::RomFont(h);
    return Picture(cols * dots, scanLines, [=](int x, int y) -> uint32_t {
        const int row = y / h, col = x / dots, line = y % h, dot = x % dots;
        if (row >= rows) return 0;
        const uint8_t ch = PatternChar(row, col), attr = PatternAttr(row, col);
        const uint8_t bits = font[size_t(ch) * size_t(h) + size_t(line)];
        bool on = dot < 8 ? ((bits >> (7 - dot)) & 1) != 0 : (ch >= 0xC0 && ch <= 0xDF && (bits & 1));
        return on ? kColours[attr & 15] : kColours[attr >> 4];
    });
}

TEST(Render, ColourTextModes) {
    struct Case {
        Adapter adapter;
        uint16_t setup;  // int 10h AX after mode 3
        int rows, dots, h, scanLines;
    };
    const Case cases[] = {
        {Adapter::Cga, 0x0003, 25, 8, 8, 200},   {Adapter::Ega, 0x0003, 25, 8, 14, 350},
        {Adapter::Vga, 0x0003, 25, 9, 16, 400},  {Adapter::Mcga, 0x0003, 25, 8, 16, 400},
        {Adapter::Ega, 0x1112, 43, 8, 8, 350},   {Adapter::Vga, 0x1112, 50, 9, 8, 400},
    };
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        SetMode(v, c.setup);
        FillText(v, 0xB800, c.rows, 80);
        const Frame got = devices::RenderFrame(v.video, v.pc.mem);
        EXPECT_TRUE(SamePicture(got, TextPicture(80, c.rows, c.dots, c.h, c.scanLines)))
            << devices::AdapterName(c.adapter) << " " << std::hex << c.setup;
    }
}

TEST(Render, MonochromeText) {
    VideoPc v(Adapter::Mda);
    const uint8_t attrs[4] = {0x07, 0x0F, 0x70, 0x01};
    for (int i = 0; i < 4; ++i) {
        v.pc.mem.SetByte(0xB000, uint16_t(i * 2), 0xC4);  // a line that the ninth dot carries on
        v.pc.mem.SetByte(0xB000, uint16_t(i * 2 + 1), attrs[i]);
    }
    v.Int10(0x0100, 0, 0x2000);
    const Frame got = devices::RenderFrame(v.video, v.pc.mem);
    const auto font = devices::RomFont(14);
    const Frame want = Picture(720, 350, [&](int x, int y) -> uint32_t {
        const int col = x / 9, line = y % 14, dot = x % 9;
        if (y >= 14 * 25) return 0;
        const uint8_t ch = (y < 14 && col < 4) ? 0xC4 : 0x20;
        const uint8_t attr = (y < 14 && col < 4) ? attrs[col] : 0x07;
        const uint8_t bits = font[size_t(ch) * 14 + size_t(line)];
        bool on = dot < 8 ? ((bits >> (7 - dot)) & 1) != 0 : (bits & 1) != 0 && ch == 0xC4;
        if (attr == 0x01 && line == 12) on = true;
        if (attr == 0x70) return on ? 0x000000 : 0xAAAAAA;
        return on ? (attr == 0x0F ? 0xFFFFFF : 0xAAAAAA) : 0x000000;
    });
    EXPECT_TRUE(SamePicture(got, want));
}

TEST(Render, CgaGraphicsModes) {
    // Mode 4 after the BIOS set it: black and palette 1 bright (light cyan, light magenta, white).
    // Mode 6: black and white; then the colour register makes the set pixels light green.
    struct Case {
        Adapter adapter;
        uint8_t mode;
        uint16_t colourCall;  // int 10h 0Bh BX, or 0
        std::array<uint32_t, 4> colours;
    };
    const Case cases[] = {
        {Adapter::Cga, 4, 0, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
        {Adapter::Cga, 4, 0x0100, {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55}},
        {Adapter::Ega, 4, 0, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
        {Adapter::Vga, 4, 0, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
        {Adapter::Cga, 6, 0, {0x000000, 0xFFFFFF, 0, 0}},
        {Adapter::Cga, 6, 0x000A, {0x000000, 0x55FF55, 0, 0}},
        {Adapter::Mcga, 6, 0x000A, {0x000000, 0x55FF55, 0, 0}},
        {Adapter::Vga, 6, 0, {0x000000, 0xFFFFFF, 0, 0}},
    };
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        SetMode(v, c.mode);
        if (c.colourCall != 0) v.Int10(0x0B00, c.colourCall);
        const bool two = c.mode == 6;
        const int w = two ? 640 : 320;
        const auto value = [two](int x, int y) { return two ? ((x / 3 + y) & 1) : ((x + y / 2) & 3); };
        for (int y = 0; y < 200; ++y) {
            for (int b = 0; b < 80; ++b) {
                uint8_t byte = 0;
                for (int i = 0; i < (two ? 8 : 4); ++i) {
                    byte = uint8_t(two ? (byte << 1) | value(b * 8 + i, y) : (byte << 2) | value(b * 4 + i, y));
                }
                v.pc.mem.SetByte(0xB800, uint16_t((y % 2) * 0x2000 + (y / 2) * 80 + b), byte);
            }
        }
        const Frame got = devices::RenderFrame(v.video, v.pc.mem);
        const Frame want = Picture(w, 200, [&](int x, int y) { return c.colours[size_t(value(x, y))]; });
        EXPECT_TRUE(SamePicture(got, want)) << devices::AdapterName(c.adapter) << " mode " << int(c.mode);
    }
}

TEST(Render, PlanarModes) {
    struct Case {
        Adapter adapter;
        uint8_t mode;
        int w, h;
    };
    const Case cases[] = {{Adapter::Ega, 0x0D, 320, 200}, {Adapter::Ega, 0x0E, 640, 200}, {Adapter::Ega, 0x10, 640, 350},
                          {Adapter::Vga, 0x0D, 320, 200}, {Adapter::Vga, 0x0E, 640, 200}, {Adapter::Vga, 0x12, 640, 480}};
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        SetMode(v, c.mode);
        const auto colour = [](int x, int y) { return (x / 2 + y / 4) & 15; };
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const uint32_t at = uint32_t(y * (c.w / 8) + x / 8);
                for (int p = 0; p < 4; ++p) {
                    if ((colour(x, y) >> p) & 1) v.video.ega.Plane(p)[at] |= uint8_t(0x80 >> (x % 8));
                }
            }
        }
        const Frame got = devices::RenderFrame(v.video, v.pc.mem);
        EXPECT_TRUE(SamePicture(got, Picture(c.w, c.h, [&](int x, int y) { return kColours[colour(x, y)]; })))
            << devices::AdapterName(c.adapter) << " mode " << int(c.mode);
    }
    VideoPc v(Adapter::Vga);
    SetMode(v, 0x0E);
    v.Int10(0x1000, 0x3F00);  // palette register 0 := 3Fh: the background turns white
    EXPECT_EQ(devices::RenderFrame(v.video, v.pc.mem).At(0, 0), 0xFFFFFFu);
}

// The cell at (row, col) with the cursor lines drawn in its foreground.
TEST(Render, CursorShapesAsTheCrtControllerHasThem) {
    struct Case {
        Adapter adapter;
        uint8_t start, end;   // written straight to registers 0Ah and 0Bh
        int first, last;      // cursor lines expected, -1 for none
    };
    const Case cases[] = {
        {Adapter::Vga, 11, 12, 11, 12}, {Adapter::Vga, 0, 14, 0, 14}, {Adapter::Vga, 0xFF, 0xFF, -1, -1},
        {Adapter::Vga, 0x20, 15, -1, -1}, {Adapter::Ega, 11, 13, 11, 12}, {Adapter::Cga, 6, 7, 6, 7},
        {Adapter::Cga, 0x20, 7, -1, -1}, {Adapter::Cga, 0xFF, 0xFF, -1, -1}, {Adapter::Mda, 11, 12, 11, 12},
    };
    for (const Case& c : cases) {
        VideoPc v(c.adapter);
        const uint16_t seg = c.adapter == Adapter::Mda ? 0xB000 : 0xB800;
        const uint16_t port = c.adapter == Adapter::Mda ? 0x3B4 : 0x3D4;
        v.pc.mem.SetWord(seg, uint16_t((3 * 80 + 10) * 2), 0x0720);
        v.Int10(0x0200, 0, 0, 0x030A);
        v.pc.Out8(port, 0x0A), v.pc.Out8(uint16_t(port + 1), c.start);
        v.pc.Out8(port, 0x0B), v.pc.Out8(uint16_t(port + 1), c.end);
        const Frame got = devices::RenderFrame(v.video, v.pc.mem);
        const int h = v.video.CharHeight(), dots = v.video.Mode().cellWidth;
        for (int line = 0; line < h; ++line) {
            const bool want = c.first >= 0 && line >= c.first && line <= c.last;
            const uint32_t px = got.At(10 * dots + 3, 3 * h + line);
            EXPECT_EQ(px != 0, want) << devices::AdapterName(c.adapter) << " " << int(c.start) << "-" << int(c.end)
                                     << " line " << line;
        }
        const devices::RenderOptions off{false, true};
        EXPECT_EQ(devices::RenderFrame(v.video, v.pc.mem, off).At(10 * dots + 3, 3 * h + c.last), 0u);
    }
}

TEST(Render, BlinkingCharactersAndIntensity) {
    VideoPc v(Adapter::Vga);
    v.pc.mem.SetWord(0xB800, 0, 0x9FDB);  // a full block, blinking white on blue
    v.Int10(0x0100, 0, 0x2000);
    EXPECT_EQ(devices::RenderFrame(v.video, v.pc.mem, {true, true}).At(2, 2), 0xFFFFFFu);
    EXPECT_EQ(devices::RenderFrame(v.video, v.pc.mem, {true, false}).At(2, 2), 0x0000AAu);
    v.Int10(0x1003, 0x0000);  // bit 7 becomes background intensity
    EXPECT_EQ(devices::RenderFrame(v.video, v.pc.mem, {true, false}).At(2, 2), 0xFFFFFFu);
    v.pc.mem.SetWord(0xB800, 0, 0x9F20);
    EXPECT_EQ(devices::RenderFrame(v.video, v.pc.mem).At(2, 2), 0x5555FFu);
}

TEST(Render, TextPointerIsDrawnOverThePicture) {
    VideoPc v(Adapter::Vga);
    v.Int10(0x0100, 0, 0x2000);
    v.pc.mem.SetWord(0xB800, uint16_t((5 * 80 + 10) * 2), 0x1E41);
    devices::PointerView p;
    p.shown = true;
    p.x = 10 * 8 + 5;
    p.y = 5 * 8 + 7;
    p.textScreenMask = 0x7700;  // the diamond pointer
    p.textCursorMask = 0x0F04;
    const Frame got = devices::RenderFrame(v.video, v.pc.mem, {}, &p);
    const auto font = devices::RomFont(16);
    for (int line = 0; line < 16; ++line) {
        for (int dot = 0; dot < 8; ++dot) {
            const bool on = (font[0x04 * 16 + size_t(line)] >> (7 - dot)) & 1;
            // (1E41h AND 7700h) XOR 0F04h = 1904h: a diamond in light blue on blue.
            EXPECT_EQ(got.At(10 * 9 + dot, 5 * 16 + line), on ? 0x5555FFu : 0x0000AAu) << line << "," << dot;
        }
    }
    EXPECT_EQ(v.pc.mem.Word(0xB800, uint16_t((5 * 80 + 10) * 2)), 0x1E41);  // memory is untouched
}

TEST(Render, GraphicsPointerIsTheDriversArrow) {
    VideoPc v(Adapter::Cga);
    SetMode(v, 6);
    devices::PointerView p;
    p.shown = true;
    p.textMode = false;
    p.x = 100;
    p.y = 50;
    p.screenMask.fill(0x00FF);
    p.cursorMask.fill(0xF000);
    const Frame got = devices::RenderFrame(v.video, v.pc.mem, {}, &p);
    EXPECT_EQ(got.At(100, 50), 0xFFFFFFu);
    EXPECT_EQ(got.At(104, 50), 0x000000u);
    EXPECT_EQ(got.At(99, 50), 0x000000u);
    EXPECT_EQ(v.pc.mem.Byte(0xB800, 0x0000 + 25 * 80 + 12), 0);
}

// ---- drawing again only what changed ----

// Every pixel that differs between two pictures lies inside one of the boxes.
::testing::AssertionResult InsideBoxes(const Frame& before, const Frame& after, const std::vector<devices::FrameBox>& boxes) {
    std::vector<uint8_t> boxed(after.pixels.size());
    for (const devices::FrameBox& b : boxes) {
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x) boxed[size_t(y) * size_t(after.width) + size_t(x)] = 1;
    }
    for (size_t i = 0; i < after.pixels.size(); ++i) {
        if (before.pixels[i] != after.pixels[i] && boxed[i] == 0) {
            return ::testing::AssertionFailure() << "pixel (" << i % size_t(after.width) << ", " << i / size_t(after.width)
                                                 << ") changed outside the boxes";
        }
    }
    return ::testing::AssertionSuccess();
}

struct ModeCase {
    Adapter adapter;
    uint16_t mode;   // int 10h AX
};

// Random stores into video memory and the planes, cursor moves, blink phases, palette writes and
// pointer moves, in every mode: after each, the renderer that draws only what changed shows what a
// fresh rendering shows, and says where it changed.
TEST(FrameRenderer, ShowsWhatAFreshRenderingShowsAndBoxesEveryChange) {
    const ModeCase cases[] = {{Adapter::Vga, 0x0003}, {Adapter::Vga, 0x1112}, {Adapter::Mda, 0x0007},
                              {Adapter::Ega, 0x0001}, {Adapter::Cga, 0x0004}, {Adapter::Cga, 0x0006},
                              {Adapter::Ega, 0x000D}, {Adapter::Ega, 0x000E}, {Adapter::Vga, 0x0012}};
    for (const ModeCase& c : cases) {
        VideoPc v(c.adapter);
        SetMode(v, c.mode);
        const bool text = v.video.Mode().layout == devices::Layout::Text;
        std::mt19937 random(c.mode);
        for (uint32_t i = 0; i < 0x8000; ++i) v.pc.mem.Write8(v.video.Mode().base + i % v.video.Mode().size, uint8_t(random()));
        for (int p = 0; p < 4; ++p)
            for (uint32_t i = 0; i < devices::kPlaneSize; i += 7) v.video.ega.Plane(p)[i] = uint8_t(random());
        devices::FrameRenderer renderer;
        std::vector<devices::FrameBox> changed;
        devices::RenderOptions phase;
        devices::PointerView pointer;
        pointer.textMode = text;
        pointer.screenMask.fill(0x3FFC);
        pointer.cursorMask.fill(0x4002);
        Frame before = renderer.Render(v.video, v.pc.mem, phase, &pointer, changed);
        ASSERT_EQ(changed, (std::vector<devices::FrameBox>{{0, 0, before.width, before.height}}));
        for (int step = 0; step < 40; ++step) {
            switch (random() % 6) {
            case 0:
                v.pc.mem.Write8(v.video.Mode().base + random() % 4000, uint8_t(random()));
                break;
            case 1:
                v.video.ega.Plane(int(random() % 4))[random() % 28000] = uint8_t(random());
                break;
            case 2:
                phase = {random() % 2 == 0, random() % 2 == 0};
                break;
            case 3:
                v.Int10(0x0200, 0, 0, uint16_t((random() % 25) << 8 | random() % 80));   // the cursor
                break;
            case 4:
                pointer.shown = random() % 3 != 0;
                pointer.x = int(random() % 660) - 10;
                pointer.y = int(random() % 210) - 5;
                break;
            default:
                if (random() % 4 == 0) v.Int10(0x1000, uint16_t(random() % 16 << 8 | random() % 64));   // a palette entry
                break;
            }
            const Frame& after = renderer.Render(v.video, v.pc.mem, phase, &pointer, changed);
            const Frame fresh = devices::RenderFrame(v.video, v.pc.mem, phase, &pointer);
            if (after.pixels != fresh.pixels) {
                ASSERT_TRUE(SamePicture(after, fresh)) << "mode " << std::hex << c.mode << ", step " << std::dec << step;
            }
            ASSERT_TRUE(InsideBoxes(before, after, changed)) << "mode " << std::hex << c.mode << ", step " << std::dec << step;
            before = after;
        }
    }
}

TEST(FrameRenderer, ATurnOfTheBlinkRedrawsOnlyTheCursorsCellAndTheBlinkingCharacters) {
    VideoPc v(Adapter::Vga);
    for (uint16_t cell = 0; cell < 2000; ++cell) v.pc.mem.SetWord(0xB800, uint16_t(cell * 2), 0x1741);
    v.pc.mem.SetWord(0xB800, uint16_t((3 * 80 + 7) * 2), 0x9741);    // blinking
    v.pc.mem.SetWord(0xB800, uint16_t((3 * 80 + 9) * 2), 0x9741);
    v.pc.mem.SetWord(0xB800, uint16_t((20 * 80 + 1) * 2), 0x9741);
    v.Int10(0x0200, 0, 0, 0x0C28);   // the cursor at row 12, column 40
    devices::FrameRenderer renderer;
    std::vector<devices::FrameBox> changed;
    renderer.Render(v.video, v.pc.mem, {true, true}, nullptr, changed);
    renderer.Render(v.video, v.pc.mem, {true, true}, nullptr, changed);
    EXPECT_TRUE(changed.empty()) << "nothing changed";
    renderer.Render(v.video, v.pc.mem, {false, true}, nullptr, changed);
    EXPECT_EQ(changed, (std::vector<devices::FrameBox>{{40 * 9, 12 * 16, 9, 16}})) << "the cursor's cell";
    renderer.Render(v.video, v.pc.mem, {false, false}, nullptr, changed);
    EXPECT_EQ(changed, (std::vector<devices::FrameBox>{{7 * 9, 3 * 16, 3 * 9, 16}, {1 * 9, 20 * 16, 9, 16}}))
        << "the blinking characters, a row's cells in one box";
}

TEST(Video, ChangesMoveWithWhatThePictureIsMadeOfAndOnlyWithThat) {
    VideoPc v(Adapter::Vga);
    SetMode(v, 0x0003);
    v.pc.mem.SetWord(0xB800, 0, 0x1741);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    const std::vector<Step> steps = {
        {"the same character stored again", [&] { v.pc.mem.SetWord(0xB800, 0, 0x1741); }, false},
        {"a new character", [&] { v.pc.mem.SetByte(0xB800, 0, 0x42); }, true},
        {"a store outside video memory", [&] { v.pc.mem.SetByte(0x1000, 0, 0x42); }, false},
        {"the cursor moved", [&] { v.pc.Out16(0x3D4, 0x010F); }, true},
        {"the cursor set where it is", [&] { v.pc.Out16(0x3D4, 0x010F); }, false},
        {"the map mask", [&] { v.pc.Out16(0x3C4, 0x0302); }, false},
        {"a DAC colour", [&] { v.pc.Out8(0x3C8, 5); v.pc.Out8(0x3C9, 1); v.pc.Out8(0x3C9, 2); v.pc.Out8(0x3C9, 3); }, true},
        {"the palette blanked", [&] { v.pc.In8(0x3DA); v.pc.Out8(0x3C0, 0x00); }, true},
        {"a block move into the window", [&] { v.pc.mem.WriteBlock(0xB8100, std::vector<uint8_t>(4, 0)); }, true},
        {"a plane written by the BIOS", [&] { v.video.ega.Plane(1)[5] = 1; }, true},
        {"the status port read", [&] { v.pc.In8(0x3DA); }, false},
    };
    for (const Step& s : steps) {
        const uint64_t before = v.video.Changes();
        s.act();
        EXPECT_EQ(v.video.Changes() != before, s.moves) << s.what;
    }
}

}  // namespace
