// Buttons, message boxes from their button specifications, the progress bar, the error box over a
// box, and scroll bars, as a person answers them with keys and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/errors.h"
#include "textkit/scrollbar.h"
#include "textkit/tests/boxes.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using namespace textkit;
using kittest::ClickCell;
using kittest::Keys;

TEST(Buttons, TheTableOfLabelsAndHotKeys) {
    kittest::Kit kit;
    ButtonUnit u;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        u = Buttons(pc);
    }), 0) << kit.Message();
    // The width of 13 is a face of 12 columns plus one of shadow. Before placing, right and bottom
    // are offsets from the top left corner, so 12 and 1 are the shadow's column and row.
    EXPECT_EQ(u.buttonWidth, 13);
    const std::vector<std::pair<std::string, uint16_t>> table = {
        {"~Y~es", 0x1559},        {"~N~o", 0x314E},       {"~C~ancel", 0x2E43},   {"~P~ause", 0x1950},
        {"C~o~ntinue", 0x184F},   {"~L~oad", 0x264C},     {"~S~ave", 0x1F53},     {"~D~isk", 0x2044},
        {"~P~rinter", 0x1950},    {"Alt-~C~ancel", 0x2E00}, {"Alt-~L~oad", 0x2600}, {"Alt-~S~ave", 0x1F00},
        {"~O~k", 0x184F},         {"~G~o", 0x2247},       {"Go ~B~ack", 0x3042},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(u.buttons[i].label, table[i].first) << i;
        EXPECT_EQ(u.buttons[i].hotKey, table[i].second) << i;
        EXPECT_EQ(u.buttons[i].right, 12) << i;
        EXPECT_EQ(u.buttons[i].bottom, 1) << i;
        // The label is centred on the 12 columns of the face, without the shadow and without
        // counting the tildes around the hot key: Save is 4 wide and starts at (12 - 4) / 2 = 4,
        // which is column 24 for a button placed at column 20.
        EXPECT_EQ(u.buttons[i].labelCol, (12 - LabelWidth(table[i].first)) / 2) << i;
    }
    EXPECT_EQ(u.zoneCount, 0);
}

TEST(Buttons, DrawPressAndGrey) {
    kittest::Kit kit;
    kittest::Snapshot drawn, pressed, grey;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        VidFillRect(pc, 1, 1, 25, 80, 0x17, ' ');
        BtnPlace(pc, BtnSave, 10, 20);
        BtnDraw(pc, BtnSave);
        drawn = kit.Now();
        InputWait(pc, false, false);   // the press waits for the release; the script holds the button
        // The click at pixel 200, 76 is column 26, row 10, on the button. BtnPress returns after
        // the release, and the script takes its snap before that, so "held" already exists on the
        // next line.
        BtnPress(pc, BtnSave);
        pressed = kit.Snap("held");
        BtnDrawGrey(pc, BtnSave);
        grey = kit.Now();
    }, "idle\nmouse move 200 76\nmouse down left\nwait 100ms\nsnap held\nwait 300ms\nmouse up left\n"), 0)
        << kit.Message();
    using kittest::AttrAt;
    using kittest::CharAt;
    const auto& d = drawn.page;
    EXPECT_EQ(CharAt(d, 80, 10, 20), ' ');
    EXPECT_EQ(AttrAt(d, 80, 10, 20), 0x20);
    EXPECT_EQ(AttrAt(d, 80, 10, 31), 0x20);
    EXPECT_EQ(CharAt(d, 80, 10, 32), 0xDC);   // the shadow: dark grey on the blue it stands on
    EXPECT_EQ(AttrAt(d, 80, 10, 32), 0x18);
    EXPECT_EQ(CharAt(d, 80, 11, 20), ' ');
    EXPECT_EQ(AttrAt(d, 80, 11, 20), 0x17);
    // The shadow's lower edge starts one column to the right of the face and ends under the shadow
    // column: 21 to 32 for a face on 20 to 31.
    for (int c = 21; c <= 32; ++c) EXPECT_EQ(CharAt(d, 80, 11, c), 0xDF) << c;
    EXPECT_EQ(kittest::Kit::DumpRow(drawn.dump, 10).substr(19, 12), "    Save    ");
    EXPECT_EQ(AttrAt(d, 80, 10, 24), 0x2E);   // S, the hot key, yellow on green
    EXPECT_EQ(AttrAt(d, 80, 10, 25), 0x20);
    // Held down: one column right, bright, no shadow, no highlight.
    const auto& p = pressed.page;
    // The face has moved from columns 20-31 to 21-32, so column 20 shows the blue screen again and
    // the S is at 25 instead of 24.
    EXPECT_EQ(AttrAt(p, 80, 10, 20), 0x17);
    EXPECT_EQ(AttrAt(p, 80, 10, 21), 0x2F);
    EXPECT_EQ(AttrAt(p, 80, 10, 32), 0x2F);
    EXPECT_EQ(AttrAt(p, 80, 11, 25), 0x17);
    EXPECT_EQ(CharAt(p, 80, 10, 25), 'S');
    EXPECT_EQ(AttrAt(p, 80, 10, 25), 0x2F);
    // Up again, then greyed.
    EXPECT_EQ(AttrAt(grey.page, 80, 10, 20), 0x28);
    EXPECT_EQ(AttrAt(grey.page, 80, 10, 31), 0x28);
    EXPECT_EQ(CharAt(grey.page, 80, 10, 32), 0xDC);
    EXPECT_EQ(AttrAt(grey.page, 80, 10, 32), 0x18);
}

