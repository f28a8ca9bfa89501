// The Copy & Information screen as a reader works it: the five areas in turn, the information
// panel, the path edit and the drive buttons.
#include <gtest/gtest.h>

#include "menu/tests/menu_support.h"

namespace {

namespace fs = std::filesystem;
using gfxkit::BuiltinFont;
using menutest::Colour;
using menutest::FindText;
using menutest::MenuMachine;
using menutest::TextAt;

// The last move parks the pointer at 4,120, well left of the text the tests read from x 284 on.
const std::string kToCopy = "idle\nkey space\nidle\nwait 1s\nmouse move 100 172\nmouse click left\nidle\nwait 1s\n"
                            "mouse click left\nidle\nwait 1s\nmouse move 4 120\n";
// Goes last in each script: Esc twice, then Y. A run that leaves the menu this way is expected to
// return 0.
const std::string kOut = "key esc\nwait 1s\nkey esc\nwait 1s\nkey y\n";

// Colour tells the focus: a title is drawn in 14 while its area has the focus, in 7 otherwise. The
// y picks the area: 30 the drive, 47 the path, 66 the list.
bool Focused(const menutest::Shot& s, int y, const char* title) {
    return TextAt(s, BuiltinFont::System8x8, 284, y, Colour(14), title);
}

// Tab goes from the list to the copy button, the exit button, the drive, the path and back to the
// list, so t5 must match s0. Shift+Tab then goes the other way, to the path and the drive.
TEST(CopyScreen, TabAndShiftTabCycleTheFiveAreas) {
    MenuMachine mm;
    std::string script = kToCopy + "shot s0\n";
    for (int i = 1; i <= 5; ++i) script += "key tab\nwait 1s\nshot t" + std::to_string(i) + "\n";
    for (int i = 1; i <= 2; ++i) script += "key shift+tab\nwait 1s\nshot b" + std::to_string(i) + "\n";
    // The focus is on the drive after b2; the two extra Tabs take it over the path back to the
    // list before leaving.
    EXPECT_EQ(mm.RunIssue(script + "key tab\nwait 1s\nkey tab\nwait 1s\n" + kOut), 0) << mm.M().Message();
    const auto shot = [&](const char* n) { return mm.Read(n); };
    EXPECT_TRUE(Focused(shot("s0"), 66, "File(s)")) << "the list has the focus on entry";
    EXPECT_TRUE(TextAt(shot("s0"), BuiltinFont::System8x8, 284, 30, Colour(7), "Set Destination Drive"));
    EXPECT_NE(FindText(shot("t1"), BuiltinFont::System8x8, Colour(14), "Enter-Copy to destination").first, -1);
    EXPECT_NE(FindText(shot("t2"), BuiltinFont::System8x8, Colour(14), "ESC-Exit").first, -1);
    EXPECT_TRUE(Focused(shot("t3"), 30, "Set Destination Drive"));
    EXPECT_TRUE(Focused(shot("t4"), 47, "Set Destination Path"));
    EXPECT_TRUE(Focused(shot("t5"), 66, "File(s)"));
    EXPECT_TRUE(Focused(shot("b1"), 47, "Set Destination Path"));
    EXPECT_TRUE(Focused(shot("b2"), 30, "Set Destination Drive"));
    EXPECT_NE(FindText(shot("b2"), BuiltinFont::TextBox, Colour(14), "TAB, arrow keys or mouse to select - ENTER to copy choice").first, -1);
}

// The fixture is changed so that two rows lie on either side of the panel's limit of eight lines:
// NOTEWELL.EXE gets nine further files, JTPL2.EXE eight. Graphics 3 in place of 0 makes the panel
// say CGA/EGA.
TEST(CopyScreen, TheInformationPanelShowsTheSelectedProgram) {
    MenuMachine mm;
    menutest::FixtureContent content([](std::string& s) {
        menutest::Replace(s, "graphics 0 io 11h main NOTEWELL.EXE files MEMO.MTP FAX.MTP NOTES.MTP AGENDA.MTP PHONE.MTP SAMPLE.MMO REORDER.MMO",
                          "graphics 3 io 11h main NOTEWELL.EXE files CONTENTS.TXT GUIDE.TXT EDITOR.TXT LETTERS.TXT "
                          "NEWS.TXT ORDERS.TXT PUZZLES.TXT KNOTWIN.TXT JTPL.DAT");
        menutest::Replace(s, "main JTPL2.EXE files JTPL.DAT",
                          "main JTPL2.EXE files CONTENTS.TXT GUIDE.TXT EDITOR.TXT LETTERS.TXT NEWS.TXT ORDERS.TXT "
                          "PUZZLES.TXT KNOTWIN.TXT");
    });
    menutest::BuildFixture(content.Dir(), mm.M().IssueDir(), mm.M().IssueDir());
    // One Down leaves ENTIRE ISSUE for NOTEWELL.EXE, two more reach JTPL2.EXE. The click at 300,80
    // falls on the ENTIRE ISSUE text, which starts at 284,78; the pointer then moves off the text
    // that the last shot is read for.
    EXPECT_EQ(mm.RunIssue(kToCopy + "shot entry\nkey down\nwait 1s\nshot notewell\nkey down\nkey down\nwait 1s\nshot jtpl\n"
                          "mouse move 300 80\nmouse click left\nwait 1s\nmouse move 4 120\nwait 1s\nshot whole\n" + kOut),
              0)
        << mm.M().Message();
    const auto has = [&](const char* shot, const std::string& text) {
        return FindText(mm.Read(shot), BuiltinFont::IconTwo, Colour(0), text).first != -1;
    };
    EXPECT_FALSE(has("entry", "MAIN FILE :")) << "empty until the selection moves";
    for (const char* text : {"MAIN FILE :", "NOTEWELL.EXE", "CGA/EGA", "MOUSE", "PRINTER", "CONTENTS.TXT", "PUZZLES.TXT",
                             " -- MORE --  "})
        EXPECT_TRUE(has("notewell", text)) << text;
    // Past eight files the last line goes to MORE: PUZZLES.TXT, the seventh, is still shown, and
    // KNOTWIN.TXT, the eighth, is not.
    EXPECT_FALSE(has("notewell", "KNOTWIN.TXT")) << "9 files: 7 names and MORE";
    for (const char* text : {"JTPL2.EXE", "TEXT", "KEYBOARD", "PRINTER", "KNOTWIN.TXT"}) EXPECT_TRUE(has("jtpl", text)) << text;
    EXPECT_FALSE(has("jtpl", " -- MORE --  ")) << "8 files are all shown";
    EXPECT_FALSE(has("whole", "MAIN FILE :")) << "ENTIRE ISSUE clears the panel";
    EXPECT_TRUE(TextAt(mm.Read("whole"), BuiltinFont::System8x8, 284, 78, Colour(15), "ENTIRE ISSUE")) << "its row marked";
}

// Shift+Tab from the list lands on the path. Of ".B" only the B is taken, so C:\LKS7 becomes
// C:\LKS7B, and Enter stores it. Two Shift+Tabs from the copy button lead over the list back to
// the path, where Tab leaves the edit without storing the X.
TEST(CopyScreen, ThePathEditTakesNoFullStopAndStoresOnEnter) {
    MenuMachine mm;
    const std::string script = kToCopy + "key shift+tab\nwait 1s\ntype .B\nwait 1s\nshot typing\nkey enter\nwait 1s\nshot stored\n"
                               "key shift+tab\nwait 1s\nkey shift+tab\nwait 1s\ntype X\nkey tab\nwait 1s\nshot dropped\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    const auto field = [&](const char* shot, const char* text) {
        return TextAt(mm.Read(shot), BuiltinFont::System8x8, 462, 47, Colour(0), text);
    };
    EXPECT_TRUE(field("typing", "C:\\LKS7B"));
    EXPECT_TRUE(field("stored", "C:\\LKS7B"));
    EXPECT_NE(FindText(mm.Read("stored"), BuiltinFont::System8x8, Colour(14), "Enter-Copy to destination").first, -1)
        << "Enter moves on to the copy button";
    EXPECT_TRUE(field("dropped", "C:\\LKS7B")) << "Tab drops what was typed";
}

