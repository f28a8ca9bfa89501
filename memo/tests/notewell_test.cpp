// NOTEWELL run whole, the way a reader uses it: a script of keys in; the screens, the memo and
// text files and the printer's bytes out.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/support.h"
#include "exec/exec.h"
#include "host/capture.h"
#include "memo/notewell.h"
#include "memo/tests/memo_kit.h"

namespace {

namespace fs = std::filesystem;
using machine::Machine;
using memotest::Blanks;
using memotest::Crlf;
using memotest::Shows;

// Runs the NOTEWELL program on an emulated PC from a key script and judges it by what it leaves
// behind: dumped screens, files on the disk and the printer's bytes. The Notewell class owns the
// machine and puts the shipped files on its disk before a test adds its own. Script helpers only
// build strings, so the order in which they are joined is the order of events in the run. Dump
// adds the lines that write a screen to a host file and Screen reads that file back, so Screen is
// of use only once Run has returned.
const std::vector<std::string> kShipped = {"MEMO.MTP", "FAX.MTP", "NOTES.MTP", "PHONE.MTP", "AGENDA.MTP", "SAMPLE.MMO",
                                           "REORDER.MMO"};

class Notewell {
public:
    // The configuration is fixed when the machine is built, so a test that needs a floppy or
    // another adapter fills in its PcConfig first and passes it here.
    explicit Notewell(platform::PcConfig config = {}) : m_({memo::NotewellProgram()}, config) {
        for (const std::string& name : kShipped) m_.Dir().Write(name, memotest::Shipped(name));
    }

    e2e::TestMachine& Machine() { return m_; }
    int Run(const std::string& script, const std::vector<std::string>& args = {}) { return m_.Run("NOTEWELL", args, script); }
    std::string Message() const { return m_.Message(); }
    std::string Output() const { return m_.Output(); }