// A modal box on a painted screen: its answer, the screen while it waits, and whether the screen
// came back byte for byte.
struct BoxRun {
    uint16_t result = 0;
    std::string dump;
    std::vector<uint8_t> page;
    bool restored = false;
    TextRect box;
    ButtonUnit buttons;
};

// Paints a screen, opens the box over it and feeds it the script. The "box" snap comes before the
// script's keys and clicks, so it shows the box still waiting for its answer. The rectangle and
// the buttons are read after MsgBox has returned, which relies on both outliving the box.
BoxRun RunBox(const std::vector<std::string>& lines, const std::string& script) {
    kittest::Kit kit;
    BoxRun run;
    const std::vector<uint8_t> msg = MakeTextList(lines);
    EXPECT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        kittest::PaintScreen(pc);
        const std::vector<uint8_t> before = kit.Now().page;
        run.result = MsgBox(pc, 0, 0, msg, true, false);
        run.restored = kit.Now().page == before;
        run.box = Messages(pc).boxRect;
        run.buttons = Buttons(pc);
    }, "idle\nsnap box\n" + script), 0) << kit.Message();
    // A run that failed early may have no snap. The page then stays empty, and callers must check
    // for that before they index it. The copies are needed because the kit ends with this
    // function.
    if (kit.HasSnap("box")) {
        run.dump = kit.Snap("box").dump;
        run.page = kit.Snap("box").page;
    }
    return run;
}

// A button expected in the layout: its index in the button table and the screen row and column,
// from 1, of its top left corner.
struct Placed {
    uint8_t index, row, col;
};

