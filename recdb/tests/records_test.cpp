// The record commands as a reader uses them: the data file's bytes after each ending key, the
// refusals, long lines, the sort limit, record numbers past 32,767, and searches that write into
// the file they read.
#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/records.h"
#include "recdb/settings.h"
#include "recdb/tests/jtpl_session.h"

namespace {

using namespace recdb_test;

// These tests put a known data file in place, run the program on a script of typed input and keys,
// and compare the file byte for byte afterwards, with a screen dump to confirm the message. A
// Session keeps its files between runs, so several tests run the program again on the result of
// the run before. Edits, deletions and sorts are also checked for what they leave beside the data
// file. The last test bypasses the program's screens: a small program of its own calls
// RecReplaceData with a file that does not exist.
const std::vector<std::string> kFive = {"apple pie", "Banana split", "crab apple", "10 dates", "Elderberry wine"};

// One command on the five records of kFive: the input is typed, the key pressed, and the file and
// the screen compared. A refused command has kFive itself as its after.
struct CommandCase {
    const char* what;
    std::string input;
    const char* key;
    std::vector<std::string> after;   // the data file's records afterwards
    const char* shows;                // text on the screen at the first wait after the key
};

TEST(Records, EachCommandLeavesTheDataFileAsItShould) {
    // In the "4:" case the keys are what is left from the fourth character: "le pie", "ana split",
    // "b apple", "dates" and "erberry wine". Sorted, they put Banana split first and apple pie
    // last. For Ctrl-D the text behind the colon does not count, so "5:anything" deletes record 5.
    // A missing number and a missing colon are told apart from a number that is out of range by
    // their messages.
    const std::vector<CommandCase> cases = {
        {"ENTER appends the input", "fig roll", "enter",
         {"apple pie", "Banana split", "crab apple", "10 dates", "Elderberry wine", "fig roll"}, "fig roll"},
        {"ENTER on an empty input writes nothing", "", "enter", kFive, "The <ENTER> key only"},
        {"Ctrl-ENTER replaces record 3", "3:new text", "ctrl+enter",
         {"apple pie", "Banana split", "new text", "10 dates", "Elderberry wine"}, "been successfully"},
        {"Ctrl-ENTER keeps the blank after the colon", "2: text", "ctrl+enter",
         {"apple pie", " text", "crab apple", "10 dates", "Elderberry wine"}, "Edited"},
        {"Ctrl-ENTER replaces record 1", "1:first", "ctrl+enter",
         {"first", "Banana split", "crab apple", "10 dates", "Elderberry wine"}, "Edited"},
        {"Ctrl-D deletes record 3", "3:", "ctrl+d", {"apple pie", "Banana split", "10 dates", "Elderberry wine"},
         "Deleted"},
        {"Ctrl-D deletes the last record", "5:anything", "ctrl+d",
         {"apple pie", "Banana split", "crab apple", "10 dates"}, "Deleted"},
        {"a record past the end", "9:x", "ctrl+enter", kFive, "There are only 5"},
        {"a record past the end for Ctrl-D", "6:", "ctrl+d", kFive, "The line was NOT Deleted."},
        {"no number", "x:abc", "ctrl+enter", kFive, "You must give a line number"},
        {"nothing before the colon", ":abc", "ctrl+enter", kFive, "Edit a record. F1 = Help"},
        {"record 0", "0:abc", "ctrl+enter", kFive, "You must give a line number"},
        {"a negative record", "-2:abc", "ctrl+enter", kFive, "You must give a line number"},
        {"no colon", "abc", "ctrl+d", kFive, "Delete a record. F1 = Help"},
        {"F7 lists and leaves the file", "apple", "f7", kFive, "3:\u00a0crab apple"},
        {"Alt-F7 lists the others", "apple", "alt+f7", kFive, "5:\u00a0Elderberry wine"},
        {"Alt-F7 wants an input", "", "alt+f7", kFive, "The <ALT-F7> key only"},
        {"F8 sorts ascending, case-blind, digits first", "", "f8",
         {"10 dates", "apple pie", "Banana split", "crab apple", "Elderberry wine"}, "Done!"},
        {"Alt-F8 sorts descending", "", "alt+f8",
         {"Elderberry wine", "crab apple", "Banana split", "apple pie", "10 dates"}, "REVERSE"},
        {"4: sorts from the fourth character", "4:", "f8",
         {"Banana split", "crab apple", "10 dates", "Elderberry wine", "apple pie"}, "Done!"},
    };
    for (const CommandCase& c : cases) {
        Session s;
        s.Data(Lines(kFive));
        // The dump comes straight after the key, because the message it looks for does not have to
        // outlast the following keys.
        const std::string script = Type(c.input) + Key(c.key) + s.Dump(0) + kSettle + kQuit;
        ASSERT_EQ(s.Run(script), 0) << c.what << ": " << s.Message();
        EXPECT_EQ(s.File(), Lines(c.after)) << c.what;
        EXPECT_TRUE(Shows(s.ScreenText(0), c.shows)) << c.what << "\n" << s.ScreenText(0);
    }
}

TEST(Records, SortFoldsCaseAndPutsDigitsFirst) {
    Session s;
    // In plain byte order B2 would come before a, so this input tells a case-blind sort from one
    // that is not. b comes before B2 because it is the shorter of two keys that begin alike.
    s.Data(Lines({"b", "B2", "10", "a"}));
    ASSERT_EQ(s.Run(Key("f8") + s.Dump(0) + kSettle + kQuit), 0) << s.Message();
    EXPECT_EQ(s.File(), Lines({"10", "a", "b", "B2"}));
    // The second run starts from the file the first one sorted and must give its exact reverse.
    ASSERT_EQ(s.Run(Key("alt+f8") + s.Dump(0) + kSettle + kQuit), 0) << s.Message();
    EXPECT_EQ(s.File(), Lines({"B2", "b", "a", "10"}));
}

TEST(Records, ARecordShorterThanTheSortColumnHasAnEmptyKey) {
    Session s;
    // From column 4 the keys are zebra, apple and mango; "ab" and the empty record end before that
    // column.
    s.Data(Lines({"xx zebra", "ab", "yy apple", "", "zz mango"}));
    ASSERT_EQ(s.Run(Type("4:") + Key("f8") + s.Dump(0) + kSettle + kQuit), 0) << s.Message();
    // The two short records come first, in either order, then the keys from column 4 on.
    const std::string sorted = s.File();
    const std::string tail = Lines({"yy apple", "zz mango", "xx zebra"});
    // The sizes are compared first, and a mismatch ends the test, because the subtraction below
    // would wrap around on a file shorter than the tail.
    ASSERT_EQ(sorted.size(), Lines({"ab", ""}).size() + tail.size()) << sorted;
    EXPECT_EQ(sorted.substr(sorted.size() - tail.size()), tail);
    const std::string head = sorted.substr(0, sorted.size() - tail.size());
    // Two equal keys have no promised order, so the test accepts both.
    EXPECT_TRUE(head == Lines({"ab", ""}) || head == Lines({"", "ab"})) << head;
}

TEST(Records, A255CharacterRecordIsOneRecordAndLongerLinesSplitTheSameWayEveryTime) {
    const std::string r255(255, 'q');
    // The cut after 255 characters falls behind 200 m, the blank and 54 n, which leaves 45 n for
    // the second record.
    const std::string long300 = std::string(200, 'm') + " " + std::string(99, 'n');
    Session s;
    s.Data(Lines({"b", r255, "a", long300}));
    // A search lists the 300-character line as two records: 255 characters, then the other 45.
    ASSERT_EQ(s.Run(Key("f7") + s.Dump(0) + kSettle + kQuit), 0) << s.Message();
    const std::string listed = s.ScreenText(0);
    EXPECT_TRUE(Shows(listed, std::string("5:") + kGap + std::string(45, 'n'))) << listed;
    // The four lines make five records. A sixth would mean that the line of exactly 255 characters
    // had been followed by an empty remainder.
    EXPECT_FALSE(Shows(listed, std::string("6:") + kGap)) << listed;
    ASSERT_EQ(s.Run(Key("f8") + s.Dump(0) + kSettle + kQuit), 0) << s.Message();
    const std::string once = s.File();
    // Sorting writes the two parts of the long line as separate lines, so from here on the file
    // really has five. The second sort must find the same records and change nothing.
    EXPECT_EQ(once, Lines({"a", "b", long300.substr(0, 255), long300.substr(255), r255}));
    ASSERT_EQ(s.Run(Key("f8") + s.Dump(0) + kSettle + kQuit), 0) << s.Message();
    EXPECT_EQ(s.File(), once);
}

TEST(Records, SixtyFiveThousandLinesAreNotSorted) {
    std::string big;
    // The numbers run downwards, so the file starts with 65000 and an ascending sort would have to
    // change it. Unchanged bytes therefore show that nothing was sorted.
    for (int i = 65000; i > 0; --i) big += std::to_string(i) + "\r\n";
    Session s;
    s.Data(big);
    ASSERT_EQ(s.Run(Key("f8") + s.Dump(0) + kSettle + kQuit), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "memory available to")) << s.ScreenText(0);
    EXPECT_EQ(s.File(), big);
}

