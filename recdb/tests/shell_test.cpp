// JTPL2 as a whole: its switches and the video mode they choose, under the executive too, the
// output window's wrap and "<More>" paging, which keys keep the input, the viewers, the quit
// prompt, and the pause.
#include <gtest/gtest.h>

#include "recdb/tests/jtpl_session.h"

namespace {

using namespace recdb_test;
using machine::Machine;

// These tests look at the program from outside: what it prints, the colours and text of its
// screens, and the video mode it leaves behind. Those that need switches or the title screen call
// Machine().Run with a script that starts at the title; the others use Session::Run, whose script
// starts after it. Screens are compared through numbered dumps, either for a known text or against
// each other to show that a key changed nothing. Rows and columns count from 1.
constexpr const char* kNotice = "(C) Copyright 1993 Larkspire Publishing.  All rights reserved.\r\n";

// The attributes of a screen row from a dump taken with attrs: two hex digits a cell.
std::string AttrOf(const Session& s, int dump, int row, int column) {
    return s.Row(dump, 2 * row).substr(size_t(column - 1) * 2, 2);
}

TEST(Shell, VersionAndUsageGoToStandardOutputBeforeAnyScreen) {
    Session s;
    // The odd spelling shows that switches are read without regard to case.
    EXPECT_EQ(s.Machine().Run("JTPL2", {"/vEr"}), 0) << s.Message();
    EXPECT_EQ(s.Machine().Output(), std::string("Jotpile DataBase\r\nVersion 2.01     (Rev 1)\r\n") + kNotice);
    // This byte of the BIOS data area holds the current video mode; 3 is the colour text mode the
    // machine started in.
    EXPECT_EQ(s.Pc().pc.mem.Byte(machine::kDataSeg, 0x49), 3);
    Session u;
    EXPECT_EQ(u.Machine().Run("JTPL2", {"/?"}), 0) << u.Message();
    const std::string usage = u.Machine().Output();
    EXPECT_EQ(usage.substr(0, 23), "Jotpile DataBase v2.0\r\n");
    EXPECT_TRUE(Shows(usage, "/E          Force Color Mode\r\n/V          Force Color Mode\r\n")) << usage;
    EXPECT_TRUE(Shows(usage, "must be separated by at least one space.\r\n\r\n\r\nNOTE:")) << usage;
    // The first and last characters are compared to show that the text is there from end to end;
    // the middle is only sampled.
    EXPECT_EQ(usage.substr(usage.size() - 9), "result.\r\n");
}

TEST(Shell, SwitchesForceTheTextModeAndItsColours) {
    struct Case {
        std::vector<std::string> args;
        devices::Adapter adapter;
        const char* inputAttr;   // the input area's colour, which follows the mode
        uint8_t mode;
    };
    // With both switches given, the later one wins: /m /c gives colour and /C /M gives monochrome.
    // An argument that is no switch is passed over. Without switches the adapter decides, so the
    // MDA gives the monochrome colours and the CGA those of the VGA.
    const std::vector<Case> cases = {
        {{}, devices::Adapter::Vga, "17", 3},           {{"/M"}, devices::Adapter::Vga, "02", 7},
        {{"/m"}, devices::Adapter::Vga, "02", 7},       {{"/m", "/c"}, devices::Adapter::Vga, "17", 3},
        {{"/C", "/M"}, devices::Adapter::Vga, "02", 7}, {{"/E", "/V", "x"}, devices::Adapter::Vga, "17", 3},
        {{}, devices::Adapter::Mda, "02", 7},           {{}, devices::Adapter::Cga, "17", 3},
    };
    for (const Case& c : cases) {
        platform::PcConfig config;
        config.adapter = c.adapter;
        Session s(config);
        s.Data("");
        // The space leaves the title screen, so the dump shows the main screen.
        const std::string script = "idle\nkey space\n" + s.Dump(0, true) + kQuit;
        ASSERT_EQ(s.Machine().Run("JTPL2", c.args, script), 0) << s.Message();
        EXPECT_EQ(AttrOf(s, 0, 21, 2), c.inputAttr) << c.args.size();
        // Row 2 belongs to the output window, which must have the same colour as the input area on
        // row 21.
        EXPECT_EQ(AttrOf(s, 0, 2, 2), c.inputAttr) << c.args.size();
        // This is read after the program has ended. A VGA run that was forced into mode 7 must be
        // back in mode 3, and the MDA in the mode 7 it started with.
        EXPECT_EQ(s.Pc().pc.mem.Byte(machine::kDataSeg, 0x49), c.adapter == devices::Adapter::Mda ? 7 : 3)
            << "the start mode comes back";
    }
}

TEST(Shell, UnderTheExecutiveAMonochromeDisplayMeansMode7) {
    // No switch is given and the adapter stays the same, so the display type handed over by the
    // executive is what makes the difference: 1 gives the monochrome colours and 4 the others.
    for (const uint8_t display : {uint8_t(1), uint8_t(4)}) {
        Session s({}, {e2e::MenuHandingOver<"JTPL2.EXE">()});
        s.Data("");
        lksrun::ExecutiveOptions options;
        options.displayType = display;
        const std::string script = "idle\nkey space\n" + s.Dump(0, true) + kQuit;
        ASSERT_EQ(s.Machine().RunIssue(options, script), 0) << s.Message();
        EXPECT_EQ(AttrOf(s, 0, 21, 2), display == 1 ? "02" : "17") << int(display);
    }
}

TEST(Shell, FortyHitsPromptBeforeTheSixteenthAndNListsTheRest) {
    std::vector<std::string> records;
    for (int i = 1; i <= 40; ++i) records.push_back("hit number " + std::to_string(i));
    Session s;
    s.Data(Lines(records));
    // An empty input hits every record. Dump 0 is taken at the first prompt and dump 1 after N,
    // when the list has run to its end.
    const std::string script = Key("f7") + s.Dump(0) + Key("n") + s.Dump(1) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.Row(0, 20), "<More>")) << s.ScreenText(0);
    // The fifteenth hit is the last one shown before the prompt, so it stands on row 17.
    EXPECT_TRUE(Shows(s.Row(0, 17), std::string("15:") + kGap + "hit number 15")) << s.ScreenText(0);
    EXPECT_FALSE(Shows(s.ScreenText(0), "hit number 16")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(1), std::string("40:") + kGap + "hit number 40")) << s.ScreenText(1);
    EXPECT_FALSE(Shows(s.Row(1, 20), "<More>")) << s.ScreenText(1);
}

