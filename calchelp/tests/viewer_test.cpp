// The help viewer as a reader meets it: the window, the marks, the percentages, paging, the keys,
// the command summary and the end of what it can hold.
#include <gtest/gtest.h>

#include "calchelp/tests/help_bench.h"

namespace {

using helptest::HelpMachine;
using helptest::Keys;
using helptest::Screen;
using helptest::SnapLine;

// Colour attributes of the viewer.
constexpr uint8_t kText = 0x70, kTitle = 0x4F, kMark = 0x1F, kEnd = 0x1E, kHighlight = 0x2F;

std::string Blanks(int n) { return std::string(size_t(n), ' '); }
std::string Pad(const std::string& s, int n) { return s + Blanks(n - int(s.size())); }

// The 65 characters of text row r (screen rows 4 to 22), without the blank on each side.
std::string TextRow(const Screen& s, int r) { return s.Text(3 + r, 13, 65); }

TEST(Viewer, TheIntroductionAndTheGuideInTheirWindow) {
    HelpMachine m;
    m.Write("ABAXO.TLL", "^I^CHello\r\nsecond line\r\n");
    m.Write("ABAXO.TXT", helptest::NumberedLines(40));
    const int status = m.Run({}, SnapLine("intro") + Keys({"space"}) + SnapLine("guide") + Keys({"esc"}));
    ASSERT_EQ(status, 0) << m.Message() << "\n" << m.Snap("end").Dump();

    const Screen& intro = m.Snap("intro");
    EXPECT_EQ(intro.Text(1, 2, 9), "Larkspire");
    EXPECT_EQ(intro.Text(1, 72, 5), "Abaxo");
    EXPECT_TRUE(intro.AllAttr(3, 12, 67 - 4, kTitle)) << "an empty title row, red";
    EXPECT_EQ(intro.Text(3, 12, 8), Blanks(8)) << "no lines above";
    EXPECT_EQ(intro.Text(4, 12, 67), " " + Blanks(30) + "Hello" + Blanks(30) + " ");
    EXPECT_TRUE(intro.AllAttr(4, 12, 67, kHighlight));
    EXPECT_EQ(TextRow(intro, 2), "second line" + Blanks(54));
    EXPECT_EQ(intro.Attr(5, 12), kText);
    EXPECT_EQ(intro.Text(22, 12, 67), Blanks(25) + " - END OF TEXT - " + Blanks(25));
    EXPECT_TRUE(intro.AllAttr(22, 37, 17, kEnd));
    EXPECT_EQ(intro.Row(25), Pad(" F1 Help  Arrows Scroll  PgUp, PgDn Page  F2 Silence  F5 Print  Space Continue", 80));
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
