// The help viewer as a reader meets it: the window, the marks, the percentages, paging, the keys,
// the command summary and the end of what it can hold.
#include <gtest/gtest.h>

#include <cstdio>

#include "calchelp/tests/help_bench.h"
#include "calchelp/ui.h"
#include "calchelp/viewer.h"
#include "textkit/tests/kit.h"

namespace {

using helptest::HelpMachine;
using helptest::Keys;
using helptest::Screen;
using helptest::SnapLine;

// Colour attributes of the viewer.
constexpr uint8_t kText = 0x70, kTitle = 0x4F, kMark = 0x1F, kEnd = 0x1E, kHighlight = 0x2F;

// A negative n would turn into a huge size_t, so callers must pass a count of zero or more.
std::string Blanks(int n) { return std::string(size_t(n), ' '); }
// The text must not be longer than n, as nothing is cut here and the count handed to Blanks would
// fall below zero.
std::string Pad(const std::string& s, int n) { return s + Blanks(n - int(s.size())); }

// The 65 characters of text row r (screen rows 4 to 22), without the blank on each side.
std::string TextRow(const Screen& s, int r) { return s.Text(3 + r, 13, 65); }

// The window has its title on row 3, 19 text rows from 4 to 22 and the lower mark on row 23, over
// columns 12 to 78. The first text is left with Space, and the guide's snapshot can only follow
// once that has happened.
TEST(Viewer, TheIntroductionAndTheGuideInTheirWindow) {
    HelpMachine m;
    m.Write("ABAXO.TLL", "^I^CHello\r\nsecond line\r\n");
    m.Write("ABAXO.TXT", helptest::NumberedLines(40));
    const int status = m.Run({}, SnapLine("intro") + Keys({"space"}) + SnapLine("guide") + Keys({"esc"}));
    ASSERT_EQ(status, 0) << m.Message() << "\n";

    const Screen& intro = m.Snap("intro");
    EXPECT_EQ(intro.Text(1, 2, 9), "Larkspire");
    EXPECT_EQ(intro.Text(1, 72, 5), "Abaxo");
    // The last four cells of the title row are left out because the percentage stands there in its
    // own colour.
    EXPECT_TRUE(intro.AllAttr(3, 12, 67 - 4, kTitle)) << "an empty title row, red";
    EXPECT_EQ(intro.Text(3, 12, 8), Blanks(8)) << "no lines above";
    // A centred line is placed within the 65 characters between the side blanks: (65 - 5) / 2 puts
    // 30 blanks on each side of "Hello". The highlight covers the side blanks too, hence 67 cells
    // below.
    EXPECT_EQ(intro.Text(4, 12, 67), " " + Blanks(30) + "Hello" + Blanks(30) + " ");
    EXPECT_TRUE(intro.AllAttr(4, 12, 67, kHighlight));
    EXPECT_EQ(TextRow(intro, 2), "second line" + Blanks(54));
    EXPECT_EQ(intro.Attr(5, 12), kText);
    // The mark is 17 characters wide, blanks at its ends included, so centring it in 67 cells
    // leaves 25 on each side and starts it at column 12 + 25 = 37.
    EXPECT_EQ(intro.Text(22, 12, 67), Blanks(25) + " - END OF TEXT - " + Blanks(25));
    EXPECT_TRUE(intro.AllAttr(22, 37, 17, kEnd));
    EXPECT_EQ(intro.Row(25), Pad(" F1 Help  Arrows Scroll  PgUp, PgDn Page  F2 Silence  F5 Print  Space Continue", 80));
    // Key names are yellow and the words after them light red; column 4 is the blank just behind
    // "F1", and column 46 is where the sound label starts.
    EXPECT_EQ(intro.Attr(25, 2), 0x0E);
    EXPECT_EQ(intro.Attr(25, 4), 0x0C);
    EXPECT_EQ(intro.Attr(25, 46), 0x0C);
    EXPECT_TRUE(intro.cursorHidden);

    const Screen& guide = m.Snap("guide");
    EXPECT_EQ(guide.Text(3, 12, 67).substr(0, 8), Blanks(8));
    EXPECT_NE(guide.Text(3, 12, 67).find("About Abaxo"), std::string::npos);
    EXPECT_EQ(guide.Text(23, 12, 8), "\x19 More \x19");
    EXPECT_TRUE(guide.AllAttr(23, 12, 8, kMark));
    EXPECT_EQ(TextRow(guide, 1), "Line 001" + Blanks(57));
    EXPECT_EQ(TextRow(guide, 19), "Line 019" + Blanks(57));
    EXPECT_EQ(guide.Text(25, 65, 16), "Space Done" + Blanks(6));
}

}  // namespace

