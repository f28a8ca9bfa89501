// The keyboard, the mouse in text cells and the wait for either, driven by scripts of keys and
// mouse events.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/input.h"
#include "textkit/input.h"
#include "textkit/strings.h"
#include "textkit/tests/kit.h"
#include "textkit/timer.h"
#include "textkit/video.h"

namespace {

using machine::Machine;
using namespace textkit;

// Brings up the screen, the input and the timer in that order. The test bodies below call it
// before anything else, so the input state and tick counts they read were set up within the same
// run.
void Start(Machine& pc) {
    VidInit(pc);
    InputInit(pc);
    TimerInit(pc);
}

// Polls until KbdReadKey gives something other than 0, its answer for an empty buffer. The loop
// has no limit of its own, so the script must supply a key for each call.
uint16_t NextKey(Machine& pc) {
    for (;;) {
        if (const uint16_t k = KbdReadKey(pc); k != 0) return k;
    }
}

TEST(Keyboard, KeysWithAndWithoutCtrlAndAlt) {
    kittest::Kit kit;
    std::vector<uint16_t> keys;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        Start(pc);
        for (int i = 0; i < 5; ++i) keys.push_back(NextKey(pc));
    }, "key y\nkey shift+y\ndown lctrl\ndown lalt\nkey f1\nup lalt\nkey s\nup lctrl\nkey alt+s\n"), 0) << kit.Message();
    // The scan code is in the high byte and the character in the low one: y is 0x15 and 0x79. F1
    // under Ctrl and Alt gives the Alt+F1 code 0x6800 with bit 15 set; s gives character 0x13
    // under Ctrl and 0 under Alt.
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x1579, 0x1559, 0x8000 | 0x6800, 0x1F13, 0x1F00}));
}

TEST(Keyboard, AnEmptyBufferGivesNothingAndTakesNothing) {
    kittest::Kit kit;
    std::vector<uint16_t> keys;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        Start(pc);
        keys.push_back(NextKey(pc));
        // These two reads fall in the script's 200 ms pause and must return 0 at once instead of
        // waiting. KeyPressed then sees Esc without taking it, so the next read still gets 0x011B.
        keys.push_back(KbdReadKey(pc));
        keys.push_back(KbdReadKey(pc));
        while (!rt::KeyPressed(pc)) {
        }
        keys.push_back(KbdReadKey(pc));
        keys.push_back(KbdReadKey(pc));
    }, "key a\nwait 200ms\nkey esc\n"), 0) << kit.Message();
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x1E61, 0, 0, 0x011B, 0}));
}

TEST(Mouse, CellsOfThePointerAndShowHideWithoutNesting) {
    kittest::Kit kit;
    std::vector<std::pair<int, int>> cells;
    bool shownAfter = true, flag = true;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        Start(pc);
        EXPECT_TRUE(Input(pc).mousePresent);
        EXPECT_EQ(Input(pc).mouseCol, -1);
        for (int i = 0; i < 3; ++i) {
            InputWait(pc, false, true);
            cells.push_back({Input(pc).mouseRow, Input(pc).mouseCol});
        }
        // A single hide undoes two shows. Both results start true, so a false must come from the
        // run.
        PointerShow(pc);
        PointerShow(pc);
        PointerHide(pc);
        shownAfter = kit.Pc().mouse.View().shown;
        flag = Input(pc).mouseShown;
    }, "idle\nmouse move 0 0\nmouse down left\nwait 50ms\nmouse up left\n"
       "idle\nmouse move 639 199\nmouse down right\nwait 50ms\nmouse up right\n"
       "idle\nmouse move 100 60\nmouse down left\nwait 50ms\nmouse up left\n"), 0) << kit.Message();
    // Pairs are row, then column, both from 1, with 8 pixels to a cell: x 100 gives 100 / 8 + 1 =
    // 13 and y 60 gives 60 / 8 + 1 = 8.
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 1}, {25, 80}, {8, 13}}));
    EXPECT_FALSE(shownAfter);
    EXPECT_FALSE(flag);
}

