// The issue as a reader runs it: from the menu under LKSRUN to the help viewer's two texts, then
// the calculator once, not resident, and back to the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "calchelp/tests/help_bench.h"

namespace {

using helptest::HelpMachine;
using helptest::Keys;
using helptest::SnapLine;

// Past the welcome page, down from NoteWell to ABAXO HELP, and Enter.
const std::string kToTheHelp = "wait 1s\nkey space\nwait 1s\nkey down\nkey down\nkey down\nkey down\nwait 1s\nkey enter\nwait 3s\n";
// The calculator's window closed, the ad page the menu shows on its return, and the menu quit.
const std::string kBackAndQuit = "key esc\nwait 3s\nkey esc\nwait 1s\nkey esc\nwait 1s\nkey y\n";

TEST(Issue, FromTheMenuTheTextsAndThenTheCalculatorOnce) {
    HelpMachine m{HelpMachine::RealIssue{}};
    m.WatchExec();
    const std::string script = kToTheHelp + SnapLine("intro") + Keys({"pgdn"}) + SnapLine("intro2") + Keys({"esc"}) +
                               SnapLine("guide") + Keys({"esc"}) + "wait 1s\nsnap calculator\n" + kBackAndQuit;
    ASSERT_EQ(m.RunIssue({}, script), 0) << m.Message();

    const auto& intro = m.Snap("intro");
    EXPECT_NE(intro.Row(4).find("Welcome to Abaxo"), std::string::npos) << intro.Dump();
    EXPECT_NE(intro.Row(5).find("Abaxo version 1.00"), std::string::npos);
    EXPECT_EQ(intro.Text(25, 71, 8), "Continue");
    EXPECT_NE(m.Snap("intro2").Dump(), intro.Dump());
    const auto& guide = m.Snap("guide");
    EXPECT_NE(guide.Row(3).find("About Abaxo"), std::string::npos) << guide.Dump();
    EXPECT_NE(guide.Row(4).find("Contents"), std::string::npos);
    EXPECT_EQ(guide.Text(25, 71, 4), "Done");
    const std::string calculator = m.Snap("calculator").Row(5);
    EXPECT_NE(calculator.find(" MEMORY "), std::string::npos) << m.Snap("calculator").Dump();
    EXPECT_NE(calculator.find(" CALCULATOR "), std::string::npos);

    const auto& runs = m.ExecPaths();
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "C:\\abaxo.exe [/n]"), 1) << ::testing::PrintToString(runs);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "C:\\ABAXHELP.EXE [ /LKSI]"), 1) << ::testing::PrintToString(runs);
}

}  // namespace
