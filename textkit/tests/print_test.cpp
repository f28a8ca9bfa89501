// Printing text lists on LPT1: the pages against the printer's bytes, the progress box with Pause,
// Continue and Cancel, and the printer-error box whose Continue sends the failed text again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "textkit/print.h"
#include "textkit/tests/boxes.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using namespace textkit;
using kittest::Keys;
using kittest::Snap;

// What the printer gets for one line: the margin, the text, CR LF; a form feed has no CR LF.
std::string Line(int margin, const std::string& text) { return std::string(size_t(margin), ' ') + text + "\r\n"; }
// The margin goes out before the form feed too: with a margin of 8 that is eight blanks and then
// "\f".
std::string FormFeed(int margin) { return std::string(size_t(margin), ' ') + "\f"; }
// The title is padded to all 60 columns, and the blank line after it still carries its margin.
// "Notewell help" has 13 characters, so it gets 23 blanks before it and 24 after, and the whole
// heading at margin 8 is 80 bytes.
std::string Title(int margin, const std::string& title) {
    return Line(margin, StrCentre(title, ' ', 60)) + Line(margin, "");
}
// Both ends are included. The wording has to stay the same as in Numbered, which makes the list
// that gets printed.
std::string Lines(int margin, int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += Line(margin, "Line " + std::to_string(i));
    return out;
}

std::vector<std::string> Numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
    return lines;
}

// Holds copies of what a run left behind, because the kit that owns the printer and the snapshots
// is gone when Print returns.
struct PrintRun {
    int status = 0;
    std::string printed;
    std::map<std::string, kittest::Snapshot> snaps;
    ButtonUnit buttons;
};

// The tests fill this by position, as in Job{Numbered(12), "", false, 0, 10}, so the order of the
// fields matters.
struct Job {
    std::vector<std::string> lines;
    std::string title = "Notewell help";
    bool withTitle = true;
    uint8_t margin = 8;
    uint8_t pageLines = 59;
};

// Runs one print job on a fresh machine, with the script pressing the keys. A wrong exit status is
// reported without stopping, so the caller still gets whatever was printed.
PrintRun Print(const Job& job, const std::string& script, const std::vector<std::string>& snaps = {}) {
    kittest::Kit kit;
    PrintRun run;
    const std::vector<uint8_t> list = MakeTextList(job.lines);
    run.status = kit.Run([&](Machine& pc) {
        kittest::StartToolkit(pc);
        PrnInit(pc);
        PrnSetMargin(pc, job.margin);
        PrnSetPageLines(pc, job.pageLines);
        MsgSetFileName(pc, "HELP.TXT");
        // A blank red screen under the boxes: its attribute 44h is none of those the tests look
        // for on the buttons.
        VidFillRect(pc, 1, 1, 25, 80, 0x44, ' ');
        PrnList(pc, list, job.title, job.withTitle);
        // Copied once the list is done; the pause test finds the buttons in its snapshot by these
        // positions.
        run.buttons = Buttons(pc);
    }, script + "wait 60s\n");   // printing polls the keyboard: the run must not end for want of keys
    EXPECT_EQ(run.status, 0) << kit.Message();
    const auto& bytes = kit.Pc().printer.Printed();
    run.printed.assign(bytes.begin(), bytes.end());
    for (const std::string& s : snaps) {
        // A snapshot that was not taken is left out of the map, which is why the tests assert its
        // count before they read it.
        if (kit.HasSnap(s)) run.snaps[s] = kit.Snap(s);
    }
    return run;
}

TEST(ListPrinting, PagesAgainstThePrintersBytes) {
    struct Case {
        const char* what;
        Job job;
        std::string expected;
    };
    Job pages{Numbered(120)};
    Job formFeed{{"Line 1", "\f", "Line 2"}};
    // Exactly one first page: a single form feed must follow, not another page with only a title.
    Job exact{Numbered(56)};
    Job empty{{}};
    // Without a title, ten page lines give nine lines of text on the first page; the other three
    // go to the second.
    Job plain{Numbered(12), "", false, 0, 10};
    // The literal is split after \x03 because "Ce" would be read as more hex digits. "Centred"
    // gets 32 blanks, (72 - 7) / 2, where 72 is 80 less the margin; the 75 x's are too wide for
    // that and go out uncut from the margin.
    Job marks{{"~Hot~ text", "\x03" "Centred", "\x03" + std::string(75, 'x')}};
    const std::vector<Case> cases = {
        {"three pages", pages,
         Title(8, "Notewell help") + Lines(8, 1, 56) + FormFeed(8) + Title(8, "Notewell help") + Lines(8, 57, 113) +
             FormFeed(8) + Title(8, "Notewell help") + Lines(8, 114, 120) + FormFeed(8)},
        {"a lone form feed", formFeed,
         Title(8, "Notewell help") + Lines(8, 1, 1) + FormFeed(8) + Title(8, "Notewell help") +
             Line(8, "Line 2") + FormFeed(8)},
        {"a list that fills its page", exact, Title(8, "Notewell help") + Lines(8, 1, 56) + FormFeed(8)},
        {"an empty list", empty, Title(8, "Notewell help") + FormFeed(8)},
        {"no title, no margin", plain, Lines(0, 1, 9) + FormFeed(0) + Lines(0, 10, 12) + FormFeed(0)},
        {"marks", marks,
         Title(8, "Notewell help") + Line(8, "Hot text") + Line(8, std::string(32, ' ') + "Centred") +
             Line(8, std::string(75, 'x')) + FormFeed(8)},
    };
    for (const Case& c : cases) {
        const PrintRun run = Print(c.job, Keys("key enter\n"));
        EXPECT_EQ(run.printed, c.expected) << c.what;
    }
}

