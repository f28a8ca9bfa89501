// The text video unit on each adapter: what it detects, the modes it sets and restores, and what
// its writers leave in the text page's bytes.
#include <gtest/gtest.h>

#include <vector>

#include "textkit/tests/kit.h"
#include "textkit/video.h"

namespace {

using machine::Machine;
using namespace textkit;

// Calls INT 10h directly rather than through the video unit, so a test can set or read the mode
// without relying on the code it checks. The result holds the registers as the interrupt left
// them.
machine::Regs Bios(Machine& pc, uint16_t ax, uint16_t bx = 0) {
    machine::Regs r;
    r.ax = ax;
    r.bx = bx;
    pc.Intr(0x10, r);
    return r;
}

platform::PcConfig On(devices::Adapter a) {
    platform::PcConfig c;
    c.adapter = a;
    return c;
}

// Asks BIOS function 0Fh for the mode and drops bit 7, so that only the mode number is compared.
uint8_t ModeNow(Machine& pc) { return uint8_t(Bios(pc, 0x0F00).AL() & 0x7F); }

// VidDetect notes the current mode before it changes anything, keeps modes 2, 3 and 7, and
// replaces any other with 3. An EGA started in 0Eh thus has savedMode 0Eh and runs in 3 until
// VidRestoreMode puts 0Eh back.
TEST(VideoDetect, AdapterAndStartModeTable) {
    struct Case {
        devices::Adapter adapter;
        uint8_t startMode;
        uint16_t segment;
        uint8_t type;
        bool setMode3;
    };
    const std::vector<Case> cases = {
        {devices::Adapter::Mda, 0x07, 0xB000, AdapterMono, false},
        {devices::Adapter::Cga, 0x03, 0xB800, AdapterCga, false},
        {devices::Adapter::Cga, 0x06, 0xB800, AdapterCga, true},
        {devices::Adapter::Ega, 0x0E, 0xB800, AdapterEga, true},
        {devices::Adapter::Vga, 0x02, 0xB800, AdapterVga, false},
        {devices::Adapter::Mcga, 0x04, 0xB800, AdapterMcga, true},
        {devices::Adapter::Mcga, 0x03, 0xB800, AdapterMcga, false},
    };
    for (const Case& c : cases) {
        // A new machine for each case, so no mode or VideoState carries over from the one before.
        kittest::Kit kit(On(c.adapter));
        VideoState st;
        uint8_t afterDetect = 0, afterRestore = 0;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            Bios(pc, c.startMode);
            VidInit(pc);
            // Taken as a copy, because the state belongs to the machine and the checks come after
            // the run.
            st = Video(pc);
            afterDetect = ModeNow(pc);
            VidRestoreMode(pc);
            afterRestore = ModeNow(pc);
        }), 0) << kit.Message();
        const std::string what = std::string(devices::AdapterName(c.adapter)) + " in mode " + std::to_string(c.startMode);
        EXPECT_EQ(st.videoSegment, c.segment) << what;
        EXPECT_EQ(st.adapter, c.type) << what;
        // Where the BIOS data area holds no row count, the byte at 0084h plus one gives 1, which
        // detection turns into 25.
        EXPECT_EQ(st.rows, 25) << what;
        EXPECT_EQ(st.columns, 80) << what;
        EXPECT_EQ(st.videoOffset, 0) << what;
        // VidDetect clears snowWait even on a CGA; VidDetectAsFound is the one that turns it on.
        EXPECT_EQ(st.snowWait, 0) << what;
        EXPECT_EQ(st.savedMode, c.startMode) << what;
        EXPECT_EQ(afterDetect, c.setMode3 ? 3 : c.startMode) << what;
        EXPECT_EQ(afterRestore, c.startMode) << what;
    }
}

