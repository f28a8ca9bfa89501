// SLEEVIX2's built-in guide as a reader meets it: the section each screen's F1 opens, paging
// through it, and printing the warranty and the user guide with their page breaks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "jacket/tests/bench.h"
#include "jacket/tests/layout.h"

namespace {

using jackettest::Bench;
using jackettest::BoxLine;
using jackettest::kPastCredits;
using jackettest::kQuit;
using jackettest::ReadDirOf;
using jackettest::Screen;
using jackettest::SnapAt;
using namespace jackettest::layout;

// The guide as its text file holds it, without the comment at its top and without the markers.
std::vector<std::string> GuideLines() {
    std::ifstream in(LKS_SOURCE_DIR "/content/jacket/guide.txt");
    std::vector<std::string> out;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (header && line.rfind('#', 0) == 0) continue;
        header = false;
        if (line.rfind("HA", 0) == 0 && line.find(' ') == std::string::npos && line.size() <= 10) continue;
        out.push_back(line);
    }
    return out;
}

// UTF-8 text as the program holds it: code page 437, control characters as they are.
std::string Cp437Of(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (uint8_t(utf8[i]) < 0x80) {
            out += utf8[i];
            continue;
        }
        for (int c = 0x80; c < 256; ++c) {
            const std::string u = host::Cp437ToUtf8(uint8_t(c));
            if (utf8.compare(i, u.size(), u) == 0) {
                out += char(c);
                i += u.size() - 1;
                break;
            }
        }
    }
    return out;
}

// Line n (from 1) as the screen holds it.
std::string Line(int n) { return Cp437Of(GuideLines().at(size_t(n - 1))); }

// Rows 5 to 22 of the viewer, each from column 2 (78 columns).
void ExpectPage(const Screen& s, int top, int last) {
    for (int row = 5; row <= 22; ++row) {
        const int n = top + row - 5;
        EXPECT_EQ(s.Text(row, 2, 78), Pad(n <= last ? Line(n) : "", 78)) << "row " << row;
    }
}

TEST(Guide, TheTextHoldsItsSectionsAtTheirLines) {
    const auto lines = GuideLines();
    ASSERT_EQ(lines.size(), 237u);
    EXPECT_EQ(lines[0], "LIMITED WARRANTY");
    EXPECT_EQ(lines[34], "== SLEEVIX II USER GUIDE ==");
    EXPECT_EQ(lines[109], "MENU OPTIONS");
    EXPECT_EQ(lines[171], "- Using ReadDir -");
    EXPECT_EQ(lines[183], "- Using Select -");
    EXPECT_EQ(lines[194], "- Using Print -");
    EXPECT_EQ(lines[200].substr(lines[200].find_first_not_of(' ')), "Print Options Pick Lists");
    EXPECT_EQ(lines[235], "THE END");
    EXPECT_EQ(lines[236], "-------");
}

TEST(Guide, EachScreensHelpOpensAtItsSection) {
    struct Case {
        const char* where;
        std::string keys;   // from the menu bar after reading a disk (Select highlighted)
        int top;
        int escapes;        // back to the menu bar once the guide is closed
    };
    const std::vector<Case> cases = {
        {"the menu bar", "key f1\n", 110, 0},
        {"the Help item", "key end\nkey left\nkey left\nkey enter\n", 110, 0},
        {"ReadDir", "key home\nkey enter\nkey f1\n", 172, 1},
        {"Select", "key enter\nkey f1\n", 184, 1},
        {"Print Options", "key right\nkey enter\nkey f1\n", 195, 1},
        {"a pick list", "key right\nkey enter\nkey enter\nkey f1\n", 201, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        e2e::TempDir disk;
        disk.Write("ONE.TXT", "1");
        platform::PcConfig config;
        config.storage.floppies = {{'A', disk.Path().string(), "LARK 19", devices::MediaType::Floppy144M, true, false}};
        Bench b(config);
        std::string script = std::string(kPastCredits) + ReadDirOf("a:") + c.keys + SnapAt("open") + "key esc\n" +
                                   SnapAt("closed");
        for (int i = 0; i < c.escapes; ++i) script += "key esc\n";
        script += kQuit;
        EXPECT_EQ(b.Run(script), 0) << b.Message();
        const Screen& s = b.Snap("open");
        ExpectPage(s, c.top, 237);
        EXPECT_EQ(s.Text(24, 29, 9), "\x18\x19-Scroll");
        EXPECT_EQ(s.Text(23, 70, 9), "PgUp PgDn");
        EXPECT_EQ(s.Cursor(), "cursor hidden");
        // Closed: the screen it was opened from is back.
        EXPECT_NE(b.Snap("closed").Text(5, 2, 78), s.Text(5, 2, 78));
    }
}

TEST(Guide, PagingStaysInsideTheSection) {
    Bench b;
    const std::string script = std::string(kPastCredits) + "key f1\nkey home\n" + SnapAt("home") + "key up\nkey pgup\n" +
                               SnapAt("still") + "key end\n" + SnapAt("bottom") + "key down\nkey pgdn\n" + SnapAt("last") +
                               "key pgup\n" + SnapAt("pgup") + "key up\n" + SnapAt("up") + "key esc\n" +
                               "key f9\nkey f9\n" + SnapAt("warranty") + "key end\n" + SnapAt("warrantyEnd") +
                               "key esc\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    ExpectPage(b.Snap("home"), 35, 237);
    EXPECT_EQ(b.Snap("home").Text(5, 2, 27), "== SLEEVIX II USER GUIDE ==");
    EXPECT_EQ(b.Snap("home").Text(23, 70, 9), "\xC4\xC4\xC4\xC4\xC4PgDn");
    ExpectPage(b.Snap("still"), 35, 237);
    ExpectPage(b.Snap("bottom"), 220, 237);
    EXPECT_EQ(b.Snap("bottom").Text(23, 70, 9), "\xC4\xC4\xC4\xC4\xC4PgUp");
    ExpectPage(b.Snap("last"), 220, 237);
    ExpectPage(b.Snap("pgup"), 202, 237);
    ExpectPage(b.Snap("up"), 201, 237);
    // The warranty: 34 lines, two pages.
    ExpectPage(b.Snap("warranty"), 1, 34);
    ExpectPage(b.Snap("warrantyEnd"), 17, 34);
}

TEST(Guide, PgUpFromTheSelectSectionMovesEighteenLines) {
    e2e::TempDir disk;
    disk.Write("ONE.TXT", "1");
    platform::PcConfig config;
    config.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy144M, true, false}};
    Bench b(config);
    EXPECT_EQ(b.Run(std::string(kPastCredits) + ReadDirOf("a:") + "key enter\nkey f1\nkey pgup\n" + SnapAt("up") +
                    "key esc\nkey esc\n" + kQuit),
              0)
        << b.Message();
    ExpectPage(b.Snap("up"), 166, 237);
}

