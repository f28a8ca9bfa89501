// What the monitor shows of what the toolkit sets: the cursor shapes it programs through int 10h
// and the jacket printer's through the CRT controller, 43 and 50 lines, and the blink bit, in the
// screenshots' picture and in the window's blink phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/capture.h"
#include "textkit/desktop.h"
#include "textkit/tests/kit.h"
#include "textkit/video.h"

namespace {

using machine::Machine;
using namespace textkit;

// A default machine apart from its display adapter.
platform::PcConfig On(devices::Adapter a) {
    platform::PcConfig c;
    c.adapter = a;
    return c;
}

struct CellSize {
    int width, height;
};

// Character cells in pixels for 25 lines. The 9-pixel cells of MDA and VGA make 80 columns 720
// pixels wide, the 8-pixel ones 640.
CellSize CellOf(devices::Adapter a) {
    switch (a) {
    case devices::Adapter::Mda: return {9, 14};
    case devices::Adapter::Cga: return {8, 8};
    case devices::Adapter::Mcga: return {8, 16};
    case devices::Adapter::Ega: return {8, 14};
    case devices::Adapter::Vga: return {9, 16};
    }
    // Reached only with a value that is none of the adapters above.
    return {8, 8};
}

// The scan lines of a cell (row, col from 1) that are lit across the cell's whole width.
std::vector<int> LitLines(const devices::Frame& f, CellSize cell, int row, int col, uint32_t ink) {
    std::vector<int> lines;
    for (int line = 0; line < cell.height; ++line) {
        bool all = true;
        // Rows and columns count from 1, pixels from 0: on the VGA cell (10, 20) starts at x = 19
        // * 9 = 171 and y = 9 * 16 = 144.
        for (int x = 0; x < cell.width; ++x) all = all && f.At((col - 1) * cell.width + x, (row - 1) * cell.height + line) == ink;
        if (all) lines.push_back(line);
    }
    return lines;
}

// Both ends are included, to match the line numbers LitLines returns.
std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

// Searches from the end, so the same word in the screen's text higher up is not taken for the
// cursor's line. The dump must have such a line, or substr throws; without a line break after it,
// the rest of the dump is returned.
std::string CursorLineOf(const std::string& dump) {
    const size_t at = dump.rfind("cursor ");
    return dump.substr(at, dump.find('\n', at) - at);
}

// Each shape is checked twice, in the text dump and in the rendered pixels, so the two views of
// the cursor cannot drift apart unnoticed.
TEST(Screen, TheLineCursorOnEveryAdapter) {
    struct Case {
        devices::Adapter adapter;
        int insertFirst, insertLast, overFirst, overLast;   // the lines the monitor lights
    };
    const std::vector<Case> cases = {
        {devices::Adapter::Mda, 3, 7, 5, 7},    {devices::Adapter::Cga, 3, 7, 5, 7},
        {devices::Adapter::Ega, 3, 13, 10, 12}, {devices::Adapter::Vga, 3, 15, 12, 14},
        {devices::Adapter::Mcga, 3, 15, 12, 14},
    };
    for (const Case& c : cases) {
        kittest::Kit kit(On(c.adapter));
        std::string insertDump, overDump;
        devices::Frame insertShot, overShot;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            VidInit(pc);
            // With blanks everywhere, the cursor is all that can light a full line in its cell.
            VidFillRect(pc, 1, 1, 25, 80, 0x07, ' ');
            VidGotoRC(pc, 10, 20);
            LineCursorShape(pc, true);
            // Dump and picture are taken inside the run, before the second call replaces the
            // insert shape.
            insertDump = host::TextDump(kit.Pc(), true);
            insertShot = host::RenderScreen(kit.Pc());
            LineCursorShape(pc, false);
            overDump = host::TextDump(kit.Pc(), true);
            overShot = host::RenderScreen(kit.Pc());
        }), 0) << kit.Message();
        const char* name = devices::AdapterName(c.adapter);
        const std::string lines = " lines ";
        EXPECT_EQ(CursorLineOf(insertDump),
                  "cursor 10,20" + lines + std::to_string(c.insertFirst) + "-" + std::to_string(c.insertLast)) << name;
        EXPECT_EQ(CursorLineOf(overDump),
                  "cursor 10,20" + lines + std::to_string(c.overFirst) + "-" + std::to_string(c.overLast)) << name;
        const CellSize cell = CellOf(c.adapter);
        // The cursor's colour is read from its own last line, on the VGA at x = 171, y = 144 + 15
        // = 159.
        const uint32_t ink = insertShot.At((20 - 1) * cell.width, (10 - 1) * cell.height + c.insertLast);
        // If this were the background colour, LitLines would count every line of the blank cell
        // and the checks below would mean nothing.
        EXPECT_NE(ink, insertShot.At(0, 0)) << name;
        EXPECT_EQ(LitLines(insertShot, cell, 10, 20, ink), Range(c.insertFirst, c.insertLast)) << name;
        EXPECT_EQ(LitLines(overShot, cell, 10, 20, ink), Range(c.overFirst, c.overLast)) << name;
        // The window's blink phases: the cursor goes out and comes back.
        const devices::Frame off = host::RenderScreen(kit.Pc(), devices::RenderOptions{false, true});
        EXPECT_TRUE(LitLines(off, cell, 10, 20, ink).empty()) << name;
    }
}