TEST(Records, RecordNumbersPast32767CanBeReplacedAndDeleted) {
    std::vector<std::string> records;
    for (int i = 1; i <= 40000; ++i) records.push_back("record " + std::to_string(i));
    Session s;
    s.Data(Lines(records));
    // Both numbers are too large for a signed 16-bit integer, where 32768 would turn into -32768
    // and look like a record number to refuse. The edit comes before the deletion, so record 40000
    // still has its number.
    ASSERT_EQ(s.Run(Type("40000:last one") + Key("ctrl+enter") + s.Dump(0) + Key("esc") + Type("32768:") +
                    Key("ctrl+d") + s.Dump(1) + kSettle + kQuit),
              0)
        << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "Edited")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(1), "Deleted")) << s.ScreenText(1);
    records.back() = "last one";
    // Records count from 1 and the vector from 0, so index 32767 is record 32768.
    records.erase(records.begin() + 32767);
    EXPECT_EQ(s.File(), Lines(records));
}

TEST(Records, ASearchThatLogsIntoTheDataFileStopsAtItsFormerEnd) {
    Session s;
    s.Data(Lines(kFive));
    // F7 on an empty input hits every record, and each hit is appended to the file being searched.
    // A search that read on to the current end would keep finding its own output.
    const std::string script = Type("JTPL.DAT") + Key("f6") + s.Dump(0) + Key("y") + Key("f7") + s.Dump(1) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "Are you sure you want to")) << s.ScreenText(0);
    std::vector<std::string> twice = kFive;
    twice.insert(twice.end(), kFive.begin(), kFive.end());
    EXPECT_EQ(s.File(), Lines(twice));
    // The five copies are in the file but must not be listed as records 6 to 10.
    EXPECT_FALSE(Shows(s.ScreenText(1), std::string("6:") + kGap)) << s.ScreenText(1);
}

