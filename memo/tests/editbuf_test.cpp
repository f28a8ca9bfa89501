// The edit buffer and the print layout built from a document, the edited text stored back, and
// what printing and the export put on paper and on disk.
#include <gtest/gtest.h>

#include "memo/editbuf.h"
#include "memo/tests/memo_kit.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using memotest::Blanks;
using memotest::Crlf;
using memotest::ExportedPages;
using memotest::PrintedPages;
using memotest::Shows;

// Reads the list through ListGet, so a test can hold the lines after the program reuses the
// memory. An empty list gives an empty vector, which is not the same as one empty line; the
// storing test depends on that difference.
std::vector<std::string> ListLines(std::span<const uint8_t> list) {
    std::vector<std::string> lines;
    for (uint16_t i = 0; i < textkit::ListCount(list); ++i) lines.push_back(textkit::ListGet(list, i));
    return lines;
}

// A string of one character, so that it can be joined to the expected lines. The edit buffer puts
// one mark before a field's text and one after it, and a field without text has the two side by
// side.
const std::string kMark(1, memo::FieldMark);
const std::string kRule(60, '\xC4');

// SAMPLE.MMO's lines as the layout has them, without the top margin.
std::vector<std::string> SampleLines() {
    // A line that is just m is a blank line inside the body text: the layout indents it like its
    // neighbours, so it holds ten blanks. The "" entries are the spacing between fields and hold
    // nothing. The 25 lines fit on one page of 53.
    const std::string m = Blanks(10);
    return {Blanks(18) + "I N T E R O F F I C E   M E M O R A N D U M",
            "",
            "",
            m + "TO:       Every reader of this issue",
            "",
            m + "FROM:     The Larkspire editors",
            "",
            m + "DATE:     May 7, 1993",
            "",
            m + "SUBJECT:  Notewell, the memo writer on this disk",
            m + kRule,
            "",
            m + "This is a memo written with Notewell. Every memo starts",
            m + "from a template: pick one with F2, fill in the grey boxes,",
            m + "and the program keeps the layout for you.",
            m,
            m + "Press Tab to go from one box to the next. Text wraps by",
            m + "itself at the edge of a box; F7 fills a paragraph again",
            m + "after you have changed it. Ctrl-D puts in today's date and",
            m + "Ctrl-C opens a calendar to pick another one.",
            m,
            m + "F3 saves your memo, F4 loads it again, F5 prints it.",
            "",
            "",
            m + "cc:       The subscription desk"};
}

// A memo of one field whose text is n numbered lines.
std::string LongMemo(int n, const std::string& settings) {
    // The line count written after the label must match the lines that follow, so both come from
    // n. The label "NOTE: " is six characters wide, which LongLines relies on for its indent.
    std::vector<std::string> lines = {"LKSLong memo", settings, "0 10 00000000", "NOTE: ", std::to_string(n)};
    for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i) + " of the long memo");
    return Crlf(lines);
}

std::vector<std::string> LongLines(int n, int leftMargin) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
        const std::string text = "Line " + std::to_string(i) + " of the long memo";
        lines.push_back(i == 1 ? Blanks(leftMargin) + "NOTE: " + text : Blanks(leftMargin + 6) + text);
    }
    return lines;
}

