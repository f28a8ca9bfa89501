// The print-destination and printer-information dialogs and the calendar, worked with keys.
#include <gtest/gtest.h>

#include <cmath>

#include "memo/dialogs.h"
#include "memo/tests/memo_kit.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using memotest::Shows;

// Weekdays count from Sunday as 0 to Saturday as 6, and the one returned is that of the month's
// first day. The same call sets February's length in the shared month table, so each case checks
// both; 1990 after 2000 shows that a leap year's 29 is set back to 28.
TEST(Calendar, TheWeekdayRule) {
    struct Case {
        int month, year, weekday, february;
    };
    const std::vector<Case> cases = {
        {1, 2000, 6, 29},   // a Saturday, and a leap year though a hundredth
        {1, 1990, 1, 28},   // a Monday
        {3, 1900, 4, 28},   // a Thursday; 1900 was no leap year
        {3, 1993, 1, 28},   // a Monday
        {2, 1992, 6, 29},
        {12, 1992, 2, 29},
    };
    kittest::Kit kit;
    std::vector<std::pair<int, int>> got;
    std::string result;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        for (const Case& c : cases) {
            // A statement of its own, since daysPerMonth[1] must be read after the call; as two
            // arguments of one emplace_back their order would be open.
            const int w = memo::CalFirstWeekday(pc, c.month, c.year);
            got.emplace_back(w, memo::Calendar(pc).daysPerMonth[1]);
        }
        // December 1992 begins on a Tuesday (2), so the 20th falls on (2 + 19) % 7 = 0, a Sunday.
        result = memo::CalResult(pc, memo::CalDate{1992, 12, 20});
    }), 0) << kit.Message();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(got[i], std::make_pair(cases[i].weekday, cases[i].february)) << cases[i].month << "/" << cases[i].year;
    }
    EXPECT_EQ(result, "12-20-92|Sunday, December 20, 1992");
}

// The pop-up opens on the date stored in Calendar(pc). Enter returns the date moved to, Esc the
// stored one. The ending keys are BIOS codes, scan code in the high byte and character in the low:
// 0x1C0D is Enter, 0x011B Esc.
TEST(Calendar, KeysMoveAcrossMonthsAndEscKeepsTheLastDateTaken) {
    struct Case {
        memo::CalDate start;
        std::string keys;
        uint16_t ended;
        std::string result;
    };
    // Up and Down move by seven days: Up from March 3, 1993 gives 3 - 7 = -4, and 28 - 4 is
    // February 24. PgUp and PgDn keep the day if the month has it: May 7 goes by two Downs to the
    // 21st and then to April 21, but January 31 is held to February 28.
    const std::vector<Case> cases = {
        {{1993, 3, 1}, "key left\n", 0x1C0D, "02-28-93|Sunday, February 28, 1993"},
        {{1992, 3, 1}, "key left\n", 0x1C0D, "02-29-92|Saturday, February 29, 1992"},
        {{1993, 4, 1}, "key left\n", 0x1C0D, "03-31-93|Wednesday, March 31, 1993"},
        {{1993, 3, 3}, "key up\n", 0x1C0D, "02-24-93|Wednesday, February 24, 1993"},
        {{1993, 1, 31}, "key pgdn\n", 0x1C0D, "02-28-93|Sunday, February 28, 1993"},
        {{1992, 12, 31}, "key right\n", 0x1C0D, "01-01-93|Friday, January 1, 1993"},
        {{1993, 5, 7}, "key down\nkey down\nkey pgup\n", 0x1C0D, "04-21-93|Wednesday, April 21, 1993"},
    };
    for (const Case& c : cases) {
        kittest::Kit kit;
        uint16_t key = 0;
        std::string result;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            memotest::StartUnits(pc);
            memo::Calendar(pc).date = c.start;
            key = memo::CalPopup(pc, 2, 47, 0x10, result);
        }, "idle\n" + c.keys + "key enter\n"), 0) << kit.Message();
        EXPECT_EQ(key, c.ended) << c.result;
        EXPECT_EQ(result, c.result);
    }

    // Right and PgDn bring the date shown to April 4 before Esc, while the stored one stays at
    // March 3. The snapshot is taken before the first move.
    kittest::Kit kit;
    uint16_t key = 0;
    std::string result;
    memo::CalDate kept;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        memo::Calendar(pc).date = memo::CalDate{1993, 3, 3};
        key = memo::CalPopup(pc, 2, 47, 0x10, result);
        kept = memo::Calendar(pc).date;
    }, "idle\nsnap march\nkey right\nkey pgdn\nkey esc\n"), 0) << kit.Message();
    EXPECT_EQ(key, 0x011B);
    EXPECT_EQ(result, "03-03-93|Wednesday, March 3, 1993") << "the stored date, not the one shown";
    EXPECT_EQ(kept.day, 3);
    const std::string screen = kit.Snap("march").dump;
    EXPECT_TRUE(Shows(screen, " March 1993 ")) << screen;
    EXPECT_TRUE(Shows(screen, "Su  Mo  Tu  We  Th  Fr  Sa")) << screen;
    EXPECT_TRUE(Shows(screen, "    1   2   3   4   5   6")) << "March 1993 starts on a Monday\n" << screen;
    EXPECT_TRUE(Shows(screen, "28  29  30  31")) << screen;
}

