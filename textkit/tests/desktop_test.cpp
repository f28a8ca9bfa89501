// The desktop with its title line and key bar, the hint line, the raised panel, and the viewers
// (notice, help viewer, help pop-up) as a reader works them with keys and the mouse.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "textkit/print.h"
#include "textkit/tests/boxes.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using namespace textkit;
using kittest::AttrAt;
using kittest::CharAt;
using kittest::ClickCell;
using kittest::Keys;
using kittest::Snap;

// The trailing blank of the last label counts towards its width, so the labels take 7, 8, 7, 7, 8,
// 10 and 9 cells once the "~" are removed. With a blank, a separator and a blank between
// neighbours they fill columns 4 to 77, three short of either edge. A changed text shifts the
// columns that the desktop test checks.
const std::vector<uint8_t> kKeyBar =
    MakeTextList({"~F1~ HELP", "~F2~ WRITE", "~F3~ SAVE", "~F4~ LOAD", "~F5~ PRINT", "~F6~ MARGINS", "~ESC~ EXIT "});
// The product name is the third line, so the two empty lines above it matter. In the last line
// chr(3) stands in a literal of its own because a hex escape takes in all the hex digits that
// follow: "\x03A" would be the single character 3Ah.
const std::vector<uint8_t> kAbout = MakeTextList({"", "", "\x03~Notewell~", "\x03Version 2.00", "\x03" "A Larkspire program"});
constexpr TextRect kMainWindow{3, 3, 23, 78};

// Reads n characters from a 1-based cell on and leaves out their attributes. Blank cells come back
// as blanks, so an expected text is padded to n; the caller keeps col + n - 1 within column 80.
std::string RowText(const std::vector<uint8_t>& page, int row, int col, int n) {
    std::string s;
    for (int c = col; c < col + n; ++c) s.push_back(char(CharAt(page, 80, row, c)));
    return s;
}

// A page holds two bytes a cell and 160 a row, and both row numbers are inclusive: rows 1 to 24
// are bytes 0 to 3839, which leaves out the hint line in row 25.
std::vector<uint8_t> Rows(const std::vector<uint8_t>& page, int first, int last) {
    return {page.begin() + (first - 1) * 160, page.begin() + last * 160};
}

// A list of numbered lines, "Line 1" to "Line n".
std::vector<uint8_t> Numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
    return MakeTextList(lines);
}

TEST(Desktop, RectanglesAndTheProductName) {
    kittest::Kit kit;
    TextRect placed, centred;
    std::string name, none;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        // The arguments are top, left, height and width, and a 0 asks for centring. A width of 76
        // leaves 4 of 80 columns, hence left 3; below, a height of 5 leaves 20 of 25 rows, hence
        // top 11. The far edges are expected at start plus size: 11 + 11 = 22 and 3 + 76 = 79.
        placed = TextRectPlace(pc, 11, 0, 11, 76);
        centred = TextRectPlace(pc, 0, 5, 5, 10);
        TextSetAboutText(pc, kAbout);
        name = TextProductName(pc);
        // A text list is a span and owns no bytes, so the vector has a name to keep them alive
        // until TextProductName has run. With two lines there is no third line to take a name
        // from, and the result is empty.
        const auto noVersion = MakeTextList({"one", "two"});
        TextSetAboutText(pc, noVersion);
        none = TextProductName(pc);
    }), 0) << kit.Message();
    EXPECT_EQ(placed.top, 11);
    EXPECT_EQ(placed.left, 3);
    EXPECT_EQ(placed.bottom, 22);
    EXPECT_EQ(placed.right, 79);
    EXPECT_EQ(centred.top, 11);
    EXPECT_EQ(centred.left, 5);
    EXPECT_EQ(name, "Notewell");
    EXPECT_EQ(none, "");
}