namespace {

// A line here is 8 characters plus CR and LF, 10 bytes in all, as long as the number has at most
// three digits. Byte positions in the tests follow from that: 19 lines end at byte 190.
std::string Lines(int first, int last) {
    std::string s;
    char b[16];
    for (int i = first; i <= last; ++i) {
        std::snprintf(b, sizeof b, "Line %03d", i);
        s += std::string(b) + "\r\n";
    }
    return s;
}

// The text rows of a screen as the lines they show, with the blanks on the right taken off.
std::vector<std::string> Shown(const Screen& s) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 19; ++r) {
        std::string t = TextRow(s, r);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and an empty string remains.
        t.erase(t.find_last_not_of(' ') + 1);
        rows.push_back(t);
    }
    return rows;
}

// The result is filled up to 19 entries to match what Shown returns for a full window; a longer
// range is not cut and could not compare equal.
std::vector<std::string> Numbered(int first, int last) {
    std::vector<std::string> rows;
    char b[16];
    for (int i = first; i <= last; ++i) {
        std::snprintf(b, sizeof b, "Line %03d", i);
        rows.push_back(b);
    }
    while (rows.size() < 19) rows.push_back("");
    return rows;
}

// The rows with the end mark on the last one.
std::vector<std::string> Ended(std::vector<std::string> rows) {
    // Shown starts at column 13 and the mark at column 37, which gives 24 blanks before it; the
    // mark's own closing blank has been trimmed by Shown. The mark replaces the last row, so that
    // row must be one without text.
    rows.back() = Blanks(24) + " - END OF TEXT -";
    return rows;
}

// Three lines leave 16 rows to fill with empty lines past the end of the file, so nothing more can
// follow and Enter leaves the viewer instead of paging.
TEST(Viewer, AShortTextEndsOnItsFirstPage) {
    HelpMachine m;
    m.Write("ABAXO.TLL", Lines(1, 3));
    m.Write("ABAXO.TXT", Lines(1, 40));
    const int status = m.Run({}, SnapLine("short") + Keys({"up", "pgup", "enter"}) + SnapLine("guide") + Keys({"esc"}));
    ASSERT_EQ(status, 0) << m.Message();
    const Screen& s = m.Snap("short");
    EXPECT_EQ(Shown(s), Ended(Numbered(1, 3)));
    EXPECT_EQ(s.Text(22, 37, 17), " - END OF TEXT - ");
    EXPECT_EQ(s.Text(23, 12, 8), std::string(8, '\xDC')) << "the frame's cells under the lower mark";
    EXPECT_EQ(m.ErrorTones(), 2) << "Up and PgUp at the top";
    EXPECT_EQ(Shown(m.Snap("guide")), Numbered(1, 19)) << "Enter on the last page left the introduction";
}

// The share is position * 100 / (size + 1), rounded. The short text gives 10000 / 101 = 99.01, the
// guide's first page 19000 / 1001 = 18.98, and its end 100000 / 1001 = 99.9, which rounds to 100.
TEST(Viewer, ThePercentageOfTheFileRead) {
    HelpMachine m;
    m.Write("ABAXO.TLL", helptest::NumberedLines(10));   // 100 bytes
    m.Write("ABAXO.TXT", helptest::NumberedLines(100));  // 1000 bytes
    const int status = m.Run({}, SnapLine("intro") + Keys({"esc"}) + SnapLine("first") + Keys({"end"}) + SnapLine("last") +
                                     Keys({"home"}) + SnapLine("home") + Keys({"esc"}));
    ASSERT_EQ(status, 0) << m.Message();
    EXPECT_EQ(m.Snap("intro").Text(3, 75, 4), " 99%");
    EXPECT_EQ(m.Snap("first").Text(3, 75, 4), " 19%");
    EXPECT_EQ(m.Snap("last").Text(3, 75, 4), "100%");
    EXPECT_TRUE(m.Snap("last").AllAttr(3, 75, 4, kMark));
    // Reading to the end takes 101 entries, the last one empty; the 19 rows then hold entries 83
    // to 101.
    EXPECT_EQ(Shown(m.Snap("last")), Ended(Numbered(83, 100))) << "the last page: the last line and the empty one past it";
    EXPECT_EQ(m.Snap("last").Text(3, 12, 8), "\x18 More \x18");
    EXPECT_EQ(Shown(m.Snap("home")), Numbered(1, 19));
    EXPECT_EQ(m.Snap("home").Text(3, 12, 8), std::string(8, ' '));
}

