// File names as a reader types them for F4, F6 and F3, and the directory listing of F10: the
// refusals, the "File not Found" prompt, completed paths, the confirmation for the data file, the
// listing's line layout and its paging under a heading that stays.
#include <gtest/gtest.h>

#include "recdb/names.h"
#include "recdb/tests/jtpl_session.h"

namespace {

using namespace recdb_test;

// Most of these tests drive the whole program through a Session: Data puts files in place, a
// script of typed text and keys is run, and screen dumps and the files left behind are compared
// with what is expected. The number given to Dump in a script is the one later given to ScreenText
// or Row, so the two must be kept in step. Dumps stand inside the script at the moment they
// describe, since a message may be gone a few keys later. The line layout is tested apart from
// this, by calling RecListLine directly with packed DOS dates and times.
const std::vector<std::string> kThree = {"one", "two", "three"};

// One name or key sequence that must leave the data file as it was; what labels a failure, and
// shows is looked for in dump 0.
struct NameCase {
    const char* what;
    std::string script;     // after the title screen
    const char* shows;      // at the first wait after the script
};

// A refusal is checked from four sides: the message, the data file's name still on row 20, the old
// file's bytes, and no NEW.DAT created on the way.
TEST(Names, ANameThatCannotBeUsedIsRefusedAndTheDataFileStays) {
    // The message names the part that was refused. For C:\A:B.DAT that is A:B, with drive,
    // directory and extension already taken off, while a*.dat comes back whole and in upper case.
    // The last case answers a prompt instead of being refused, so its script waits for the prompt
    // before pressing N, and dump 0 shows the screen after that answer.
    const std::vector<NameCase> cases = {
        {"a blank in the name", Type("MY FILE.DAT") + Key("f4"), "MY FILE.DAT contains"},
        {"a star, upper-cased whole", Type("a*.dat") + Key("f4"), "A*.DAT contains"},
        {"a colon inside the name part", Type("C:\\A:B.DAT") + Key("f4"), "A:B contains"},
        {"a drive alone", Type("C:") + Key("f4"), "You must supply a new"},
        {"a directory alone", Type("C:\\SUB\\") + Key("f4"), "Change File Command."},
        {"F4 alone", Key("f4"), "You must supply a new"},
        {"a drive DOS does not know", Type("Q:NEW.DAT") + Key("f4"), "Q: is not a valid drive."},
        {"a directory that is not there", Type("C:\\NOWHERE\\NEW.DAT") + Key("f4"), "was not a valid path."},
        {"a device", Type("CON") + Key("f4"), "File Access Denied"},
        {"N at the File not Found prompt", Type("NEW.DAT") + Key("f4") + "idle\n" + Key("n"), "Data File: JTPL.DAT"},
    };
    for (const NameCase& c : cases) {
        // A new session for each case, so that a file or a changed name from one case cannot make
        // the next one pass or fail.
        Session s;
        s.Data(Lines(kThree));
        ASSERT_EQ(s.Run(c.script + s.Dump(0) + kSettle + s.Dump(1) + kQuit), 0) << c.what << ": " << s.Message();
        EXPECT_TRUE(Shows(s.ScreenText(0), c.shows)) << c.what << "\n" << s.ScreenText(0);
        EXPECT_TRUE(Shows(s.Row(1, 20), "Data File: JTPL.DAT")) << c.what << "\n" << s.ScreenText(1);
        EXPECT_EQ(s.File(), Lines(kThree)) << c.what;
        // This matters most for the unknown drive and the missing directory: a program that
        // dropped the bad part of the path would create NEW.DAT here.
        EXPECT_FALSE(s.Exists("NEW.DAT")) << c.what;
    }
}

TEST(Names, AMissingFileIsCreatedAtYAndBecomesTheDataFile) {
    Session s;
    s.Data(Lines(kThree));
    // The name is typed in lower case and expected in upper case. Dump 0 is taken before Y, while
    // the prompt is still up, and dump 1 right after it, while row 20 still holds the full path.
    const std::string script = Type("new.dat") + Key("f4") + s.Dump(0) + Key("y") + s.Dump(1) + Type("first") +
                               Key("enter") + s.Dump(2) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "File not Found")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(0), "(Y / N)")) << s.ScreenText(0);
    // Current drive and directory, shown with the placeholder for the directory.
    EXPECT_TRUE(Shows(s.Row(1, 20), "Current file is C:\\···\\NEW.DAT.")) << s.Row(1, 20);
    EXPECT_TRUE(Shows(s.Row(2, 20), "Data File: NEW.DAT")) << s.Row(2, 20);
    // The record typed after the change goes to the new file, and the former data file keeps its
    // three records.
    EXPECT_EQ(s.File("NEW.DAT"), Lines({"first"}));
    EXPECT_EQ(s.File(), Lines(kThree));
}