// The jacket printer programs its cursor shapes straight into the CRT controller.
TEST(Screen, CursorShapesWrittenToTheCrtController) {
    struct Case {
        devices::Adapter adapter;
        // The index port, 3D4h on colour adapters and 3B4h on the monochrome one; the data port is
        // the next one up.
        uint16_t port;
        uint8_t start, end;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {devices::Adapter::Vga, 0x3D4, 0, 14, "lines 0-14"},  {devices::Adapter::Vga, 0x3D4, 0xFF, 0xFF, "hidden"},
        {devices::Adapter::Ega, 0x3D4, 11, 13, "lines 11-12"}, {devices::Adapter::Mda, 0x3B4, 11, 12, "lines 11-12"},
        {devices::Adapter::Cga, 0x3D4, 6, 7, "lines 6-7"},
    };
    for (const Case& c : cases) {
        kittest::Kit kit(On(c.adapter));
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            VidInit(pc);
            VidGotoRC(pc, 5, 5);
            // Each index write selects the register that the next data write goes to, 0Ah for the
            // cursor's start and 0Bh for its end, so the pairs must stay together.
            pc.Out8(c.port, 0x0A);
            pc.Out8(uint16_t(c.port + 1), c.start);
            pc.Out8(c.port, 0x0B);
            pc.Out8(uint16_t(c.port + 1), c.end);
        }), 0) << kit.Message();
        const std::string line = CursorLineOf(kit.Snap("end").dump);
        // A hidden cursor is dumped without a position.
        EXPECT_EQ(line, c.shown == "hidden" ? "cursor hidden" : "cursor 5,5 " + c.shown) << devices::AdapterName(c.adapter);
    }
}

TEST(Screen, FortyThreeAndFiftyLinesInThePicture) {
    struct Case {
        devices::Adapter adapter;
        int rows, width, height, cellWidth;
    };
    for (const Case& c : {Case{devices::Adapter::Ega, 43, 640, 350, 8}, Case{devices::Adapter::Vga, 50, 720, 400, 9}}) {
        kittest::Kit kit(On(c.adapter));
        devices::Frame shot;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            VidInit(pc);
            VidSetLines50(pc);
            // Comes before Video(pc).rows is used, since the fill and the grey block both depend
            // on the new number of rows.
            VidDetect(pc);
            VidFillRect(pc, 1, 1, Video(pc).rows, 80, 0x07, ' ');
            VidPutChar(pc, Video(pc).rows, 1, 0x70, ' ');   // a block of background on the last row
            // Parks the cursor in the top right corner, away from the pixels checked below.
            VidGotoRC(pc, 1, 80);
            shot = host::RenderScreen(kit.Pc());
        }), 0) << kit.Message();
        ASSERT_EQ(shot.width, c.width);
        ASSERT_EQ(shot.height, c.height);
        // The top left pixel of the last row: y = 42 * 8 = 336 on the EGA, 49 * 8 = 392 on the
        // VGA.
        const uint32_t grey = shot.At(0, (c.rows - 1) * 8);
        EXPECT_NE(grey, shot.At(0, 0));
        // Looks at the last pixel column of the cell, so on the VGA the ninth one must carry the
        // background too.
        for (int y = (c.rows - 1) * 8; y < c.rows * 8; ++y) EXPECT_EQ(shot.At(c.cellWidth - 1, y), grey) << y;
        // The scan line just above belongs to the row before, which shows that the block starts
        // exactly where 8-pixel rows put it.
        EXPECT_NE(shot.At(0, (c.rows - 1) * 8 - 1), grey);
    }
}

