// ABAXHELP as the menu and a reader start it: its switches, the executive's settings, the
// calculator run once after the texts, and the error report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "calchelp/tests/help_bench.h"

namespace {

namespace fs = std::filesystem;
using helptest::HelpMachine;
using helptest::Keys;
using helptest::Screen;
using helptest::SnapLine;

const std::string kVersion = "\r\nAbaxo Help version 1.00  (Rev 1)\r\n";
// One Esc for each text: the first leaves the introduction for the guide, the second closes the
// guide.
const std::string kBothTexts = Keys({"esc", "esc"});

// Has to run before the program starts. The introduction is a single highlighted and centred line,
// so row 4 of its screen shows the highlight and row 5 is plain, which ColoursOf depends on.
void WriteTexts(HelpMachine& m) {
    m.Write("ABAXO.TLL", "^I^CThe introduction\r\n");
    m.Write("ABAXO.TXT", "The guide\r\n");
}

TEST(Shell, Switches) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string script;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"the version", {"/VER"}, "", kVersion},
        {"the version wins over the summary", {"/?", "/ver"}, "", kVersion},
        {"the version with /LKSI: no calculator", {"/LKSI", "/VER"}, "", kVersion},
        {"the summary with /LKSI: no calculator", {"/lksi", "/?"}, "", ""},
        {"the texts alone", {}, kBothTexts, ""},
        {"unknown words are passed over", {"/NOMOUSE", "/X", "file"}, kBothTexts, ""},
        {"/LKSI without the executive: the calculator after the texts", {"/LkSi"}, kBothTexts,
         "ABAXO C:\\ABAXO.EXE [/n]\r\n"},
    };
    for (const Case& c : cases) {
        // A new machine for each case, so that no output or screen is carried over from the one
        // before.
        HelpMachine m;
        WriteTexts(m);
        EXPECT_EQ(m.Run(c.args, c.script), 0) << c.what << ": " << m.Message();
        EXPECT_EQ(m.Output(), c.output) << c.what;
        EXPECT_FALSE(m.Snap("end").cursorHidden) << c.what << ": the cursor is back";
    }
}

TEST(Shell, TheSwitchSummary) {
    HelpMachine m;
    ASSERT_EQ(m.Run({"/?"}, ""), 0) << m.Message();
    const Screen& s = m.Snap("end");
    EXPECT_EQ(s.Text(5, 31, 18), "Abaxo version 1.00");
    EXPECT_TRUE(s.AllAttr(5, 31, 18, 0x74));
    EXPECT_EQ(s.Text(7, 34, 12), "Help Program");
    EXPECT_EQ(s.Text(10, 20, 17), "Command switches:");
    EXPECT_EQ(s.Text(12, 24, 26), "/M runs in monochrome mode");
    EXPECT_EQ(s.Text(13, 24, 32), "/C, /E, or /V runs in color mode");
    EXPECT_EQ(s.Text(14, 24, 31), "/S sets silent mode (Sound Off)");
    EXPECT_EQ(s.Text(15, 24, 25), "/VER shows version number");
    EXPECT_EQ(s.Text(16, 24, 28), "/? displays this information");
    // Row, column and length of each switch in the summary. Row 13 has three of them: in "/C, /E,
    // or /V" the slashes stand in columns 24, 28 and 35.
    for (const auto& [row, col, width] : std::vector<std::tuple<int, int, int>>{
             {12, 24, 2}, {13, 24, 2}, {13, 28, 2}, {13, 35, 2}, {14, 24, 2}, {15, 24, 4}, {16, 24, 2}}) {
        EXPECT_TRUE(s.AllAttr(row, col, width, 0x74)) << row << "," << col;
        // The cell right after a switch must be back in the plain colour, so the red covers the
        // switch and nothing more.
        EXPECT_EQ(s.Attr(row, col + width), 0x70) << row << "," << col;
    }
    EXPECT_EQ(s.Text(3, 15, 1), "\xDB");
    EXPECT_EQ(s.Attr(3, 15), 0x0F);
    EXPECT_EQ(s.Attr(21, 64), 0x08) << "the right edge in dark grey";
    // The box spans columns 15 to 64 and its shadow 17 to 66, two columns further right and one
    // row below the edge checked above.
    EXPECT_TRUE(s.AllAttr(22, 17, 50, 0x08)) << "the shadow below";
    EXPECT_TRUE(s.AllAttr(1, 1, 80, 0x0F));
    EXPECT_EQ(s.cursorRow, 23);
    EXPECT_EQ(s.cursorCol, 1);
    EXPECT_FALSE(s.cursorHidden);
}

