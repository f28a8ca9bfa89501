// LKSMENU as a reader meets it under LKSRUN: the start-up, the welcome page, the items with keys
// and the mouse, hand-offs and returns, ads, submenus and quitting.
#include <gtest/gtest.h>

#include <sstream>

#include "menu/menu.h"
#include "menu/tests/menu_support.h"
#include "platform/bios/video.h"

namespace {

using gfxkit::BuiltinFont;
using menutest::Colour;
using menutest::MenuMachine;
using menutest::Shot;
using menutest::TextAt;

constexpr BuiltinFont kHeadline = BuiltinFont::Euro3, kLabel = BuiltinFont::IconTwo, kBox = BuiltinFont::TextBox;

// The headline every page of this issue starts with, in the panel's corner.
bool Headline(const Shot& s, const std::string& text, int colour = 14) { return TextAt(s, kHeadline, 284, 32, Colour(colour), text); }

// Hits do not overlap, since the search goes on behind each one. The needle must not be empty, or
// the loop would not advance.
int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = 0; (at = haystack.find(needle, at)) != std::string::npos; at += needle.size()) ++n;
    return n;
}

// Started directly, with no executive hooking int 60h before it. It still ends with 0, and the
// BIOS mode byte holds 3 as before, so no graphics mode was left set.
TEST(Menu, WithoutTheExecutiveItSaysSoAndLeavesTheScreenAlone) {
    MenuMachine mm;
    EXPECT_EQ(mm.M().Run("LKSMENU"), 0) << mm.M().Message();
    EXPECT_EQ(mm.M().Output(), "\r\nThis program is run under LKSRUN.EXE - Exiting!\r\n");
    EXPECT_EQ(mm.Pc().pc.mem.Byte(machine::kDataSeg, bios::kVideoMode), 3);
}

// The block bytes STARTER reports: submenu return (2), display, ad index, selection, byte 5, flags...
std::vector<unsigned> Block(const std::string& output) {
    // Skips the 6 characters of "block " and reads the ten hex bytes STARTER prints; the word
    // "program" behind them is not reached.
    const size_t at = output.find("block ");
    std::istringstream in(output.substr(at + 6));
    std::vector<unsigned> bytes(10);
    for (unsigned& b : bytes) in >> std::hex >> b;
    return bytes;
}

TEST(Menu, TheCommandLineOrTheAdapterChoosesTheDisplay) {
    struct Case {
        const char* tail;
        devices::Adapter adapter;
        unsigned display;
    };
    // A switch in either case beats the adapter: /c gives A2h even on a VGA, and /E gives 04h on
    // an EGA, which gets 03h by itself. "E" without its slash is not taken as that switch and
    // gives A0h. With no tail, EGA gives 03h, VGA 04h and the others A2h.
    const std::vector<Case> cases = {
        {"/E", devices::Adapter::Vga, 0x04},  {"/E", devices::Adapter::Ega, 0x04}, {"/v", devices::Adapter::Vga, 0x04},
        {"/c", devices::Adapter::Vga, 0xA2},  {"/c", devices::Adapter::Cga, 0xA2}, {"/M", devices::Adapter::Vga, 0xA1},
        {"E", devices::Adapter::Vga, 0xA0},   {"", devices::Adapter::Cga, 0xA2},   {"", devices::Adapter::Mcga, 0xA2},
        {"", devices::Adapter::Ega, 0x03},    {"", devices::Adapter::Vga, 0x04},   {"", devices::Adapter::Mda, 0xA2},
    };
    for (const Case& c : cases) {
        platform::PcConfig config;
        config.adapter = c.adapter;
        MenuMachine mm({menutest::StarterProgram()}, config);
        std::vector<std::string> args = {"C:\\"};
        // An empty tail is left out entirely, so the menu is started without a parameter and not
        // with an empty one.
        if (*c.tail) args.push_back(c.tail);
        // The space leaves the welcome page, Esc asks whether to quit, and y confirms; the block
        // is printed after the menu has returned.
        EXPECT_EQ(mm.M().Run("STARTER", args, "wait 1s\nkey space\nwait 1s\nkey esc\nwait 1s\nkey y\n"), 0) << mm.M().Message();
        const std::vector<unsigned> b = Block(mm.M().Output());
        EXPECT_EQ(b[2], c.display) << "\"" << c.tail << "\" on adapter " << int(c.adapter);
        // Byte 4 is the selection: the menu starts on item 5, the first one below the four
        // buttons.
        EXPECT_EQ(b[4], 5u) << c.tail;
        EXPECT_EQ(b[6] & 0x10, 0x10u) << c.tail;
        EXPECT_EQ(b[6] & 0x40, 0x40u) << "the welcome page was shown";
        EXPECT_NE(mm.M().Output().find("exit 0 block"), std::string::npos);
    }
}