// Down chooses the second pitch, Tab moves on to the line spacing, and Down chooses 8 lines. The
// snapshot comes before these keys and shows the values the dialog opened with.
TEST(PrinterInformation, MarginsInInchesAndWhatTheyBecome) {
    kittest::Kit kit;
    std::string screen;
    uint16_t key = 0;
    memo::PrinterSettings s;
    // Elite, 8 lines per inch, accepted.
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        key = memo::PrinterInfoDialog(pc, 0, 0, 0x70, 0x7E, 0x17, std::string(1, memo::kOkTitle) + "Printer Information");
        s = memo::Document(pc).settings;
    }, "idle\nsnap start\nkey down\nkey tab\nkey down\nkey enter\n"), 0) << kit.Message();
    screen = kit.Snap("start").dump;
    EXPECT_TRUE(Shows(screen, " Printer Information: ")) << screen;
    EXPECT_TRUE(Shows(screen, "Type:")) << screen;
    EXPECT_TRUE(Shows(screen, "(\u2022) Pica (10 cpi)")) << screen;
    EXPECT_TRUE(Shows(screen, "( ) 8 lines per inch")) << screen;
    EXPECT_TRUE(Shows(screen, "Top:    1.0")) << screen;
    EXPECT_TRUE(Shows(screen, "Bottom: 1.0")) << screen;
    EXPECT_TRUE(Shows(screen, "Left:   1.0")) << screen;
    EXPECT_TRUE(Shows(screen, "Right:  1.0")) << screen;
    EXPECT_EQ(key, 0x1C0D);
    EXPECT_EQ(s.cpi, 12);
    EXPECT_EQ(s.lpi, 8);
    // Margins are shown in inches but kept in lines and columns of the chosen pitch: the same 1.0
    // inch is 1.0 * 8 = 8 lines at the top and 1.0 * 12 = 12 columns at the left.
    EXPECT_EQ(s.topMargin, 8);
    EXPECT_EQ(s.bottomMargin, 8);
    EXPECT_EQ(s.leftMargin, 12);
    EXPECT_EQ(s.rightMargin, 12);
    // 11 inches at 8 lines make 88, less both margins 72. The line length is 8 inches at 12
    // characters, 96, with the side margins not taken off.
    EXPECT_EQ(s.linesPerPage, 72);
    EXPECT_EQ(s.lineLength, 96);
}