// The colours of the intro's screen: the title row, a text row, the status bar's keys.
struct Colours {
    uint8_t title, text, highlight, keys, backdrop;
    std::string label;
};

// The values must stand in the order of the fields of Colours. Column 40 of row 4 lies inside the
// centred heading, and the label is read with 7 columns, the length of "Silence".
Colours ColoursOf(const Screen& s) {
    return {s.Attr(3, 40), s.Attr(5, 40), s.Attr(4, 40), s.Attr(25, 2), s.Attr(10, 5), s.Text(25, 46, 7)};
}

TEST(Shell, MonochromeColourAndSound) {
    struct Case {
        const char* what;
        devices::Adapter adapter;
        std::vector<std::string> args;
        bool mono;
        std::string label;
    };
    // The label names what its key would do: "Silence" while the sound is on and "Sound", padded
    // to 7 columns, once it is off. Of /M and /E the later one wins, and /C overrides even a
    // monochrome adapter.
    const std::vector<Case> cases = {
        {"colour", devices::Adapter::Vga, {}, false, "Silence"},
        {"/M", devices::Adapter::Vga, {"/m"}, true, "Silence"},
        {"/M then /E", devices::Adapter::Vga, {"/M", "/E"}, false, "Silence"},
        {"a monochrome adapter", devices::Adapter::Mda, {}, true, "Silence"},
        {"a monochrome adapter and /C", devices::Adapter::Mda, {"/C"}, false, "Silence"},
        {"a CGA and /S", devices::Adapter::Cga, {"/S"}, false, "Sound  "},
    };
    for (const Case& c : cases) {
        platform::PcConfig config;
        config.adapter = c.adapter;
        // The adapter goes in through the constructor, so config has to be complete before this
        // line.
        HelpMachine m(config);
        WriteTexts(m);
        ASSERT_EQ(m.Run(c.args, SnapLine("intro") + kBothTexts), 0) << c.what << ": " << m.Message();
        const Colours got = ColoursOf(m.Snap("intro"));
        EXPECT_EQ(got.title, c.mono ? 0x0F : 0x4F) << c.what;
        EXPECT_EQ(got.text, 0x70) << c.what;
        EXPECT_EQ(got.highlight, c.mono ? 0x7F : 0x2F) << c.what;
        // The key letters are 0Eh, yellow, in colour and 0Fh, bright white, in monochrome.
        EXPECT_EQ(got.keys, 0x0F - (c.mono ? 0 : 1)) << c.what;
        EXPECT_EQ(got.backdrop, c.mono ? 0x07 : 0x17) << c.what;
        EXPECT_EQ(got.label, c.label) << c.what;
    }
}

