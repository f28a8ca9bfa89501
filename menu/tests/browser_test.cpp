// The article browser: how a text is split into lines, where a search opens it, what it looks
// like, and what reaches the printer.
#include <gtest/gtest.h>

#include <fstream>

#include "gfxkit/events.h"
#include "gfxkit/font.h"
#include "gfxkit/gfx.h"
#include "menu/browser.h"
#include "menu/datablock.h"
#include "menu/menu.h"
#include "menu/tests/menu_support.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/files.h"
#include "platform/runtime/startup.h"

namespace {

using gfxkit::BuiltinFont;
using menutest::Colour;
using menutest::MenuMachine;
using menutest::TextAt;
using machine::Machine;

std::string Escaped(const std::string& s) {
    std::string out;
    for (const char c : s) {
        // Without the cast, characters from 0x80 up would count as control codes where char is
        // signed.
        if (uint8_t(c) < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", uint8_t(c));
            out += b;
        } else {
            out += c;
        }
    }
    return out;
}

// BROWSCHK FILE: the lines BrowseLoad made; BROWSCHK FILE SEARCH: the top line BrowseRun opened at.
int BrowseCheckMain(Machine& pc) {
    const std::vector<std::string> args = rt::Params(pc);
    menu::BrowserState& b = menu::Browser(pc);
    // Loading alone needs no graphics mode, so the line listing is written straight away.
    if (args.size() == 1) {
        menu::BrowseLoad(pc, args[0]);
        rt::WriteLn(pc, rt::Output(pc), "count " + std::to_string(b.lineCount));
        for (uint16_t n = 1; n <= b.lineCount; ++n) rt::WriteLn(pc, rt::Output(pc), "[" + Escaped(menu::BrowseLine(pc, n)) + "]");
        return 0;
    }
    // From here the program sets up for itself what the menu's start would have given the browser:
    // the display type, the mode, the fonts and the mouse.
    menu::Menu(pc).videoMode = 3;
    menu::Menu(pc).searchText = args[1];
    gfxkit::GfxInit(pc, 0x0E);
    gfxkit::FontInit(pc);
    gfxkit::GlyphInit(pc);
    menu::MenuInitFonts(pc);
    gfxkit::MouseReset(pc);
    menu::BrowseRun(pc, args[0], "Search");
    // Back to text mode before the result is written; topLine is still in the browser's state
    // after BrowseRun returns.
    gfxkit::GfxRestoreMode(pc);
    rt::WriteLn(pc, rt::Output(pc), "top " + std::to_string(b.topLine));
    return 0;
}

machine::ProgramInfo BrowseCheck() { return rt::Program("BROWSCHK", BrowseCheckMain, 0x1000); }

std::string Lines(int from, int to, const std::string& extra = "") {
    std::string s;
    for (int i = from; i <= to; ++i) s += "Line " + std::to_string(i) + (i == 3 || i == 95 ? extra : "") + "\r\n";
    return s;
}

TEST(Browser, SplitsTextsAsTheyCome) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;   // the first ones; the rest of the count are empty
        int count;
    };
    // Five lines more than the browser keeps, so that the cut at 1,000 shows.
    std::string many;
    for (int i = 1; i <= 1005; ++i) many += "n\r\n";
    // A short text is filled up with blank lines to 16, so two lines still count 16, while twenty
    // stay twenty. The last string in most lists is empty to show that nothing follows the text.
    const std::vector<Case> cases = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two", ""}, 16},
        {"LF only is no line end", "one\ntwo\n", {"one\\x0Atwo\\x0A", ""}, 16},
        {"Ctrl-Z ends the text", "one\r\ntwo\x1Athree\r\n", {"one", "two", ""}, 16},
        {"Ctrl-Z after a line end", "one\r\n\x1Atwo\r\n", {"one", ""}, 16},
        {"no final line end", "one\r\ntwo", {"one", "two", ""}, 16},
        {"70 characters keep 62", std::string(70, 'x') + "\r\n", {std::string(62, 'x')}, 16},
        {"more than 1,000 lines", many, {"n"}, 1000},
        {"32,000 bytes show blank", std::string(31998, 'x') + "\r\n", {""}, 16},
        {"an empty file", "", {""}, 16},
        {"twenty lines", Lines(1, 20), {}, 20},
    };
    for (Case c : cases) {
        if (c.lines.empty())
            for (int i = 1; i <= c.count; ++i) c.lines.push_back("Line " + std::to_string(i));
        e2e::TestMachine m({BrowseCheck()});
        m.Dir().Write("TEXT.TXT", c.bytes);
        ASSERT_EQ(m.Run("BROWSCHK", {"TEXT.TXT"}), 0) << c.what << ": " << m.Message();
        std::string want = "count " + std::to_string(c.count) + "\r\n";
        // Lines past the listed ones are expected to be blank, which checks the filling up as
        // well.
        for (int i = 0; i < c.count; ++i) want += "[" + (size_t(i) < c.lines.size() ? c.lines[size_t(i)] : "") + "]\r\n";
        // The long case lists only its first line; the other 999 blanks are turned into "[n]" one
        // after another from the front.
        if (c.count == 1000) for (int i = 1; i < 1000; ++i) want.replace(want.find("[]"), 2, "[n]");
        EXPECT_EQ(m.Output(), want) << c.what;
    }
}