// The line table holds 500 entries and the empty line past the end takes one of them. With 499
// lines that empty line is entry 500 and the text counts as ended; with 501 lines the table fills
// while bytes are still unread.
TEST(Viewer, FiveHundredLinesAtMost) {
    HelpMachine m;
    m.Write("ABAXO.TLL", Lines(1, 499));
    m.Write("ABAXO.TXT", Lines(1, 501));
    const int status = m.Run({}, Keys({"end"}) + SnapLine("499") + Keys({"esc", "end"}) + SnapLine("501") +
                                     Keys({"down", "pgdn", "up"}) + SnapLine("up") + Keys({"end", "enter"}));
    ASSERT_EQ(status, 0) << m.Message();
    const Screen& fits = m.Snap("499");
    EXPECT_EQ(fits.Text(22, 37, 17), " - END OF TEXT - ");
    EXPECT_EQ(Shown(fits), Ended(Numbered(482, 499)));
    const Screen& full = m.Snap("501");
    // This message is 44 characters centred on the 80-column screen, not on the window, so it
    // starts at column 19; it goes on row 21 and leaves the last line readable on row 22.
    EXPECT_EQ(full.Text(21, 19, 44), " - TEXT TOO LONG.  CAN'T DISPLAY ANY MORE. -");
    EXPECT_TRUE(full.AllAttr(21, 19, 44, kEnd));
    EXPECT_EQ(TextRow(full, 1), "Line 482" + Blanks(57));
    EXPECT_EQ(TextRow(full, 19), "Line 500" + Blanks(57)) << "line 501 is not shown";
    // Up moves the bottom line back to 499 and so there is more to read again; the End that
    // follows in the script fills the table once more, and Enter can then leave.
    EXPECT_EQ(Shown(m.Snap("up")).front(), "Line 481") << "Down and PgDn did nothing; Up steps back";
    EXPECT_EQ(m.ErrorTones(), 2) << "Down and PgDn at the end of what the viewer holds";
}

TEST(Viewer, PgDnNearTheEnd) {
    HelpMachine m;
    m.Write("ABAXO.TLL", Lines(1, 25));
    m.Write("ABAXO.TXT", Lines(1, 19));
    const int status = m.Run({}, Keys({"pgdn"}) + SnapLine("page") + Keys({"esc", "pgdn"}) + SnapLine("line") + Keys({"esc"}));
    ASSERT_EQ(status, 0) << m.Message();
    EXPECT_EQ(Shown(m.Snap("page")), Ended(Numbered(20, 25))) << "a whole page, blank rows after the text";
    EXPECT_EQ(m.Snap("page").Text(22, 37, 17), " - END OF TEXT - ");
    EXPECT_EQ(Shown(m.Snap("line")), Ended(Numbered(2, 19))) << "at the last byte PgDn moves one line";
    EXPECT_EQ(m.Snap("line").Text(22, 37, 17), " - END OF TEXT - ");
}

// Long lines that wrap, markers that shorten lines, tabs and empty lines.
std::string Mixed() {
    std::string s;
    for (int i = 1; i <= 60; ++i) {
        s += "^I^CSection " + std::to_string(i) + "\r\n";
        // With its number this line has 83 or 84 characters against the 65 a row can show, so it
        // has to spread over more than one row.
        s += "Words that run on past the right edge of the window so that the reader wraps them " +
             std::to_string(i) + "\r\n";
        s += "\tindented ^1" + std::to_string(i) + "\r\n\r\n";
    }
    return s;
}

TEST(Viewer, LineByLineAndPageByPageShowTheSame) {
    HelpMachine m;
    m.Write("ABAXO.TLL", Mixed());
    m.Write("ABAXO.TXT", Lines(1, 5));
    std::string script = Keys({"pgdn", "pgdn"}) + SnapLine("paged");
    script += Keys({"home"});
    for (int i = 0; i < 38; ++i) script += Keys({i % 2 ? "down" : "tab"});
    script += SnapLine("stepped");
    // The shorter distance is deliberate: "back" must still differ from "home", which shows that
    // PgUp covers the remaining 19 lines.
    for (int i = 0; i < 19; ++i) script += Keys({i % 2 ? "up" : "shift+tab"});
    script += SnapLine("back") + Keys({"pgup"}) + SnapLine("top") + Keys({"home"}) + SnapLine("home") + Keys({"esc", "esc"});
    const int status = m.Run({}, script);
    ASSERT_EQ(status, 0) << m.Message();
    EXPECT_EQ(m.Snap("stepped").page, m.Snap("paged").page);
    EXPECT_EQ(m.Snap("top").page, m.Snap("home").page);
    EXPECT_NE(m.Snap("back").page, m.Snap("home").page);
    EXPECT_EQ(TextRow(m.Snap("home"), 2).substr(0, 45), "Words that run on past the right edge of the ");
}