TEST(MessageBoxes, SpecificationsLayOutTheirButtons) {
    struct Case {
        const char* spec;
        TextRect box;
        std::vector<Placed> placed;
    };
    // A hex digit names a button by its index, so E is 14. Neighbours start 14 columns apart, 13
    // for the button and one between: 27 and 41. A space starts a new row two lines down, and a
    // dash leaves out one button's place, which gives 19 and 47. The dot and the exclamation mark
    // place no button.
    const std::vector<Case> cases = {
        {"01", {9, 23, 15, 55}, {{0, 13, 27}, {1, 13, 41}}},
        {"E4", {9, 23, 15, 55}, {{14, 13, 27}, {4, 13, 41}}},
        {"0 1", {8, 30, 16, 48}, {{0, 12, 34}, {1, 14, 34}}},
        {"0-1", {9, 16, 15, 62}, {{0, 13, 19}, {1, 13, 47}}},
        {"0 12.", {8, 23, 16, 55}, {{0, 12, 34}, {1, 14, 27}, {2, 14, 41}}},
        {"", {10, 34, 14, 44}, {}},
        {"!", {10, 34, 14, 44}, {}},
    };
    for (const Case& c : cases) {
        // Esc closes the box under all of these specifications, even those without a button, so
        // one script serves the whole table.
        const BoxRun run = RunBox({c.spec, "Sure?"}, Keys("key esc\n"));
        EXPECT_EQ(run.result, 0x011B) << c.spec;
        EXPECT_TRUE(run.restored) << c.spec << ": the screen under the box comes back";
        EXPECT_EQ(run.box.top, c.box.top) << c.spec;
        EXPECT_EQ(run.box.left, c.box.left) << c.spec;
        EXPECT_EQ(run.box.bottom, c.box.bottom) << c.spec;
        EXPECT_EQ(run.box.right, c.box.right) << c.spec;
        ASSERT_EQ(run.buttons.active.count, c.placed.size()) << c.spec;
        // The active list keeps the order of the specification, not that of the table: E4 lists 14
        // before 4.
        for (size_t i = 0; i < c.placed.size(); ++i) {
            const TextButton& b = run.buttons.buttons[c.placed[i].index];
            EXPECT_EQ(run.buttons.active.entries[i], c.placed[i].index) << c.spec;
            EXPECT_EQ(b.top, c.placed[i].row) << c.spec << " button " << int(c.placed[i].index);
            EXPECT_EQ(b.left, c.placed[i].col) << c.spec << " button " << int(c.placed[i].index);
            EXPECT_EQ(kittest::AttrAt(run.page, 80, b.top, b.left), 0x20) << c.spec;
        }
        // The frame in dark grey on light grey, the one-column shadow, the line centred.
        ASSERT_FALSE(run.page.empty()) << c.spec;
        EXPECT_EQ(kittest::CharAt(run.page, 80, c.box.top, c.box.left), 0xDA) << c.spec;
        EXPECT_EQ(kittest::AttrAt(run.page, 80, c.box.top, c.box.left), 0x78) << c.spec;
        EXPECT_EQ(kittest::CharAt(run.page, 80, c.box.bottom, c.box.right), 0xD9) << c.spec;
        EXPECT_EQ(kittest::AttrAt(run.page, 80, c.box.bottom + 1, c.box.right + 1), 0x08) << c.spec;
        const int width = c.box.right - c.box.left + 2;
        // The line is centred over the box together with its shadow column, hence the + 2 in the
        // width. For the box from 23 to 55 that is 34, and the five characters start at 23 + 29 /
        // 2 = 37.
        const int textCol = c.box.left + (width - 5) / 2;
        std::string line;
        for (int k = 0; k < 5; ++k) line.push_back(char(kittest::CharAt(run.page, 80, c.box.top + 2, textCol + k)));
        EXPECT_EQ(line, "Sure?") << c.spec;
    }
}

TEST(MessageBoxes, AnswersByKeyClickAndEnter) {
    // Yes at row 13, columns 27-39; No at columns 41-53.
    struct Case {
        const char* spec;
        std::string script;
        uint16_t result;
    };
    // The answer is the hot key of the chosen button, whatever chose it: y, Shift+Y, a click and
    // Enter all give 0x1559. Enter takes the first button of the specification, so E4 answers
    // 0x3042. Keys and clicks that match nothing leave the box open, as does a click on column 40
    // between the buttons. With an empty specification Enter and y are ignored and Esc ends the
    // box; with "!" x is enough, and comes back in upper case as 0x2D58.
    const std::vector<Case> cases = {
        {"01", Keys("key y\n"), 0x1559},
        {"01", Keys("key shift+y\n"), 0x1559},
        {"01", ClickCell(13, 30), 0x1559},
        {"01", ClickCell(14, 39), 0x1559},   // the shadow belongs to the button
        {"01", Keys("key enter\n"), 0x1559},
        {"01", Keys("key n\n"), 0x314E},
        {"01", Keys("key x\nkey f1\n") + ClickCell(11, 25) + ClickCell(13, 40) + Keys("key n\n"), 0x314E},
        {"01", Keys("key esc\n"), 0x011B},
        {"E4", Keys("key enter\n"), 0x3042},
        {"E4", Keys("key o\n"), 0x184F},
        {"", Keys("key enter\nkey y\nkey esc\n"), 0x011B},
        {"!", Keys("key x\n"), 0x2D58},
        {"!", ClickCell(11, 40, "right"), 0x0000},
        // A key without a character picks the Alt button and comes back as typed; a click that
        // hits nothing is no key and picks nothing.
        {"9", ClickCell(11, 40) + Keys("key f1\n"), 0x3B00},
        {"9", Keys("key alt+c\n"), 0x2E00},
    };
    for (const Case& c : cases) {
        const BoxRun run = RunBox({c.spec, "Sure?"}, c.script);
        EXPECT_EQ(run.result, c.result) << c.spec << " with " << c.script;
        // However the box was answered, the screen under it has to be back when MsgBox returns.
        EXPECT_TRUE(run.restored) << c.spec << " with " << c.script;
    }
}