// With an E: and no D: the buttons close up, so E: is the fourth. Right goes there from C:, and
// the path keeps its folder under the new letter.
TEST(CopyScreen, TheDriveButtonsAreTheDrivesThereAre) {
    e2e::TempDir e;
    platform::PcConfig config;
    config.drives = {{'E', e.Path().string()}};
    MenuMachine mm({}, config);
    const std::string script = kToCopy + "shot drives\nkey shift+tab\nwait 1s\nkey shift+tab\nwait 1s\nkey right\nwait 1s\n"
                               "key tab\nwait 1s\nshot moved\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    const menutest::Shot drives = mm.Read("drives");
    for (const char* letter : {"A:", "B:", "C:", "E:"})
        EXPECT_NE(FindText(drives, BuiltinFont::IconTwo, Colour(0), letter).first, -1) << letter;
    EXPECT_EQ(FindText(drives, BuiltinFont::IconTwo, Colour(0), "D:").first, -1);
    // Buttons stand 22 pixels apart from x 460, counted from 1: button 3 starts at 504 and is
    // sampled from 506 to 519. More than 20 pixels of colour 12 there count as pressed.
    const auto pressed = [](const menutest::Shot& s, int button) {
        const int x = 460 + 22 * (button - 1);
        return menutest::CountColour(s, x + 2, 30, x + 15, 36, Colour(12)) > 20;
    };
    EXPECT_TRUE(pressed(drives, 3)) << "C: to begin with";
    EXPECT_TRUE(pressed(mm.Read("moved"), 4)) << "Right moves to E:, the fourth button";
    EXPECT_TRUE(TextAt(mm.Read("moved"), BuiltinFont::System8x8, 462, 47, Colour(0), "E:\\LKS7"));
}