// The keys are told apart by their scan codes: the keypad pages with Num Lock on, and every Enter
// key, Ctrl+M too, is Enter.
TEST(Viewer, TheKeypadAndEveryEnterKey) {
    HelpMachine m;
    m.Write("ABAXO.TLL", Lines(1, 30));
    m.Write("ABAXO.TXT", Lines(1, 5));
    const std::string script = "key numlock\n" + Keys({"kp3"}) + SnapLine("kp3") + Keys({"kp9"}) + SnapLine("kp9") +
                               Keys({"kp1"}) + SnapLine("kp1") + Keys({"kp7", "ctrl+m"}) + SnapLine("ctrlm") +
                               Keys({"kpenter"}) + SnapLine("guide") + Keys({"esc"});
    ASSERT_EQ(m.Run({}, script), 0) << m.Message();
    EXPECT_EQ(TextRow(m.Snap("kp3"), 1), "Line 020" + Blanks(57));
    EXPECT_EQ(TextRow(m.Snap("kp9"), 1), "Line 001" + Blanks(57));
    EXPECT_EQ(TextRow(m.Snap("kp1"), 18), "Line 030" + Blanks(57));
    EXPECT_EQ(TextRow(m.Snap("ctrlm"), 1), "Line 020" + Blanks(57)) << "Enter pages down";
    EXPECT_EQ(Shown(m.Snap("guide")), Ended(Numbered(1, 5))) << "Enter on the last page leaves";
    // A key not recognised would fall through to the error tone, so a count of zero shows that all
    // of them were understood.
    EXPECT_EQ(m.ErrorTones(), 0);
}

// While silent both an unknown key and a refused Up are tried, as they reach the tone by different
// ways.
TEST(Viewer, F2SwitchesTheTones) {
    HelpMachine m;
    m.Write("ABAXO.TLL", Lines(1, 30));
    m.Write("ABAXO.TXT", Lines(1, 5));
    const int status = m.Run({}, SnapLine("sound") + Keys({"x", "f2"}) + SnapLine("silent") + Keys({"x", "up", "f2"}) +
                                     SnapLine("again") + Keys({"x", "esc", "esc"}));
    ASSERT_EQ(status, 0) << m.Message();
    EXPECT_EQ(m.Snap("sound").Text(25, 43, 12), "F2 Silence  ");
    // "Sound" is filled with blanks to the length of "Silence", so no letters of the longer label
    // stay behind.
    EXPECT_EQ(m.Snap("silent").Text(25, 43, 12), "F2 Sound    ");
    EXPECT_TRUE(m.Snap("silent").AllAttr(25, 46, 7, 0x0C));
    EXPECT_EQ(m.Snap("again").Text(25, 43, 12), "F2 Silence  ");
    EXPECT_EQ(m.ErrorTones(), 2) << "the x before F2 and the x after it again, none while silent";
}