TEST(MessageBoxes, PlaceholdersAndTheProgressBar) {
    kittest::Kit kit;
    uint16_t result = 1;
    ButtonUnit buttons;
    std::vector<std::vector<uint8_t>> bars;   // the characters of the bar's cells
    std::string dump;
    TextRect bar;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        VidFillRect(pc, 1, 1, 25, 80, 0x44, ' ');
        rt::SetIoCheck(pc, false);
        // The error text and the file name must be set before MsgBox, because ^E and ^F are
        // replaced as the box is drawn.
        rt::SetResult(pc, rt::kDiskFull);
        IoErrorText(pc);
        MsgSetFileName(pc, "REPORT.TXT");
        const auto msg = MakeTextList({"342@", "Printing ^F.", "Error ^E has occurred."});
        // Without waiting, MsgBox returns 0 at once and leaves the box on the screen for the
        // progress calls. The result started at 1, so the 0 is its own.
        result = MsgBox(pc, 0, 0, msg, false, false);
        buttons = Buttons(pc);
        dump = kit.Now().dump;
        bar = Messages(pc).barRect;
        const auto cells = [&](int row, int left, int width) {
            std::vector<uint8_t> out;
            const auto page = kit.Now().page;
            // Reads one cell more than the bar is wide, so that a bar drawn too long shows up in
            // the comparison.
            for (int c = left; c < left + width + 1; ++c) out.push_back(kittest::CharAt(page, 80, row, c));
            return out;
        };
        for (const auto [done, total] : {std::pair{0, 9}, std::pair{4, 9}, std::pair{9, 9}, std::pair{12, 9}}) {
            MsgProgress(pc, uint16_t(done), uint16_t(total));
            bars.push_back(cells(bar.top, bar.left, bar.right - bar.left + 1));
        }
        // MsgProgress draws wherever barRect says, so a rectangle of 20 cells put there by hand
        // tests a second width without another box. The cells are blanked before each call so that
        // no earlier, longer bar can remain.
        Messages(pc).barRect = TextRect{3, 10, 3, 29};
        for (const int done : {0, 4, 9}) {
            VidFillRect(pc, 3, 10, 1, 20, 0x40, ' ');
            MsgProgress(pc, uint16_t(done), 9);
            bars.push_back(cells(3, 10, 20));
        }
    }), 0) << kit.Message();
    EXPECT_EQ(result, 0);
    // The @ in the specification adds no button; the count stays at three.
    EXPECT_EQ(buttons.active.count, 3);
    EXPECT_EQ(buttons.active.entries[0], BtnPause);
    EXPECT_EQ(buttons.active.entries[1], BtnContinue);
    EXPECT_EQ(buttons.active.entries[2], BtnCancel);
    EXPECT_NE(dump.find("Printing REPORT.TXT."), std::string::npos);
    EXPECT_NE(dump.find("Error Disk full. has occurred."), std::string::npos);
    // The strings below are written for 41 cells, so another width ends the test here.
    ASSERT_EQ(bar.right - bar.left + 1, 41);
    // Full blocks from the bar's first cell, then a half block or a blank.
    const auto shown = [](const std::vector<uint8_t>& cells) {
        std::string s;
        // Anything but a full block, a left half block or a space becomes a question mark and
        // fails the comparison.
        for (const uint8_t c : cells) s += c == 0xDB ? '#' : c == 0xDD ? '|' : c == ' ' ? '.' : '?';
        return s;
    };
    // The expected bars fit a count in half cells of 2 * width * (done + 1) / (total + 1), rounded
    // down. For 0 of 9 in 41 cells that is 82 / 10 = 8 halves, or 4 blocks; for 4 of 9 it is 41
    // halves, or 20 blocks and a half. A job that has just begun thus already shows some bar.
    EXPECT_EQ(shown(bars[0]), std::string(4, '#') + std::string(38, '.'));
    EXPECT_EQ(shown(bars[1]), std::string(20, '#') + "|" + std::string(21, '.'));
    EXPECT_EQ(shown(bars[2]), std::string(41, '#') + ".");
    EXPECT_EQ(shown(bars[3]), shown(bars[2])) << "a count past the total stays in the bar";
    EXPECT_EQ(shown(bars[4]), std::string(2, '#') + std::string(19, '.'));
    EXPECT_EQ(shown(bars[5]), std::string(10, '#') + std::string(11, '.'));
    EXPECT_EQ(shown(bars[6]), std::string(20, '#') + ".");
}

