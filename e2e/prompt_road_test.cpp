// The text-mode programs from the DOS prompt, as a reader without the menu takes them, on the VGA
// and on the MDA: the calculator installed, popping up over the database and over the memo
// editor and leaving each as it was, the jacket printer and the help viewer, and the calculator
// removed again.
#include <gtest/gtest.h>

#include "e2e/road.h"

namespace {

namespace fs = std::filesystem;
using road::RoadMachine;
using road::Screen;

// A command typed at the prompt, or keys, then time for the program to take them and wait again.
std::string Type(const std::string& text) { return "type " + text + "\nwait 500ms\nidle\n"; }
std::string Key(const std::string& chord, const char* settle = "500ms") { return "key " + chord + "\nwait " + settle + "\nidle\n"; }
std::string Snap(const std::string& name) { return "snap " + name + "\n"; }

bool CalculatorShown(const Screen& s) { return s.Row(5).find("╒════════ MEMORY ═╤════ CALCULATOR ═╕") != std::string::npos; }

std::string TheTextProgramsRoad() {
    std::string s = "idle\n" + Type("ABAXO\\n") + Snap("installed");
    // Over the database at its input line; the keys are the database's again after Esc.
    s += Type("JTPL2\\n") + Key("space", "1s") + Snap("db") + Key("lshift+ctrl") + Snap("db-calc") + Type("7*6=") + Snap("db-42");
    s += Key("esc") + Snap("db-closed") + Type("Sleeves from the calculator\\n") + Key("esc") + Key("y") + Key("space", "2s");
    // Over the memo editor, which goes on where it was.
    s += Type("NOTEWELL\\n") + Key("g") + Key("down") + Key("down") + Key("enter") + Type("Every reader") + Snap("memo");
    s += Key("lshift+ctrl") + Snap("memo-calc") + Type("+8=") + Snap("memo-50") + Key("esc") + Snap("memo-closed");
    s += Type("\" and friends\"") + Key("f3") + Type("POPUP\\n") + Snap("memo-saved") + Key("esc") + Key("y", "1s");
    // The jacket printer and the help viewer, which runs no calculator from the prompt.
    s += Type("SLEEVIX2\\n") + Key("space") + Key("enter") + Key("up") + Key("ctrl+end") + Type("A:\\\\") + Key("f10", "2s");
    s += Key("right") + Key("enter") + Snap("jacket") + Key("f5", "2s") + Key("esc") + Key("esc") + Key("y", "2s");
    s += Type("ABAXHELP\\n") + Snap("help") + Key("esc") + Key("esc", "1s") + Snap("help-left");
    // Removed: the hot key is a key like any other again.
    s += Type("ABAXO /R\\n") + Snap("removed") + Type("JTPL2\\n") + Key("space", "1s") + Key("lshift+ctrl") + Snap("db-after");
    s += Key("esc") + Key("y") + Key("space", "2s") + Type("EXIT\\n");
    return s;
}

class PromptRoad : public ::testing::TestWithParam<const char*> {};

TEST_P(PromptRoad, TheCalculatorOverTheDatabaseAndTheMemoEditorThenRemoved) {
    RoadMachine m(road::VariantNamed(GetParam()));
    const bool mono = std::string(GetParam()) == "mda";
    const std::string data = road::ReadFile(m.IssueDir() / "JTPL.DAT");
    const uint16_t freeBefore = m.Pc().dos.arena.LargestFree();
    ASSERT_EQ(m.RunPrompt(TheTextProgramsRoad()), 0) << m.Message();
    EXPECT_NE(m.M().Output().find("Abaxo is now installed."), std::string::npos) << m.M().Output();

    for (const char* snap : {"db", "db-calc", "memo", "memo-calc", "jacket", "help"})
        EXPECT_EQ(m.Snap(snap).mode, mono ? 7 : 3) << snap;
    EXPECT_FALSE(CalculatorShown(m.Snap("db")));
    EXPECT_TRUE(CalculatorShown(m.Snap("db-calc"))) << m.Snap("db-calc").text;
    EXPECT_NE(m.Snap("db-42").Row(8).find("42.0000"), std::string::npos) << m.Snap("db-42").text;
    EXPECT_EQ(m.Snap("db-closed").withAttributes, m.Snap("db").withAttributes) << "the database's screen as it was";
    EXPECT_EQ(road::ReadFile(m.IssueDir() / "JTPL.DAT"), data + "Sleeves from the calculator\r\n") << "no calculator key reached it";

    EXPECT_TRUE(CalculatorShown(m.Snap("memo-calc"))) << m.Snap("memo-calc").text;
    EXPECT_NE(m.Snap("memo-50").Row(8).find("50.0000"), std::string::npos) << "the calculator kept its 42\n" << m.Snap("memo-50").text;
    EXPECT_EQ(m.Snap("memo-closed").withAttributes, m.Snap("memo").withAttributes) << "the memo's screen as it was";
    EXPECT_TRUE(m.Snap("memo-saved").Shows("TO:       Every reader and friends")) << m.Snap("memo-saved").text;
    EXPECT_NE(road::ReadFile(m.IssueDir() / "POPUP.MMO").find("\r\nEvery reader and friends\r\n"), std::string::npos);

    EXPECT_TRUE(m.Snap("jacket").Shows("VOL LABEL : GAMES")) << m.Snap("jacket").text;
    EXPECT_NE(m.Printed().find("| |   CHESS   .DOC  ||"), std::string::npos);
    EXPECT_TRUE(m.Snap("help").Shows("Welcome to Abaxo")) << m.Snap("help").text;
    for (const road::Started& s : m.Programs()) EXPECT_NE(s.path, "C:\\abaxo.exe") << "no calculator after the help from the prompt";

    EXPECT_NE(m.M().Output().find("Abaxo is now uninstalled."), std::string::npos) << m.M().Output();
    EXPECT_FALSE(CalculatorShown(m.Snap("db-after"))) << m.Snap("db-after").text;
    EXPECT_EQ(m.Pc().dos.arena.LargestFree(), freeBefore) << "the resident copy's memory is free again";
}

INSTANTIATE_TEST_SUITE_P(Prompt, PromptRoad, ::testing::Values("vga", "mda"), [](const auto& info) { return std::string(info.param); });

}  // namespace
