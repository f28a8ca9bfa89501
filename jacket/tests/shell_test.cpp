// SLEEVIX2's frame as a reader meets it: the switches, the colours it takes from the executive,
// the fixed screen and the menu bar, the credits and About boxes, the message boxes, the line
// editor, the cursor shapes, and the way it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jacket/tests/bench.h"
#include "jacket/tests/layout.h"

namespace {

using jackettest::Bench;
using jackettest::BoxLine;
using jackettest::kPastCredits;
using jackettest::kQuit;
using jackettest::Screen;
using jackettest::SnapAt;
using namespace jackettest::layout;

platform::PcConfig On(devices::Adapter adapter) {
    platform::PcConfig c;
    c.adapter = adapter;
    return c;
}

TEST(Shell, VersionAndSwitchSummaryGoToStandardOutput) {
    const std::string first = "Sleevix II Version 1.01 [Rev 1]\r\n";
    struct Case {
        std::string sw;
        // An empty string stands for the output of the first case, so /VER has to stay at the head
        // of the list.
        std::string output;
    };
    const std::vector<Case> cases = {
        {"/VER", first + "Written by Oriel Vantongeren\r\nfor Larkspire, the disk magazine\r\n"
                         "Copyright (c) 1993 Larkspire Press\r\nAll rights reserved. Published on the\r\n"
                         "Larkspire issue disks only.\r\n"},
        {"/?", first + "Written by Oriel Vantongeren for Larkspire, the disk magazine\r\n\r\n"
                       "This copy is not for resale.\r\n\r\nCommand Switches:\r\n\r\n"
                       "  /M          Force monochrome mode.\r\n"
                       "  /VER        Program name and version number.\r\n"
                       "  /?          Command line switch summary. (This screen)\r\n\r\n"},
        {"/ver", ""},   // upper-cased before it is compared
    };
    // Each case runs on a bench of its own, so output from one switch cannot be counted towards
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sw);
        Bench b;
        EXPECT_EQ(b.Run("", {c.sw}), 0) << b.Message();
        EXPECT_EQ(b.Machine().Output(), c.output.empty() ? cases[0].output : c.output);
        EXPECT_EQ(b.Printed(), "");
    }
}