TEST(MessageBoxes, TheErrorBoxOverABoxKeepsThatBoxWorking) {
    kittest::Kit kit;
    uint16_t none = 1, answer = 0;
    bool sameScreen = false, sameButtons = false, sameRect = false;
    std::string during;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        kittest::PaintScreen(pc);
        const auto progress = MakeTextList({"342@", "Printing."});
        MsgBox(pc, 0, 0, progress, false, false);
        const std::vector<uint8_t> before = kit.Now().page;
        // This has to be a copy. The error box places Continue and Cancel too, the same table
        // entries the progress box uses, and a reference would compare the later state with
        // itself.
        const ButtonUnit buttons = Buttons(pc);
        const TextRect rect = Messages(pc).boxRect;
        const auto error = MakeTextList({"42", "A printer error has occurred:", " ^E "});
        // With an empty error text there is nothing to report: the call returns 0 without asking,
        // and the script's one key is left for the second call.
        none = MsgErrorOverBox(pc, 0, 0, error, "");
        rt::SetIoCheck(pc, false);
        rt::SetResult(pc, rt::kOutOfPaper);
        answer = MsgErrorOverBox(pc, 0, 0, error, IoErrorText(pc));
        sameScreen = kit.Now().page == before;
        const ButtonUnit& after = Buttons(pc);
        // The list of active buttons and the positions must both be restored, or clicks on the
        // progress box would be matched against the places the error box gave its buttons.
        sameButtons = after.active.count == buttons.active.count && after.active.entries == buttons.active.entries &&
                      after.buttons[BtnCancel].top == buttons.buttons[BtnCancel].top &&
                      after.buttons[BtnContinue].left == buttons.buttons[BtnContinue].left;
        const TextRect now = Messages(pc).boxRect;
        sameRect = now.top == rect.top && now.left == rect.left && now.bottom == rect.bottom && now.right == rect.right;
    }, "idle\nsnap error\nkey o\n"), 0) << kit.Message();
    EXPECT_EQ(none, 0);
    EXPECT_EQ(answer, 0x184F);
    EXPECT_TRUE(sameScreen);
    EXPECT_TRUE(sameButtons);
    EXPECT_TRUE(sameRect);
    const std::string& dump = kit.Snap("error").dump;
    EXPECT_NE(dump.find("A printer error has occurred:"), std::string::npos);
    // The blanks around ^E in the message line are kept on both sides of the text that replaces
    // it.
    EXPECT_NE(dump.find(" Printer out of paper. "), std::string::npos);
}