// Two runs: under STARTER, where the block and the program name can be read, and under LKSRUN,
// where the whole issue must end. The x and n answers must not end the menu, and the last answer
// is an upper-case Y here, a lower-case one in the second run.
TEST(Menu, QuittingWithYEndsTheIssueAndRestoresTheMode) {
    MenuMachine mm({menutest::StarterProgram()});
    EXPECT_EQ(mm.M().Run("STARTER", {"C:\\"}, "wait 1s\nkey space\nwait 1s\nkey esc\nwait 1s\nkey x\nkey n\nwait 1s\nmouse click right\nwait 1s\nmouse click left\nkey Y\n"), 0);
    const std::string out = mm.M().Output();
    EXPECT_NE(out.find("exit 0 block"), std::string::npos) << out;
    // Cuts from " program " to the end of the output, so anything left in the name buffer would
    // make the comparison fail.
    EXPECT_EQ(out.substr(out.find(" program ")), " program \r\n") << "an empty program name ends the executive's run";
    EXPECT_EQ(mm.Pc().pc.mem.Byte(machine::kDataSeg, bios::kVideoMode), 3);
    // Under LKSRUN itself the run ends there.
    MenuMachine issue;
    EXPECT_EQ(issue.RunIssue("wait 1s\nkey space\nwait 1s\nkey esc\nwait 1s\nkey y\n"), 0) << issue.M().Message();
    EXPECT_EQ(issue.Pc().pc.mem.Byte(machine::kDataSeg, bios::kVideoMode), 3);
}