TEST(Shell, TheScreenBehindTheTexts) {
    HelpMachine m;
    WriteTexts(m);
    ASSERT_EQ(m.Run({}, SnapLine("intro") + kBothTexts), 0) << m.Message();
    const Screen& s = m.Snap("intro");
    EXPECT_TRUE(s.AllAttr(2, 1, 10, 0x17)) << "the blue band";
    // DCh is the lower half block: the foreground fills the lower half of the cell and the
    // background the upper. With attribute 10h the black frame thus begins half a row down, under
    // the blue of the band.
    EXPECT_EQ(s.Text(2, 11, 69), std::string(69, '\xDC')) << "the frame's top";
    EXPECT_TRUE(s.AllAttr(2, 11, 69, 0x10));
    // Here the half block is light blue on black, so each of these rows is black above and
    // coloured below. The rows in the next loop are blue throughout.
    for (const int row : {16, 20, 22, 24}) {
        EXPECT_EQ(s.Text(row, 1, 10), std::string(10, '\xDC')) << row;
        EXPECT_TRUE(s.AllAttr(row, 1, 10, 0x09)) << row;
    }
    for (const int row : {17, 18, 19, 21, 23}) EXPECT_TRUE(s.AllAttr(row, 1, 10, 0x17)) << row;
    EXPECT_TRUE(s.AllAttr(25, 1, 1, 0x0F)) << "the status bar on the black last row";
    // DEh fills the right half of its cell and DDh the left half. Both edges therefore lie against
    // the text between them, white on the left and dark grey on the right.
    EXPECT_EQ(s.Text(12, 11, 1), "\xDE");
    EXPECT_EQ(s.Attr(12, 11), 0x0F);
    EXPECT_EQ(s.Text(12, 79, 1), "\xDD");
    EXPECT_EQ(s.Attr(12, 79), 0x08);
    EXPECT_EQ(s.Text(23, 20, 59), std::string(59, '\xDC')) << "the frame's bottom beside the lower mark";
    EXPECT_TRUE(s.AllAttr(23, 20, 59, 0x78));
    EXPECT_TRUE(s.AllAttr(1, 2, 9, 0x0E));
    EXPECT_TRUE(s.AllAttr(1, 72, 5, 0x0C));
    // After the program has ended the screen must be cleared to 07h, light grey on black, with
    // none of the bands or frame left.
    const Screen& after = m.Snap("end");
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(after.AllAttr(row, 1, 80, 0x07)) << row;
    EXPECT_EQ(after.Row(12), std::string(80, ' '));
}

// The stand-in menu hands ABAXHELP over once; the executive starts it with "/LKSI".
TEST(Shell, UnderTheExecutive) {
    struct Case {
        const char* what;
        lksrun::ExecutiveOptions options;
        uint8_t title;
        std::string label;
    };
    lksrun::ExecutiveOptions mono;
    // These settings stand in for the command switches: type 1 gives the monochrome colours as /M
    // does, and soundOff changes the label as /S does.
    mono.displayType = 1;
    lksrun::ExecutiveOptions cga;
    cga.displayType = 2;
    cga.soundOff = true;
    lksrun::ExecutiveOptions vga;
    vga.displayType = 4;
    const std::vector<Case> cases = {
        {"no display preset", {}, 0x4F, "Silence"},
        {"monochrome", mono, 0x0F, "Silence"},
        {"CGA without sound", cga, 0x4F, "Sound  "},
        {"VGA: the adapter's choice stays", vga, 0x4F, "Silence"},
    };
    for (const Case& c : cases) {
        HelpMachine m;
        WriteTexts(m);
        ASSERT_EQ(m.RunIssue(c.options, SnapLine("intro") + kBothTexts), 0) << c.what << ": " << m.Message();
        // The order counts as much as the number: the calculator's line comes once, and the menu
        // returns only after it.
        EXPECT_EQ(m.Output(), "ABAXO C:\\ABAXO.EXE [/n]\r\nmenu again\r\n") << c.what << ": the calculator once";
        const Screen& s = m.Snap("intro");
        EXPECT_EQ(s.Attr(3, 40), c.title) << c.what;
        EXPECT_EQ(s.Text(25, 46, 7), c.label) << c.what;
        EXPECT_NE(s.Text(4, 13, 65).find("The introduction"), std::string::npos) << c.what;
    }
}