// The 8x8 character set gives 350 / 8 = 43 whole rows on an EGA and 400 / 8 = 50 on a VGA. The
// write to the last row shows that the writers' page limit follows the detected row count.
TEST(VideoDetect, FortyThreeAndFiftyLines) {
    struct Case {
        devices::Adapter adapter;
        int rows;
        int dumpLines;
    };
    for (const Case& c : {Case{devices::Adapter::Ega, 43, 43}, Case{devices::Adapter::Vga, 50, 50}}) {
        kittest::Kit kit(On(c.adapter));
        VideoState st;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            VidInit(pc);
            VidSetLines50(pc);
            // VidSetLines50 leaves rows alone, so detection has to run again. With rows still at
            // 25 the page would end at byte 4000, and row 43, which starts at 42 * 160 = 6720,
            // would be dropped.
            VidDetect(pc);
            st = Video(pc);
            VidWriteStr(pc, st.rows, 1, 0x1E, "last row");
        }), 0) << kit.Message();
        EXPECT_EQ(st.rows, c.rows);
        EXPECT_EQ(st.savedMode, 3);
        const std::string& dump = kit.Snap("end").dump;
        EXPECT_EQ(kittest::Kit::DumpRow(dump, c.rows).substr(0, 8), "last row");
        EXPECT_EQ(kittest::Kit::DumpAttrs(dump, c.rows).substr(0, 4), "1E1E");
        size_t lines = 0;
        for (char ch : dump) lines += ch == '\n';
        // The dump has two lines for each row, characters and attributes, and two more: 43 rows
        // give 88 lines, 50 give 102.
        EXPECT_EQ(lines, size_t(c.dumpLines) * 2 + 2);
    }
}

TEST(VideoDetect, TheOlderCopyLeavesTheModeAndWaitsForRetraceWithoutAnEgaBios) {
    struct Case {
        devices::Adapter adapter;
        uint8_t mode;
        uint8_t snow;
    };
    for (const Case& c : {Case{devices::Adapter::Cga, 6, 1}, Case{devices::Adapter::Mcga, 3, 1},
                          Case{devices::Adapter::Ega, 3, 0}, Case{devices::Adapter::Vga, 3, 0},
                          Case{devices::Adapter::Mda, 7, 0}}) {
        kittest::Kit kit(On(c.adapter));
        VideoState st;
        uint8_t mode = 0;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            Bios(pc, c.mode);
            // A marker that is none of the modes in the table: finding it afterwards proves that
            // VidDetectAsFound did not write savedMode.
            Video(pc).savedMode = 0x42;
            VidDetectAsFound(pc);
            st = Video(pc);
            mode = ModeNow(pc);
        }), 0) << kit.Message();
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(st.snowWait, c.snow) << devices::AdapterName(c.adapter);
        EXPECT_EQ(st.savedMode, 0x42);
    }
}

// A screen of known cells: character 'a' + (row + col) % 26, attribute row * 8 + col (but never
// the keep value, which no writer writes).
uint8_t PaintedChar(int r, int c) { return uint8_t('a' + (r + c) % 26); }
// The sum is cut to a byte, so row 25, column 80 gives 280 - 256 = 24. The keep value is swapped
// for 56h because VidPutChar would leave the old attribute in place, and Painted would then not
// match.
uint8_t PaintedAttr(int r, int c) { return uint8_t(r * 8 + c) == KeepAttr ? 0x56 : uint8_t(r * 8 + c); }
// Needs VidInit first: VidPutChar takes the segment, rows and columns from the state that
// detection fills.
void Paint(Machine& pc) {
    for (uint8_t r = 1; r <= 25; ++r)
        for (uint8_t c = 1; c <= 80; ++c) VidPutChar(pc, r, c, PaintedAttr(r, c), PaintedChar(r, c));
}

