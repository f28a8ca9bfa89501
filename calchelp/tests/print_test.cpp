// Printing a help text with F5: the pages, headers and form feeds byte for byte, Esc before and
// during the printout, and a printer that fails and is made ready again.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "calchelp/tests/help_bench.h"

namespace {

using helptest::HelpMachine;
using helptest::Keys;
using helptest::SnapLine;

const std::string kCrLf = "\r\n";

// The row is 80 columns plus CR LF. The division rounds down, so an odd blank goes to the right:
// "About Abaxo" has 11 characters and gets 34 blanks before it and 35 after. s must hold at most
// 80 characters, or the unsigned subtraction wraps.
std::string Centred(const std::string& s) {
    const size_t left = (80 - s.size()) / 2;
    return std::string(left, ' ') + s + std::string(80 - left - s.size(), ' ') + kCrLf;
}

std::string LineText(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "Line %03d", i);
    return b;
}

// The guide of 130 lines: line 5 starts with 10h and line 7 holds a bell.
std::string Guide130() {
    std::string s;
    for (int i = 1; i <= 130; ++i) {
        std::string l = LineText(i);
        // The extra character goes in front, which makes this line nine characters long where the
        // others have eight.
        if (i == 5) l = "\x10" + l;
        if (i == 7) l[4] = '\x07';
        s += l + kCrLf;
    }
    return s;
}

std::string Printed(int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i) {
        std::string l = LineText(i);
        if (i == 5) l = ">" + l;
        if (i == 7) l[4] = ' ';
        s += "      " + l + kCrLf;
    }
    return s;
}

// What the printer gets for Guide130: the title block and lines 1-58, the header of page 2 and
// lines 59-116, page 3 with lines 117-130, and a form feed.
std::string Expected130() {
    // A full page is 61 lines. Page 1 has two title rows, a blank line and 58 lines of text; page
    // 2 has the blank line after the form feed, its header, another blank line and again 58. That
    // leaves 130 - 116 = 14 lines for page 3. No CR LF follows the last form feed.
    return Centred("About Abaxo") + Centred("from Larkspire") + kCrLf + Printed(1, 58) + "\x0C" + kCrLf +
           Centred("About Abaxo  -  Page 2") + kCrLf + Printed(59, 116) + "\x0C" + kCrLf +
           Centred("About Abaxo  -  Page 3") + kCrLf + Printed(117, 130) + "\x0C";
}

// Past the introduction, then F5 in the guide and Space in the first box.
const std::string kStartPrinting = Keys({"esc", "f5", "space"});
// Once the printout is over: virtual time passes at once while the viewer waits for a key.
const std::string kAfterPrinting = "wait 10s\nsnap printed\n";

TEST(Printing, PagesHeadersAndFormFeedsOfATitledText) {
    HelpMachine m;
    m.Write("ABAXO.TLL", "intro\r\n");
    m.Write("ABAXO.TXT", Guide130());
    const std::string script = Keys({"esc", "pgdn"}) + SnapLine("before") + Keys({"f5"}) + SnapLine("ready") +
                               Keys({"space"}) + kAfterPrinting + Keys({"esc"});
    ASSERT_EQ(m.Run({}, script), 0) << m.Message();
    EXPECT_EQ(m.Printed(), Expected130());
    const auto& ready = m.Snap("ready");
    EXPECT_EQ(ready.Text(9, 9, 33), "Get printer ready.  [ESC aborts.]");
    EXPECT_EQ(ready.Attr(25, 2), 0x08) << "the status bar dimmed";
    const auto& printed = m.Snap("printed");
    EXPECT_EQ(printed.Text(4, 13, 8), "Line 020") << "F5 keeps the page";
    EXPECT_EQ(printed.page, m.Snap("before").page);
}

// F5 is pressed in the introduction here, which prints without a title block, so page 1 takes 61
// lines of text, as many as 3 + 58 with a title. The header of page 2 keeps its form with nothing
// before the dash.
TEST(Printing, AnUntitledTextFillsItsFirstPage) {
    HelpMachine m;
    m.Write("ABAXO.TLL", helptest::NumberedLines(70));
    m.Write("ABAXO.TXT", "guide\r\n");
    ASSERT_EQ(m.Run({}, Keys({"f5", "space"}) + kAfterPrinting + Keys({"esc", "esc"})), 0) << m.Message();
    std::string expected;
    for (int i = 1; i <= 61; ++i) expected += "      " + LineText(i) + kCrLf;
    expected += "\x0C" + kCrLf + Centred("  -  Page 2") + kCrLf;
    for (int i = 62; i <= 70; ++i) expected += "      " + LineText(i) + kCrLf;
    EXPECT_EQ(m.Printed(), expected + "\x0C");
}

TEST(Printing, EscStopsItBeforeAndDuring) {
    HelpMachine before;
    before.Write("ABAXO.TLL", "intro\r\n");
    before.Write("ABAXO.TXT", Guide130());
    ASSERT_EQ(before.Run({}, Keys({"esc", "f5", "esc"}) + SnapLine("back") + Keys({"esc"})), 0) << before.Message();
    EXPECT_EQ(before.Printed(), "");
    EXPECT_EQ(before.Snap("back").Text(25, 2, 2), "F1") << "the viewer again";

    HelpMachine during;
    during.Write("ABAXO.TLL", "intro\r\n");
    during.Write("ABAXO.TXT", Guide130());
    // Esc some 40 ms into the printout: the viewer reads each waiting key between two lines.
    ASSERT_EQ(during.Run({}, kStartPrinting + "wait 40ms\nkey esc\n" + kAfterPrinting + Keys({"esc"})), 0)
        << during.Message();
    const std::string printed = during.Printed();
    const std::string all = Expected130();
    EXPECT_GT(printed.size(), all.find("Line 010"));
    EXPECT_LT(printed.size(), all.size() / 2);
    EXPECT_EQ(printed, all.substr(0, printed.size())) << "whole lines up to the Esc";
    EXPECT_TRUE(printed.ends_with(kCrLf));
    EXPECT_EQ(printed.find('\x0C'), std::string::npos) << "no form feed after Esc";
}