TEST(Records, AppendedRecordsAndHitsGoToTheLogAndResultsWithoutNumbers) {
    Session s;
    s.Data(Lines(kFive));
    // The log is set before the results file, and both before the first record. An appended record
    // goes to the log alone, while a hit goes to both files, so grape is missing from HITS.TXT.
    const std::string script = Type("LOG.TXT") + Key("f6") + s.Dump(0) + Key("y") + Type("HITS.TXT") + Key("f3") +
                               s.Dump(1) + Key("y") + Type("grape") + Key("enter") + Type("apple") + Key("f7") + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "File not Found")) << s.ScreenText(0);
    EXPECT_EQ(s.File("LOG.TXT"), Lines({"grape", "apple pie", "crab apple"}));
    EXPECT_EQ(s.File("HITS.TXT"), Lines({"apple pie", "crab apple"}));
}

TEST(Records, ATemporaryNameThatIsTakenIsLeftAloneAndNoTemporaryFileStays) {
    Session s;
    s.Data(Lines(kFive));
    // This takes a name the program might choose for its own temporary file; both the edit and the
    // sort then have to work around it.
    s.Data("someone else's file\r\n", "TMP1.$$$");
    ASSERT_EQ(s.Run(Type("2:changed") + Key("ctrl+enter") + s.Dump(0) + Key("esc") + Key("f8") + s.Dump(1) + kSettle + kQuit), 0)
        << s.Message();
    EXPECT_EQ(s.File(), Lines({"10 dates", "apple pie", "changed", "crab apple", "Elderberry wine"}));
    EXPECT_EQ(s.File("TMP1.$$$"), "someone else's file\r\n");
    int temporaries = 0;
    for (const auto& e : fs::directory_iterator(s.Issue(""))) temporaries += e.path().extension() == ".$$$";
    // The one that remains is the file put there above; a second would be left over from the edit
    // or the sort.
    EXPECT_EQ(temporaries, 1);
}

// Puts a temporary file that is not there in the data file's place.
int ReplaceMain(machine::Machine& pc) {
    rt::SetIoCheck(pc, false);
    recdb::ConInit(pc);
    recdb::DbCritInstall(pc);
    // The path is set by hand because this program does not go through JTPL2's own start.
    recdb::Db(pc).dataPath = "C:\\JTPL.DAT";
    // The result is written to the output, which is how the test outside the machine learns what
    // RecReplaceData returned.
    e2e::Say(pc, recdb::RecReplaceData(pc, "C:\\GONE.$$$") ? "replaced" : "failed");
    return 0;
}

TEST(Records, ANewFileThatCannotTakeTheDataFilesPlaceLeavesTheDataFileUnderItsName) {
    e2e::TestMachine m({{"REPLACE", ReplaceMain}});
    m.Dir().Write("JTPL.DAT", Lines(kFive));
    const std::string dump = (m.IssueDir() / "screen.txt").string();
    // The failure puts up an error box that waits for a key, so the script dumps the screen first
    // and then presses space.
    ASSERT_EQ(m.Run("REPLACE", {}, "idle\ntextdump " + dump + "\nkey space\n"), 0) << m.Message();
    EXPECT_EQ(m.Output(), "failed");
    EXPECT_TRUE(Shows(ReadHostFile(dump), "E R R O R"));
    EXPECT_EQ(ReadHostFile(m.IssueDir() / "JTPL.DAT"), Lines(kFive));
    // If the old data file was moved aside under a temporary name, it must be back by now, and no
    // such name may remain.
    for (const auto& e : fs::directory_iterator(m.IssueDir())) EXPECT_NE(e.path().extension(), ".$$$");
}

}  // namespace