TEST(Desktop, TheDesktopItsTitleLineAndKeyBar) {
    kittest::Kit kit;
    std::vector<uint16_t> hits;
    kittest::Snapshot drawn, pressing, pressed;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        TextSetAboutText(pc, kAbout);
        DeskSetKeyBar(pc, kKeyBar);
        DeskDraw(pc, kMainWindow);
        drawn = kit.Now();
        // Six waits for the script's first six clicks, in the same order; a click added to the
        // script needs one more round here.
        for (int i = 0; i < 6; ++i) {
            InputWait(pc, false, true);
            hits.push_back(DeskKeyHit(pc));
        }
        // The seventh press is still held when it is seen. Its pointer position 196 is (25 - 1) *
        // 8 + 4 both ways, so it rests on row 25, column 25, the first cell of "F3 SAVE".
        InputWait(pc, false, false);
        DeskKeyPressKey(pc, DeskKeyHit(pc));
        // The script takes this snapshot before it releases the button, so it catches the label
        // while DeskKeyPressKey is still at work; the page taken next shows what that call leaves
        // behind.
        pressing = kit.Snap("pressing");
        pressed = kit.Now();
    }, ClickCell(25, 1) + ClickCell(25, 11) + ClickCell(25, 12) + ClickCell(25, 68) + ClickCell(25, 80) +
       ClickCell(24, 5) + "idle\nwait 200ms\nmouse move 196 196\nmouse down left\nwait 60ms\n" + Snap("pressing") +
       "wait 200ms\nmouse up left\n"), 0) << kit.Message();
    const auto& p = drawn.page;
    EXPECT_EQ(RowText(p, 1, 2, 9), "Larkspire");
    EXPECT_EQ(AttrAt(p, 1, 2), 0x4E);
    // Eight characters in columns 72 to 79 end right before the solid block in column 80.
    EXPECT_EQ(RowText(p, 1, 72, 8), "Notewell");
    EXPECT_EQ(CharAt(p, 1, 80), 0xDB);
    // Foreground and background are both red, so the cell is plain red whatever character it
    // holds.
    EXPECT_EQ(AttrAt(p, 1, 80), 0x44);
    EXPECT_EQ(AttrAt(p, 2, 1), 0x44);
    // The main panel in cyan, one column wider on each side than the window.
    EXPECT_EQ(CharAt(p, 2, 2), 0xDF);
    // The outline is made of half blocks: the upper half keeps the red of the desktop and the
    // lower half is black.
    EXPECT_EQ(AttrAt(p, 2, 2), 0x04);
    EXPECT_EQ(CharAt(p, 3, 2), 0xDE);
    // Right half light cyan on black: the lit left edge. The bottom edge further down uses dark
    // grey on cyan as the shaded side.
    EXPECT_EQ(AttrAt(p, 3, 2), 0x0B);
    EXPECT_EQ(AttrAt(p, 10, 40), 0x30);
    EXPECT_EQ(CharAt(p, 3, 79), 0xDD);
    EXPECT_EQ(CharAt(p, 23, 40), 0xDC);
    EXPECT_EQ(AttrAt(p, 23, 40), 0x38);
    // The key bar: labels one column into their items, separators between them.
    const std::vector<std::pair<int, std::string>> labels = {{4, "F1 HELP"},  {14, "F2 WRITE"}, {25, "F3 SAVE"},
                                                             {35, "F4 LOAD"}, {45, "F5 PRINT"}, {56, "F6 MARGINS"},
                                                             {69, "ESC EXIT"}};
    // A label starts three cells after the end of the one before: "F1 HELP" fills columns 4 to 10,
    // the separator stands in 12, and "F2 WRITE" begins in 14.
    for (const auto& [col, text] : labels) EXPECT_EQ(RowText(p, 25, col, int(text.size())), text) << text;
    for (const int col : {12, 23, 33, 43, 54, 67}) EXPECT_EQ(CharAt(p, 25, col), 0xBA) << col;
    // The key's name in columns 4 and 5 is yellow on blue; the rest of the label and the empty
    // ends of the bar are light cyan on blue.
    EXPECT_EQ(AttrAt(p, 25, 4), 0x1E);
    EXPECT_EQ(AttrAt(p, 25, 5), 0x1E);
    EXPECT_EQ(AttrAt(p, 25, 7), 0x1B);
    EXPECT_EQ(AttrAt(p, 25, 1), 0x1B);
    // The first item reaches from the screen's left edge to column 11 and the last from column 68
    // to the right edge. The separator in column 12 and the row above the bar give 0.
    EXPECT_EQ(hits, (std::vector<uint16_t>{0x3B00, 0x3B00, 0, 0x011B, 0x011B, 0}));
    // A press turns the label white, then yellow.
    for (int c = 25; c < 32; ++c) EXPECT_EQ(AttrAt(pressing.page, 25, c), 0x1F) << c;
    // The whole label stays yellow, not just "F3" as in the bar's first drawing.
    for (int c = 25; c < 32; ++c) EXPECT_EQ(AttrAt(pressed.page, 25, c), 0x1E) << c;
}