TEST(Shell, EscAtTheMorePromptAbortsTheSearch) {
    std::vector<std::string> records;
    for (int i = 1; i <= 40; ++i) records.push_back("hit number " + std::to_string(i));
    Session s;
    s.Data(Lines(records));
    // The results file exists beforehand, so F3 takes it without asking whether to create it.
    s.Data("", "HITS.TXT");
    const std::string script = Type("HITS.TXT") + Key("f3") + "idle\n" + Key("space") + Key("f7") + "idle\n" +
                               Key("esc") + s.Dump(0) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "Search Aborted")) << s.ScreenText(0);
    // Each hit goes to the results file before it is listed: the sixteenth was on its way.
    std::vector<std::string> first(records.begin(), records.begin() + 16);
    // The file is one hit ahead of the screen: fifteen are listed, and the prompt holds back the
    // sixteenth after it has been written.
    EXPECT_EQ(s.File("HITS.TXT"), Lines(first));
}

TEST(Shell, TheEchoWrapsAtTheLastBlankOrShowsTheMarkerAlone) {
    // Both texts are 77 characters long, which already makes the echo wrap: 40 + 1 + 36 here, and
    // a single word below.
    const std::string spaced = std::string(40, 'a') + " " + std::string(36, 'b');
    const std::string solid(77, 'c');
    Session s;
    s.Data("");
    const std::string script = Type(spaced) + Key("enter") + s.Dump(0) + Type(solid) + Key("enter") + s.Dump(1) +
                               kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    // The output window is columns 2-80; the echo ends with a line end, so the text stands above
    // the last row.
    EXPECT_EQ(s.Row(0, 16).substr(1, 41), std::string(40, 'a') + " ");
    // The marker stands in column 2 and the rest of the text starts after three blanks: 5 + 36 +
    // 39 fills the 80 columns.
    EXPECT_EQ(s.Row(0, 17), " »   " + std::string(36, 'b') + std::string(39, ' '));
    EXPECT_EQ(s.Row(1, 16).substr(1, 77), solid);
    // The whole word fits on the row above, so the continuation line has nothing to carry but its
    // marker.
    EXPECT_EQ(s.Row(1, 17), " »" + std::string(78, ' '));
    // The wrap belongs to the screen; the file takes each text as one record.
    EXPECT_EQ(s.File(), Lines({spaced, solid}));
}

TEST(Shell, ViewerKeysKeepTheInputAndCommandsClearIt) {
    Session s;
    s.Data(Lines({"alpha", "beta"}));
    // Three viewers are opened and closed over the half-typed input, and dump 0 must still show it
    // on row 21.
    std::string script = Type("alp") + Key("f1") + "idle\n" + Key("esc") + Key("f2") + "idle\n" + Key("esc") +
                         Key("f9") + "idle\n" + Key("space") + s.Dump(0);
    // F7 then searches for that same input, so the hit on alpha shows that the program still held
    // it and had not merely left it on the screen.
    script += Key("f7") + s.Dump(1) + Key("home") + s.Dump(2);
    // N at the quit prompt must keep the input too; ENTER then appends zz, which the file
    // confirms.
    script += Type("zz") + Key("esc") + "idle\n" + Key("n") + s.Dump(3) + Key("enter") + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_EQ(s.Row(0, 21).substr(0, 4), " alp") << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(1), std::string("1:") + kGap + "alpha")) << s.ScreenText(1);
    EXPECT_EQ(s.Row(2, 21).substr(0, 4), "    ") << s.ScreenText(2);
    EXPECT_EQ(s.Row(3, 21).substr(0, 4), " zz ") << s.ScreenText(3);
    EXPECT_EQ(s.File(), Lines({"alpha", "beta", "zz"}));
}