// The page of 11 * 6 = 66 lines must keep room for text: Top, held to 5.5 inches, takes 33, and
// 5.5 at Bottom would take the other 33, so Bottom becomes 0.5 and 30 lines remain. Right is still
// being edited when Enter accepts, so Enter must hold a value in range just as Tab does.
TEST(PrinterInformation, TypedMarginsAreHeldInRange) {
    kittest::Kit kit;
    memo::PrinterSettings s;
    // Top: 6; Bottom: 5.5 (refused, twice beeped, the focus stays); Left: 1,5; Right: 3; accepted.
    const std::string script = "idle\nkey tab\nkey tab\ntype 6\nkey tab\ntype 5.5\nkey tab\nwait 1s\nidle\nsnap refused\n"
                               "key tab\ntype 1,5\nkey tab\ntype 3\nkey enter\n";
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        memo::PrinterInfoDialog(pc, 0, 0, 0x70, 0x7E, 0x17, std::string(1, memo::kOkTitle) + "Printer Information");
        s = memo::Document(pc).settings;
    }, script), 0) << kit.Message();
    const std::string refused = kit.Snap("refused").dump;
    EXPECT_TRUE(Shows(refused, "Top:    5.5")) << refused;
    EXPECT_TRUE(Shows(refused, "Bottom: 0.5")) << refused;
    EXPECT_NE(refused.find("cursor 14,51 "), std::string::npos) << "the focus stays on Bottom\n" << refused;
    EXPECT_EQ(s.topMargin, 33);      // 5.5 inches at 6 lines
    EXPECT_EQ(s.bottomMargin, 3);    // 0.5
    EXPECT_EQ(s.leftMargin, 20);     // 1,5 reads as 15, held to 2 inches
    EXPECT_EQ(s.rightMargin, 20);    // 3 held to 2
    EXPECT_EQ(s.linesPerPage, 30);
    auto& pit = kit.Pc().pit;
    pit.FlushTones();
    int beeps = 0;
    // The timer divides its clock by a whole number, so a tone meant for 800 Hz comes out slightly
    // off; hence the margin of 2 Hz.
    for (const auto& t : pit.Tones()) beeps += std::abs(t.frequency - 800) < 2;
    EXPECT_EQ(beeps, 2);
}

// The three dialogs share one document, so each starts from what the one before stored: Down and
// Enter store the disk file (1), Up and Esc leave it, and O accepts it, returning the same key
// code as Enter.
TEST(PrintDestination, TheChoiceIsKeptOnlyWithEnter) {
    kittest::Kit kit;
    std::vector<int> destinations;
    std::vector<uint16_t> keys;
    const std::string title = std::string(1, memo::kOkTitle) + "Print Destination";
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        keys.push_back(memo::PrintDestDialog(pc, 0, 0, 0x70, 0x7E, title));
        destinations.push_back(memo::Document(pc).settings.destination);
        keys.push_back(memo::PrintDestDialog(pc, 0, 0, 0x70, 0x7E, title));
        destinations.push_back(memo::Document(pc).settings.destination);
        keys.push_back(memo::PrintDestDialog(pc, 0, 0, 0x70, 0x7E, title));
        destinations.push_back(memo::Document(pc).settings.destination);
    }, "idle\nsnap box\nkey down\nkey enter\nwait 300ms\nidle\nkey up\nkey esc\nwait 300ms\nidle\nkey o\n"), 0)
        << kit.Message();
    const std::string box = kit.Snap("box").dump;
    EXPECT_TRUE(Shows(box, " Print Destination: ")) << box;
    EXPECT_TRUE(Shows(box, "Print memo to:  (\u2022) Printer")) << box;
    EXPECT_TRUE(Shows(box, "( ) Disk File")) << box;
    EXPECT_TRUE(Shows(box, "Tab Move")) << box;
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x1C0D, 0x011B, 0x1C0D}));
    EXPECT_EQ(destinations, (std::vector<int>{1, 1, 1})) << "Esc kept the disk file; O took it as it stood";
}

// At least one decimal is shown and at most four: 1 gives 1.0, and 10 / 12 gives 0.8333. In
// reading, a comma is passed over, while a blank ends the number, so a field padded with blanks
// still reads as its digits.
TEST(PrinterInformation, InchesAsShownAndAsRead) {
    EXPECT_EQ(memo::InchText(1), "1.0");
    EXPECT_EQ(memo::InchText(0.5), "0.5");
    EXPECT_EQ(memo::InchText(1.25), "1.25");
    EXPECT_EQ(memo::InchText(10.0 / 12), "0.8333");
    EXPECT_DOUBLE_EQ(memo::InchValue("1.25    "), 1.25);
    EXPECT_DOUBLE_EQ(memo::InchValue("1,5"), 15);
    EXPECT_DOUBLE_EQ(memo::InchValue(".5"), 0.5);
    EXPECT_DOUBLE_EQ(memo::InchValue("2 7"), 2);
}

}  // namespace