TEST(EditBuffer, TheSampleMemoAsTheEditorSeesIt) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    std::vector<std::string> edit;
    std::vector<int> columns, widths;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        // An ASSERT in here leaves just the lambda, not the test. The vectors then stay empty, and
        // the size check after the run stops the test before it indexes into them.
        ASSERT_EQ(memo::MemoReadFile(pc, "C:\\", "SAMPLE.MMO"), 0);
        ASSERT_TRUE(memo::MemoBuildEditBuffer(pc));
        edit = ListLines(memo::EditBufferView(pc));
        for (int i = 0; i < memo::Document(pc).fieldCount; ++i) {
            columns.push_back(memo::Document(pc).fields[size_t(i)].textColumn);
            widths.push_back(memo::Document(pc).fields[size_t(i)].width);
        }
    }), 0) << kit.Message();
    const std::string m = Blanks(10);
    // A top margin of 6 puts five empty lines above the first field, one less than the margin.
    std::vector<std::string> expected(5, "");
    // The heading is 43 characters in a line of 60, so centring adds (60 - 43) / 2 = 8 blanks to
    // the margin of 10. Its two marks, like those of the rule, close up because neither field has
    // text.
    for (const std::string& line : std::vector<std::string>{
             Blanks(18) + "I N T E R O F F I C E   M E M O R A N D U M" + kMark + kMark, "", "",
             m + "TO:       " + kMark + "Every reader of this issue" + kMark, "",
             m + "FROM:     " + kMark + "The Larkspire editors" + kMark, "", m + "DATE:     " + kMark + "May 7, 1993" + kMark,
             "", m + "SUBJECT:  " + kMark + "Notewell, the memo writer on this disk" + kMark, m + kRule + kMark + kMark, "",
             m + kMark + "This is a memo written with Notewell. Every memo starts"}) {
        expected.push_back(line);
    }
    // Needs at least 18 + 12 = 30 lines, which keeps the iterator range and the indexes counted
    // from the end inside the vector.
    ASSERT_GE(edit.size(), expected.size() + 12);
    EXPECT_EQ(std::vector<std::string>(edit.begin(), edit.begin() + std::ptrdiff_t(expected.size())), expected);
    // This is where the edit buffer and the print layout differ: SampleLines has the same line
    // with ten blanks in front. Text typed or wrapped by the editor therefore never carries the
    // margin.
    EXPECT_EQ(edit[expected.size()], "from a template: pick one with F2, fill in the grey boxes,")
        << "continuation lines hold no indent";
    EXPECT_EQ(edit[edit.size() - 3], m + "cc:       " + kMark + "The subscription desk" + kMark);
    EXPECT_EQ(edit[edit.size() - 2], "");
    EXPECT_EQ(edit.back(), "");
    // The text column is the left margin plus the label's length: 10 + 43 = 53 for the heading, 10
    // + 10 = 20 for "TO:       ", and 10 for the body, whose label is empty.
    EXPECT_EQ(columns, (std::vector<int>{53, 20, 20, 20, 20, 70, 10, 20}));
    // The width is what remains up to column 70, so column and width add up to 70 in each field:
    // 53 + 17, 20 + 50, 10 + 60. The rule fills the whole line and has width 0.
    EXPECT_EQ(widths, (std::vector<int>{17, 50, 50, 50, 50, 0, 60, 50}));
}