    // Script lines that keep the screen in a file once the program waits again.
    std::string Dump(const std::string& name) const {
        // The wait and the idle come before textdump so that the screen has settled. The dump
        // lands in the directory the program sees as its disk; the .dump ending keeps it out of
        // the *.MTP and *.MMO lists.
        return "wait 300ms\nidle\ntextdump " + (m_.IssueDir() / (name + ".dump")).string() + "\n";
    }
    std::string Screen(const std::string& name) const { return memotest::ReadHostFile(m_.IssueDir() / (name + ".dump")); }
    std::string File(const std::string& name) const { return memotest::ReadHostFile(m_.IssueDir() / name); }
    // Holds everything printed since the machine was built, so two print jobs in one script come
    // back joined in the order they were sent.
    std::string Printed() {
        const auto& bytes = m_.Pc().printer.Printed();
        return std::string(bytes.begin(), bytes.end());
    }

private:
    e2e::TestMachine m_;
};

// Past the start-up notice.
const std::string kGo = "idle\nkey g\nwait 300ms\n";
// A key, then the time its button or key-bar label shows pressed.
std::string Press(const std::string& key) { return "key " + key + "\nwait 300ms\nidle\n"; }
// Y answers the question put when nothing is unsaved. Scripts that leave with changes press O at
// the "Your data has changed." box instead. No wait follows the Y because the program ends there.
const std::string kQuit = Press("esc") + "key y\n";

// MEMO.MTP's lines with the texts given for its fields (TO, FROM, DATE, SUBJECT, body, cc).
std::string FilledMemo(const std::array<std::string, 6>& t) {
    // Round brackets matter here: with braces the string would hold two characters, the one with
    // code 60 and the line character, and not 60 line characters.
    const std::string rule(60, '\xC4');
    // After the two heading lines each item is a settings line, a label, a count of text lines and
    // then that many lines; the title and the rule have a count of 0 and no text. The first number
    // of an item matches the blank lines MemoLines puts above it: 2 before TO, 1 before FROM, 0
    // before the rule.
    return Crlf({"LKSInteroffice Memo", "10 6 6 6 10 10", "0 10 00001000", "I N T E R O F F I C E   M E M O R A N D U M", "0",
                 "2 10 00000000", "TO:       ", "1", t[0], "1 10 00000000", "FROM:     ", "1", t[1], "1 10 00000000",
                 "DATE:     ", "1", t[2], "1 10 00000000", "SUBJECT:  ", "1", t[3], "0 10 00000000", rule, "0",
                 "1 10 00000000", "", "1", t[4], "2 10 00000000", "cc:       ", "1", t[5]});
}

// The same as the layout has it, without the top margin.
std::vector<std::string> MemoLines(const std::array<std::string, 6>& t) {
    // The labels and the rule start after 10 blanks. The title has 43 characters and is centred
    // over the 60 of the rule: 10 + (60 - 43) / 2 gives 18 with the half dropped. A change to the
    // title's length changes that number too.
    const std::string m = Blanks(10);
    return {Blanks(18) + "I N T E R O F F I C E   M E M O R A N D U M", "", "", m + "TO:       " + t[0], "",
            m + "FROM:     " + t[1], "", m + "DATE:     " + t[2], "", m + "SUBJECT:  " + t[3], m + std::string(60, '\xC4'),
            "", m + t[4], "", "", m + "cc:       " + t[5]};
}

TEST(Notewell, AMemoFromTheTemplateToDiskTextFileAndPrinter) {
    Notewell n;
    // The date is the one text the script does not type. Ctrl+D puts it in from the machine's
    // clock, so the expected value depends on the emulated day being May 7, 1993.
    const std::array<std::string, 6> texts = {"Every reader", "The editors", "Friday, May 7, 1993", "Notewell", "Body text",
                                              "cc text"};
    // The steps of kGo are spelled out here because the notice has to be dumped before G closes
    // it.
    std::string script = "idle\n" + n.Dump("notice") + "key g\n" + n.Dump("picker");
    // In order of file name the templates are AGENDA, FAX, MEMO, NOTES and PHONE, so two steps
    // down from the top reach MEMO.
    script += "key down\nkey down\n" + Press("enter");                                // MEMO, the third template
    script += "type Every reader\nkey tab\ntype The editors\nkey tab\nkey ctrl+d\nkey tab\ntype Notewell\n"
              "key tab\ntype Body text\nkey tab\ntype cc text\n" + n.Dump("filled");
    // The doubled backslash leaves \n in the script's own text, where type takes it as Enter; the
    // plain \n after it ends the script line. The name is typed in small letters without an
    // extension and must still become MINE.MMO.
    script += Press("f3") + "type mine\\n\n" + n.Dump("saved");                     // saved as MINE.MMO
    script += Press("f4") + n.Dump("load") + Press("enter") + n.Dump("reloaded");   // MINE chosen in the list
    script += Press("f5") + "key down\n" + Press("enter") + "type mine.txt\\n\n";  // to a text file
    script += Press("f5") + "key up\n" + Press("enter") + n.Dump("ready") + Press("enter") + "wait 2s\n";  // printed
    // This comes after the save, the text file and the first print job, so only the second print
    // job shows the new setting. It also counts as a change, which is why the script leaves with O
    // and not Y.
    script += Press("f6") + "key tab\nkey down\n" + Press("enter");                 // 8 lines per inch
    script += Press("f5") + Press("enter") + Press("enter") + "wait 2s\n";
    script += Press("esc") + n.Dump("quit") + "key o\n";
    // The checks below read files the script writes as it goes, so a run that failed stops the
    // test here with the machine's message.
    ASSERT_EQ(n.Run(script), 0) << n.Message();

    const std::string notice = n.Screen("notice");
    EXPECT_TRUE(Shows(notice, "is the property of Larkspire Disk Magazine")) << notice;
    EXPECT_TRUE(Shows(notice, "Go")) << notice;
    const std::string picker = n.Screen("picker");
    EXPECT_TRUE(Shows(picker, "Larkspire")) << "the desktop under it\n" << picker;
    EXPECT_TRUE(Shows(picker, " Load template file: ")) << picker;
    for (const char* t : {"Interoffice Memo", "Fax Cover Sheet", "Notes", "Phone Message", "Meeting Agenda"}) {
        EXPECT_TRUE(Shows(picker, t)) << t << "\n" << picker;
    }
    const std::string filled = n.Screen("filled");
    EXPECT_TRUE(Shows(filled, "Memo:  Interoffice Memo")) << filled;
    EXPECT_TRUE(Shows(filled, "TO:       Every reader")) << filled;
    EXPECT_TRUE(Shows(filled, "F1 HELP")) << filled;
    EXPECT_TRUE(Shows(n.Screen("load"), " Load memo file: ")) << n.Screen("load");
    EXPECT_TRUE(Shows(n.Screen("reloaded"), "MINE.MMO:  Interoffice Memo")) << n.Screen("reloaded");
    EXPECT_TRUE(Shows(n.Screen("reloaded"), "DATE:     Friday, May 7, 1993")) << n.Screen("reloaded");
    EXPECT_TRUE(Shows(n.Screen("ready"), "Get printer ready.")) << n.Screen("ready");
    EXPECT_TRUE(Shows(n.Screen("quit"), "Your data has changed.")) << "new margins are a change\n" << n.Screen("quit");

    // MINE.MMO and MINE.TXT were written before F6, so both are held against the 6-line settings
    // although the memo has 8 when the program ends.
    EXPECT_EQ(n.File("MINE.MMO"), FilledMemo(texts));
    EXPECT_EQ(n.File("MINE.TXT"), memotest::ExportedPages(MemoLines(texts), 6, 6, 6));
    // One comparison covers both jobs: first the pages at 6, then the same lines with all three
    // numbers at 8. Stray bytes between the jobs would fail it as well.
    EXPECT_EQ(n.Printed(), memotest::PrintedPages(MemoLines(texts), 6, 6, 6) + memotest::PrintedPages(MemoLines(texts), 8, 8, 8));
}

// A memo of one field of n numbered lines.
std::string LongMemo(int n, const std::string& settings) {
    // The count line must equal the number of text lines that follow, so both are made from n.
    std::vector<std::string> lines = {"LKSLong memo", settings, "0 10 00000000", "NOTE: ", std::to_string(n)};
    for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i) + " of the long memo");
    return Crlf(lines);
}