TEST(Browser, ASearchOpensAtTheLineThatHoldsTheText) {
    struct Case {
        const char* search;
        int top;
    };
    for (const Case& c : {Case{"Wanted", 3}, Case{"Late", 85}, Case{"Nowhere", 1}, Case{"wanted", 1}}) {
        e2e::TestMachine m({BrowseCheck()});
        std::string text = Lines(1, 100);
        text.replace(text.find("Line 3\r\n"), 8, "Line 3 Wanted\r\n");
        text.replace(text.find("Line 95\r\n"), 9, "Line 95 Late\r\n");
        m.Dir().Write("TEXT.TXT", text);
        // Esc leaves the browser; without it BrowseRun would not return and the top line would not
        // be written.
        ASSERT_EQ(m.Run("BROWSCHK", {"TEXT.TXT", c.search}, "wait 1s\nkey esc\n"), 0) << m.Message();
        EXPECT_NE(m.Output().find("top " + std::to_string(c.top) + "\r\n"), std::string::npos) << c.search << ": " << m.Output();
    }
}

// The issue with GUIDE.TXT replaced by a text of the test's own.
void UseGuide(MenuMachine& mm, const std::string& text) { mm.M().Dir().Write("GUIDE.TXT", text); }

// From the welcome page to the USER GUIDE item's text (item 11, six below the first program).
const std::string kToTheGuide = "wait 1s\nkey space\nwait 1s\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down\n"
                                "wait 1s\nkey enter\nwait 1s\n";
// The first Esc leaves the browser, the second brings up the quit box, and y answers it.
const std::string kLeave = "key esc\nwait 1s\nkey esc\nwait 1s\nkey y\n";

// The expected print of lines first to last, both counted from 1 and both included.
std::string Printout(const std::vector<std::string>& lines, size_t first, size_t last) {
    std::string out;
    int page = 1;
    for (size_t n = first; n <= last; ++n) {
        out += "       " + lines[n - 1] + "\r\n";
        page = lines[n - 1].find('\x0C') != std::string::npos ? 2 : page + 1;
        if (page > 60) out += "\x0C", page = 1;
    }
    return out + "\x0C";
}

TEST(Browser, PrintsSixtyLinesAPageWithAFormFeedAtTheEnd) {
    std::vector<std::string> lines;
    std::string text;
    // 130 lines make two full pages and one of ten.
    for (int i = 1; i <= 130; ++i) {
        lines.push_back("Printed line " + std::to_string(i));
        text += lines.back() + "\r\n";
    }
    MenuMachine mm;
    UseGuide(mm, text);
    // The shot is taken before F5, so it shows the text and not anything the print puts on the
    // screen.
    EXPECT_EQ(mm.RunIssue(kToTheGuide + "shot guide\nkey f5\nwait 2s\n" + kLeave), 0) << mm.M().Message();
    const std::string printed(mm.Pc().printer.Printed().begin(), mm.Pc().printer.Printed().end());
    EXPECT_EQ(printed, Printout(lines, 1, 130));
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\x0C'), 3);
    // Printout(1, 60) ends with the page's form feed and the closing one.
    EXPECT_EQ(printed.find('\x0C'), Printout(lines, 1, 60).size() - 2) << "the first form feed follows line 60";
    const menutest::Shot guide = mm.Read("guide");
    EXPECT_TRUE(TextAt(guide, BuiltinFont::System8x8, 114, 24, Colour(0), "Printed line 1"));
    // Lines are 9 pixels apart from y 24, so the sixteenth and last of the window stands at 159.
    EXPECT_TRUE(TextAt(guide, BuiltinFont::System8x8, 114, 24 + 9 * 15, Colour(0), "Printed line 16"));
    menutest::ExpectPinned(guide, "browser-ega");
}