TEST(Printing, OtherKeysAreDropped) {
    HelpMachine m;
    m.Write("ABAXO.TLL", "intro\r\n");
    m.Write("ABAXO.TXT", Guide130());
    ASSERT_EQ(m.Run({}, kStartPrinting + Keys({"x", "a"}) + kAfterPrinting + Keys({"esc"})), 0) << m.Message();
    EXPECT_EQ(m.Printed(), Expected130());
    EXPECT_EQ(m.ErrorTones(), 0);
}

// The printer stops taking bytes once it has taken `after` of them (it stays busy, so the next
// byte times out); the script makes it ready again and answers the question.
struct Failure {
    HelpMachine m;
    // Kept for the test to assert on, since ASSERT_EQ returns from its function and cannot be used
    // in a constructor.
    int status = 0;

    Failure(size_t after, const std::string& answer) {
        m.Write("ABAXO.TLL", "intro\r\n");
        m.Write("ABAXO.TXT", Guide130());
        auto& printer = m.Pc().printer;
        // The count lives in the lambda and goes on after the fault is cleared. As it is compared
        // for equality, the fault is set only once and a resumed printout can run to its end.
        printer.onByte = [&printer, after, taken = size_t(0)](uint8_t) mutable {
            if (++taken == after) printer.faults.timeOut = true;
        };
        // The fault is cleared while the box is still up and before the answer, so that a "y"
        // finds a working printer.
        status = m.Run({}, kStartPrinting + "wait 10s\nsnap box\nfault LPT1 clear\n" + Keys({answer.c_str()}) +
                               kAfterPrinting + Keys({"esc"}));
    }
};

TEST(Printing, APrinterThatFailsIsAskedForAgain) {
    const std::string all = Expected130();
    const size_t middle = all.find("Line 030") + 3;
    Failure yes(middle, "y");
    ASSERT_EQ(yes.status, 0) << yes.m.Message();
    EXPECT_EQ(yes.m.Printed(), all) << "no byte lost or printed twice";
    const auto& box = yes.m.Snap("box");
    EXPECT_EQ(box.Text(9, 8, 33), " Paper out or printer not ready. ");
    // Both lines are centred in 33 columns, rounding down: (33 - 10) / 2 = 11 here and (33 - 13) /
    // 2 = 10 for the next.
    EXPECT_EQ(box.Text(10, 8, 33).find("Try again?"), 11u);
    EXPECT_EQ(box.Text(12, 8, 33).find("Press Y or N."), 10u);

    Failure no(middle, "n");
    ASSERT_EQ(no.status, 0) << no.m.Message();
    EXPECT_EQ(no.m.Printed(), all.substr(0, middle)) << "No stops the printout as Esc does";

    for (const char* other : {"esc", "f1"}) {
        Failure refused(middle, other);
        ASSERT_EQ(refused.status, 0) << other << ": " << refused.m.Message();
        EXPECT_EQ(refused.m.Printed(), all.substr(0, middle)) << other << " answers no";
    }

    // All bytes but one have been taken, so what times out is the closing form feed itself.
    Failure lastFeed(all.size() - 1, "y");
    ASSERT_EQ(lastFeed.status, 0) << lastFeed.m.Message();
    EXPECT_EQ(lastFeed.m.Printed(), all) << "the last form feed is asked for again too";
    EXPECT_EQ(lastFeed.m.Snap("box").Text(9, 8, 33), " Paper out or printer not ready. ");
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Printing, APrinterOutOfPaperFromTheStart) {
    HelpMachine m;
    m.Write("ABAXO.TLL", "intro\r\n");
    m.Write("ABAXO.TXT", Guide130());
    m.Pc().printer.faults.paperOut = true;
    // The first "y" is given while the paper is still out, so the question must come a second
    // time. The capital "Y" answers that one, after the fault is cleared.
    const std::string script = kStartPrinting + "wait 10s\nsnap box\n" + Keys({"y"}) + "wait 10s\nfault LPT1 clear\n" +
                               Keys({"Y"}) + kAfterPrinting + Keys({"esc"});
    ASSERT_EQ(m.Run({}, script), 0) << m.Message();
    EXPECT_EQ(m.Snap("box").Text(9, 9, 31), "Paper out or printer not ready.");
    EXPECT_EQ(m.Printed(), Expected130()) << "asked twice, printed once";
}

TEST(Printing, AWordPerfectTextIsShownAgainInItsModeAfterPrinting) {
    const std::string doc = FileBytes(LKS_BINARY_DIR "/calchelp/ABAXO.WP5");
    ASSERT_FALSE(doc.empty());
    HelpMachine m;
    m.Write("ABAXO.TLL", "intro\r\n");
    m.Write("ABAXO.TXT", doc);
    const std::string script = Keys({"esc", "pgdn"}) + SnapLine("before") + Keys({"f5", "space"}) + kAfterPrinting +
                               Keys({"esc"});
    ASSERT_EQ(m.Run({}, script), 0) << m.Message();
    EXPECT_EQ(m.Snap("printed").page, m.Snap("before").page);
    EXPECT_NE(m.Snap("before").Dump().find("Trying it out"), std::string::npos);
    const std::string printed = m.Printed();
    EXPECT_NE(printed.find("      What Abaxo gives you\r\n"), std::string::npos) << "no codes on paper";
    EXPECT_EQ(printed.find("WPC"), std::string::npos);
}

}  // namespace