TEST(Desktop, TheHintLineAndItsKeys) {
    kittest::Kit kit;
    std::vector<uint16_t> hits;
    kittest::Snapshot shown;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        // A filled screen shows whether the hint line clears its row: column 1 must turn from a
        // red "x" cell into a blank with attribute 07h.
        VidFillRect(pc, 1, 1, 25, 80, 0x44, 'x');
        HintBarDraw(pc, Hints(pc).viewer);
        shown = kit.Now();
        for (int i = 0; i < 6; ++i) {
            InputWait(pc, false, true);
            hits.push_back(HintHit(pc));
        }
    }, ClickCell(25, 38) + ClickCell(25, 20) + ClickCell(25, 26) + ClickCell(25, 65) + ClickCell(24, 38) +
       ClickCell(25, 70)), 0) << kit.Message();
    const auto& p = shown.page;
    EXPECT_EQ(CharAt(p, 25, 16), 0x19);
    EXPECT_EQ(CharAt(p, 25, 17), 0x18);
    EXPECT_EQ(RowText(p, 25, 19, 6), "Scroll");
    EXPECT_EQ(RowText(p, 25, 27, 7), "F1 Help");
    EXPECT_EQ(RowText(p, 25, 36, 8), "F5 Print");
    EXPECT_EQ(RowText(p, 25, 46, 19), "ESC Back to Program");
    EXPECT_EQ(AttrAt(p, 25, 27), 0x0E);
    // The blank after "F1" still belongs to the highlighted part; the description starts at column
    // 30 in light red.
    EXPECT_EQ(AttrAt(p, 25, 29), 0x0E);
    EXPECT_EQ(AttrAt(p, 25, 30), 0x0C);
    EXPECT_EQ(AttrAt(p, 25, 1), 0x07);
    EXPECT_EQ(CharAt(p, 25, 1), ' ');
    // A hint takes clicks one cell beyond its text on either side: column 26 counts for "F1 Help"
    // at 27, and column 65 for the ESC hint that ends at 64. "Scroll" has no key, and the row
    // above and the empty part of the line give 0.
    EXPECT_EQ(hits, (std::vector<uint16_t>{0x3F00, 0, 0x3B00, 0x011B, 0, 0}));
}

TEST(Desktop, ARaisedPanelTakesTheColoursAroundIt) {
    kittest::Kit kit;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        VidFillRect(pc, 1, 1, 25, 80, 0x4E, '.');
        // Top 5, left 10, 6 rows, 20 columns, colour 2: the panel covers rows 5 to 10 and columns
        // 10 to 29, and its outline adds rows 4 and 11.
        FrameRaised(pc, 5, 10, 6, 20, 2);
    }), 0) << kit.Message();
    // The script names no snapshot, so "end" is the screen as the program left it.
    const auto& p = kit.Snap("end").page;
    struct Cell {
        int row, col;
        uint8_t ch, attr;
    };
    // In order: the outline above, the lit top and left edges in light green (Ah), the green
    // inside, the shaded right and bottom edges in dark grey (8), the outline below, and two cells
    // outside that must stay untouched. The outline carries the yellow foreground of the
    // surrounding 4Eh on black.
    for (const Cell& c : std::vector<Cell>{{4, 10, 0xDF, 0x0E}, {4, 29, 0xDF, 0x0E}, {5, 11, 0xDF, 0x2A},
                                           {5, 10, 0xDE, 0x0A}, {10, 10, 0xDE, 0x0A}, {7, 15, ' ', 0x20},
                                           {5, 29, 0xDD, 0x08}, {10, 15, 0xDC, 0x28}, {11, 10, 0xDC, 0x0E},
                                           {11, 30, '.', 0x4E}, {3, 15, '.', 0x4E}})
        EXPECT_TRUE(CharAt(p, c.row, c.col) == c.ch && AttrAt(p, c.row, c.col) == c.attr)
            << c.row << "," << c.col << ": " << int(CharAt(p, c.row, c.col)) << " " << int(AttrAt(p, c.row, c.col));
}