TEST(Shell, FixedScreenInColourAndInMonochrome) {
    struct Case {
        const char* what;
        devices::Adapter adapter;
        std::vector<std::string> args;
        bool colour;
    };
    // Of the switches here only /m turns a VGA monochrome. /MONO must leave the colours on, so
    // matching switches by their first letters would fail this table. /LKSI alone does not change
    // the colours either, only the ending.
    const std::vector<Case> cases = {
        {"VGA", devices::Adapter::Vga, {}, true},
        {"VGA with /m", devices::Adapter::Vga, {"/m"}, false},
        {"VGA with /MONO", devices::Adapter::Vga, {"/MONO"}, true},
        {"MDA", devices::Adapter::Mda, {}, false},
        {"VGA with /LKSI and no executive", devices::Adapter::Vga, {"/LKSI"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(On(c.adapter));
        EXPECT_EQ(b.Run(std::string(kPastCredits) + SnapAt("menu") + kQuit, c.args), 0) << b.Message();
        const Screen& s = b.Snap("menu");
        // The row is checked over its full 80 columns: 11 for the left part, 57 blanks and 12 for
        // the right part, so a title that shifts by one cell shows up.
        EXPECT_EQ(s.Row(1), "  LARKSPIRE" + Repeat(' ', 57) + "SLEEVIX II  ");
        EXPECT_EQ(s.Row(2), "      ReadDir   Select     Print     Clear     Help      About     Quit         ");
        EXPECT_EQ(s.Attr(1, 1), c.colour ? 0x1B : 0x07);
        EXPECT_EQ(s.Attr(2, 1), 0x70);
        // ReadDir highlighted: the blank before it and its R, then the rest and the blank after.
        EXPECT_EQ(s.Attr(2, 6), c.colour ? 0x4E : 0x0F);
        EXPECT_EQ(s.Attr(2, 7), c.colour ? 0x4E : 0x0F);
        // In colour the checked cells of the highlight share one attribute. In monochrome only the
        // leading blank and the first letter are brighter, and the rest keeps 0x07. Column 15 is
        // the first cell past the highlight and has the bar's own 0x70 either way.
        EXPECT_EQ(s.Attr(2, 8), c.colour ? 0x4E : 0x07);
        EXPECT_EQ(s.Attr(2, 14), c.colour ? 0x4E : 0x07);
        EXPECT_EQ(s.Attr(2, 15), 0x70);
        EXPECT_EQ(s.Attr(3, 3), c.colour ? 0x09 : 0x07);
        EXPECT_EQ(s.Text(24, 24, 9), "\x1A\x1B-Choose");
        EXPECT_EQ(s.Text(25, 12, 7), "F1-Help");
        EXPECT_EQ(s.Text(25, 38, 8), "F9-About");
        EXPECT_EQ(s.Text(25, 62, 8), "ESC-Exit");
        EXPECT_EQ(s.Attr(25, 12), c.colour ? 0x1F : 0x0F);   // keys
        EXPECT_EQ(s.Attr(25, 14), c.colour ? 0x17 : 0x07);   // separators
        EXPECT_EQ(s.Attr(25, 15), c.colour ? 0x1E : 0x07);   // what they do
        // The cursor sits on the highlighted title's first letter.
        EXPECT_EQ(s.Cursor().substr(0, 10), "cursor 2,7");
        // The way it ends: thanks, with the cursor below (the executive's box after /LKSI).
        const Screen& end = b.Snap("end");
        // The script asks for no snapshot named "end", so it comes with kQuit or the bench. This
        // case leaves the loop body here because the /LKSI ending shows a different box from the
        // one checked below.
        if (c.args == std::vector<std::string>{"/LKSI"}) {
            EXPECT_EQ(BoxLine(end, 12, 17), "Returning to Menu");
            continue;
        }
        // Thirty characters from column 26 are centred on 80 columns, with 25 cells left over on
        // each side.
        EXPECT_EQ(end.Text(12, 26, 30), " Thanks for using SLEEVIX II! ");
        EXPECT_EQ(end.Cursor().substr(0, 11), "cursor 13,1");
    }
}

// A stand-in menu hands SLEEVIX2 over under LKSRUN: the display type it reports sets the colours.
TEST(Shell, UnderTheExecutiveTheDisplayTypeSetsTheColoursAndTheEndSaysSo) {
    // The adapter and the display type are varied separately, so the test can tell which of the
    // two decides the colours.
    struct Case {
        devices::Adapter adapter;
        uint8_t displayType;
        bool colour;
    };
    // Two cases set the pair against each other: a VGA with type 1 must come up monochrome and an
    // MDA with type 3 must come up in colour. A program that looked at the adapter would fail
    // both.
    for (const Case& c : {Case{devices::Adapter::Vga, 1, false}, {devices::Adapter::Mda, 3, true},
                          {devices::Adapter::Cga, 2, true}, {devices::Adapter::Vga, 4, true}}) {
        SCOPED_TRACE("display type " + std::to_string(c.displayType));
        Bench b(On(c.adapter));
        lksrun::ExecutiveOptions options;
        options.displayType = c.displayType;
        EXPECT_EQ(b.RunUnderExecutive(std::string(kPastCredits) + SnapAt("menu") + kQuit + SnapAt("leaving"), options), 0)
            << b.Message();
        EXPECT_EQ(b.Snap("menu").Attr(1, 1), c.colour ? 0x1B : 0x07);
        const Screen& leaving = b.Snap("end");
        // This is the same ending as the /LKSI case of the fixed screen test, here reached with an
        // executive present.
        EXPECT_EQ(BoxLine(leaving, 12, 17), "Returning to Menu");
        EXPECT_EQ(leaving.Text(14, 33, 16), "Please Wait. . .");
    }
}

TEST(Shell, MenuBarKeysMoveTheHighlightAndEscAsksBeforeQuitting) {
    // Each case starts from a fresh menu bar with ReadDir highlighted, at column 7, and gives the
    // keys pressed from there.
    struct Case {
        std::vector<std::string> keys;
        int column;   // of the highlighted title's first letter
    };
    // The titles start at columns 7, 17, 28, 38, 48, 58 and 68. Movement wraps: left from 7 lands
    // on 68, and right after End lands on 7. A letter goes to its title in either case. Esc moves
    // to Quit and asks; answering n or a second Esc closes the question but leaves the highlight
    // on Quit.
    const std::vector<Case> cases = {
        {{"right"}, 17}, {{"tab", "tab"}, 28}, {{"left"}, 68}, {{"shift+tab"}, 68}, {{"backspace"}, 68},
        {{"space"}, 17}, {{"end"}, 68},        {{"end", "home"}, 7}, {{"c"}, 38}, {{"A"}, 58},
        {{"end", "right"}, 7}, {{"h"}, 48},    {{"esc", "n"}, 68}, {{"esc", "esc"}, 68},
    };
    for (const Case& c : cases) {
        std::string keys;
        // The script takes one key to a line, so the list {"tab", "tab"} becomes two "key tab"
        // lines.
        for (const auto& k : c.keys) keys += "key " + k + "\n";
        SCOPED_TRACE(keys);
        Bench b;
        EXPECT_EQ(b.Run(std::string(kPastCredits) + keys + SnapAt("bar") + kQuit), 0) << b.Message();
        // The blank after the number closes the column, so an expected 7 cannot match a cursor
        // that stands at column 70 or beyond.
        const std::string at = "cursor 2," + std::to_string(c.column) + " ";
        EXPECT_EQ(b.Snap("bar").Cursor().substr(0, at.size()), at);
        EXPECT_EQ(b.Snap("bar").Attr(2, c.column), 0x4E);
    }
}

TEST(Shell, TheQuitQuestionIsABoxWithAShadow) {
    Bench b;
    // The script answers the question itself instead of ending with kQuit, because the snapshot
    // has to fall between the Esc and the y.
    EXPECT_EQ(b.Run(std::string(kPastCredits) + "key esc\n" + SnapAt("ask") + "key y\n"), 0) << b.Message();
    const Screen& s = b.Snap("ask");
    // One line: 29 columns by 7 rows from row 10, column 26.
    EXPECT_EQ(s.Text(10, 26, 29), "\xC9" + Repeat('\xCD', 27) + "\xBB");
    EXPECT_EQ(s.Text(12, 26, 29), "\xBA   QUIT : Are you sure?    \xBA");
    EXPECT_EQ(s.Text(14, 26, 29), "\xBA     Press Y or N:         \xBA");
    EXPECT_EQ(s.Text(16, 26, 29), "\xC8" + Repeat('\xCD', 27) + "\xBC");
    EXPECT_EQ(s.Attr(12, 30), 0x4F);
    // The prompt starts at column 32 and its colon stands at 44, so the cursor waits after one
    // blank, at 46.
    EXPECT_EQ(s.Cursor().substr(0, 12), "cursor 14,46");
    // The box covers rows 10 to 16 and columns 26 to 54. Its shadow lies one cell to the right and
    // one down, so it fills column 55 from row 11 and row 17 from column 27. The checks at 10,55
    // and 17,26 hold the two corners that must stay unshaded.
    for (int row = 11; row <= 16; ++row) EXPECT_EQ(s.Attr(row, 55), 0x08) << row;
    EXPECT_NE(s.Attr(10, 55), 0x08);   // the top row casts none
    EXPECT_EQ(s.Attr(17, 27), 0x08);
    EXPECT_EQ(s.Attr(17, 55), 0x08);
    EXPECT_EQ(s.Attr(17, 26), 0x07);
}

TEST(Shell, CreditsAtTheStartCloseOnAKeyOrAfterTwoMinutes) {
    for (const bool waited : {false, true}) {
        SCOPED_TRACE(waited ? "left to time out" : "a key");
        Bench b;
        // kPastCredits is left out because the credits are what is being tested. The wait of 121
        // seconds goes one second past the two minutes after which the box closes by itself.
        const std::string script = SnapAt("credits") + (waited ? "wait 121s\n" : "key x\n") + SnapAt("menu") + kQuit;
        EXPECT_EQ(b.Run(script), 0) << b.Message();
        const Screen& s = b.Snap("credits");
        EXPECT_EQ(s.Text(8, 17, 42), "\xC9" + Repeat('\xCD', 40) + "\xBB");
        EXPECT_EQ(s.Text(19, 17, 42), "\xC8" + Repeat('\xCD', 40) + "\xBC");
        EXPECT_EQ(s.Text(9, 33, 10), "Sleevix II");
        EXPECT_EQ(s.Attr(9, 33), 0x1F);
        EXPECT_EQ(s.Text(11, 24, 28), "Written by Oriel Vantongeren");
        EXPECT_EQ(s.Attr(13, 30), 0x1E);
        EXPECT_EQ(s.Text(18, 24, 28), "This copy is not for resale.");
        EXPECT_EQ(s.Attr(18, 24), 0x1C);
        // The tones are counted over the whole run, so a time-out must sound exactly like a key
        // press: one tone of each pitch and no extra beep on closing.
        EXPECT_EQ(jackettest::TonesOf(b.Pc(), 880), 1);
        EXPECT_EQ(jackettest::TonesOf(b.Pc(), 440), 1);
        // Closed: the work area is blank again and the menu bar waits.
        EXPECT_EQ(b.Snap("menu").Text(11, 17, 42), Repeat(' ', 42));
        EXPECT_EQ(b.Snap("menu").Cursor().substr(0, 10), "cursor 2,7");
    }
}

TEST(Shell, AboutBoxOffersTheWarranty) {
    Bench b;
    // F9 does two jobs here: at the menu bar it opens the About box, and inside the box it opens
    // the warranty. Esc from the warranty goes straight back to the bar. The second half reaches
    // About by the menu, End then left from Quit, and closes it with Esc without looking at the
    // warranty.
    const std::string script = std::string(kPastCredits) + "key f9\n" + SnapAt("about") + "key f9\n" + SnapAt("warranty") +
                               "key esc\n" + SnapAt("back") + "key end\nkey left\nkey enter\nkey esc\n" + SnapAt("closed") +
                               kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    const Screen& about = b.Snap("about");
    // The About box ends on row 20, one row below the credits box. Row 19 holds the warranty
    // offer, and row 18 is blank where the credits have their resale line.
    EXPECT_EQ(about.Text(20, 17, 42), "\xC8" + Repeat('\xCD', 40) + "\xBC");
    EXPECT_EQ(about.Text(18, 18, 40), Repeat(' ', 40));
    EXPECT_EQ(about.Text(19, 21, 34), "Press F9 for Warranty Information.");
    // The F9 hint changes in place at column 38 while the box is open, and the hint on row 24 is
    // cleared because the arrows choose nothing there.
    EXPECT_EQ(about.Text(25, 38, 11), "F9-Warranty");
    EXPECT_EQ(about.Text(24, 1, 80), Repeat(' ', 80));
    EXPECT_EQ(b.Snap("warranty").Text(5, 2, 16), "LIMITED WARRANTY");
    // After the warranty the About box is gone and the menu bar's hints are back.
    EXPECT_EQ(b.Snap("back").Text(10, 17, 42), Repeat(' ', 42));
    EXPECT_EQ(b.Snap("back").Text(25, 38, 8), "F9-About");
    EXPECT_EQ(b.Snap("closed").Text(10, 17, 42), Repeat(' ', 42));
}

// The MASK field (12 cells) as the line editor's bench: typing past its end, overwriting after
// Ins, deleting, moving, and the cursor's shape for each mode.
TEST(Shell, LineEditorTypesInsertsOverwritesAndDeletes) {
    Bench b;
    // Ctrl+End empties the field even though the cursor is already at its end. Thirteen letters
    // follow for twelve cells. The last part reopens the field after Esc to show what was kept.
    const std::string script = std::string(kPastCredits) + "key enter\n" + SnapAt("start") +
                               "key ctrl+end\ntype abcdefghijklm\n" + SnapAt("full") +
                               "key home\nkey right\ntype X\n" + SnapAt("inserted") +
                               "key ins\n" + SnapAt("overwrite") + "type YZ\n" + SnapAt("overwritten") +
                               "key end\nkey backspace\nkey home\nkey del\n" + SnapAt("deleted") +
                               "key home\nkey backspace\nkey esc\nkey enter\n" + SnapAt("cancelled") + "key esc\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    EXPECT_EQ(b.Snap("start").Text(11, 8, 12), "*.*" + Repeat('\xFA', 9));
    // The field starts at column 8, so the cursor after the three characters of "*.*" is at column
    // 11. The unused cells show the filler 0xFA.
    EXPECT_EQ(b.Snap("start").Cursor(), "cursor 11,11 lines 0-14");   // insert: a block
    EXPECT_EQ(b.Snap("full").Text(11, 8, 12), "ABCDEFGHIJKL");
    // X goes in after A and pushes L out of the full field. That loss makes no beep, as the count
    // at the end shows.
    EXPECT_EQ(b.Snap("inserted").Text(11, 8, 12), "AXBCDEFGHIJK");
    EXPECT_EQ(b.Snap("inserted").Cursor(), "cursor 11,10 lines 0-14");
    EXPECT_EQ(b.Snap("overwrite").Cursor(), "cursor 11,10 lines 11-12");
    // After Ins, Y and Z replace B and C and the length stays at twelve.
    EXPECT_EQ(b.Snap("overwritten").Text(11, 8, 12), "AXYZDEFGHIJK");
    // Backspace at the end took K and Del at the start took A, which leaves ten letters and two
    // filler cells.
    EXPECT_EQ(b.Snap("deleted").Text(11, 8, 12), "XYZDEFGHIJ" + Repeat('\xFA', 2));
    // Esc left the mask as it was.
    EXPECT_EQ(b.Snap("cancelled").Text(11, 8, 12), "*.*" + Repeat('\xFA', 9));
    // The beeps: the credits', the thirteenth letter's and Backspace at the start.
    EXPECT_EQ(jackettest::TonesOf(b.Pc(), 880), 3);
}

TEST(Shell, PathFieldIgnoresTheCharactersAPathCannotHold) {
    Bench b;
    // Enter opens the form in the MASK field on row 11, and Up goes to the path on row 9. The four
    // backslashes of the literal reach the script as two, and the field is expected to hold one.
    EXPECT_EQ(b.Run(std::string(kPastCredits) + "key enter\nkey up\nkey ctrl+end\ntype a*?;b+c:\\\\d\n" + SnapAt("typed") +
                    "key esc\n" + kQuit),
              0)
        << b.Message();
    EXPECT_EQ(b.Snap("typed").Text(9, 8, 8), "ABC:\\D\xFA\xFA");
    // The one tone is the credits' own.
    EXPECT_EQ(jackettest::TonesOf(b.Pc(), 880), 1);   // refused without a beep
}

TEST(Shell, CursorShapesOnAMonochromeAdapterUseItsController) {
    Bench b(On(devices::Adapter::Mda));
    EXPECT_EQ(b.Run(std::string(kPastCredits) + SnapAt("menu") + "key enter\n" + SnapAt("editing") + "key esc\n" + kQuit),
              0)
        << b.Message();
    EXPECT_EQ(b.Snap("menu").Cursor(), "cursor 2,7 lines 11-12");
    // The block's 0-14 on the monochrome adapter's 14-line cell.
    EXPECT_EQ(b.Snap("editing").Cursor(), "cursor 11,11 lines 0-13");
}

}  // namespace