TEST(Notewell, AMemoOf150LinesPrintsPageAfterPageAlike) {
    // Each pass builds a new Notewell, so the printer starts empty and the second comparison does
    // not see the first pass's pages.
    for (const auto& [settings, lpi] : {std::pair<std::string, int>{"10 6 6 6 10 10", 6}, {"10 8 8 8 10 10", 8}}) {
        Notewell n;
        n.Machine().Dir().Write("LONG.MMO", LongMemo(150, settings));
        // The argument has neither extension nor capitals and must still find LONG.MMO. The two
        // presses of Enter after F5 take the printer and then answer the box that asks for it to
        // be ready.
        ASSERT_EQ(n.Run(kGo + Press("f5") + Press("enter") + Press("enter") + "wait 3s\n" + kQuit, {"long"}), 0) << n.Message();
        std::vector<std::string> lines;
        for (int i = 1; i <= 150; ++i) {
            const std::string text = "Line " + std::to_string(i) + " of the long memo";
            // Only the first line carries the label. The others line up under its text: 10 blanks
            // of margin plus the 6 characters of "NOTE: " make 16.
            lines.push_back(i == 1 ? Blanks(10) + "NOTE: " + text : Blanks(16) + text);
        }
        EXPECT_EQ(n.Printed(), memotest::PrintedPages(lines, lpi, lpi, lpi)) << lpi << " lines per inch";
    }
}