// The help viewer in the memo editor's main window: rows 4-22, text rows 5-21 from column 6.
struct ViewerRun {
    std::map<std::string, kittest::Snapshot> snaps;
    std::vector<uint8_t> before, after;
    int16_t top = 0, reopened = 0;
    std::vector<uint8_t> printed;
    uint8_t margin = 0;
    uint16_t pageLines = 0;
};

ViewerRun RunViewer(const std::vector<uint8_t>& list, const std::string& script, const std::vector<std::string>& snaps) {
    kittest::Kit kit;
    ViewerRun run;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a ViewerRun. The rest of the helper therefore runs even after a failed program.
    EXPECT_EQ(kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        TextSetAboutText(pc, kAbout);
        // Gives the viewer its window without drawing a desktop, so the painted pattern lies
        // underneath.
        DesktopRect(pc) = kMainWindow;
        // Both values differ from what the viewer prints with, so reading them back after HelpView
        // shows whether it restored them.
        PrnSetMargin(pc, 3);
        PrnSetPageLines(pc, 20);
        // Neighbouring cells differ after this, so a patch put back one row or column off would
        // show up in the comparison of before and after.
        kittest::PaintScreen(pc);
        run.before = kit.Now().page;
        HelpView(pc, list, run.top);
        run.after = kit.Now().page;
        run.margin = PrnGetMargin(pc);
        run.pageLines = PrnGetPageLines(pc);
    }, script), 0) << kit.Message();
    for (const std::string& s : snaps) run.snaps[s] = kit.Snap(s);
    run.printed = kit.Pc().printer.Printed();
    return run;
}

std::string FirstShown(const kittest::Snapshot& s) { return RowText(s.page, 5, 6, 8); }

TEST(HelpViewer, ScrollsByKeysAndClosesWithTheScreenBack) {
    const ViewerRun run = RunViewer(Numbered(40),
                                    Snap("start") + "key down\n" + Snap("down") + "key pgdn\n" + Snap("pgdn") + "key end\n" +
                                        Snap("bottom") + "key pgdn\n" + Snap("stays") + "key up\nkey home\n" + Snap("home") + "key end\nkey esc\n",
                                    {"start", "down", "pgdn", "bottom", "stays", "home"});
    EXPECT_EQ(FirstShown(run.snaps.at("start")), "Line 1  ");
    EXPECT_EQ(FirstShown(run.snaps.at("down")), "Line 2  ");
    EXPECT_EQ(FirstShown(run.snaps.at("pgdn")), "Line 19 ");
    EXPECT_EQ(FirstShown(run.snaps.at("bottom")), "Line 24 ");   // 40 lines and 2 more, 19 rows
    EXPECT_EQ(FirstShown(run.snaps.at("stays")), "Line 24 ");
    EXPECT_EQ(FirstShown(run.snaps.at("home")), "Line 1  ");
    EXPECT_EQ(run.top, 23);
    const auto& start = run.snaps.at("start").page;
    EXPECT_EQ(AttrAt(start, 5, 6), 0x70);
    EXPECT_EQ(CharAt(start, 5, 75), 0x1E);   // the scroll bar's arrows
    EXPECT_EQ(CharAt(start, 21, 75), 0x1F);
    EXPECT_EQ(CharAt(start, 6, 75), 0xB2);   // the thumb on the first track cell
    // The track is rows 6 to 20, between the two arrows, so at the end of the text the thumb
    // stands in its last cell.
    EXPECT_EQ(CharAt(run.snaps.at("bottom").page, 20, 75), 0xB2);
    EXPECT_EQ(RowText(start, 25, 27, 7), "F1 Help");
    // Everything but the hint line comes back.
    EXPECT_EQ(Rows(run.after, 1, 24), Rows(run.before, 1, 24));
}