// Esc does not cancel at this question: it prints the list just as O does.
TEST(ListPrinting, TheReadyQuestion) {
    EXPECT_EQ(Print(Job{Numbered(3)}, Keys("key c\n")).printed, "") << "Cancel prints nothing";
    const std::string all = Title(8, "Notewell help") + Lines(8, 1, 3) + FormFeed(8);
    EXPECT_EQ(Print(Job{Numbered(3)}, Keys("key o\n")).printed, all);
    EXPECT_EQ(Print(Job{Numbered(3)}, Keys("key esc\n")).printed, all);
}

TEST(ListPrinting, PauseContinueAndCancel) {
    const std::string all = Title(8, "Notewell help") + Lines(8, 1, 56) + FormFeed(8) + Title(8, "Notewell help") +
                            Lines(8, 57, 80) + FormFeed(8);
    // The short wait lets printing begin before P is pressed. Wherever the pause falls, the bytes
    // must be the same as in a run without one.
    const PrintRun resumed = Print(Job{Numbered(80)}, Keys("key enter\n") + "idle\nwait 100ms\nkey p\n" + Snap("paused", 800) + "key o\n",
                                   {"paused"});
    EXPECT_EQ(resumed.printed, all);
    ASSERT_EQ(resumed.snaps.count("paused"), 1u);
    const auto& page = resumed.snaps.at("paused").page;
    const TextButton& pause = resumed.buttons.buttons[BtnPause];
    const TextButton& cont = resumed.buttons.buttons[BtnContinue];
    const TextButton& cancel = resumed.buttons.buttons[BtnCancel];
    // 28h is dark grey on green and 20h black on green, so only the text colour tells a greyed
    // button from an active one.
    EXPECT_EQ(kittest::AttrAt(page, pause.top, pause.left), 0x28) << "Pause greyed";
    EXPECT_EQ(kittest::AttrAt(page, cont.top, cont.left), 0x20) << "Continue active";
    EXPECT_EQ(kittest::AttrAt(page, cancel.top, cancel.left), 0x20);
    EXPECT_NE(resumed.snaps.at("paused").dump.find("Printing HELP.TXT."), std::string::npos);

    const PrintRun cancelled = Print(Job{Numbered(80)}, Keys("key enter\n") + "idle\nwait 100ms\nkey p\n" + Snap("paused", 800) + "key c\n");
    EXPECT_LT(cancelled.printed.size(), all.size());
    // How far printing got before the cancel is not fixed, so the output is compared with the
    // start of the complete job.
    EXPECT_EQ(cancelled.printed, all.substr(0, cancelled.printed.size()));
    EXPECT_EQ(cancelled.printed.substr(cancelled.printed.size() - 2), "\r\n") << "no form feed after a cancel";

    // Cancel without pausing.
    const PrintRun byKey = Print(Job{Numbered(80)}, Keys("key enter\n") + "idle\nkey c\n");
    EXPECT_LT(byKey.printed.size(), all.size());
    EXPECT_EQ(byKey.printed, all.substr(0, byKey.printed.size()));
}

TEST(ListPrinting, APrinterOffLineAsksAndContinueSendsTheTextAgain) {
    const std::string all = Title(8, "Notewell help") + Lines(8, 1, 3) + FormFeed(8);
    // The fault is set before Enter, so the first text fails. It is cleared after the snapshot and
    // before O, so the second try gets through.
    const PrintRun run = Print(Job{Numbered(3)},
                               Keys("fault LPT1 offline\nkey enter\n") + Snap("error", 3000) + "fault LPT1 clear\nkey o\n",
                               {"error"});
    EXPECT_EQ(run.printed, all);
    ASSERT_EQ(run.snaps.count("error"), 1u);
    const std::string& dump = run.snaps.at("error").dump;
    EXPECT_NE(dump.find("A printer error has occurred:"), std::string::npos);
    EXPECT_NE(dump.find(" Drive not ready. "), std::string::npos);
    // Over the progress box, whose corner (row 8, column 16) still shows beside it.
    EXPECT_EQ(kittest::CharAt(run.snaps.at("error").page, 8, 16), 0xDA);
    // DAh is the upper left corner of a single-line frame; the error box opens in the same row,
    // six columns further right.
    EXPECT_EQ(kittest::CharAt(run.snaps.at("error").page, 8, 22), 0xDA);

    // The fault stays on here, so Cancel is the way out of the box, and not even the title has
    // reached the paper.
    const PrintRun out = Print(Job{Numbered(3)}, Keys("fault LPT1 paperout\nkey enter\n") + Snap("error", 3000) + "key c\n",
                               {"error"});
    EXPECT_EQ(out.printed, "") << "Cancel stops the run at once";
    EXPECT_NE(out.snaps.at("error").dump.find(" Printer out of paper. "), std::string::npos);
}

// Paper that runs out in the middle of a line: Continue sends the rest of it, not the line again.
TEST(ListPrinting, APrinterThatStopsInALineGoesOnFromWhereItStopped) {
    const std::string title = Title(8, "Notewell help");
    const std::string all = title + Lines(8, 1, 3) + FormFeed(8);
    const std::string midway = "fault LPT1 paperout " + std::to_string(title.size() + 8 + 2) + "\nkey enter\n";
    const PrintRun run = Print(Job{Numbered(3)}, Keys(midway) + Snap("error", 3000) + "fault LPT1 clear\nkey o\n", {"error"});
    ASSERT_EQ(run.snaps.count("error"), 1u);
    EXPECT_NE(run.snaps.at("error").dump.find(" Printer out of paper. "), std::string::npos);
    EXPECT_EQ(run.printed, all) << "every byte once";
}

}  // namespace