TEST(Notewell, FilesThatCannotBeReadLeaveTheDocumentAsItWas) {
    Notewell missing;
    // O closes the message box. The second dump then shows that the program went on to its desktop
    // and did not end.
    ASSERT_EQ(missing.Run(kGo + missing.Dump("box") + "key o\n" + missing.Dump("after") + kQuit, {"X.MTP"}), 0)
        << missing.Message();
    EXPECT_TRUE(Shows(missing.Screen("box"), "X.MTP does not exist.")) << missing.Screen("box");
    EXPECT_TRUE(Shows(missing.Screen("after"), "F2 WRITE")) << "the desktop, with no document\n" << missing.Screen("after");

    Notewell bad;
    // The second line is a proper settings line, so the small letters of lks are what makes the
    // file fail. The name is given in small letters too, yet the message shows it in capitals.
    bad.Machine().Dir().Write("X.MTP", "lks memo in lower case\r\n10 6 6 6 10 10\r\n");
    ASSERT_EQ(bad.Run(kGo + bad.Dump("box") + "key o\n" + kQuit, {"x.mtp"}), 0) << bad.Message();
    EXPECT_TRUE(Shows(bad.Screen("box"), "X.MTP is not a proper Notewell file.")) << bad.Screen("box");

    // SAMPLE loaded; then F4 and BAD.MMO, the first of the list.
    Notewell loaded;
    // BAD.MMO sorts before REORDER.MMO and SAMPLE.MMO, so Home followed by Enter picks it whatever
    // entry the list starts on.
    loaded.Machine().Dir().Write("BAD.MMO", "not a memo\r\n");
    ASSERT_EQ(loaded.Run(kGo + Press("f4") + "key home\n" + Press("enter") + loaded.Dump("box") + "key o\n" +
                         loaded.Dump("after") + kQuit, {"SAMPLE"}), 0)
        << loaded.Message();
    EXPECT_TRUE(Shows(loaded.Screen("box"), "BAD.MMO is not a proper Notewell file.")) << loaded.Screen("box");
    // Title and text are both checked: a loader that put the new name or an emptied field in place
    // before it found the file bad would fail one of them.
    EXPECT_TRUE(Shows(loaded.Screen("after"), "SAMPLE.MMO:  Interoffice Memo")) << loaded.Screen("after");
    EXPECT_TRUE(Shows(loaded.Screen("after"), "TO:       Every reader of this issue")) << loaded.Screen("after");
}

TEST(Notewell, NoToTheOverwriteQuestionLeavesTheFile) {
    Notewell n;
    // Enter accepts the name SAMPLE and N refuses the overwrite. The typed text is then still
    // unsaved, so leaving takes O.
    const std::string script = kGo + "type Changed \n" + Press("f3") + Press("enter") + n.Dump("ask") + Press("n") +
                               Press("esc") + "key o\n";
    ASSERT_EQ(n.Run(script, {"SAMPLE"}), 0) << n.Message();
    EXPECT_TRUE(Shows(n.Screen("ask"), "The file SAMPLE.MMO exists in")) << n.Screen("ask");
    EXPECT_EQ(n.File("SAMPLE.MMO"), memotest::Shipped("SAMPLE.MMO"));
}

TEST(Notewell, AWriteProtectedDiskShowsTheErrorAndContinueSavesAfterAll) {
    // Declared before the Notewell so that it is destroyed after it: the machine's drive A uses
    // this directory for as long as it runs.
    e2e::TempDir disk;
    disk.Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    platform::PcConfig config;
    config.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
    // With no access time on the drive, the 300 ms waits in the script are enough for loading and
    // saving.
    config.storage.floppyAccessUs = 0;
    Notewell n(config);
    // The order of the faults is the point. The memo loads while the disk is still good, the fault
    // is set before the save, and it is cleared while the error box is up, so that O tries again
    // on a disk that can be written.
    const std::string script = kGo + "type New \nfault A: writeprotect\n" + Press("f3") + Press("enter") + Press("y") +
                               n.Dump("error") + "fault A: clear\n" + Press("o") + n.Dump("saved") + kQuit;
    ASSERT_EQ(n.Run(script, {"A:\\SAMPLE"}), 0) << n.Message();
    EXPECT_TRUE(Shows(n.Screen("error"), "A disk error has occurred:")) << n.Screen("error");
    EXPECT_TRUE(Shows(n.Screen("error"), " Disk is write-protected. ")) << n.Screen("error");
    std::string expected = memotest::Shipped("SAMPLE.MMO");
    // A length of 0 makes this an insertion in front of "Every reader", where the cursor stood. If
    // the shipped text ever lost those words, find would return npos and replace would throw, so
    // the test could not pass by accident.
    expected.replace(expected.find("Every reader"), 0, "New ");
    EXPECT_EQ(memotest::ReadHostFile(disk.Path() / "SAMPLE.MMO"), expected);
}