TEST(Browser, ALineWithAFormFeedIsPrintedWithItsLineEnd) {
    MenuMachine mm;
    UseGuide(mm, "Before\r\nPage one\x0CPage two\r\nAfter\r\n");
    EXPECT_EQ(mm.RunIssue(kToTheGuide + "shot guide\nkey f5\nwait 2s\n" + kLeave), 0) << mm.M().Message();
    const std::string printed(mm.Pc().printer.Printed().begin(), mm.Pc().printer.Printed().end());
    std::vector<std::string> lines = {"Before", "Page one\x0CPage two", "After"};
    // Three lines of text are filled up to the browser's 16, and the 13 blank ones are printed
    // too.
    for (int i = 0; i < 13; ++i) lines.push_back("");
    EXPECT_EQ(printed, Printout(lines, 1, 16));
    // The form feed does not split the line: its CR LF comes after "Page two", and the next line
    // starts with the usual margin.
    EXPECT_NE(printed.find("Page one\x0CPage two\r\n       After"), std::string::npos);
    // On the screen the form feed is left out.
    EXPECT_TRUE(TextAt(mm.Read("guide"), BuiltinFont::System8x8, 114, 33, Colour(0), "Page onePage two"));
}

TEST(Browser, APrinterOutOfPaperGetsTheBoxAndNothingIsPrinted) {
    MenuMachine mm;
    // The fault is set before F5, so the first byte already fails. Space closes the box, and the
    // rest of the script can only reach exit code 0 if the menu still answers.
    EXPECT_EQ(mm.RunIssue(kToTheGuide + "fault LPT1 paperout\nkey f5\nwait 1s\nshot box\nkey space\nwait 1s\n" + kLeave), 0)
        << mm.M().Message();
    EXPECT_TRUE(mm.Pc().printer.Printed().empty());
    const menutest::Shot box = mm.Read("box");
    // FindText gives -1 when the text is nowhere in the picture, so the place of the box is left
    // open.
    EXPECT_NE(menutest::FindText(box, BuiltinFont::TextBox, Colour(14), "You have printer problems!").first, -1);
    EXPECT_NE(menutest::FindText(box, BuiltinFont::TextBox, Colour(14), "Press any key to return.").first, -1);
}

// Paper that runs out in the middle of the print stops it with the same box, and the menu goes on:
// the next print, with paper, is whole.
TEST(Browser, APrinterThatStopsInTheMiddleGetsTheBoxAndTheMenuGoesOn) {
    MenuMachine mm;
    // Paper runs out after 100 bytes. The second F5 prints once the fault is cleared, so the
    // printer holds that part followed by a whole print.
    const std::string script = kToTheGuide + "fault LPT1 paperout 100\nkey f5\nwait 1s\nshot box\nkey space\nwait 1s\n"
                               "fault LPT1 clear\nkey f5\nwait 2s\n" + kLeave;
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    EXPECT_NE(menutest::FindText(mm.Read("box"), BuiltinFont::TextBox, Colour(14), "You have printer problems!").first, -1);
    const auto& printed = mm.Pc().printer.Printed();
    // Guards the comparison below, which reads the first 200 bytes.
    ASSERT_GT(printed.size(), 200u);
    // Both prints begin alike, so bytes 100 to 199 must repeat bytes 0 to 99. Had the second print
    // gone on where the first stopped, they would differ.
    EXPECT_TRUE(std::equal(printed.begin(), printed.begin() + 100, printed.begin() + 100)) << "the whole print after the part";
    EXPECT_EQ(printed.back(), '\f');
}