TEST(Screen, TheBlinkBitBlinksOrBrightensTheBackground) {
    struct Case {
        devices::Adapter adapter;
        bool viaBios;   // int 10h 1003h; otherwise the CGA's mode register
    };
    for (const Case& c : {Case{devices::Adapter::Vga, true}, Case{devices::Adapter::Ega, true},
                          Case{devices::Adapter::Cga, false}}) {
        kittest::Kit kit(On(c.adapter));
        devices::Frame blinkOn, blinkOff, brightOn, brightOff;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            VidInit(pc);
            VidFillRect(pc, 1, 1, 25, 80, 0x07, ' ');
            // DBh fills its cell with the foreground colour, so the block shows white until the
            // blink phase hides it. Once bit 7 means intensity, the brighter background lies
            // behind the block.
            VidFillRect(pc, 2, 2, 1, 4, 0x8F, 0xDB);   // white blocks on black, blinking
            VidGotoRC(pc, 25, 80);
            // The first option is the cursor's phase and the second that of blinking characters;
            // the cursor is left out of all four pictures.
            blinkOn = host::RenderScreen(kit.Pc(), devices::RenderOptions{false, true});
            blinkOff = host::RenderScreen(kit.Pc(), devices::RenderOptions{false, false});
            if (c.viaBios) {
                machine::Regs r;
                // Function 1003h with 0 in BL makes bit 7 of the attribute brighten the background
                // instead of blinking.
                r.ax = 0x1003;
                r.bx = 0x0000;
                pc.Intr(0x10, r);
            } else {
                pc.Out8(0x3D8, 0x09);   // 80 columns, video on, blink off
            }
            brightOn = host::RenderScreen(kit.Pc(), devices::RenderOptions{false, true});
            brightOff = host::RenderScreen(kit.Pc(), devices::RenderOptions{false, false});
        }), 0) << kit.Message();
        const CellSize cell = CellOf(c.adapter);
        const int x = cell.width + 2, y = cell.height + 2;   // inside cell (2, 2)
        const char* name = devices::AdapterName(c.adapter);
        EXPECT_EQ(blinkOn.At(x, y), 0xFFFFFFu) << name;
        // Pixel (0, 0) lies in an untouched blank cell and gives the plain background to compare
        // with.
        EXPECT_EQ(blinkOff.At(x, y), blinkOff.At(0, 0)) << name << ": the blinking block is out";
        EXPECT_EQ(brightOn.At(x, y), 0xFFFFFFu) << name;
        EXPECT_EQ(brightOff.At(x, y), 0xFFFFFFu) << name << ": with intensity nothing blinks";
    }
}

TEST(Screen, TheBackgroundIntensityOfABlank) {
    for (devices::Adapter a : {devices::Adapter::Vga, devices::Adapter::Cga}) {
        kittest::Kit kit(On(a));
        devices::Frame blink, bright;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            VidInit(pc);
            VidFillRect(pc, 1, 1, 25, 80, 0xC7, ' ');   // blinking grey on red, or grey on light red
            VidGotoRC(pc, 25, 80);
            // A blank has no foreground pixels, so the blink phase makes no difference and the
            // default options will do.
            blink = host::RenderScreen(kit.Pc());
            if (a == devices::Adapter::Vga) {
                machine::Regs r;
                r.ax = 0x1003;
                pc.Intr(0x10, r);
            } else {
                pc.Out8(0x3D8, 0x09);
            }
            bright = host::RenderScreen(kit.Pc());
        }), 0) << kit.Message();
        // Background 4 is red while bit 7 means blinking; with intensity the same C7h gives
        // background 12, light red. Pixel (4, 4) is inside the first cell on both adapters.
        EXPECT_EQ(blink.At(4, 4), 0xAA0000u) << devices::AdapterName(a);
        EXPECT_EQ(bright.At(4, 4), 0xFF5555u) << devices::AdapterName(a);
    }
}

}  // namespace
