// ABAXO as a reader uses it: installed from the prompt, popped up over a text-mode program on its
// hot key, given a new hot key by a second run, removed, run once; its options and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "popcalc/calc_main.h"
#include "recdb/shell.h"
#include "popcalc/tests/test_programs.h"

namespace {

using popcalc::test::FaceShown;
using popcalc::test::PromptMachine;
using popcalc::test::Screen;

constexpr const char* kBanner = "\r\nABAXO Pop-Up Calculator  (C) 1993 Larkspire Magazine\r\n";

std::vector<machine::ProgramInfo> Programs() { return {popcalc::AbaxoProgram()}; }

// The lines of standard output after the banner.
std::string AfterBanner(const std::string& out) {
    // The match includes the blank line in front of the name. Without a banner the result carries
    // the whole output behind "no banner in: ", so the comparison in the caller fails and prints
    // what really came out.
    const size_t at = out.find(kBanner);
    return at == std::string::npos ? "no banner in: " + out : out.substr(at + std::string(kBanner).size());
}

TEST(Abaxo, OptionsThatEndTheRunAtOnceWithTheirMessagesAndExitCodes) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int code;
        std::string output;   // after the banner
    };
    const std::string illegal = "Illegal command line parameters\r\n";
    const std::string hint = "Type ABAXO /? for help.\r\n";
    const std::string version =
        "1.00 [QA7]\r\nWritten for Larkspire by its programming desk.\r\nLarkspire, the magazine on disk: one issue a "
        "month.\r\n\r\nType ABAXO /? for help.\r\n\r\n";
    // A word without a slash gives the bare message, even after a valid /KEY; a bare or unknown
    // switch adds the help hint. The first option decides: "/X" fails although "/N" follows, and
    // "/N" runs although "/R" follows. The two /N cases need a script because their window stays
    // open until Esc.
    const Case cases[] = {
        {{"/v"}, "", 0, version},
        {{"/VER"}, "", 0, version},
        {{"X"}, "", 1, illegal},
        {{"/KEY=ALT", "x"}, "", 1, illegal},
        {{"/"}, "", 1, illegal + hint},
        {{"/X", "/N"}, "", 1, illegal + hint},
        {{"/R"}, "", 1, "Abaxo is not installed.\r\n"},
        {{"/N", "/R"}, "idle\ntype 7\nkey esc\n", 0, ""},
        {{"/n"}, "idle\nkey esc\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        // A new machine for each case, so no resident copy from an earlier case can change the
        // answer to /R or to an install.
        e2e::TestMachine m(Programs());
        EXPECT_EQ(m.Run("ABAXO", c.args, c.script), c.code) << m.Message();
        EXPECT_EQ(AfterBanner(m.Output()), c.output);
    }
}

TEST(Abaxo, TheHelpTextLineByLine) {
    for (const char* option : {"/?", "/H", "/help"}) {
        e2e::TestMachine m(Programs());
        EXPECT_EQ(m.Run("ABAXO", {option}), 0) << m.Message();
        const std::string help = AfterBanner(m.Output());
        // The start, one line of the middle and the end are compared exactly; the rest of the help
        // is held only by its count of 24 line ends.
        const std::string head =
            "\r\nSyntax: ABAXO </H> </?> </V> </R> </KEY=xxx>\r\nTyping ABAXO without options installs the "
            "<LSHIFT><CTRL> hotkey.\r\n\r\nOptions: Only the first entered option will be accepted.\r\n";
        const std::string tail = "\r\n\t hotkey, just make a new one!\r\n";
        EXPECT_EQ(help.substr(0, head.size()), head) << option;
        EXPECT_NE(help.find("\r\n\t \"ABAXO /KEY=CTRL+ALT+F10\". Use plus signs and no spaces\r\n"), std::string::npos);
        // This has to stop the test, because the subtraction below would wrap around on a shorter
        // text and substr would throw.
        ASSERT_GE(help.size(), tail.size());
        EXPECT_EQ(help.substr(help.size() - tail.size()), tail);
        EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 24);
    }
}