TEST(Shell, TheCalculatorFromTheCurrentDirectory) {
    HelpMachine m;
    const fs::path dir = m.Test().IssueDir();
    fs::create_directory(dir / "SUB");
    // Copies, not moves: ABAXO.EXE stays in the root too, so a start from the wrong directory
    // would still succeed and only the path tells the two apart.
    for (const char* name : {"ABAXHELP.EXE", "ABAXO.EXE"}) fs::copy_file(dir / name, dir / "SUB" / name);
    m.Write("SUB/ABAXO.TLL", "introduction\r\n");
    m.Write("SUB/ABAXO.TXT", "guide\r\n");
    m.WatchExec();
    // "\\n" reaches the script as a backslash and an n, the Enter of the typed text; the real line
    // feed after it ends the script line.
    m.RunPrompt("idle\ntype cd sub\\n\nidle\ntype abaxhelp /lksi\\n\n" + kBothTexts + "idle\ntype exit\\n\n");
    EXPECT_NE(m.Output().find("ABAXO C:\\SUB\\ABAXO.EXE [/n]\r\n"), std::string::npos) << m.Output();
    // The last entry is taken because the prompt has started ABAXHELP itself before the
    // calculator.
    EXPECT_EQ(m.ExecPaths().back(), "C:\\SUB\\abaxo.exe [/n]");
}

TEST(Shell, TheCalculatorFromTheRootHasOneSeparator) {
    HelpMachine m;
    WriteTexts(m);
    m.WatchExec();
    ASSERT_EQ(m.Run({"/LKSI"}, kBothTexts), 0) << m.Message();
    // The root's path "C:\" already ends in a backslash while "C:\SUB" does not, so a separator
    // added in every case would show here as two.
    EXPECT_EQ(m.ExecPaths(), std::vector<std::string>{"C:\\abaxo.exe [/n]"});
}

TEST(Shell, ACalculatorThatCannotStartIsSaid) {
    HelpMachine m;
    WriteTexts(m);
    fs::remove(m.Test().IssueDir() / "ABAXO.EXE");
    // The failed start is reported in a box that waits for a key, here the Space, and the program
    // still ends with status 0.
    ASSERT_EQ(m.Run({"/LKSI"}, kBothTexts + SnapLine("box") + Keys({"space"})), 0) << m.Message();
    const Screen& s = m.Snap("box");
    EXPECT_EQ(s.Text(9, 9, 59), "Unable to start the calculator (abaxo.exe): file not found.");
    EXPECT_TRUE(s.cursorHidden);
    EXPECT_EQ(m.Output(), "");
    EXPECT_EQ(m.Snap("end").Row(9), std::string(80, ' ')) << "the box is gone";
    EXPECT_FALSE(m.Snap("end").cursorHidden);
}

TEST(Shell, ARunTimeErrorEndsWithTheReportAnd255) {
    HelpMachine m;
    WriteTexts(m);
    // The drive fails once the guide is open: F5 opens the file a second time.
    const std::string script = Keys({"esc"}) + SnapLine("guide") + "fault C: notready\n" + Keys({"f5", "space"}) +
                               SnapLine("report") + Keys({"x"});
    // The script has no Esc for the guide, since the error ends the program from within it. The
    // last key answers the report's own prompt.
    EXPECT_EQ(m.Run({}, script), 255) << m.Message();
    // 152 is the Turbo Pascal run-time error for a drive that is not ready, which is the fault the
    // script sets.
    const std::string report =
        "\r\n\r\nDisk error: may be bad disk or problem with disk drive.\r\n\r\n\r\n"
        "If you write or call us to report this error, please tell us that you\r\n"
        "encountered error # 152 in Abaxo Install Program,\r\nversion 1.00.\r\n\r\n"
        "It would help to tell something about what you were doing when the error\r\n"
        "occurred, and what system configuration you have.\r\n\r\nPress any key to continue...";
    EXPECT_EQ(m.Output(), report);
    const Screen& s = m.Snap("report");
    // The report opens with two line ends, so on a cleared screen its first sentence stands in row
    // 3. Counting on from there puts the error number in row 7 and the prompt in row 13.
    EXPECT_EQ(s.Text(3, 1, 55), "Disk error: may be bad disk or problem with disk drive.");
    EXPECT_EQ(s.Text(7, 1, 49), "encountered error # 152 in Abaxo Install Program,");
    EXPECT_EQ(s.Text(13, 1, 28), "Press any key to continue...");
    EXPECT_TRUE(s.AllAttr(1, 1, 80, 0x0F));
    EXPECT_TRUE(s.AllAttr(14, 1, 80, 0x0F));
}

}  // namespace