TEST(HelpViewer, ClicksOnTheBarTheHintArrowsTheHintsAndOutside) {
    // Hint line: the arrows at columns 16 and 17, "F1 Help" at 27.
    const ViewerRun run = RunViewer(Numbered(40),
                                    ClickCell(25, 16) + Snap("down") + ClickCell(21, 75) + Snap("bar") +
                                        ClickCell(25, 17) + Snap("up") + ClickCell(15, 75) + Snap("page") +
                                        ClickCell(25, 27) + Snap("help") + "key space\n" + ClickCell(2, 40),
                                    {"down", "bar", "up", "page", "help"});
    EXPECT_EQ(FirstShown(run.snaps.at("down")), "Line 2  ");
    EXPECT_EQ(FirstShown(run.snaps.at("bar")), "Line 3  ");
    EXPECT_EQ(FirstShown(run.snaps.at("up")), "Line 2  ");
    EXPECT_EQ(FirstShown(run.snaps.at("page")), "Line 19 ");
    EXPECT_NE(run.snaps.at("help").dump.find("View Help"), std::string::npos);
    EXPECT_EQ(run.top, 18);
    EXPECT_EQ(Rows(run.after, 1, 24), Rows(run.before, 1, 24));
}

TEST(HelpViewer, AShortTextDoesNotScrollAndTheLastPositionComesBack) {
    // 5 lines and 2 more are fewer than the 19 rows, so End and Down have nowhere to go and the
    // top stays 0.
    const ViewerRun run = RunViewer(Numbered(5), Keys("key end\nkey down\n" + Snap("bottom") + "key esc\n"), {"bottom"});
    EXPECT_EQ(FirstShown(run.snaps.at("bottom")), "Line 1  ");
    EXPECT_EQ(run.top, 0);
}

TEST(HelpViewer, F5PrintsTheWholeListWithItsOwnSettings) {
    const ViewerRun run = RunViewer(Numbered(3), Keys("key f5\nkey enter\nwait 1s\nkey esc\n"), {});
    const std::string printed(run.printed.begin(), run.printed.end());
    const std::string m(8, ' ');
    // The title is centred in 60 columns: 26 blanks, 8 letters, 26 blanks. The margin of 8 goes
    // before all output lines, even the empty one and the form feed that ends the page.
    const std::string expected = m + std::string(26, ' ') + "Notewell" + std::string(26, ' ') + "\r\n" + m + "\r\n" + m +
                                 "Line 1\r\n" + m + "Line 2\r\n" + m + "Line 3\r\n" + m + "\f";
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(run.margin, 3);
    EXPECT_EQ(run.pageLines, 20);
}

// The notice in the memo editor's rectangle: rows 11-22, text rows 12-20 from column 5.
struct NoticeRun {
    // 0 when the notice was ended; 124 when the script ran out while the notice still waited.
    int status = 0;
    std::map<std::string, kittest::Snapshot> snaps;
};

NoticeRun RunNotice(const std::vector<uint8_t>& list, const std::string& script, const std::vector<std::string>& snaps) {
    kittest::Kit kit;
    NoticeRun run;
    run.status = kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        // With 25 rows the height is 11, the rectangle of the first test in this file: top 11,
        // left 3.
        NoticeView(pc, list, TextRectPlace(pc, 11, 0, uint8_t(Video(pc).rows - 14), 76), 3);
    }, script);
    for (const std::string& s : snaps) {
        // A program that ends early never reaches its later snapshots; they are left out here, and
        // the caller checks the number it got.
        if (kit.HasSnap(s)) run.snaps[s] = kit.Snap(s);
    }
    return run;
}