TEST(Abaxo, InstallsWithTheHotKeyItsOptionsNameAndSaysWhichItIs) {
    struct Case {
        std::vector<std::string> args;
        const char* keys;
    };
    // The expected texts fix how names combine. With no shift key named, the default pair stays:
    // F3 gives LeftShift, CTRL and F3. A repeated or unknown name adds nothing. Within one option
    // the last key wins (Q+W gives W), while a later /KEY still adds to one that named only shift
    // keys, but not to one that already named a key. In the last case the option has 10 + 66 + 4 =
    // 80 characters, so the cut at 79 leaves "AL", which names nothing.
    const Case cases[] = {
        {{}, "<LeftShift><CTRL>"},
        {{"/KEY=LSHIFT+RSHIFT+F5"}, "<LeftShift><RightShift>"},
        {{"/KEY=F3"}, "<LeftShift><CTRL><F3>"},
        {{"/KEY=CTRL+CONTROL"}, "<CTRL>"},
        {{"/KEY=ALT+NOKEY"}, "<ALT>"},
        {{"/key=ctrl+alt+f10"}, "<CTRL><ALT><F10>"},
        {{"/KEY=ALT+Q", "/KEY=CTRL+W"}, "<ALT><Q>"},
        {{"/KEY=ALT+Q+W"}, "<ALT><W>"},
        {{"/KEY=CTRL", "/KEY=ALT+Z"}, "<CTRL><ALT><Z>"},
        {{"/KEYS=ALT", "/K", "/KEY=RIGHTSHIFT+SPACE+LEFTSHIFT"}, "<RightShift><LeftShift>"},
        // Twenty tokens are read, and 79 characters of an option.
        {{"/KEY=Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+Q+ALT"}, "<LeftShift><CTRL><Q>"},
        {{"/KEY=CTRL+" + std::string(66, 'X') + "+ALT"}, "<CTRL>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        e2e::TestMachine m(Programs());
        EXPECT_EQ(m.Run("ABAXO", c.args), 0) << m.Message();
        EXPECT_EQ(AfterBanner(m.Output()),
                  "Abaxo is now installed. \r\nPress " + std::string(c.keys) + " to activate the calculator.\r\n");
    }
}

// From the prompt, over FOREGRD: the window on the default hot key, the screen and cursor as they
// were after Esc, and the numbers still there at the next pop-up.
TEST(Abaxo, PopsUpOverATextModeProgramAndKeepsItsStateBetweenPopUps) {
    PromptMachine m(Programs());
    // "\\n" reaches the script as a backslash and an n and types Enter inside a "type" line; a
    // plain "\n" ends the script line. PromptMachine::Run turns each "dump NAME" into a wait for
    // idle and a text dump that m.Dump(NAME) reads back.
    ASSERT_EQ(m.Run("type ABAXO\\n\ntype FOREGRD\\n\ndump before\nkey lshift+ctrl\ndump open\ntype 2+3=\ndump sum\n"
                    "key esc\ndump closed\ntype z\nkey lshift+ctrl\ndump again\ntype *2=\ndump product\nkey esc\n"
                    "type q\ntype EXIT\\n\n"),
              0)
        << m.Test().Message();
    EXPECT_NE(m.Test().Output().find("Abaxo is now installed. \r\nPress <LeftShift><CTRL> to activate the calculator.\r\n"),
              std::string::npos);
    const Screen before = m.Dump("before");
    EXPECT_FALSE(FaceShown(before));
    EXPECT_TRUE(FaceShown(m.Dump("open")));
    EXPECT_EQ(m.Dump("sum").Text(9, 40, 15), "         5.0000");
    // Compares the whole dump: characters, attributes and the cursor line.
    EXPECT_EQ(m.Dump("closed").Dump(), before.Dump());
    const Screen again = m.Dump("again");
    EXPECT_EQ(again.Text(9, 40, 15), "         5.0000");
    // The tape's oldest line is still there too, so more than the entry has survived the closing.
    EXPECT_EQ(again.Text(6, 40, 17), "         2.0000 +");
    // Eleven characters cover the position and leave out the cursor's shape. The entry starts at
    // column 40 with nine blanks, so column 49 is its units digit.
    EXPECT_EQ(again.Cursor().substr(0, 11), "cursor 9,49");
    const Screen product = m.Dump("product");
    // 5 * 2: the first operand is the sum left from the previous pop-up. The check below reads row
    // 25, which the open window does not cover; its second cell must still hold FOREGRD's own
    // letter.
    EXPECT_EQ(product.Text(9, 40, 15), "        10.0000");
    // Only the key typed between the pop-ups reached the program.
    EXPECT_EQ(product.Text(25, 1, 2), "z" + before.Text(25, 2, 1));
}

TEST(Abaxo, ASecondRunGivesTheResidentCopyANewHotKeyAndNothingElseStays) {
    PromptMachine m(Programs());
    // This snapshot is taken by a plain textdump after a fixed wait, not by a "dump" line, so it
    // needs a path of its own. The half second gives a window time to appear if the old key still
    // worked.
    const std::string oldKey = (m.Test().IssueDir() / "old.txt").string();
    // PROBE runs once after the install and again after two more runs of ABAXO, one with a new key
    // and one without options. The second of these must only report the resident copy: Alt+F1
    // still has to open the window afterwards.
    ASSERT_EQ(m.Run("type ABAXO\\n\ntype PROBE\\n\ntype ABAXO /KEY=ALT+F1\\n\ntype ABAXO\\n\ntype PROBE\\n\n"
                    "type FOREGRD\\n\nidle\nkey lshift+ctrl\nwait 500ms\ntextdump " + oldKey + " attrs\n"
                    "key alt+f1\ndump open\nkey esc\ntype q\ntype EXIT\\n\n"),
              0)
        << m.Test().Message();
    EXPECT_NE(m.Test().Output().find("New hotkey installed\r\nPress <ALT><F1> to activate the calculator.\r\n"),
              std::string::npos);
    EXPECT_NE(m.Test().Output().find("Abaxo is already installed.\r\nType ABAXO /R to uninstall.\r\n"), std::string::npos);
    const auto probes = m.Lines("mux ");
    // Stops here if a probe is missing, since both elements are indexed next.
    ASSERT_EQ(probes.size(), 2u);
    // Equal lines mean the same multiplex answers, the same largest free memory block and the same
    // interrupt vectors, so the later runs left nothing behind.
    EXPECT_EQ(probes[0], probes[1]);
    EXPECT_FALSE(FaceShown(Screen::Read(oldKey)));
    EXPECT_TRUE(FaceShown(m.Dump("open")));
}

// A hot key with a key part: the window opens and acts on the key the BIOS stored for it.
TEST(Abaxo, LeftShiftCOpensTheWindowWhichTakesTheCAsMemoryClear) {
    PromptMachine m(Programs());
    // "5p" puts 5 into both the entry and the memory. The second Shift+C must then clear the
    // memory at column 22 and leave the entry at column 40 alone.
    ASSERT_EQ(m.Run("type ABAXO /KEY=LSHIFT+C\\n\ntype FOREGRD\\n\nidle\nkey lshift+c\ntype 5p\ndump kept\nkey esc\n"
                    "key lshift+c\ndump cleared\nkey esc\ntype q\ntype EXIT\\n\n"),
              0)
        << m.Test().Message();
    EXPECT_EQ(m.Dump("kept").Text(9, 22, 15), "         5.0000");
    EXPECT_EQ(m.Dump("cleared").Text(9, 22, 15), "         0.0000");
    EXPECT_EQ(m.Dump("cleared").Text(9, 40, 15), "         5.0000");
}

// Key events and whether the window is open after them. The BIOS flags seen are those from before
// each event.
TEST(Abaxo, TheHotKeyTestLooksAtTheShiftStateBeforeEachKeyEvent) {
    struct Case {
        const char* option;
        const char* events;
        bool opens;
    };
    // With the default key, "down ctrl" is tested while only the shift flag is set, so nothing
    // opens until the next event, the release, sees both flags. A key part counts when pressed,
    // not when released, and an extra shift key does not prevent it. With both shifts named, F5 is
    // not needed.
    const Case cases[] = {
        {"", "down lshift\ndown ctrl\n", false},
        {"", "down lshift\ndown ctrl\nup ctrl\n", true},
        {"", "down ctrl\ndown lshift\nup lshift\n", true},
        {"", "down ctrl\nkey f1\n", false},
        {"/KEY=ALT+F1", "key f1\n", false},
        {"/KEY=ALT+F1", "down alt\nkey f1\n", true},
        {"/KEY=ALT+F1", "down alt\ndown lshift\nkey f1\n", true},
        {"/KEY=ALT+F1", "down f1\ndown alt\nup f1\n", false},
        {"/KEY=LSHIFT+RSHIFT+F5", "down lshift\ndown rshift\n", false},
        {"/KEY=LSHIFT+RSHIFT+F5", "down lshift\ndown rshift\nup rshift\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.events);
        PromptMachine m(Programs());
        const std::string snap = (m.Test().IssueDir() / "snap.txt").string();
        // The exit code is not checked, because the script stops with FOREGRD still running and
        // perhaps the window open. The fixed wait lets a window that is going to open be drawn
        // before the snapshot.
        m.Run("type ABAXO " + std::string(c.option) + "\\n\ntype FOREGRD\\n\nidle\n" + c.events + "wait 300ms\ntextdump " +
              snap + " attrs\n");
        EXPECT_EQ(FaceShown(Screen::Read(snap)), c.opens);
    }
}

TEST(Abaxo, RemovalFreesTheMemoryAndRefusesWhenAnotherProgramHookedInAfterIt) {
    e2e::TestMachine m({popcalc::AbaxoProgram(), popcalc::test::Hook28Program()});
    EXPECT_EQ(m.Run("ABAXO"), 0) << m.Message();
    // /R ends with 1 whether it removes the copy or not, so only the messages tell the outcomes
    // apart.
    EXPECT_EQ(m.Run("ABAXO", {"/R"}), 1) << m.Message();
    EXPECT_NE(m.Output().find("Abaxo is now uninstalled.\r\n"), std::string::npos);
    EXPECT_EQ(m.Run("ABAXO", {"/R"}), 1) << m.Message();
    EXPECT_NE(m.Output().find("Abaxo is not installed.\r\n"), std::string::npos);
    EXPECT_EQ(m.Run("ABAXO"), 0) << m.Message();   // installs again in the freed memory
    // HOOK28 stays resident with interrupt 28h pointing at its own handler, which makes ABAXO no
    // longer the last program hooked in.
    EXPECT_EQ(m.Run("HOOK28"), 0) << m.Message();
    EXPECT_EQ(m.Run("ABAXO", {"/R"}), 1) << m.Message();
    EXPECT_NE(m.Output().find("Abaxo cannot be uninstalled.\r\nTSR's must be uninstalled in the opposite order in "
                              "which they are installed.\r\n"),
              std::string::npos);
    // The refused removal must have left the resident copy in place, so this run finds it instead
    // of installing.
    EXPECT_EQ(m.Run("ABAXO"), 0) << m.Message();
    EXPECT_NE(m.Output().find("Abaxo is already installed."), std::string::npos);
}

// The run-once mode starts from zero, whatever a resident copy holds.
TEST(Abaxo, RunOnceStartsFromTheInitialValues) {
    PromptMachine m(Programs());
    // The resident copy gets 42 in its memory first. The /N run must show zero, and the resident
    // window opened after it must still show 42, so neither run touches the other's numbers.
    ASSERT_EQ(m.Run("type ABAXO\\n\nkey lshift+ctrl\nidle\ntype 42p\nkey esc\ntype ABAXO /N\\n\ndump once\nkey esc\n"
                    "key lshift+ctrl\ndump resident\nkey esc\ntype EXIT\\n\n"),
              0)
        << m.Test().Message();
    EXPECT_EQ(m.Dump("once").Text(9, 22, 15), "         0.0000");
    EXPECT_EQ(m.Dump("resident").Text(9, 22, 15), "        42.0000");
}

// Over the database at its input line: its screen back as it was after Esc, and its keys its own
// again.
TEST(Abaxo, PopsUpOverTheDatabase) {
    PromptMachine m({popcalc::AbaxoProgram(), recdb::Jtpl2Program()});
    m.Test().Dir().Write("JTPL.DAT", "first record\r\nsecond record\r\n");
    // The keys typed into the window are 7*6= and those typed after Esc are "hello"; the dump
    // "typed" must show the second and no trace of the first. The last three keys leave the
    // database so that EXIT reaches the prompt.
    ASSERT_EQ(m.Run("type ABAXO\\n\ntype JTPL2\\n\nidle\nkey space\ndump before\nkey lshift+ctrl\ndump open\ntype 7*6=\ndump product\n"
                    "key esc\ndump closed\ntype hello\ndump typed\nkey esc\nkey y\nkey space\ntype EXIT\\n\n"),
              0)
        << m.Test().Message();
    EXPECT_FALSE(FaceShown(m.Dump("before")));
    EXPECT_TRUE(FaceShown(m.Dump("open")));
    EXPECT_EQ(m.Dump("product").Text(9, 40, 15), "        42.0000");
    EXPECT_EQ(m.Dump("closed").Dump(), m.Dump("before").Dump());
    const std::string typed = m.Dump("typed").Dump();
    EXPECT_NE(typed.find("hello"), std::string::npos) << typed;
    EXPECT_EQ(typed.find("7*6"), std::string::npos) << typed;
}

}  // namespace