// The section as the printer gets it: its lines as stored, a form feed and a carriage return
// after every 60th and after the last.
std::string PrintedSection(int first, int last) {
    std::string out;
    for (int i = first; i <= last; ++i) {
        out += GuideLines().at(size_t(i - 1));
        const bool sheet = (i - first + 1) % 60 == 0;
        out += sheet ? "\f\r" : "\r\n";
        if (i == last && !sheet) out += "\f\r";
    }
    return out;
}

TEST(Guide, PrintingTheWarrantyAndTheGuide) {
    for (const bool warranty : {true, false}) {
        SCOPED_TRACE(warranty ? "the warranty" : "the user guide");
        Bench b;
        const std::string open = warranty ? "key f9\nkey f9\n" : "key f1\n";
        // The program looks for a key before the print (Esc typed ahead) and after the first line:
        // the screen then counts line 1.
        const std::string script = std::string(kPastCredits) + open + "key f5\n" + SnapAt("before") + SnapAt("printing") +
                                   "wait 60s\n" + SnapAt("printed") + "key esc\n" + kQuit;
        EXPECT_EQ(b.Run(script), 0) << b.Message();
        const std::string expected = warranty ? PrintedSection(1, 34) : PrintedSection(35, 237);
        EXPECT_EQ(b.Printed(), Cp437Of(expected));
        int sheets = 0;
        for (const char c : b.Printed()) sheets += c == '\f' ? 1 : 0;
        EXPECT_EQ(sheets, warranty ? 1 : 4);
        const Screen& s = b.Snap("printing");
        EXPECT_EQ(s.Text(23, 15, 52), "Printer is currently printing line   1 of " +
                                          std::string(warranty ? " 34" : "203") + " lines.");
        EXPECT_EQ(s.Attr(23, 15), 0x0E);
        EXPECT_EQ(s.Attr(23, 52), 0x0C);
        EXPECT_EQ(s.Text(22, 1, 80), "\xC0" + Repeat('\xC4', 78) + "\xD9");   // the frame drawn higher
        // Done: rows 22 and 23 are back.
        EXPECT_EQ(b.Snap("printed").Text(22, 2, 78), Pad(warranty ? Line(18) : Line(127), 78));
        EXPECT_EQ(b.Snap("printed").Text(23, 1, 1), "\xC0");
    }
}

TEST(Guide, PrintingStopsOnEscAndNeedsAReadyPrinter) {
    {
        SCOPED_TRACE("Esc after the first line");
        Bench b;
        EXPECT_EQ(b.Run(std::string(kPastCredits) + "key f1\nkey f5\n" + SnapAt("before") + "idle\nkey esc\n" +
                        SnapAt("after") + "key esc\n" + kQuit),
                  0)
            << b.Message();
        EXPECT_EQ(b.Printed(), GuideLines()[34]);   // the section from its start: no line end, no form feed
        EXPECT_EQ(b.Snap("after").Text(22, 2, 78), Pad(Line(127), 78));
    }
    {
        SCOPED_TRACE("Esc as the print starts");
        Bench b;
        EXPECT_EQ(b.Run(std::string(kPastCredits) + "key f1\nkey f5\nidle\nkey esc\n" + SnapAt("after") + "key esc\n" +
                        kQuit),
                  0)
            << b.Message();
        EXPECT_EQ(b.Printed(), "");
        EXPECT_EQ(b.Snap("after").Text(23, 70, 9), "PgUp PgDn");   // the viewer as it was
    }
    {
        SCOPED_TRACE("printer off line");
        Bench b;
        b.SetPrinterStatus(0x08);
        EXPECT_EQ(b.Run(std::string(kPastCredits) + "key f1\nkey f5\n" + SnapAt("refused") + "key space\nkey esc\n" + kQuit), 0)
            << b.Message();
        EXPECT_EQ(b.Printed(), "");
        EXPECT_EQ(BoxLine(b.Snap("refused"), 11, 25), "  PRINTER NOT DETECTED!  ");
    }
}

}  // namespace