TEST(Names, ANameTypedInASubdirectoryGoesIntoThatDirectory) {
    Session s;
    s.Data(Lines(kThree));
    // The file exists beforehand, so F4 opens it without a prompt, and its first record shows that
    // it was appended to and not created again.
    s.Data("kept\r\n", "SUB/OLD.DAT");
    // At the prompt: CD SUB, then the program by its path from the root, then EXIT.
    const std::string script = "type cd sub\\n\ntype \\\\JTPL2\\n\nidle\n" + Key("space") + Type("old.dat") + Key("f4") +
                               "idle\n" + Type("more") + Key("enter") + kSettle + kQuit + "idle\ntype exit\\n\n";
    // RunPrompt starts at the DOS prompt, because the current directory has to be SUB before the
    // program is started.
    ASSERT_EQ(s.Machine().RunPrompt(script), 0) << s.Message();
    EXPECT_EQ(s.File("SUB/OLD.DAT"), Lines({"kept", "more"}));
    // SUBOLD.DAT is the name that would result if directory and file name were joined without a
    // backslash.
    EXPECT_FALSE(s.Exists("SUBOLD.DAT"));
}

TEST(Names, TheLogAndResultsFilesAndTheirConfirmationForTheDataFile) {
    Session s;
    s.Data(Lines(kThree));
    // Naming the data file as the log brings up a confirmation; N there must leave the log at
    // (NONE).
    std::string script = Type("JTPL.DAT") + Key("f6") + s.Dump(0) + Key("n") + s.Dump(1);
    // The same name in lower case must still be recognised as the data file, now for the search
    // results, and Y accepts it.
    script += Type("jtpl.dat") + Key("f3") + s.Dump(2) + Key("y") + s.Dump(3) + kSettle;
    // F3 on an empty input cancels the results file. The cancel message is in dump 4, and the
    // status row is read from dump 5, after a key has been pressed.
    script += Key("f3") + s.Dump(4) + Key("space") + s.Dump(5) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "send all Log output to")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.Row(1, 19), "Log File: (NONE)")) << s.Row(1, 19);
    EXPECT_TRUE(Shows(s.ScreenText(2), "send Search Results to")) << s.ScreenText(2);
    EXPECT_TRUE(Shows(s.Row(3, 20), "Search Results File is JTPL.DAT.")) << s.Row(3, 20);
    EXPECT_TRUE(Shows(s.ScreenText(4), "has been canceled.")) << s.ScreenText(4);
    EXPECT_TRUE(Shows(s.Row(5, 19), "Search Results File: (NONE)")) << s.Row(5, 19);
}

TEST(Names, TheStatusRowShowsNamesAndEndsAtColumn79) {
    Session s;
    s.Data(Lines(kThree));
    // Neither file exists yet, so each name needs a Y before the next one is typed.
    const std::string script = Type("DIARY.LOG") + Key("f6") + "idle\n" + Key("y") + "idle\n" + Type("FOUND.TXT") +
                               Key("f3") + "idle\n" + Key("y") + "idle\n" + Key("space") + s.Dump(0) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    const std::string row = s.Row(0, 19);
    // The left part is 20 characters and the right part 30 without its last blank, so 79 - 20 - 30
    // = 29 blanks stand between them. The name then ends at column 79, and the closing blank fills
    // column 80.
    EXPECT_EQ(row, " Log File: DIARY.LOG" + std::string(79 - 20 - 30, ' ') + "Search Results File: FOUND.TXT ") << row;
}