TEST(ScrollBars, ThumbPositionsAndTheKeysOfClicks) {
    kittest::Kit kit;
    std::vector<uint16_t> keys;
    std::vector<int> thumbs;
    int16_t dragged = 0;
    std::string drawn;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        VidFillRect(pc, 1, 1, 25, 80, 0x30, ' ');
        TextScrollBar bar;
        VScrollInit(pc, 5, 70, 10, bar, 0);   // arrows on rows 5 and 14, track 6 to 13
        VScrollReset(bar);
        VScrollDraw(pc, bar);
        drawn = kit.Now().dump;
        int16_t value = 0;
        for (const int v : {0, 50, 100}) {
            VScrollSetPos(pc, int16_t(v), 100, bar);
            thumbs.push_back(bar.thumb);
        }
        // Puts the thumb back on row 6, so that the click on row 10 falls below it and counts as a
        // page down.
        VScrollSetPos(pc, 0, 100, bar);
        for (int i = 0; i < 3; ++i) {
            // The script's mouse blocks are used up in order, one for each InputWait in this body:
            // three clicks, the drag, one click on the flagged bar and two on the horizontal one.
            // Adding a wait means adding a block in the same place.
            InputWait(pc, false, false);
            keys.push_back(VScrollMouse(pc, value, 100, bar));
        }
        InputWait(pc, false, false);
        // The script presses at y 44, which is row 6 and so on the thumb, and moves to y 76, row
        // 10, before letting go. The answer is kScrollDragged instead of a key, and the new
        // position comes back through value.
        keys.push_back(VScrollMouse(pc, value, 100, bar));   // a drag of the thumb
        dragged = value;
        thumbs.push_back(bar.thumb);
        // The last argument changes the key a click gives: the same up arrow that answered 0x4800
        // now answers 0xC800, the same code with bit 15 set.
        VScrollInit(pc, 5, 70, 10, bar, 1);
        VScrollReset(bar);
        InputWait(pc, false, false);
        keys.push_back(VScrollMouse(pc, value, 100, bar));
        TextScrollBar h;
        HScrollInit(pc, 20, 10, 12, h, 0);   // arrows at columns 10 and 21
        HScrollReset(h);
        HScrollDraw(pc, h);
        for (int i = 0; i < 2; ++i) {
            InputWait(pc, false, false);
            keys.push_back(HScrollMouse(pc, value, 100, h));
        }
        TextScrollBar tiny;
        // A bar one cell long has no room for a track. Setting a position on it must still work,
        // and leaves a track length of 0 and a thumb of -1.
        HScrollInit(pc, 22, 10, 1, tiny, 0);
        HScrollSetPos(pc, 5, 10, tiny);
        thumbs.push_back(tiny.thumb);
        thumbs.push_back(tiny.trackLength);
    }, ClickCell(5, 70) + ClickCell(14, 70) + ClickCell(10, 70) +
       "idle\nmouse move 556 44\nmouse down left\nwait 60ms\nmouse move 556 76\nwait 60ms\nmouse up left\n" +
       ClickCell(5, 70) + ClickCell(20, 10) + ClickCell(20, 18)), 0) << kit.Message();
    EXPECT_EQ(kittest::Kit::DumpRow(drawn, 5).substr(69, 3), "\u25B2");
    // Two hex digits per cell put column 70 at offset 138. In the character line it is at 69,
    // because the cells before it are blanks of one byte, and the arrow itself takes three.
    EXPECT_EQ(kittest::Kit::DumpAttrs(drawn, 5).substr(138, 2), "04");
    EXPECT_EQ(kittest::Kit::DumpRow(drawn, 6).substr(69, 3), "\u2593");
    EXPECT_EQ(kittest::Kit::DumpAttrs(drawn, 6).substr(138, 2), "7C");
    EXPECT_EQ(kittest::Kit::DumpRow(drawn, 7).substr(69, 3), "\u2591");
    EXPECT_EQ(kittest::Kit::DumpAttrs(drawn, 7).substr(138, 2), "74");
    EXPECT_EQ(kittest::Kit::DumpRow(drawn, 14).substr(69, 3), "\u25BC");
    // The track has 8 rows, 6 to 13, so 0 and 100 land on its two ends and 50 on row 10. The
    // fourth entry is the thumb after the drag, the last two belong to the one-cell bar.
    EXPECT_EQ(thumbs, (std::vector<int>{6, 10, 13, 10, -1, 0}));
    // In script order: up, down and page down, the drag, the flagged up, then left from the arrow
    // at column 10 and 0x7400, the code of Ctrl+Right, from the track at column 18.
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x4800, 0x5000, 0x5100, kScrollDragged, 0xC800, 0x4B00, 0x7400}));
    EXPECT_EQ(dragged, 51);
}

}  // namespace