// The text is first moved down one line, so that coming back to the same page can't be mistaken
// for a jump to the top.
TEST(Viewer, TheCommandSummary) {
    HelpMachine m;
    m.Write("ABAXO.TLL", Lines(1, 30));
    m.Write("ABAXO.TXT", Lines(1, 5));
    const int status = m.Run({}, Keys({"down"}) + SnapLine("before") + Keys({"f1"}) + SnapLine("summary") + Keys({"q"}) +
                                     SnapLine("after") + Keys({"esc", "esc"}));
    ASSERT_EQ(status, 0) << m.Message();
    const Screen& s = m.Snap("summary");
    // The box spans columns 19 to 63. Read from column 21, its right edge is the 43rd character,
    // and the last two cells lie in the shadow over blank text.
    EXPECT_EQ(s.Text(6, 21, 45), Pad("     Available Commands in Help Viewer:   \xDB", 45));
    EXPECT_EQ(s.Text(8, 21, 26), " Arrows  move through text");
    EXPECT_TRUE(s.AllAttr(8, 21, 8, 0x1E));
    EXPECT_EQ(s.Attr(8, 29), 0x70);
    EXPECT_EQ(s.Text(10, 21, 35), " PgUp  and  PgDn  page through text");
    EXPECT_TRUE(s.AllAttr(10, 32, 6, 0x1E));
    EXPECT_EQ(s.Text(18, 21, 33), " Space ,  F10  or  ESC  continues");
    EXPECT_TRUE(s.AllAttr(18, 39, 5, 0x1E));
    EXPECT_EQ(s.Text(20, 21, 45).find("Press ENTER to return to viewer."), 6u);
    EXPECT_EQ(s.Text(5, 19, 45), "\xDB" + std::string(43, '\xDF') + "\xDB");
    EXPECT_TRUE(s.AllAttr(25, 1, 80, 0x08)) << "the status bar dimmed";
    EXPECT_EQ(s.Attr(22, 21), 0x08) << "the shadow";
    // The summary takes one key without looking at which it is, so q closes it and is not passed
    // on to the viewer.
    EXPECT_EQ(m.Snap("after").page, m.Snap("before").page);
}

TEST(Viewer, AMissingTextIsSaidAndTheProgramGoesOn) {
    HelpMachine m;
    m.Write("ABAXO.TXT", Lines(1, 5));
    const int status = m.Run({}, SnapLine("box") + Keys({"left", "space"}) + SnapLine("guide") + Keys({"esc"}));
    ASSERT_EQ(status, 0) << m.Message();
    const Screen& s = m.Snap("box");
    EXPECT_EQ(s.Text(9, 9, 25), "Unable to read help text.");
    EXPECT_EQ(s.Text(11, 8, 27), Pad("     Press SPACE BAR.", 27));
    // The box is as wide as the 25-character message plus 4, so 27 cells of upper edge lie between
    // the two corner blocks.
    EXPECT_EQ(s.Text(8, 7, 29), "\xDB" + std::string(27, '\xDF') + "\xDB");
    EXPECT_EQ(Shown(m.Snap("guide")), Ended(Numbered(1, 5)));
    EXPECT_EQ(m.ErrorTones(), 1) << "an arrow does not close the box";
}

// A viewer run that first passes over sections of the text, as a caller may ask.
struct SkipRun {
    // Screen rows 4, 22 and 21 without their blanks on the right; the last is the row on which the
    // message about a full table is written.
    std::string firstRow, lastRow, tooLongRow;
};

// Calls the viewer directly, so the palette has to be set first: its fields start at zero and
// every attribute would come out as 0.
SkipRun SkipSections(const std::string& text, uint16_t sections) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("FILE.TXT", text);
    const int status = kit.Run(
        [&](machine::Machine& pc) {
            calchelp::UiSetColours(pc);
            calchelp::HvRun(pc, 3, 12, 20, 67, "FILE.TXT", "Skipped", "Done", "exits", sections);
        },
        "idle\nsnap first\nidle\nsnap again\nkey esc\n");
    EXPECT_EQ(status, 0) << kit.Message();
    const auto row = [&](int r) {
        std::string t;
        for (int c = 13; c < 13 + 65; ++c) t.push_back(char(kittest::CharAt(kit.Snap("first").page, 80, r, c)));
        return t.substr(0, t.find_last_not_of(' ') + 1);
    };
    return {row(4), row(22), row(21)};
}

TEST(Viewer, ASectionSkipLeavesRoomForItsPage) {
    std::string marked;
    for (int i = 1; i <= 40; ++i) marked += (i % 10 == 0 ? "^P" : "") + Lines(i, i);
    const SkipRun second = SkipSections(marked, 2);
    EXPECT_EQ(second.firstRow, "Line 021") << "the page after the second mark";
    EXPECT_EQ(second.lastRow, "Line 039");

    // Without marks the skip runs until 500 - 19 = 481 lines have been passed over, and the page
    // takes the last 19 entries.
    const SkipRun unmarked = SkipSections(Lines(1, 600), 1);
    EXPECT_EQ(unmarked.firstRow, "Line 482") << "the skip stops where a page still fits the line table";
    EXPECT_EQ(unmarked.lastRow, "Line 500");
    EXPECT_EQ(unmarked.tooLongRow, "Line 4 - TEXT TOO LONG.  CAN'T DISPLAY ANY MORE. -");
}

}  // namespace