// A save given up on a full disk leaves the memo that was there as it was.
TEST(Notewell, ASaveGivenUpOnAFullDiskKeepsTheMemoThatWasThere) {
    e2e::TempDir disk;
    disk.Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    platform::PcConfig config;
    config.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
    config.storage.floppyAccessUs = 0;
    Notewell n(config);
    // Here C gives the save up while the disk is still full, and the fault is cleared only
    // afterwards. The memo in the program remains changed, so the script leaves with O.
    const std::string script = kGo + "type New \nfault A: full\n" + Press("f3") + Press("enter") + Press("y") + n.Dump("error") +
                               Press("c") + "fault A: clear\n" + Press("esc") + "key o\n";
    ASSERT_EQ(n.Run(script, {"A:\\SAMPLE"}), 0) << n.Message();
    EXPECT_TRUE(Shows(n.Screen("error"), " Disk full. ")) << n.Screen("error");
    EXPECT_EQ(memotest::ReadHostFile(disk.Path() / "SAMPLE.MMO"), memotest::Shipped("SAMPLE.MMO"));
    // Nothing of the abandoned save may stay beside the old memo either.
    EXPECT_FALSE(std::filesystem::exists(disk.Path() / "SAMPLE.$$$"));
}

TEST(Notewell, NewMarginsDoNotForgetTheChanges) {
    Notewell n;
    // Two things could wrongly clear the mark of a change: accepting the margins under F6, and
    // going back from the warning with B. F2 tests the first and Esc the second.
    const std::string script = kGo + "type x\n" + Press("f6") + Press("enter") + Press("f2") + n.Dump("warned") + Press("b") +
                               Press("esc") + n.Dump("again") + "key o\n";
    ASSERT_EQ(n.Run(script, {"SAMPLE"}), 0) << n.Message();
    EXPECT_TRUE(Shows(n.Screen("warned"), "Your data has changed.")) << n.Screen("warned");
    EXPECT_TRUE(Shows(n.Screen("warned"), "You will lose your changes if you continue.")) << n.Screen("warned");
    EXPECT_TRUE(Shows(n.Screen("again"), "Your data has changed.")) << "Go Back went back to the memo\n" << n.Screen("again");
}

// A stand-in for the issue menu: hands NOTEWELL over once, then ends the executive's run.
int MenuMain(Machine& pc) {
    exec::ExecAttach(pc, exec::ExecVariant::JacketPrinter);
    // The function runs afresh each time the executive returns to it, so the welcome flag serves
    // as its memory. The first run finds it pending, clears it and names NOTEWELL.EXE; the second
    // finds it cleared and names no program, which ends the run. Without clearing the flag the two
    // programs would follow each other without end.
    if (!exec::ExecWelcomePending(pc)) {
        exec::ExecSetProgram(pc, "");
        return 0;
    }
    exec::ExecSetWelcomeShown(pc);
    exec::ExecSetProgram(pc, "NOTEWELL.EXE");
    return 0;
}

