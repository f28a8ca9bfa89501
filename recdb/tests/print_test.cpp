// Printing as the printer receives it: the margin, records broken at blanks with their indent,
// 60 lines a page whatever the records are, the help text's five pages, the printer's status
// before a job and its failure during one.
#include <gtest/gtest.h>

#include <algorithm>

#include "recdb/tests/jtpl_session.h"

namespace {

using namespace recdb_test;

const std::string kMargin(10, ' ');

// The bytes a job sends for its printed lines: each line and CR LF, a form feed and CR before
// the 61st line of a page, and one at the end.
std::string Job(const std::vector<std::string>& lines) {
    std::string out;
    int onPage = 0;
    for (const std::string& l : lines) {
        if (onPage == 60) {
            out += "\x0C\x0D";
            onPage = 0;
        }
        out += l + "\r\n";
        ++onPage;
    }
    return out + "\x0C\x0D";
}

// F5, a key at the printer box, and once the job is done (a second of virtual time: the pause
// after it) a dump; any key before would end the job.
std::string PrintScript(Session& s) {
    return Key("f5") + "idle\n" + Key("space") + "wait 1s\n" + s.Dump(0) + kSettle + kQuit;
}

struct LayoutCase {
    const char* what;
    std::string record;
    std::vector<std::string> lines;
};

TEST(Printing, RecordsAreLaidOutAfterTheMarginAndBrokenAtBlanks) {
    const std::string w59 = std::string(29, 'a') + " " + std::string(29, 'b');
    const std::string w60 = std::string(30, 'a') + " " + std::string(29, 'b');
    const std::string solid60(60, 's');
    std::string w130;
    for (int i = 0; w130.size() < 130; ++i) w130 += (i ? " " : "") + std::string("word") + char('a' + i % 26);
    w130.resize(130);
    const size_t cut1 = w130.rfind(' ', 59);
    const std::string rest1 = w130.substr(cut1 + 1);
    const size_t cut2 = rest1.rfind(' ', 59);
    const std::vector<LayoutCase> cases = {
        {"59 characters on one line", w59, {kMargin + w59}},
        {"60 characters cut at the last blank", w60, {kMargin + std::string(30, 'a'), kMargin + "    " + std::string(29, 'b')}},
        {"60 characters without a blank, then an empty line", solid60, {kMargin + solid60, ""}},
        {"130 characters on three lines", w130,
         {kMargin + w130.substr(0, cut1), kMargin + "    " + rest1.substr(0, cut2), kMargin + "    " + rest1.substr(cut2 + 1)}},
        {"an empty record is an empty line", "", {""}},
    };
    for (const LayoutCase& c : cases) {
        Session s;
        s.Data(Lines({c.record}));
        ASSERT_EQ(s.Run(PrintScript(s)), 0) << c.what << ": " << s.Message();
        EXPECT_EQ(s.Printed(), Job(c.lines)) << c.what;
        EXPECT_TRUE(Shows(s.Row(0, 20), "Printing Done.")) << c.what;
    }
}

TEST(Printing, EveryPageHoldsSixtyLinesWhateverTheRecordsAre) {
    std::vector<std::string> records(60, "x"), lines(60, kMargin + "x");
    // An empty record that comes when the page is full, then records that end on a cut.
    records.push_back("");
    lines.push_back("");
    for (int i = 0; i < 70; ++i) {
        records.push_back(std::string(60, char('a' + i % 26)));
        lines.push_back(kMargin + records.back());
        lines.push_back("");
    }
    Session s;
    s.Data(Lines(records));
    ASSERT_EQ(s.Run(PrintScript(s)), 0) << s.Message();
    const std::string printed = s.Printed();
    EXPECT_EQ(printed, Job(lines));
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\x0C'), long((lines.size() + 59) / 60));
}

TEST(Printing, TheHelpTextPrintsAllItsRowsOnFivePages) {
    Session s;
    s.Data("");
    ASSERT_EQ(s.Run(Key("f1") + "idle\n" + Key("f5") + "idle\n" + Key("space") + "idle\n" + Key("esc") + kSettle + kQuit),
              0)
        << s.Message();
    const std::string printed = s.Printed();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\x0C'), 5);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 296);
    EXPECT_TRUE(Shows(printed, "End of Help File"));
    EXPECT_EQ(printed.substr(printed.size() - 2), "\x0C\x0D");
}

TEST(Printing, APrinterThatIsNotReadyGetsNothing) {
    for (const char* fault : {"offline", "paperout"}) {
        Session s;
        s.Data(Lines({"a record"}));
        const std::string script = std::string("fault LPT1 ") + fault + "\n" + Key("f5") + "idle\n" + Key("space") +
                                   s.Dump(0) + kSettle + kQuit;
        ASSERT_EQ(s.Run(script), 0) << s.Message();
        EXPECT_TRUE(Shows(s.ScreenText(0), "Device Error!")) << s.ScreenText(0);
        EXPECT_TRUE(Shows(s.ScreenText(0), "Print Canceled")) << s.ScreenText(0);
        EXPECT_EQ(s.Printed(), "") << fault;
    }
}

TEST(Printing, EscAtThePrinterBoxPrintsNothingAndAKeyStopsTheJob) {
    Session s;
    s.Data(Lines({"first", "second", "third"}));
    ASSERT_EQ(s.Run(Key("f5") + s.Dump(0) + Key("esc") + kSettle + kQuit), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "Make sure the printer is")) << s.ScreenText(0);
    EXPECT_EQ(s.Printed(), "");
    // The first poll of the keyboard comes after the first record: a key there ends the job.
    ASSERT_EQ(s.Run(Key("f5") + "idle\n" + Key("space") + "idle\n" + Key("x") + s.Dump(1) + kSettle + kQuit), 0)
        << s.Message();
    const std::string printed = s.Printed();
    EXPECT_EQ(printed.substr(0, 17), kMargin + "first\r\n");
    EXPECT_EQ(printed.find("third"), std::string::npos) << printed;
    EXPECT_EQ(printed.substr(printed.size() - 2), "\x0C\x0D");
    EXPECT_TRUE(Shows(s.Row(1, 20), "Printing Done.")) << s.ScreenText(1);
}

TEST(Printing, APrinterThatFailsDuringTheJobStopsIt) {
    Session s;
    s.Data(Lines({"first", "second", "third"}));
    const std::string script =
        Key("f5") + "idle\n" + Key("space") + "idle\nfault LPT1 offline\n" + s.Dump(0) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "Device Error!")) << s.ScreenText(0);
    EXPECT_EQ(s.Printed(), kMargin + "first\r\n");
}

}  // namespace