// The overview's road: the welcome page, an item chosen with keys and with the mouse, its program
// run with /LKSI, the menu back on the same item with the next ad; five starts, two ads.
TEST(Menu, TheTypicalRoadWithKeysAndTheMouse) {
    MenuMachine mm;
    // The first click on NoteWell chooses it, the second runs it. Start 2 shows the first ad and
    // start 3 the second; Esc closes each. Starts 4 and 5 come up on NoteWell itself, so Enter
    // works there without an Esc before it.
    const std::string script =
        "wait 1s\nshot start1\nkey space\nwait 1s\nshot main1\n"
        "key down\nwait 1s\nshot down\nmouse move 60 45\nmouse click left\nwait 1s\nshot clicked\n"
        "mouse click left\nwait 2s\nshot start2\nkey esc\nwait 1s\nshot main2\n"
        "key enter\nwait 2s\nshot start3\nkey esc\nwait 1s\n"
        "key enter\nwait 2s\nshot start4\nkey enter\nwait 2s\nshot start5\n"
        "key esc\nwait 1s\nkey y\n";
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    // One run by the mouse and three by Enter; with the first start of the menu that makes the
    // five starts.
    EXPECT_EQ(Count(mm.M().Output(), "NOTEWELL /LKSI"), 4) << mm.M().Output();

    const Shot start1 = mm.Read("start1");
    EXPECT_TRUE(TextAt(start1, kHeadline, 312, 32, Colour(15), "Welcome to Larkspire!"));
    // The circle round the page's first line: 10 across and 4 down from its centre.
    for (const auto& [x, y] : {std::pair{306, 40}, {286, 40}, {296, 36}, {296, 44}}) EXPECT_EQ(start1.At(x, y), Colour(14));
    // The message is centred, so it is searched for instead of being expected at a fixed place.
    EXPECT_NE(menutest::FindText(start1, kBox, Colour(14), "Press any key or click to open the issue").first, -1);
    menutest::ExpectPinned(start1, "welcome-ega");

    // These shots are reached by different roads, yet each must show item 5 chosen: page,
    // highlighted label and arrow together.
    for (const char* shot : {"main1", "clicked", "main2", "start4", "start5"}) {
        const Shot s = mm.Read(shot);
        EXPECT_TRUE(Headline(s, "NoteWell")) << shot;
        EXPECT_TRUE(TextAt(s, kLabel, 78, 38, Colour(4), "NOTEWELL")) << shot << ": the item's label in the highlight colour";
        // The box is 15 by 19 pixels, 285 in all. More than 10 in the arrow's colour is enough, so
        // its exact shape may change.
        EXPECT_GT(menutest::CountColour(s, 62, 33, 76, 51, Colour(12)), 10) << shot << ": the arrow";
    }
    EXPECT_TRUE(Headline(mm.Read("down"), "Sleevix 2"));
    // The label has to return to its plain colour when the choice moves on; a highlight left
    // behind would fail here.
    EXPECT_TRUE(TextAt(mm.Read("down"), kLabel, 78, 38, Colour(0), "NOTEWELL"));
    EXPECT_TRUE(Headline(mm.Read("start2"), "Subscribe to Larkspire"));
    EXPECT_NE(menutest::FindText(mm.Read("start2"), kBox, Colour(14), "Enter: read and order   F5: no more ads   Esc: menu").first, -1);
    EXPECT_TRUE(Headline(mm.Read("start3"), "Harrow Jacket Stock"));
}

// The first space leaves the welcome page; the second one, on the main screen, changes the colour.
TEST(Menu, TheCgaScreenIsDrawnInTwoColours) {
    platform::PcConfig config;
    config.adapter = devices::Adapter::Cga;
    MenuMachine mm({}, config);
    EXPECT_EQ(mm.RunIssue("wait 1s\nshot welcome\nkey space\nwait 1s\nkey space\nwait 1s\nshot colour\nkey esc\nwait 1s\nkey y\n"), 0);
    const Shot s = mm.Read("welcome");
    // The same place as in EGA, where this headline is in colour 15; in CGA the text is drawn in
    // 0.
    EXPECT_TRUE(TextAt(s, kHeadline, 312, 32, Colour(0), "Welcome to Larkspire!"));
    menutest::ExpectPinned(s, "welcome-cga");
    // Space turns the CGA colour from 10 to 11: the paper of the panel changes colour.
    EXPECT_EQ(mm.Read("colour").At(630, 100), Colour(11));
    EXPECT_TRUE(TextAt(mm.Read("colour"), kHeadline, 284, 32, Colour(0), "NoteWell"));
}

// Running a program ends the menu, so the open list and its entry have to survive in the
// executive's parameter block until the next start.
TEST(Menu, AJustForFunHandOffReopensTheListAtItsEntry) {
    MenuMachine mm;
    // Up from item 5 reaches item 4, and Enter opens its list on entry 1. Two steps down choose
    // entry 3, whose program is KNOTWIN. Afterwards one Esc leaves the list and a second asks to
    // quit.
    const std::string script =
        "wait 1s\nkey space\nwait 1s\nkey up\nwait 1s\nkey enter\nwait 1s\nshot list\n"
        "key down\nkey down\nwait 1s\nkey enter\nwait 2s\nshot back\nkey esc\nwait 1s\nshot main\nkey esc\nwait 1s\nkey y\n";
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    EXPECT_EQ(Count(mm.M().Output(), "KNOTWIN /LKSI"), 1) << mm.M().Output();
    EXPECT_TRUE(TextAt(mm.Read("list"), kBox, 372, 58, Colour(14), "The Cartoon"));
    const Shot back = mm.Read("back");
    EXPECT_TRUE(Headline(back, "Just for Fun"));
    // Entries are 13 pixels apart here: 58 + 2 * 13 = 84. The chosen entry has colour 14 and the
    // others 9, so the next check proves that the list did not fall back to entry 1.
    EXPECT_TRUE(TextAt(back, kBox, 372, 84, Colour(14), "KnotWin, the Rope Game")) << "reopened at entry 3";
    EXPECT_TRUE(TextAt(back, kBox, 372, 58, Colour(9), "The Cartoon"));
    EXPECT_TRUE(Headline(mm.Read("main"), "Just for Fun")) << "item 4's own page, the item still chosen";
}