TEST(Listing, ALineForEachKindOfEntry) {
    // DOS packs a time as hours from bit 11, minutes from bit 5 and seconds halved in the low five
    // bits, so an odd second cannot be expressed and the cases use even ones.
    const auto time = [](int h, int m, int sec) { return uint16_t(h << 11 | m << 5 | sec / 2); };
    // DOS packs a date as years since 1980 from bit 9, the month from bit 5 and the day below: 13,
    // 5 and 7 here.
    const uint16_t may7 = uint16_t((1993 - 1980) << 9 | 5 << 5 | 7);
    struct Case {
        std::string name;
        uint8_t attr;
        uint32_t size;
        uint16_t time;
        std::string line;
    };
    // The attribute letters have fixed places in the order A, H, S, R, so 0x01 | 0x04 gives SR two
    // places further right than the A of JTPL.DAT. The times cover both twelves: 0:30 is 12:30A
    // and 12:30 is 12:30P. For a directory, <DIRECTORY> stands in place of the size, and the date
    // still starts in the same column.
    const std::vector<Case> cases = {
        {"JTPL.DAT", 0x20, 1234, time(15, 4, 8), "JTPL.DAT       A         1234   05-07-1993  03:04:08P"},
        {"EARLY.TXT", 0x00, 7, time(0, 30, 0), "EARLY.TXT                   7   05-07-1993  12:30:00A"},
        {"NOON.TXT", 0x00, 0, time(12, 30, 58), "NOON.TXT                    0   05-07-1993  12:30:58P"},
        {"LATE.TXT", 0x01 | 0x04, 99, time(22, 0, 0), "LATE.TXT         SR        99   05-07-1993  10:00:00P"},
        {"HIDDEN.SYS", 0x02 | 0x20, 4096, time(9, 5, 2), "HIDDEN.SYS     AH        4096   05-07-1993  09:05:02A"},
        {"SUB", 0x10, 0, time(11, 59, 30), "SUB                 <DIRECTORY> 05-07-1993  11:59:30A"},
    };
    for (const Case& c : cases) {
        const std::string line = recdb::RecListLine(c.name, c.attr, c.size, may7, c.time);
        EXPECT_EQ(line, c.line) << c.name;
        EXPECT_EQ(line.size(), 53u) << c.name;
    }
}

TEST(Listing, FortyEntriesPromptBeforeTheSixteenthWithTheHeadingKeptOnRow2) {
    e2e::TempDir disk;
    // File i holds i bytes, so the sizes differ from entry to entry.
    for (int i = 1; i <= 40; ++i) disk.Write("FILE" + std::to_string(i) + ".TXT", std::string(size_t(i), 'x'));
    platform::PcConfig config;
    // Drive A: is served from the temporary directory, so the listing holds these forty files and
    // none of the program's own.
    config.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
    Session s(config);
    s.Data(Lines(kThree));
    // Space at the first prompt brings one more page and a second prompt; N then runs to the end
    // without stopping.
    const std::string script =
        Type("A:") + Key("f10") + s.Dump(0) + Key("space") + s.Dump(1) + Key("n") + s.Dump(2) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    const std::string heading = " File Name   Attribute    Size       Date       Time";
    for (int d = 0; d < 2; ++d) {
        EXPECT_TRUE(Shows(s.Row(d, 20), "<More>      ESC to Abort     N for Non-Stop")) << s.ScreenText(d);
        EXPECT_EQ(s.Row(d, 2).substr(0, heading.size()), heading) << s.ScreenText(d);
    }
    // Entries are counted by their extension and not by name, so the test does not depend on the
    // order in which the directory returns them.
    int listed = 0;
    for (int row = 3; row <= 18; ++row) listed += s.Row(0, row).find(".TXT") != std::string::npos;
    EXPECT_EQ(listed, 15);
    // The heading must also survive the unpaged rest of the listing, which scrolls more lines than
    // the window holds.
    EXPECT_EQ(s.Row(2, 2).substr(0, heading.size()), heading) << s.ScreenText(2);
}

TEST(Listing, EmptyInputListsHereAndAPatternThatMatchesNothingSaysSo) {
    Session s;
    s.Data(Lines(kThree));
    // The log is set up first so that it receives the listing that F10 makes on an empty input.
    const std::string script = Type("DIARY.LOG") + Key("f6") + "idle\n" + Key("y") + "idle\n" + Key("f10") +
                               s.Dump(0) + Type("*.XYZ") + Key("f10") + s.Dump(1) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "JTPL2.EXE")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(0), "JTPL.DAT")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(1), "No Matching Files")) << s.ScreenText(1);
    // The log takes the entries, not the heading.
    const std::string log = s.File("DIARY.LOG");
    EXPECT_EQ(log.find("File Name"), std::string::npos) << log;
    // Without this check the one above would also pass on an empty log.
    EXPECT_NE(log.find("JTPL.DAT"), std::string::npos) << log;
}

}  // namespace