TEST(EditBuffer, StoringGivesBackTheTextBetweenTheMarks) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    std::vector<std::vector<std::string>> texts;
    std::vector<int> counts;
    std::string saved;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        memo::MemoReadFile(pc, "C:\\", "SAMPLE.MMO");
        memo::MemoBuildEditBuffer(pc);
        // The TO: text emptied, the subject's changed, as the editor leaves them.
        const auto buffer = memo::EditBufferView(pc);
        std::vector<std::string> lines = ListLines(buffer);
        // The indexes follow from the buffer's layout: five top lines, the heading at 5, two empty
        // lines, TO: at 8, then FROM:, DATE: and SUBJECT: at every second line, 10, 12 and 14.
        // Another top margin in SAMPLE.MMO would shift them.
        lines[8] = Blanks(10) + "TO:       " + kMark + kMark;
        lines[14] = Blanks(10) + "SUBJECT:  " + kMark + "A new subject" + kMark;
        const auto list = textkit::MakeTextList(lines);
        // The changed list is written over the old one in place. It fits because both edits
        // shorten the text, by 26 and by 25 characters; a longer list would have to be checked
        // against the size of the block.
        std::copy(list.begin(), list.end(), buffer.begin());
        // Storing has to come before the fields are read and before the file is written, since the
        // edits are in the buffer alone until then.
        memo::MemoStoreEditBuffer(pc);
        for (int i = 0; i < memo::Document(pc).fieldCount; ++i) {
            const memo::MemoField& f = memo::Document(pc).fields[size_t(i)];
            texts.push_back(ListLines(memo::FieldText(pc, f)));
            counts.push_back(f.lineCount);
        }
        memo::MemoWriteFile(pc, "C:\\", "OUT.MMO");
    }), 0) << kit.Message();
    ASSERT_EQ(texts.size(), 8u);
    // In the buffer the heading and the emptied TO: field look alike, two marks with nothing
    // between them. Storing still has to tell them apart: no lines for the label, one empty line
    // for the field, so that its count in the file stays 1.
    EXPECT_EQ(texts[0], std::vector<std::string>{}) << "a fixed label keeps no text";
    EXPECT_EQ(texts[1], std::vector<std::string>{""}) << "an emptied field keeps one empty line";
    EXPECT_EQ(texts[4], std::vector<std::string>{"A new subject"});
    EXPECT_EQ(texts[6].size(), 10u);
    EXPECT_EQ(texts[6][9], "F3 saves your memo, F4 loads it again, F5 prints it.");
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 1, 1, 0, 10, 1}));
    std::string expected = memotest::Shipped("SAMPLE.MMO");
    // The line's CR LF stays, so the file keeps an empty text line under an unchanged count of 1.
    // If the shipped sample's wording changes, find fails and replace throws, which ends the test
    // here.
    expected.replace(expected.find("Every reader of this issue"), 26, "");
    expected.replace(expected.find("Notewell, the memo writer on this disk"), 38, "A new subject");
    EXPECT_EQ(memotest::ReadHostFile(kit.Machine().IssueDir() / "OUT.MMO"), expected)
        << "the file's own columns go back out";
}

TEST(Layout, LabelsTextColumnsAndTheTopMargin) {
    // Margin 10, a centred label of 20 characters, a field of three lines with a four-character
    // label, and a fixed label; then the same with a top margin of one line.
    const auto memoWith = [](const std::string& settings) {
        // The first number of a field's row is the count of empty lines above it, here 1 for
        // "Lbl:", and the number after the label is its count of text lines. The third of the
        // settings is the top margin.
        return Crlf({"LKSLayout", settings, "0 0 00001000", "Centred label twenty", "1", "x", "1 0 00000000", "Lbl:", "3",
                     "first", "second", "third", "0 0 00000000", "Fixed", "0"});
    };
    kittest::Kit kit;
    kit.Machine().Dir().Write("A.MMO", memoWith("10 6 6 6 10 10"));
    kit.Machine().Dir().Write("B.MMO", memoWith("10 6 1 6 10 10"));
    std::vector<std::string> layoutA, editB, layoutB;
    int centredColumn = 0;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        memo::MemoReadFile(pc, "C:\\", "A.MMO");
        memo::MemoBuildLayout(pc, 0);
        // MemoBuildLayout and MemoBuildEditBuffer fill the same block, so each result has to be
        // copied out before the next build replaces it.
        layoutA = ListLines(memo::EditBufferView(pc));
        centredColumn = memo::Document(pc).fields[0].textColumn;
        memo::MemoReadFile(pc, "C:\\", "B.MMO");
        memo::MemoBuildEditBuffer(pc);
        editB = ListLines(memo::EditBufferView(pc));
        memo::MemoBuildLayout(pc, 0);
        layoutB = ListLines(memo::EditBufferView(pc));
    }), 0) << kit.Message();
    // The label is 20 characters wide, so its indent is 10 + (60 - 20) / 2 = 30. "Lbl:" has four
    // characters and no blank after it, which puts the continuation lines at 10 + 4 = 14.
    const std::vector<std::string> body = {Blanks(30) + "Centred label twentyx", "", Blanks(10) + "Lbl:first",
                                           Blanks(14) + "second", Blanks(14) + "third", Blanks(10) + "Fixed"};
    std::vector<std::string> expected(5, "");
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(layoutA, expected);
    // This 30 is the margin of 10 plus the label's 20 characters. It equals the label's indent by
    // coincidence, and the centring blanks are not part of it.
    EXPECT_EQ(centredColumn, 30) << "the left margin and the label, centred or not";
    EXPECT_EQ(layoutB, body) << "a top margin of 1 leaves no line above the first field";
    ASSERT_FALSE(editB.empty());
    EXPECT_EQ(editB[0], Blanks(30) + "Centred label twenty" + kMark + "x" + kMark);
    // The centred line, one empty line and the three lines of "Lbl:" take indexes 0 to 4, so the
    // fixed label comes at 5.
    EXPECT_EQ(editB[5], Blanks(10) + "Fixed" + kMark + kMark) << "a field without text: two marks";
}