// Here the text is shown by the menu itself, so the way back to the entry does not pass through a
// new start.
TEST(Menu, ABrowsedDepartmentsTextReturnsToItsEntry) {
    MenuMachine mm;
    // Clicking the button twice chooses it and then opens its list. Three steps down lead to entry
    // 4, at 58 + 3 * 13 = 97.
    const std::string script =
        "wait 1s\nkey space\nwait 1s\nmouse move 36 172\nmouse click left\nwait 1s\nmouse click left\nwait 1s\n"
        "key down\nkey down\nkey down\nwait 1s\nkey enter\nwait 1s\nshot text\nkey esc\nwait 1s\nshot back\n"
        "mouse move 300 160\nmouse click left\nwait 1s\nshot panel\nmouse move 60 45\nmouse click left\nwait 1s\nshot left\n"
        "key esc\nwait 1s\nkey y\n";
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    // The title is in another font and place than the menu's headlines, which shows that the text
    // and not the list is on the screen.
    EXPECT_TRUE(TextAt(mm.Read("text"), BuiltinFont::System8x8, 116, 12, Colour(15), "Readers' Letters"));
    const Shot back = mm.Read("back");
    EXPECT_TRUE(TextAt(back, kHeadline, 284, 32, Colour(14), "Departments"));
    EXPECT_TRUE(TextAt(back, kBox, 372, 97, Colour(14), "Readers' Letters"));
    // A click on the panel between the entries leaves the list open at its entry.
    EXPECT_TRUE(TextAt(mm.Read("panel"), kBox, 372, 97, Colour(14), "Readers' Letters"));
    // A click on a main item leaves the list and chooses the item.
    EXPECT_TRUE(Headline(mm.Read("left"), "NoteWell"));
}

// The second start is the one that would bring the second ad, so it is the one looked at after F5.
TEST(Menu, F5OnAnAdStopsTheAds) {
    MenuMachine mm;
    // No Esc follows F5: the key also leaves the ad, and the next Enter already runs the chosen
    // item.
    const std::string script = "wait 1s\nkey space\nwait 1s\nkey enter\nwait 2s\nshot ad\nkey f5\nwait 1s\n"
                               "key enter\nwait 2s\nshot next\nkey esc\nwait 1s\nkey y\n";
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    EXPECT_TRUE(Headline(mm.Read("ad"), "Subscribe to Larkspire"));
    EXPECT_TRUE(Headline(mm.Read("next"), "NoteWell")) << "no second ad";
}