TEST(Notice, TheScreenAndTheKeysThatEndIt) {
    for (const std::string& end : {Keys("key g\n"), Keys("key shift+g\n"), Keys("key esc\n"), Keys("key space\n"),
                                   ClickCell(10, 40, "right"), ClickCell(23, 36), ClickCell(24, 45)}) {
        const NoticeRun run = RunNotice(Numbered(30), Snap("start") + "key down\nkey x\nkey pgdn\n" + Snap("scrolled") + end,
                                        {"start", "scrolled"});
        EXPECT_EQ(run.status, 0) << end;
        // ASSERT stops the test here, before at() would throw for a snapshot that is absent.
        ASSERT_EQ(run.snaps.size(), 2u);
        const auto& s = run.snaps.at("start").page;
        EXPECT_EQ(RowText(s, 12, 5, 8), "Line 1  ");
        EXPECT_EQ(RowText(run.snaps.at("scrolled").page, 12, 5, 8), "Line 11 ");
        // The banner's characters on the notice's yellow on red; the Go button below the rule.
        const auto cells = BannerCells();
        for (int c = 0; c < 76; ++c) {
            // The banner has 76 cells a row with two bytes each, the character first. Screen row 5
            // is its fourth row, so c = 0 reads byte 3 * 76 * 2 = 456.
            EXPECT_EQ(CharAt(s, 5, 3 + c), cells[size_t((3 * 76 + c) * 2)]) << c;
            EXPECT_EQ(AttrAt(s, 5, 3 + c), 0x4E);
        }
        EXPECT_EQ(RowText(s, 3, 30, 21), "L A R K S P I R E ' S");
        EXPECT_EQ(CharAt(s, 24, 3), 0xC4);
        EXPECT_EQ(RowText(s, 23, 33, 12), "     Go     ");
        EXPECT_EQ(AttrAt(s, 23, 33), 0x20);
        EXPECT_EQ(AttrAt(s, 15, 10), 0x30);
        EXPECT_EQ(CharAt(s, 1, 80), 0xDB);
    }
    // Other keys and clicks only scroll, so the script runs out.
    EXPECT_EQ(RunNotice(Numbered(30), Keys("key x\nkey enter\n") + ClickCell(15, 40), {}).status, 124);
}

TEST(Notice, AShortNoticeStaysAtItsTop) {
    // Four lines fit into the nine text rows, so none of the three keys may scroll.
    const NoticeRun run = RunNotice(Numbered(4), Keys("key end\nkey pgdn\nkey down\n" + Snap("s") + "key esc\n"), {"s"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(RowText(run.snaps.at("s").page, 12, 5, 8), "Line 1  ");
}

TEST(HelpPopup, CentredOverTheScreenUntilAKeyOrAClick) {
    for (const std::string& end : {Keys("key a\n"), ClickCell(3, 3)}) {
        kittest::Kit kit;
        bool restored = false;
        // Starts at 1 so that the 0 expected later must come from the program.
        uint16_t key = 1;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            kittest::StartToolkit(pc);
            kittest::PaintScreen(pc);
            const auto before = kit.Now().page;
            // The temporary list lives until the end of this statement, which covers the whole
            // time the pop-up is open.
            HelpPopup(pc, MakeTextList({"", "\x03~Popup~", "", "Some help here.", ""}));
            // Compares the whole page, row 25 included, unlike the help viewer's test.
            restored = kit.Now().page == before;
            // The key that closes the pop-up must be used up, or the caller would act on it as
            // well.
            key = Input(pc).key;
        }, Snap("popup") + end), 0) << kit.Message();
        EXPECT_TRUE(restored);
        EXPECT_EQ(key, 0);
        // 7 panel rows, 25 columns: the panel from row 10, column 27; the outline above on row 9.
        const auto& p = kit.Snap("popup").page;
        EXPECT_EQ(CharAt(p, 9, 27), 0xDF);
        // The outline's foreground is the background of the cell it covers: PaintedAttr(9, 27) is
        // 2Dh, which gives 02h, green on black.
        EXPECT_EQ(AttrAt(p, 9, 27), kittest::PaintedAttr(9, 27) >> 4);
        EXPECT_EQ(CharAt(p, 10, 27), 0xDE);
        // The list's first line is row 11, so the title, its second, is row 12. Its five letters
        // in columns 37 to 41 are centred in the panel's columns 27 to 51.
        EXPECT_EQ(RowText(p, 12, 37, 5), "Popup");
        EXPECT_EQ(AttrAt(p, 12, 37), 0x2E);
        EXPECT_EQ(RowText(p, 14, 31, 15), "Some help here.");
        EXPECT_EQ(AttrAt(p, 14, 31), 0x20);
        EXPECT_EQ(CharAt(p, 17, 27), 0xDC);
    }
}

}  // namespace