// Fixture for tests that look at single cells. On runs the test's writers over a painted 25 x 80
// screen and copies the resulting bytes into page and beyond; the checks then read those copies
// through Ch, At and Painted, with rows and columns counted from 1.
class Page : public ::testing::Test {
protected:
    // Runs fn on a painted screen and keeps the text page's bytes.
    void On(const kittest::Body& fn, devices::Adapter adapter = devices::Adapter::Vga) {
        // The leading :: is needed because the member On hides the free function of the same name.
        kittest::Kit kit(::On(adapter));
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            VidInit(pc);
            Paint(pc);
            fn(pc);
        }), 0) << kit.Message();
        page = kit.Snap("end").page;
        beyond.clear();
        // The page at B800h takes 25 * 80 * 2 = 4000 bytes, so this is the first byte behind it.
        // The bytes are copied out because the kit ends with this call.
        const uint8_t* raw = kit.Pc().pc.mem.Raw() + 0xB8000 + 4000;
        beyond.assign(raw, raw + 64);
    }
    uint8_t Ch(int r, int c) const { return kittest::CharAt(page, 80, r, c); }
    uint8_t At(int r, int c) const { return kittest::AttrAt(page, 80, r, c); }
    // True when both bytes are what Paint wrote: the cell was left alone, or was changed and then
    // put back.
    bool Painted(int r, int c) const { return Ch(r, c) == PaintedChar(r, c) && At(r, c) == PaintedAttr(r, c); }
    std::vector<uint8_t> page, beyond;
};

// Each call has rows of its own, so a stray write shows up as a cell that is no longer painted.
TEST_F(Page, KeepAttrWritesCharactersOnlyAndAttributeOnlyRoutinesDoNothing) {
    On([](Machine& pc) {
        VidWriteStr(pc, 2, 5, KeepAttr, "XYZ");
        VidWriteKeep(pc, 3, 5, "kept");
        VidFillRect(pc, 4, 5, 2, 3, KeepAttr, '#');
        VidFillAttr(pc, 6, 5, 2, 3, KeepAttr);
        // The keep value stands in the OR argument here. It makes the routine return before the
        // AND mask F0h is applied, so the old foreground bits survive too.
        VidMaskAttr(pc, 8, 5, 2, 3, 0xF0, KeepAttr);
        VidPutChar(pc, 10, 5, KeepAttr, '!');
        VidPutAttr(pc, 11, 5, KeepAttr);
        // The fill attribute comes before the frame attribute: this box keeps its inside, the next
        // one keeps the colours under its frame.
        VidBox(pc, 12, 5, 4, 6, KeepAttr, 0x1F, kSingleFrame);
        VidBox(pc, 17, 5, 4, 6, 0x2E, KeepAttr, kSingleFrame);
        VidWriteStr(pc, 22, 5, 0x4F, "");
    });
    for (int c = 5; c < 8; ++c) {
        EXPECT_EQ(Ch(2, c), "XYZ"[c - 5]);
        EXPECT_EQ(At(2, c), PaintedAttr(2, c));
        EXPECT_EQ(At(3, c), PaintedAttr(3, c));
        for (int r = 4; r <= 5; ++r) {
            EXPECT_EQ(Ch(r, c), '#');
            EXPECT_EQ(At(r, c), PaintedAttr(r, c));
        }
        for (int r = 6; r <= 9; ++r) EXPECT_TRUE(Painted(r, c)) << r << "," << c;
    }
    EXPECT_EQ(Ch(10, 5), '!');
    EXPECT_EQ(At(10, 5), PaintedAttr(10, 5));
    EXPECT_EQ(At(11, 5), KeepAttr);   // VidPutAttr writes every value
    EXPECT_EQ(Ch(11, 5), PaintedChar(11, 5));
    // The box with a kept fill: frame in 1Fh, inside untouched.
    EXPECT_EQ(Ch(12, 5), 0xDA);
    EXPECT_EQ(At(12, 5), 0x1F);
    // A box 4 high and 6 wide from 12,5 has its last corner at 12 + 4 - 1 = 15 and 5 + 6 - 1 = 10.
    EXPECT_EQ(Ch(15, 10), 0xD9);
    for (int r = 13; r <= 14; ++r)
        for (int c = 6; c <= 9; ++c) EXPECT_TRUE(Painted(r, c)) << r << "," << c;
    // The box with a kept frame: frame characters over the old colours, inside filled.
    EXPECT_EQ(Ch(17, 5), 0xDA);
    EXPECT_EQ(At(17, 5), PaintedAttr(17, 5));
    EXPECT_EQ(Ch(18, 5), 0xB3);
    EXPECT_EQ(At(18, 6), 0x2E);
    EXPECT_EQ(Ch(18, 6), ' ');
    EXPECT_TRUE(Painted(22, 5));
}