TEST(Menu, TheVersionBoxTheHelpPageAndEnterOnIt) {
    MenuMachine mm;
    // 50, 10 lies in the version box's hot area, 0 0 to 100 20. The pointer is then moved off to
    // 4, 120, because TextAt fails on a single covered pixel. Key v opens the same box without the
    // mouse.
    const std::string script = "wait 1s\nkey space\nwait 1s\nmouse move 50 10\nmouse click left\nwait 1s\nmouse move 4 120\n"
                               "wait 1s\nshot clicked\nkey space\nwait 1s\nkey v\nwait 1s\nshot keyed\nkey space\nwait 1s\n"
                               "key f1\nwait 1s\nshot help\nkey enter\nwait 1s\nshot enter\nkey esc\nwait 1s\nkey y\n";
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    for (const char* shot : {"clicked", "keyed"}) {
        const Shot s = mm.Read(shot);
        EXPECT_NE(menutest::FindText(s, kBox, Colour(1), "LKS MENU Ver. 1.7 [1]").first, -1) << shot;
        EXPECT_NE(menutest::FindText(s, kBox, Colour(1), "Larkspire Press, Dunmore").first, -1) << shot;
    }
    EXPECT_TRUE(Headline(mm.Read("help"), "Using the Menu"));
    // Only the label's x is tested, and against a range, so the label may shift within its button.
    // A text that is not found gives -1 and fails as well.
    const int helpX = menutest::FindText(mm.Read("help"), kLabel, Colour(4), "HELP").first;
    EXPECT_TRUE(helpX >= 134 && helpX <= 195) << "the HELP button's label in the highlight colour, at " << helpX;
    // Enter on this item must change nothing, as it has neither a program nor a list to open.
    EXPECT_TRUE(Headline(mm.Read("enter"), "Using the Menu")) << "the help item only has its page";
}

// An ad that runs a program: the menu hands it over with its parameter, and the start after it
// shows no ad, the next start the next one.
TEST(Menu, AnAdsOwnProgramSkipsTheNextAd) {
    // Built first, because its constructor copies the built menu into the issue folder; the
    // fixture's LKSMENU.EXE must overwrite that copy and not the other way round.
    MenuMachine mm;
    menutest::FixtureContent content([](std::string& s) {
        menutest::Replace(s, "ad page ad-subscribe browse ORDERS.TXT form 14 39 : Subscribe to Larkspire",
                          "ad page ad-subscribe run JESTVIEW.EXE param /AD : Subscribe to Larkspire");
    });
    // The issue folder serves as target and as the source of the copy sizes, so the sizes come
    // from the files this machine really has.
    menutest::BuildFixture(content.Dir(), mm.M().IssueDir(), mm.M().IssueDir());
    // Enter on the item brings ad 1, and Enter on the ad runs JESTVIEW. The start after that shows
    // no ad; Enter there runs NoteWell, and the next start shows ad 2. Two Escs follow, one for
    // the ad and one for the question to quit.
    const std::string script = "wait 1s\nkey space\nwait 1s\nkey enter\nwait 2s\nshot ad1\nkey enter\nwait 2s\nshot skipped\n"
                               "key enter\nwait 2s\nshot ad2\nkey esc\nwait 1s\nkey esc\nwait 1s\nkey y\n";
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    EXPECT_TRUE(Headline(mm.Read("ad1"), "Subscribe to Larkspire"));
    // Looks for the start of the tail only; the ad's own parameter is not part of this check.
    EXPECT_EQ(Count(mm.M().Output(), "JESTVIEW /LKSI"), 1) << mm.M().Output();
    EXPECT_TRUE(Headline(mm.Read("skipped"), "NoteWell")) << "no ad right after the ad's own program";
    EXPECT_TRUE(Headline(mm.Read("ad2"), "Harrow Jacket Stock"));
}

// A reopen entry the parameter block holds outside the list starts at the list's last entry.
TEST(Menu, AReopenEntryOutsideTheListIsClamped) {
    // STARTER is needed to preset the block, which is out of reach under LKSRUN. The welcome page
    // counts as shown, so the list is up without a key. The script goes through mm.Run, as the
    // bare machine does not know the "shot" lines.
    MenuMachine mm({menutest::StarterProgram()});
    // submenuReturn 0019h (just for fun, entry 9 of 4), display EGA, selection 4, flags: set up, welcome shown.
    EXPECT_EQ(mm.Run("STARTER", {"C:\\", "PRESET:19000300040050000000"},
                         "wait 1s\nshot reopened\nkey esc\nwait 1s\nkey esc\nwait 1s\nkey y\n"),
              0)
        << mm.M().Message();
    // Entry 9 of 4 becomes entry 4, the way back to the main menu, drawn in the colour of the
    // chosen entry.
    EXPECT_TRUE(TextAt(mm.Read("reopened"), kBox, 372, 103, Colour(14), "Back to the Main Menu"));
}

}  // namespace