TEST(Notewell, UnderTheExecutiveItSaysItIsReturningToTheMenu) {
    // The Notewell class holds a single program, so the machine is built directly here, with the
    // menu beside it and the same shipped files.
    e2e::TestMachine m({{"LKSMENU", MenuMain}, memo::NotewellProgram()});
    for (const std::string& name : kShipped) m.Dir().Write(name, memotest::Shipped(name));
    ASSERT_EQ(m.RunIssue({}, kGo + Press("esc") + Press("esc") + "key y\n"), 0) << m.Message();
    // Taken from the machine after the run and not with Dump, because the message is what the
    // program leaves on the screen as it ends.
    const std::string screen = host::TextDump(m.Pc(), false);
    EXPECT_TRUE(Shows(screen, "Returning to menu.")) << screen;
    EXPECT_TRUE(Shows(screen, "Please wait.")) << screen;

    // From the DOS prompt the screen is cleared instead.
    Notewell alone;
    ASSERT_EQ(alone.Run(kGo + Press("esc") + Press("esc") + "key y\n"), 0) << alone.Message();
    const std::string cleared = host::TextDump(alone.Machine().Pc(), false);
    EXPECT_FALSE(Shows(cleared, "Returning to menu.")) << cleared;
    EXPECT_FALSE(Shows(cleared, "Larkspire")) << cleared;
}

// The mouse at a text cell (row and column from 1) on the driver's screen of 640 by 200 points.
std::string ClickAt(int row, int col) {
    // Each cell is 8 by 8 points, and the added 4 aims at its middle. Row 15, column 30 becomes x
    // = 29 * 8 + 4 = 236 and y = 14 * 8 + 4 = 116.
    return "mouse move " + std::to_string((col - 1) * 8 + 4) + " " + std::to_string((row - 1) * 8 + 4) + "\nmouse click left\nwait 300ms\nidle\n";
}

TEST(Notewell, TheMouseMovesTheCursorPicksADateAndTakesTheKeyBar) {
    Notewell n;
    // SAMPLE's FROM line is on screen row 15, its text from column 24: the click lands before the r
    // of Larkspire. A click on the title, outside every field, only beeps. The calendar (row 2,
    // column 47) shows May 1993, whose 14th stands at row 7, column 70; then its Ok button.
    std::string script = kGo + ClickAt(15, 30) + "type X\n" + ClickAt(10, 30) + "type Y\n";
    // End and the blank set the date off from the text already there. The first click only marks
    // the 14th; the click on Ok puts it in.
    script += "key end\ntype \" \"\nkey ctrl+c\nwait 300ms\nidle\n" + ClickAt(7, 71) + ClickAt(11, 55);
    script += ClickAt(25, 27) + n.Dump("save") + Press("enter") + Press("y") + kQuit;   // F3 SAVE on the key bar
    ASSERT_EQ(n.Run(script, {"SAMPLE"}), 0) << n.Message();
    EXPECT_TRUE(Shows(n.Screen("save"), " Save memo file: ")) << n.Screen("save");
    std::string expected = memotest::Shipped("SAMPLE.MMO");
    // The 21 is the length of "The Larkspire editors". X and Y stand side by side because the
    // click on the title left the cursor where it was.
    expected.replace(expected.find("The Larkspire editors"), 21, "The LaXYrkspire editors Friday, May 14, 1993");
    EXPECT_EQ(n.File("SAMPLE.MMO"), expected);
    auto& pit = n.Machine().Pc().pit;
    // Flushed before the list is read, so that the last tone is counted too.
    pit.FlushTones();
    int beeps = 0;
    // The timer divides its clock by a whole number and cannot give exactly 880 Hz: a divisor of
    // 1355 gives about 880.6. Hence the margin of 2.
    for (const auto& t : pit.Tones()) beeps += std::abs(t.frequency - 880) < 2;
    EXPECT_EQ(beeps, 1) << "the click on the title";
}