TEST_F(Page, FillsMasksCentringAndShadows) {
    On([](Machine& pc) {
        VidFillRect(pc, 1, 1, 1, 80, 0x07, ' ');
        // The first column is (1 + 80 + 1 - 3) / 2 = 39, rounded down, so the odd spare column
        // falls on the right: 38 blanks before the text and 39 after. Four characters also start
        // at 39, with 38 on both sides.
        VidWriteCentred(pc, 1, 1, 80, 0x70, "abc");
        VidFillRect(pc, 2, 1, 1, 80, 0x07, ' ');
        VidWriteCentred(pc, 2, 1, 80, 0x70, "abcd");
        // Keeps the background half and replaces the foreground: an attribute of 22h would become
        // 28h. The next call does the reverse, and 2Ah would become 4Ah.
        VidMaskFill(pc, 3, 10, 1, 4, 0xF0, 0x08, 0xDC);
        VidMaskAttr(pc, 4, 10, 1, 4, 0x0F, 0x40);
        VidXorAttr(pc, 5, 10, 1, 4, 0x77);
        // The same XOR twice gives back the old attribute, so row 6 must look painted while row 5,
        // done once, must not.
        VidXorAttr(pc, 6, 10, 1, 4, 0x77);
        VidXorAttr(pc, 6, 10, 1, 4, 0x77);
        VidFillRect(pc, 7, 10, 0, 5, 0x4F, 'x');
        // Sizes are tested as signed bytes: 200 reads as -56 and is refused just like the height
        // of 0 above.
        VidFillRect(pc, 7, 10, 200, 5, 0x4F, 'x');
        // The box covers rows 8-13 and columns 40-59. Its shadow is columns 60-61 on rows 9-14 and
        // columns 42-61 on row 14.
        VidShadowBox(pc, 8, 40, 6, 20, 0x70, 0x78, kSingleFrame, 2);
        VidBox(pc, 20, 70, 2, 2, 0x1F, 0x1F, kSingleFrame);
    });
    EXPECT_EQ(Ch(1, 38), ' ');
    EXPECT_EQ(Ch(1, 39), 'a');
    EXPECT_EQ(Ch(1, 41), 'c');
    EXPECT_EQ(At(1, 42), 0x07);
    EXPECT_EQ(Ch(2, 38), ' ');
    EXPECT_EQ(Ch(2, 39), 'a');
    EXPECT_EQ(Ch(2, 42), 'd');
    EXPECT_EQ(At(2, 43), 0x07);
    for (int c = 10; c < 14; ++c) {
        EXPECT_EQ(Ch(3, c), 0xDC);
        EXPECT_EQ(At(3, c), (PaintedAttr(3, c) & 0xF0) | 0x08);
        EXPECT_EQ(Ch(4, c), PaintedChar(4, c));
        EXPECT_EQ(At(4, c), (PaintedAttr(4, c) & 0x0F) | 0x40);
        EXPECT_EQ(At(5, c), PaintedAttr(5, c) ^ 0x77);
        EXPECT_TRUE(Painted(6, c));
        EXPECT_TRUE(Painted(7, c));
    }
    // The shadow: two columns right of the box from the row below its top, and the row below it
    // from two columns in; the characters stay.
    for (int r = 9; r <= 14; ++r)
        for (int c = 60; c <= 61; ++c) {
            EXPECT_EQ(At(r, c), 0x08);
            EXPECT_EQ(Ch(r, c), PaintedChar(r, c));
        }
    for (int c = 42; c <= 61; ++c) EXPECT_EQ(At(14, c), 0x08) << c;
    // These three cells lie just outside the shadow: left of its bottom strip, above its right
    // strip, and below it.
    EXPECT_TRUE(Painted(14, 41));
    EXPECT_TRUE(Painted(8, 60));
    EXPECT_TRUE(Painted(15, 50));
    EXPECT_EQ(At(9, 41), 0x70);
    EXPECT_EQ(At(8, 40), 0x78);
    // A 2 x 2 box is four corners.
    EXPECT_EQ(Ch(20, 70), 0xDA);
    EXPECT_EQ(Ch(20, 71), 0xBF);
    EXPECT_EQ(Ch(21, 70), 0xC0);
    EXPECT_EQ(Ch(21, 71), 0xD9);
}