// Started from drive A:, the buttons pass over A:, the menu's own floppy.
TEST(CopyScreen, TheMenusOwnFloppyIsNoDestination) {
    // Only lends its issue folder, whose files fill the floppy. The floppy's folder is declared
    // before mm and so outlives the machine that reads it.
    MenuMachine probe;
    e2e::TempDir disk;
    for (const auto& f : fs::directory_iterator(probe.M().IssueDir())) fs::copy_file(f.path(), disk.Path() / f.path().filename());
    platform::PcConfig config;
    config.storage.floppies.push_back({'A', disk.Path().string(), "", devices::MediaType::Floppy144M, false, false});
    MenuMachine mm({}, config);
    lksrun::ExecutiveOptions o;
    o.issueDir = "A:\\";
    // Left goes from C: to B:, then round to C: again. The click at 465,33 is inside the first
    // button, which starts at 460.
    const std::string script = kToCopy + "key shift+tab\nwait 1s\nkey shift+tab\nwait 1s\nkey left\nwait 1s\nshot b\n"
                               "key left\nwait 1s\nshot wrapped\nmouse move 465 33\nmouse click left\nwait 1s\nshot clicked\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script, o), 0) << mm.M().Message();
    const auto pressed = [&](const char* shot, int button) {
        const int x = 460 + 22 * (button - 1);
        return menutest::CountColour(mm.Read(shot), x + 2, 30, x + 15, 36, Colour(12)) > 20;
    };
    EXPECT_TRUE(pressed("b", 2));
    EXPECT_TRUE(pressed("wrapped", 3)) << "from B: back round to C:, past A:";
    EXPECT_TRUE(pressed("clicked", 3)) << "a click on A: does nothing";
    EXPECT_FALSE(pressed("clicked", 1));
}

}  // namespace