// The sample printed at 6 lpi, and a memo of 150 lines at 6 and at 8 lpi: every page alike.
TEST(Printing, ThePrinterGetsTheSamePageLayoutOnEveryPage) {
    struct Case {
        std::string file, settings;
        // Zero stands for the shipped sample, whose own settings apply; any other value is the
        // number of lines LongMemo makes.
        int lines;
    };
    const std::vector<Case> cases = {{"SAMPLE.MMO", "", 0}, {"LONG6.MMO", "10 6 6 6 10 10", 150}, {"LONG8.MMO", "10 8 8 8 10 10", 150}};
    for (const Case& c : cases) {
        kittest::Kit kit;
        kit.Machine().Dir().Write(c.file, c.lines == 0 ? memotest::Shipped(c.file) : LongMemo(c.lines, c.settings));
        std::string progress;
        ASSERT_EQ(kit.Run([&](Machine& pc) {
            memotest::StartUnits(pc);
            memo::MemoReadFile(pc, "C:\\", c.file);
            memo::Memo(pc).documentName = c.file;
            memo::MemoPrint(pc, "C:\\", "");
            progress = textkit::Messages(pc).fileName;
        }, memotest::SnapWhenWaiting("ready") + "key enter\nwait 60s\n"), 0) << kit.Message();
        EXPECT_TRUE(Shows(kit.Snap("ready").dump, "Get printer ready.")) << kit.Snap("ready").dump;
        EXPECT_EQ(progress, c.file) << "the box says Printing " << c.file;
        const auto& printed = kit.Pc().printer.Printed();
        const std::string bytes(printed.begin(), printed.end());
        // The fourth character of the settings is the lines per inch, as in "10 6 ...". The
        // sample's settings are empty, so the test for zero lines must come first.
        const std::string expected = c.lines == 0 ? PrintedPages(SampleLines(), 6, 6, 6)
                                     : c.settings[3] == '6' ? PrintedPages(LongLines(c.lines, 10), 6, 6, 6)
                                                          : PrintedPages(LongLines(c.lines, 10), 8, 8, 8);
        EXPECT_EQ(bytes, expected) << c.file;
        if (c.lines != 0) {
            // One form feed ends each page. At 6 lpi a page takes 66 - 12 - 1 = 53 lines, so 150
            // split into 53, 53 and 44; at 8 lpi it takes 88 - 16 - 1 = 71, giving 71, 71 and 8.
            // Both make three pages.
            EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 3) << c.file;
        }
    }
}

TEST(Export, TheTextFileHoldsTheLayoutWithoutPageEnds) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    kit.Machine().Dir().Write("LONG.MMO", LongMemo(150, "10 6 6 6 10 10"));
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        // Set once, before both memos are read: the test counts on MemoReadFile leaving the
        // destination as it is.
        memo::Document(pc).settings.destination = memo::kToDiskFile;
        memo::MemoReadFile(pc, "C:\\", "SAMPLE.MMO");
        memo::MemoPrint(pc, "C:\\", "SAMPLE.TXT");
        memo::MemoReadFile(pc, "C:\\", "LONG.MMO");
        memo::MemoPrint(pc, "C:\\", "LONG.TXT");
    }), 0) << kit.Message();
    EXPECT_EQ(memotest::ReadHostFile(kit.Machine().IssueDir() / "SAMPLE.TXT"), ExportedPages(SampleLines(), 6, 6, 6));
    // Five empty lines open the file, and 6 + 6 - 1 = 11 separate one group of 53 lines from the
    // next. Nothing follows the last line, so the final page is not filled up.
    EXPECT_EQ(memotest::ReadHostFile(kit.Machine().IssueDir() / "LONG.TXT"), ExportedPages(LongLines(150, 10), 6, 6, 6));
    EXPECT_TRUE(kit.Pc().printer.Printed().empty());
    EXPECT_FALSE(std::filesystem::exists(kit.Machine().IssueDir() / "SAMPLE.$$$"));
}