TEST(Mouse, WithoutADriverOrWhenBarredOnlyKeysCount) {
    // The first pass has no mouse driver at all. The second has one, but clears mousePresent,
    // which must follow Start because the flag is true once Start has run.
    for (const bool barred : {false, true}) {
        platform::PcConfig config;
        config.mouse = barred;   // a driver that the program is told not to use
        kittest::Kit kit(config);
        uint16_t key = 0, buttons = 9;
        int16_t col = 0;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            Start(pc);
            if (barred) Input(pc).mousePresent = false;
            InputWait(pc, true, true);
            key = Input(pc).key;
            buttons = Input(pc).buttons;
            col = Input(pc).mouseCol;
        }, "idle\nmouse move 100 60\nmouse down left\nwait 100ms\nmouse up left\nwait 100ms\nkey a\n"), 0) << kit.Message();
        EXPECT_EQ(key, 0x1E61) << barred;
        EXPECT_EQ(buttons, 0) << barred;
        EXPECT_EQ(col, -1) << barred;
    }
}

TEST(Mouse, ReleaseWaits) {
    kittest::Kit kit;
    uint32_t atLeast = 0, atMost = 0, held = 0;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        Start(pc);
        uint32_t t = TimerRead(pc);
        PointerWaitReleaseMin(pc);   // no button down: still 4 ticks
        atLeast = TimerRead(pc) - t;
        // The script now holds the button for a second. PointerWaitRelease gives up after 4 or 5
        // ticks with the button still down, while PointerWaitUp stays until it is released, so
        // held covers what is left of that second.
        InputWait(pc, false, false);   // the button goes down and stays
        t = TimerRead(pc);
        PointerWaitRelease(pc);
        atMost = TimerRead(pc) - t;
        t = TimerRead(pc);
        PointerWaitUp(pc);
        held = TimerRead(pc) - t;
    }, "idle\nwait 500ms\nmouse down left\nwait 1s\nmouse up left\n"), 0) << kit.Message();
    EXPECT_GE(atLeast, 4u);
    EXPECT_LE(atLeast, 5u);
    EXPECT_GE(atMost, 4u);
    EXPECT_LE(atMost, 5u);
    EXPECT_GE(held, 10u);   // until the button came up, about a second after it went down
}

TEST(Mouse, ThePointerShapesAsTheScreenShowsThem) {
    kittest::Kit kit;
    std::string invert, diamond;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        Start(pc);
        VidFillRect(pc, 1, 1, 25, 80, 0x1E, 'x');
        PointerSetShape(pc, PointerInvert);
        PointerShow(pc);
        InputWait(pc, false, true);
        // The pointer is in row 8, column 13. An attribute takes two hex digits, hence offset 24;
        // the characters before it are one byte each, hence offset 12. The diamond needs three
        // bytes of UTF-8.
        invert = kittest::Kit::DumpAttrs(kit.Now().dump, 8).substr(24, 2) + kittest::Kit::DumpRow(kit.Now().dump, 8).substr(12, 1);
        PointerSetShape(pc, PointerDiamond);
        diamond = kittest::Kit::DumpAttrs(kit.Now().dump, 8).substr(24, 2) + kittest::Kit::DumpRow(kit.Now().dump, 8).substr(12, 3);
        PointerHide(pc);
    }, "idle\nmouse move 100 60\nmouse down left\nwait 50ms\nmouse up left\n"), 0) << kit.Message();
    EXPECT_EQ(invert, "61x");      // blue on yellow became brown on blue, the character kept
    EXPECT_EQ(diamond, "19\u2666");   // a diamond, foreground the inverse of yellow, background kept
}

TEST(Words, PositionsForCursorJumps) {
    const std::string s = "ab cd";
    // Positions count from 1, and a position already on a word's first letter is returned
    // unchanged in both directions, so a caller has to step off it to move on. Past the last word
    // the answer is 6, one beyond the text.
    const std::vector<std::pair<int, int>> next = {{1, 1}, {2, 4}, {4, 4}, {5, 6}};
    const std::vector<std::pair<int, int>> prev = {{5, 4}, {4, 4}, {3, 1}, {2, 1}};
    for (auto [pos, at] : next) EXPECT_EQ(StrNextWord(s, pos), at) << pos;
    for (auto [pos, at] : prev) EXPECT_EQ(StrPrevWord(s, pos), at) << pos;
}

}  // namespace