// Which weekday the calendar on the screen puts the month's first day under (0 Sunday), or -1.
int FirstWeekdayShown(const std::string& dump) {
    // The dump is UTF-8, where a frame character takes three bytes. Columns can be compared
    // between rows only after the bytes have been turned into characters, one to a cell.
    std::vector<std::u32string> rows;
    std::u32string row;
    for (size_t i = 0; i < dump.size();) {
        const auto b = uint8_t(dump[i]);
        // The first byte tells the length of the character. For U+2502 the bytes are E2 94 82: n
        // is 3, c starts as 2, becomes 0x94 and then 0x2502.
        const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        // The second condition keeps a character cut off at the end of the dump from being read
        // past it.
        for (size_t k = 1; k < n && i + k < dump.size(); ++k) c = (c << 6) | (uint8_t(dump[i + k]) & 0x3F);
        i += n;
        if (c == U'\n') {
            rows.push_back(row);
            row.clear();
        } else {
            row += c;
        }
    }
    // Written as r + 1 < size so that the row below the heading exists, and so that an empty dump
    // does not wrap the unsigned size round.
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        const size_t heading = rows[r].find(U"Su  Mo  Tu  We  Th  Fr  Sa");
        if (heading == std::u32string::npos) continue;
        const size_t one = rows[r + 1].find(U'1', heading);
        // Each day takes 4 columns and a single digit stands under the second letter of its
        // heading. A 1 under Su is at heading + 1 and gives 0; under Sa it is at heading + 25 and
        // gives 24 / 4 = 6.
        return one == std::u32string::npos ? -1 : int(one - heading - 1) / 4;
    }
    return -1;
}

TEST(Notewell, TheCalendarsWeekdaysAndEsc) {
    Notewell n;
    // Repeats whatever key it is given; further down it steps by days with the arrow keys as well.
    const auto months = [](const std::string& key, int count) {
        std::string keys;
        for (int i = 0; i < count; ++i) keys += "key " + key + "\n";
        return keys;
    };
    // From today, 7 May 1993: January 2000, January 1990 and March 1900, each closed with Esc.
    std::string script = kGo + "key f8\n";
    // 80 months after May 1993 is January 2000, 40 before it is January 1990, and 1118 before it
    // (93 years and 2 months) is March 1900. The sums hold only if the calendar opens on today
    // again after each Esc.
    script += "key ctrl+c\n" + months("pgdn", 80) + n.Dump("jan2000") + Press("esc");
    script += "key ctrl+c\n" + months("pgup", 40) + n.Dump("jan1990") + Press("esc");
    script += "key ctrl+c\n" + months("pgup", 1118) + n.Dump("mar1900") + Press("esc");
    // March 1 and Left; a blank; March 3 and Up, in the short form; then Esc twice.
    script += "key ctrl+c\nkey pgup\nkey pgup\n" + months("left", 7) + n.Dump("feb28") + Press("enter") + "type \" \"\n";
    // After a date is taken the calendar opens on that date and not on today: three days right of
    // February 28 is March 3, and Up goes back a week to February 24.
    script += "key alt+c\n" + months("right", 3) + "key up\n" + Press("enter");
    script += "key ctrl+c\nkey right\n" + Press("esc") + "key alt+c\n" + Press("esc");
    script += Press("f3") + Press("enter") + Press("y") + kQuit;
    ASSERT_EQ(n.Run(script, {"SAMPLE"}), 0) << n.Message();
    EXPECT_TRUE(Shows(n.Screen("jan2000"), " January 2000 ")) << n.Screen("jan2000");
    EXPECT_EQ(FirstWeekdayShown(n.Screen("jan2000")), 6) << "a Saturday\n" << n.Screen("jan2000");
    EXPECT_TRUE(Shows(n.Screen("jan1990"), " January 1990 ")) << n.Screen("jan1990");
    EXPECT_EQ(FirstWeekdayShown(n.Screen("jan1990")), 1) << "a Monday";
    EXPECT_TRUE(Shows(n.Screen("mar1900"), " March 1900 ")) << n.Screen("mar1900");
    // 1900 was not a leap year. A calendar that gave it a February 29 would put March 1 on a
    // Friday.
    EXPECT_EQ(FirstWeekdayShown(n.Screen("mar1900")), 4) << "a Thursday";
    EXPECT_TRUE(Shows(n.Screen("feb28"), " February 1993 ")) << n.Screen("feb28");
    std::string expected = memotest::Shipped("SAMPLE.MMO");
    expected.replace(expected.find("Every reader of this issue"), 26, "Sunday, February 28, 1993 02-24-93");
    EXPECT_EQ(n.File("SAMPLE.MMO"), expected) << "Esc put nothing in";
}