TEST_F(Page, SavedRectanglesComeBackClippedToTheScreen) {
    // Two header bytes and two for each cell: (8 * 76 + 1) * 2 = 1218.
    EXPECT_EQ(VidSaveSize(8, 76), 1218);
    On([](Machine& pc) {
        std::vector<uint8_t> block(VidSaveSize(5, 10));
        VidSaveRect(pc, 11, 31, 5, 10, block);
        // The header holds the width first, then the height, although the calls take the height
        // first.
        EXPECT_EQ(block[0], 10);
        EXPECT_EQ(block[1], 5);
        EXPECT_EQ(block[2], PaintedChar(11, 31));
        EXPECT_EQ(block[3], PaintedAttr(11, 31));
        for (uint8_t r = 1; r <= 25; ++r) VidFillRect(pc, r, 1, 1, 80, 0x07, '.');
        VidRestoreRect(pc, 0, -2, block);      // rows 2-5 of the block on rows 1-4, columns 4-10 on 1-7
        VidRestoreRect(pc, 10, 81, block);     // beyond the last column: nothing
        // From 23,76 there is room for 25 - 23 + 1 = 3 rows and 80 - 76 + 1 = 5 columns, so 25,80
        // shows the block's third row, fifth column.
        VidRestoreRect(pc, 23, 76, block);     // cut at the right edge and the bottom
        VidPutBlockChars(pc, 12, 20, block);   // characters only
        VidRestoreRect(pc, 15, 40, {});        // an empty block: nothing
        // The header promises 10 x 5 cells but the bytes hold one; drawing stops at the second
        // cell.
        const std::vector<uint8_t> shortBlock = {10, 5, 'Q', 0x4E};
        VidRestoreRect(pc, 18, 40, shortBlock);   // as far as its bytes reach
    });
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 7; ++c) {
            // One row and three columns of the block are skipped, so screen cell 1,1 shows what
            // was saved from 12,34.
            EXPECT_EQ(Ch(r, c), PaintedChar(11 + r, 31 + c + 2)) << r << "," << c;
            EXPECT_EQ(At(r, c), PaintedAttr(11 + r, 31 + c + 2)) << r << "," << c;
        }
        EXPECT_EQ(Ch(r, 8), '.');
    }
    EXPECT_EQ(Ch(5, 1), '.');
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(Ch(10, c), '.');
    EXPECT_EQ(Ch(23, 76), PaintedChar(11, 31));
    EXPECT_EQ(Ch(25, 80), PaintedChar(13, 35));
    EXPECT_EQ(Ch(22, 76), '.');
    EXPECT_EQ(Ch(12, 20), PaintedChar(11, 31));
    EXPECT_EQ(At(12, 20), 0x07);
    EXPECT_EQ(Ch(18, 40), 'Q');
    EXPECT_EQ(At(18, 40), 0x4E);
    EXPECT_EQ(Ch(18, 41), '.');
    EXPECT_EQ(Ch(15, 40), '.');
    // Nothing past the page: its bytes after 25 x 80 cells are as the mode set left them.
    for (size_t i = 0; i < beyond.size(); i += 2) EXPECT_EQ(beyond[i], 0x20) << i;
}