class ExportOnFloppy : public ::testing::Test {
protected:
    ExportOnFloppy() {
        // OLD.TXT has to be on the disk before a test exports to that name, as its presence is
        // what brings up the overwrite question.
        disk.Write("OLD.TXT", "the old export\r\n");
        platform::PcConfig config;
        config.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
        config.storage.floppyAccessUs = 0;   // the script's waits then follow the program's boxes alone
        kit = std::make_unique<kittest::Kit>(config);
        kit->Machine().Dir().Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    }
    // Reads the memo from C: and exports it to A:, so a fault set on A: touches the export alone.
    // The script answers the boxes, and the result is the status of the run.
    int Export(const std::string& script) {
        return kit->Run([&](Machine& pc) {
            memotest::StartUnits(pc);
            memo::Document(pc).settings.destination = memo::kToDiskFile;
            memo::MemoReadFile(pc, "C:\\", "SAMPLE.MMO");
            memo::MemoPrint(pc, "A:\\", "OLD.TXT");
        }, script);
    }
    // Declared before kit, so it is destroyed after it: the directory behind drive A: outlives the
    // machine that uses it.
    e2e::TempDir disk;
    std::unique_ptr<kittest::Kit> kit;
};

// In the expected text the lines above DATE: take 172 bytes, so byte 200 falls inside that line
// and the fault comes in mid-text. The old file survives because the new text goes to OLD.$$$
// until it is complete.
TEST_F(ExportOnFloppy, ACancelledExportLeavesTheOldFileWhole) {
    // Yes to the overwrite question, then a write fault after 200 bytes, and Cancel once the disk
    // works again (so the unfinished text can go).
    ASSERT_EQ(Export("fault A: writefault 200\n" + memotest::SnapWhenWaiting("ask") + "key y\n" +
                     memotest::SnapWhenWaiting("error") + "fault A: clear\nkey c\n"), 0) << kit->Message();
    EXPECT_TRUE(Shows(kit->Snap("error").dump, "A disk error has occurred:")) << kit->Snap("error").dump;
    EXPECT_EQ(memotest::ReadHostFile(disk.Path() / "OLD.TXT"), "the old export\r\n");
    EXPECT_FALSE(std::filesystem::exists(disk.Path() / "OLD.$$$"));
}

TEST_F(ExportOnFloppy, NoToTheOverwriteQuestionWritesNothing) {
    ASSERT_EQ(Export(memotest::SnapWhenWaiting("ask") + "key n\n"), 0) << kit->Message();
    EXPECT_TRUE(Shows(kit->Snap("ask").dump, "The file OLD.TXT exists in")) << kit->Snap("ask").dump;
    EXPECT_EQ(memotest::ReadHostFile(disk.Path() / "OLD.TXT"), "the old export\r\n");
}

TEST_F(ExportOnFloppy, YesReplacesTheOldFile) {
    ASSERT_EQ(Export(memotest::SnapWhenWaiting("ask") + "key y\n"), 0) << kit->Message();
    // The whole content is compared, so neither a remainder of the old text nor a missing line
    // would pass.
    EXPECT_EQ(memotest::ReadHostFile(disk.Path() / "OLD.TXT"), ExportedPages(SampleLines(), 6, 6, 6));
}

}  // namespace