// An ad's text opens at the ad's own section, and "Order Form" prints the form alone.
TEST(Browser, AfterAnAdOrderFormPrintsTheFormLines) {
    MenuMachine mm;
    // The first Enter runs the first program item. Ads come up only at a start of the menu, so the
    // ad is seen when that program has ended, and the second Enter opens its text. With an ad open
    // F5 asks what to print, and Down moves to the order form.
    const std::string script = "wait 1s\nkey space\nwait 1s\nkey enter\nwait 2s\nkey enter\nwait 1s\nshot ad\n"
                               "mouse move 4 120\nkey f5\nwait 1s\nshot what\nkey down\nwait 1s\nkey enter\nwait 2s\n" + kLeave;
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    std::ifstream in(menutest::BuiltIssue() / "ORDERS.TXT", std::ios::binary);
    std::vector<std::string> lines;
    // The file is read in binary, so getline leaves the CR at the end of each line and it is cut
    // off here.
    for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.size() - 1));
    const std::string printed(mm.Pc().printer.Printed().begin(), mm.Pc().printer.Printed().end());
    EXPECT_EQ(printed, Printout(lines, 14, 39));
    // The first line in the window is the ad's own heading, found through the search text that
    // MenuAds sets.
    EXPECT_TRUE(TextAt(mm.Read("ad"), BuiltinFont::System8x8, 114, 24, Colour(0), "  Subscribe to Larkspire"));
    EXPECT_TRUE(TextAt(mm.Read("ad"), BuiltinFont::System8x8, 116, 12, Colour(15), "Subscribe to Larkspire"));
    const menutest::Shot what = mm.Read("what");
    EXPECT_NE(menutest::FindText(what, BuiltinFont::TextBox, Colour(14), "Print What?").first, -1);
    EXPECT_NE(menutest::FindText(what, BuiltinFont::TextBox, Colour(15), "Order Form").first, -1);
}

TEST(Browser, TheScrollBarAndTheButtonsMoveTheText) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "Row " + std::to_string(i) + "\r\n";
    MenuMachine mm;
    UseGuide(mm, text);
    // Down arrow, the track below the thumb (a page), PgUp, End, Home, and the Menu button.
    const std::string script = kToTheGuide + "mouse move 627 165\nmouse click left\nwait 1s\nshot arrow\n"
                               "mouse move 627 150\nmouse click left\nwait 1s\nshot track\n"
                               "key pgup\nwait 1s\nshot pgup\nkey end\nwait 1s\nshot end\nkey home\nwait 1s\n"
                               "mouse move 627 165\nmouse down left\nwait 1s\nmouse up left\nwait 1s\nshot held\n"
                               "mouse move 50 160\nmouse click left\nwait 1s\nshot menu\nkey esc\nwait 1s\nkey y\n";
    // With 16 lines in the window, the two steps of the arrow go from row 1 to 3, a page down to
    // 19 and a page up back to 3. End stops at 40 - 16 + 1 = 25.
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    const auto top = [&](const char* shot, const char* row) {
        return TextAt(mm.Read(shot), BuiltinFont::System8x8, 114, 24, Colour(0), row);
    };
    // A click on the down arrow is seen held once and then released: a line for each.
    EXPECT_TRUE(top("arrow", "Row 3"));
    EXPECT_TRUE(top("track", "Row 19"));
    EXPECT_TRUE(top("pgup", "Row 3"));
    EXPECT_TRUE(top("end", "Row 25"));
    // Held for a second: a line at once, then one a tick after a third of a second, and the release.
    int held = 0;
    // Goes up to 25, the last possible top row, and keeps the last match, since "Row 1" also fits
    // the start of "Row 13". With no match held stays 0 and the check below fails.
    for (int row = 1; row <= 25; ++row)
        if (top("held", ("Row " + std::to_string(row)).c_str())) held = row;
    // At about 18 ticks a second, a third of a second is some 6 ticks and leaves about 12 for
    // repeats. With the first line and the release that ends near row 15; the range allows for
    // timing.
    EXPECT_GE(held, 13);
    EXPECT_LE(held, 19);
    EXPECT_TRUE(TextAt(mm.Read("menu"), BuiltinFont::Euro3, 284, 32, Colour(14), "User Guide")) << "back on the menu";
}

}  // namespace