TEST_F(Page, WritesThatRunOffThePageStopAtItsEnd) {
    On([](Machine& pc) {
        // Offsets run on past column 80: row 24 gets columns 70-80 and the other nine cells land
        // on 25,1 to 25,9. The second row fills 25,70 to 25,80, and all later cells lie past the
        // page and are dropped.
        VidFillRect(pc, 24, 70, 10, 20, 0x1E, '#');
        VidWriteStr(pc, 25, 78, 0x4F, "overrun");
        VidPutChar(pc, 26, 1, 0x4F, '!');
        // Gives the offset (-80 - 1) * 2 = -162, which the lower bound of the page check refuses;
        // 26,1 above gives 4000 and meets the upper bound.
        VidPutChar(pc, 0, 0, 0x4F, '!');
        std::vector<uint8_t> block(VidSaveSize(4, 4));
        // Cells past the page's end are read as 0 instead of from the memory behind it.
        VidSaveRect(pc, 24, 79, 4, 4, block);
    });
    EXPECT_EQ(Ch(25, 78), 'o');
    EXPECT_EQ(Ch(25, 80), 'e');
    EXPECT_EQ(Ch(25, 69), PaintedChar(25, 69));
    EXPECT_EQ(Ch(25, 1), '#');   // a fill of the last rows runs on in memory to the page's end
    // Steps over the attributes: the character bytes must still be the blanks of the mode set.
    for (size_t i = 0; i < beyond.size(); i += 2) EXPECT_EQ(beyond[i], 0x20) << i;
}

TEST(VideoRetrace, WaitingForTheRetraceWritesTheSameBytesAndEnds) {
    for (devices::Adapter adapter : {devices::Adapter::Cga, devices::Adapter::Mda}) {
        kittest::Kit kit(On(adapter));
        uint64_t plain = 0, waited = 0;
        std::vector<uint8_t> block(VidSaveSize(1, 5));
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            VidInit(pc);
            uint64_t t = pc.Now();
            VidWriteStr(pc, 3, 3, 0x1E, "snowy");
            plain = pc.Now() - t;
            // Set by hand, since VidInit has just cleared it.
            Video(pc).snowWait = 1;   // an MDA's status port has no CGA retrace bit: the wait gives up
            t = pc.Now();
            VidWriteStr(pc, 4, 3, 0x1E, "snowy");
            VidSaveRect(pc, 4, 3, 1, 5, block);
            VidFillAttr(pc, 5, 3, 1, 5, 0x2F);
            waited = pc.Now() - t;
            // Each waiting access turns interrupts off and on again, so they must be on after the
            // last one.
            EXPECT_TRUE(pc.InterruptsOn());
        }), 0) << kit.Message();
        const auto& page = kit.Snap("end").page;
        for (int c = 3; c < 8; ++c) {
            EXPECT_EQ(kittest::CharAt(page, 80, 4, c), kittest::CharAt(page, 80, 3, c));
            EXPECT_EQ(kittest::AttrAt(page, 80, 4, c), 0x1E);
            EXPECT_EQ(kittest::AttrAt(page, 80, 5, c), 0x2F);
        }
        EXPECT_EQ(block[2], 's');
        // Without the wait the writers do not move the machine's clock at all.
        EXPECT_EQ(plain, 0u);
        // Fifteen accesses: five cells written, five saved and five attributes filled, each
        // expected to take more than 20 on average.
        EXPECT_GT(waited, 15u * 20) << "each access waits for a retrace";
    }
}

TEST(VideoCursor, ShapePositionAndTheBiosDataArea) {
    kittest::Kit kit(On(devices::Adapter::Cga));
    uint16_t shape = 0;
    uint8_t row = 0, col = 0;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        VidInit(pc);
        VidSetCursorShape(pc, 2, 7);
        shape = VidGetCursorShape(pc);
        // The unit counts from 1 and the BIOS from 0: 12,40 goes out as 11,39, and reading the
        // position adds the one back.
        VidGotoRC(pc, 12, 40);
        row = VidCursorRow(pc);
        col = VidCursorCol(pc);
    }), 0) << kit.Message();
    EXPECT_EQ(shape, 0x0207);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(col, 40);
    const std::string& dump = kit.Snap("end").dump;
    EXPECT_NE(dump.find("cursor 12,40 lines 2-7"), std::string::npos) << dump.substr(dump.size() - 60);
}

}  // namespace