TEST(Notewell, SwitchesOnTheCommandLine) {
    Notewell ver;
    // Both switches are given and only the version line may come out. The script is empty because
    // the program ends before it needs a key.
    EXPECT_EQ(ver.Run("", {"/VER", "/?"}), 0) << ver.Message();
    EXPECT_EQ(ver.Output(), "Notewell   Version 2.00    (Rev 16)\r\n");

    Notewell usage;
    EXPECT_EQ(usage.Run("", {"/h"}), 0) << usage.Message();
    const std::string out = usage.Output();
    EXPECT_EQ(out.substr(0, 2), "\r\n");
    for (const char* line : {"            Notewell\r\n", "           Version 2.00\r\n", "This program requires 300K free memory.\r\n",
                             " /NOMOUSE - to force mouse off\r\n", " /? - to access command line info\r\n",
                             " /G - to force 43/50 line mode on EGA/VGA\r\n", " /VER - to access version info\r\n\r\n"}) {
        EXPECT_TRUE(Shows(out, line)) << line << out;
    }

    // /NOMOUSE/G: no mouse, and 50 lines on a VGA; back to 25 at the end.
    Notewell both;
    ASSERT_EQ(both.Run(kGo + both.Dump("lines") + Press("esc") + Press("esc") + "key y\n", {"/nomouse/g"}), 0) << both.Message();
    const std::string lines = both.Screen("lines");
    EXPECT_TRUE(Shows(lines, " Load template file: ")) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 50) << lines;
    // The BIOS keeps the number of the last text row at 0040:0084, so 24 means 25 rows.
    EXPECT_EQ(both.Machine().Pc().pc.mem.Byte(0x40, 0x84), 24) << "25 lines again";

    // On a CGA there is no 43/50-line mode: /G is passed over.
    platform::PcConfig cga;
    cga.adapter = devices::Adapter::Cga;
    Notewell onCga(cga);
    ASSERT_EQ(onCga.Run(kGo + onCga.Dump("lines") + Press("esc") + Press("esc") + "key y\n", {"/G"}), 0) << onCga.Message();
    const std::string cgaLines = onCga.Screen("lines");
    EXPECT_EQ(std::count(cgaLines.begin(), cgaLines.end(), '\n'), 25) << cgaLines;

    // A switch counts when the end of the text or another slash follows it, in capitals or small
    // letters. /GX is therefore not /G.
    EXPECT_TRUE(memo::MainHasSwitch("/NOMOUSE/G", "/G"));
    EXPECT_TRUE(memo::MainHasSwitch("/nomouse/g", "/NOMOUSE"));
    EXPECT_FALSE(memo::MainHasSwitch("/GX", "/G"));
    EXPECT_TRUE(memo::MainHasSwitch("/VER", "/VER"));
}

TEST(Notewell, ANameOnTheCommandLine) {
    // A memo beside the current directory loads at once; a template from there as well.
    Notewell memo;
    // With a memo the title line names the file; the template below shows "Memo:" there instead,
    // as it has no memo file yet.
    ASSERT_EQ(memo.Run(kGo + memo.Dump("memo") + kQuit, {"reorder"}), 0) << memo.Message();
    EXPECT_TRUE(Shows(memo.Screen("memo"), "REORDER.MMO:  Fax Cover Sheet")) << memo.Screen("memo");

    Notewell elsewhere;
    // Only MINE.MTP exists in that directory, so a path without an extension has to end at the
    // template. Text already in a template's field must come through as well.
    elsewhere.Machine().Dir().Write("WORK/MINE.MTP", Crlf({"LKSMy own template", "10 6 6 6 10 10", "0 10 00000000",
                                                           "NAME: ", "1", "kept here"}));
    ASSERT_EQ(elsewhere.Run(kGo + elsewhere.Dump("template") + kQuit, {"C:\\WORK\\MINE"}), 0) << elsewhere.Message();
    EXPECT_TRUE(Shows(elsewhere.Screen("template"), "Memo:  My own template")) << elsewhere.Screen("template");
    EXPECT_TRUE(Shows(elsewhere.Screen("template"), "NAME: kept here")) << elsewhere.Screen("template");
}

}  // namespace