TEST(Shell, TheHelpViewerScrollsWithinItsText) {
    Session s;
    s.Data("");
    std::string script = Key("f1") + s.Dump(0) + Key("pgup") + s.Dump(1) + Key("end") + s.Dump(2);
    // Home comes before PgDn because the text is at its end by then, where PgDn would have nowhere
    // to go.
    script += Key("down") + s.Dump(3) + Key("home") + Key("pgdn") + s.Dump(4) + Key("esc") + s.Dump(5) + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.Row(0, 6), "JOTPILE DATABASE  2.0 HELP")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.Row(0, 22), "ESC Exit      PGUP, PGDN, UP, DN to Scroll      F5 Print")) << s.ScreenText(0);
    EXPECT_EQ(s.Screen(1), s.Screen(0)) << "PgUp on the first page stays at the top";
    EXPECT_TRUE(Shows(s.Row(2, 17), "End of Help File")) << s.ScreenText(2);
    EXPECT_EQ(s.Screen(3), s.Screen(2)) << "Down on the last page changes nothing";
    // The heading has moved off row 6, so PgDn did turn the page.
    EXPECT_NE(s.Row(4, 6), s.Row(0, 6));
    EXPECT_TRUE(Shows(s.Row(5, 1), "LARKSPIRE")) << "the screen comes back";
}

TEST(Shell, PgDnOnTheTitleShowsTheWarrantyAndCommandPagesTurn) {
    Session s;
    s.Data("");
    // Esc in the warranty leads on to the main screen and not back to the title, so no further key
    // is needed before F2.
    std::string script = "idle\n" + s.Dump(0) + Key("pgdn") + s.Dump(1) + Key("esc") + s.Dump(2);
    // A key that has no meaning of its own turns the page, and after page 2 the first one comes
    // again.
    script += Key("f2") + s.Dump(3) + Key("x") + s.Dump(4) + Key("x") + s.Dump(5) + Key("esc") + kQuit;
    ASSERT_EQ(s.Machine().Run("JTPL2", {}, script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "PRESS PGDN TO SEE WARRANTY")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(1), "LIMITED WARRANTY")) << s.ScreenText(1);
    EXPECT_TRUE(Shows(s.Row(1, 21), "ESC Exit        PGUP, PGDN, UP, DN to Scroll      F5 Print")) << s.ScreenText(1);
    EXPECT_TRUE(Shows(s.Row(2, 25), "F1 Help")) << s.ScreenText(2);
    EXPECT_TRUE(Shows(s.ScreenText(3), "Jotpile DataBase Commands  (Page 1 of 2)")) << s.ScreenText(3);
    EXPECT_TRUE(Shows(s.ScreenText(4), "(Page 2 of 2)")) << s.ScreenText(4);
    EXPECT_TRUE(Shows(s.ScreenText(4), "Lists Files matching the Given Specification")) << s.ScreenText(4);
    EXPECT_TRUE(Shows(s.ScreenText(5), "(Page 1 of 2)")) << s.ScreenText(5);
}

TEST(Shell, TheExitScreenIsTheTitleWithoutItsKeyLines) {
    Session s;
    s.Data("");
    // The script does its own quitting instead of using kQuit, because the exit screen has to be
    // dumped between the Y and the key that ends the program.
    ASSERT_EQ(s.Run(Key("esc") + s.Dump(0) + Key("y") + s.Dump(1) + Key("space")), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "QUIT (Y/N)")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(1), "Version 2.0")) << s.ScreenText(1);
    EXPECT_FALSE(Shows(s.ScreenText(1), "PRESS ANY OTHER KEY")) << s.ScreenText(1);
}

TEST(Shell, APauseBegunJustBeforeMidnightEndsOnTime) {
    platform::PcConfig config;
    // The clock starts at 86,399 seconds, one second before midnight, so the day changes while the
    // program is in use.
    config.bootSeconds = 24 * 3600 - 1;
    Session s(config);
    s.Data("");
    // ENTER starts the pause. An end time beyond midnight would never be reached by a clock that
    // falls back to zero, so after three seconds row 20 must have moved on from the message.
    ASSERT_EQ(s.Run(Type("late") + Key("enter") + "wait 3s\n" + s.Dump(0) + kQuit), 0) << s.Message();
    EXPECT_TRUE(Shows(s.Row(0, 20), "Your Input")) << s.ScreenText(0);
    EXPECT_FALSE(Shows(s.Row(0, 20), "Writing to file")) << s.ScreenText(0);
}

}  // namespace
