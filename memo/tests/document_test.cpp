// The memo file format: lines and numbers as the reader takes them, templates and memos read and
// written back to the byte, files the reader refuses with the document left as it was, and the
// disk-error box after a failed step.
#include <gtest/gtest.h>

#include <random>

#include "memo/editbuf.h"
#include "memo/tests/memo_kit.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using memotest::Crlf;
using memotest::Shows;

// Reads an image to its end or its Ctrl-Z and returns the lines; sound, if given, becomes false
// when the reader reported even one of them as bad.
std::vector<std::string> ReadLines(const std::string& bytes, bool* sound = nullptr) {
    const std::span<const uint8_t> image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::vector<std::string> lines;
    size_t position = 0, used = 0;
    bool ok = true;
    // used is tested first, because at the end of the image there is no byte at position to look
    // at. The limit of 100 lines ends the loop even if a read does not move on.
    while (used < image.size() && image[position] != 0x1A && lines.size() < 100) {
        std::string line;
        // The call stands before ok: the other way round, && would skip every read after a bad
        // line, and the position would no longer move.
        ok = memo::MemoReadLine(image, line, position, used, image.size()) && ok;
        EXPECT_EQ(position, used);
        lines.push_back(line);
    }
    if (sound != nullptr) *sound = ok;
    return lines;
}

std::string Words(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "abcd ";
    return s;
}

TEST(MemoReadLine, TakesTheLinesOfAFileImage) {
    struct Case {
        const char* what;
        std::string image;
        std::vector<std::string> lines;
    };
    const std::string x254(254, 'x');
    // Words(60) is 300 characters; the last blank within 254 is the 250th, so 50 words stay and 10
    // follow. 300 x's have no blank and break as 254 + 46. The blank at a break stays with the
    // line before it. The literal with the Ctrl-Z is in two parts, because e and f would otherwise
    // be read as further hex digits of the escape.
    const std::vector<Case> cases = {
        {"lines ended by CR LF", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}},
        {"a Ctrl-Z after the last line ends the data", "ab\r\ncd\r\n\x1A", {"ab", "cd"}},
        {"a last line without CR LF is cut after its last blank", "ab\r\nhello world", {"ab", "hello ", "world"}},
        {"a long line is split at its last blank within 254 characters", Words(60) + "\r\n",
         {Words(50), Words(10)}},
        {"a long line without blanks is cut at the limit", std::string(300, 'x') + "\r\n", {x254, std::string(46, 'x')}},
        {"a line of 254 characters is a line", x254 + "\r\nab\r\n", {x254, "ab"}},
        {"a \"~(\" span is not counted", std::string(250, 'a') + "~(x)" + "\r\n", {std::string(250, 'a') + "~(x)"}},
        {"a \"~(\" at the start of a line is counted", "~(" + std::string(254, 'x') + "\r\n",
         {"~(" + std::string(252, 'x'), "xx"}},
        {"a Ctrl-Z inside a line ends it", "ab cd\x1A" "ef", {"ab ", "cd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadLines(c.image), c.lines) << c.what;

    bool sound = true;
    // Only the 250 a's count when the line is measured, but with its span the string has 250 + 2 +
    // 20 + 1 = 273 characters.
    ReadLines(std::string(250, 'a') + "~(" + std::string(20, 'x') + ")\r\n", &sound);
    EXPECT_FALSE(sound) << "spans that take a line past what a line holds";
}

TEST(MemoReadLine, NumbersOfTheSettingsLine) {
    struct Case {
        std::string line;
        std::array<int, 6> values;   // cpi lpi top bottom left right
        int lineLength, linesPerPage;
    };
    // The line length is 8 inches at cpi, the page 11 inches at lpi less the top and bottom
    // margins: 8 * 17 = 136, and 11 * 8 - 4 - 4 = 80. The double blank makes top 0 and the page 66
    // - 0 - 6 = 60. The leading blank makes cpi 0 and lpi 10, so the line is 0 and the page 110 -
    // 12 = 98.
    const std::vector<Case> cases = {
        {"10 6 6 6 10 10", {10, 6, 6, 6, 10, 10}, 80, 54},
        {"12 8 4 4 12 12", {12, 8, 4, 4, 12, 12}, 96, 80},
        {"17 6 6 6 17 17", {17, 6, 6, 6, 17, 17}, 136, 54},
        {"10 6  6 6 10 10", {10, 6, 0, 6, 6, 10}, 80, 60},   // a double blank: 0, and the rest shifts
        {" 10 6 6 6 10", {0, 10, 6, 6, 6, 10}, 0, 98},       // a leading blank: 0
    };
    for (const Case& c : cases) {
        memo::PrinterSettings s;
        size_t at = 0;
        // The pointers stand in the order of the numbers in the file; at carries the position from
        // one call to the next, which is why one blank too many shifts all that follow.
        for (int16_t* v : {&s.cpi, &s.lpi, &s.topMargin, &s.bottomMargin, &s.leftMargin, &s.rightMargin}) {
            *v = memo::MemoParseDecimal(c.line, at);
        }
        memo::MemoDeriveSettings(s);
        EXPECT_EQ((std::array<int, 6>{s.cpi, s.lpi, s.topMargin, s.bottomMargin, s.leftMargin, s.rightMargin}), c.values)
            << c.line;
        EXPECT_EQ(s.lineLength, c.lineLength) << c.line;
        EXPECT_EQ(s.linesPerPage, c.linesPerPage) << c.line;
    }
    size_t at = 0;
    // One position runs through both kinds of parser, as on a field's first line: two decimal
    // numbers, then the flags in binary, where 00001000 is 8.
    EXPECT_EQ(memo::MemoParseDecimal("1 10 00001000", at), 1);
    EXPECT_EQ(memo::MemoParseDecimal("1 10 00001000", at), 10);
    EXPECT_EQ(memo::MemoParseBinary("1 10 00001000", at), 0x08);
    // Positions count from 1, and 0 means not found: the blanks stand at 3, 6 and 9, and the last
    // one within 10 is 9; the first 2 characters hold none.
    EXPECT_EQ(memo::MemoLastPos(10, ' ', "ab cd ef gh"), 9u);
    EXPECT_EQ(memo::MemoLastPos(2, ' ', "ab cd"), 0u);
}

const std::vector<std::string> kShipped = {"MEMO.MTP", "FAX.MTP", "NOTES.MTP", "PHONE.MTP", "AGENDA.MTP", "SAMPLE.MMO",
                                           "REORDER.MMO"};

// Each file goes the whole way: read, laid out in the edit buffer, stored back into the fields and
// written. The new name avoids the overwrite question, so the script needs no keys, and even
// WREORDER keeps to the eight letters of a DOS name.
TEST(MemoFiles, EveryShippedFileReadsAndWritesBackToTheByte) {
    kittest::Kit kit;
    for (const std::string& name : kShipped) {
        const std::string bytes = memotest::Shipped(name);
        ASSERT_FALSE(bytes.empty()) << name;
        kit.Machine().Dir().Write(name, bytes);
    }
    std::vector<int> results;
    std::vector<std::string> headers;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        for (const std::string& name : kShipped) {
            results.push_back(memo::MemoReadFile(pc, "C:\\", name));
            headers.push_back(memo::Document(pc).header);
            memo::MemoBuildEditBuffer(pc);
            memo::MemoStoreEditBuffer(pc);
            results.push_back(memo::MemoWriteFile(pc, "C:\\", "W" + name));
        }
    }), 0) << kit.Message();
    ASSERT_EQ(results, std::vector<int>(kShipped.size() * 2, 0));
    for (size_t i = 0; i < kShipped.size(); ++i) {
        EXPECT_EQ(memotest::ReadHostFile(kit.Machine().IssueDir() / ("W" + kShipped[i])), memotest::Shipped(kShipped[i]))
            << kShipped[i];
        EXPECT_EQ(headers[i].substr(0, 3), "LKS");
    }
}

TEST(MemoFiles, TheDocumentAsRead) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    memo::MemoDocument doc;
    std::vector<std::string> body;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        // A failed ASSERT here leaves only the lambda, and the test goes on after Run; the check
        // of body.size() further down then keeps body[0] and body[3] from being read out of an
        // empty vector.
        ASSERT_EQ(memo::MemoReadFile(pc, "C:\\", "SAMPLE.MMO"), 0);
        doc = memo::Document(pc);
        const auto text = memo::FieldText(pc, doc.fields[6]);
        for (uint16_t i = 0; i < textkit::ListCount(text); ++i) body.push_back(textkit::ListGet(text, i));
    }), 0) << kit.Message();
    EXPECT_EQ(doc.header, "LKSInteroffice Memo");
    EXPECT_EQ(doc.fieldCount, 8);
    EXPECT_TRUE(doc.rewrapPending);
    EXPECT_EQ(doc.settings.lineLength, 80);
    EXPECT_EQ(doc.settings.linesPerPage, 54);
    const memo::MemoField& title = doc.fields[0];
    EXPECT_EQ(title.flags, memo::kFlagCentred);
    EXPECT_FALSE(title.hasText);
    EXPECT_EQ(title.textSize, 1) << "a fixed label holds an empty list";
    const memo::MemoField& to = doc.fields[1];
    EXPECT_EQ(to.blankLinesAbove, 2);
    EXPECT_EQ(to.label, "TO:       ");
    EXPECT_EQ(to.textColumn, 20) << "the file's 10 and the label's length";
    EXPECT_EQ(doc.savedFields[1].textColumn, 10) << "the saved copy keeps the file's own";
    EXPECT_EQ(to.width, 50);
    EXPECT_EQ(to.lineCount, 1);
    EXPECT_EQ(doc.fields[6].lineCount, 10);
    ASSERT_EQ(body.size(), 10u);
    EXPECT_EQ(body[0], "This is a memo written with Notewell. Every memo starts");
    EXPECT_EQ(body[3], "");
}

// Files the reader refuses; each leaves the document it had.
TEST(MemoFiles, RefusedFilesLeaveTheDocumentAsItWas) {
    // One sound field: its numbers, its label, the count of its text lines and the text. Files
    // built from it are refused for what stands around it.
    const std::string field = "0 10 00000000\r\nTO: \r\n1\r\nx\r\n";
    std::string manyFields;
    for (int i = 0; i < 22; ++i) manyFields += field;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Margins of 33 + 33 use up the page's 11 * 6 = 66 lines, and a label of 70 with the 10
    // columns before it uses up the line of 80. 250 x's are within the 254 of a file line and fail
    // only as part of an edit line. The literal with the field mark is in two parts, since b would
    // be taken as another hex digit of the escape.
    const std::vector<Case> cases = {
        {"a header in lower case", Crlf({"lksMemo", "10 6 6 6 10 10"}) + field},
        {"no pitch", Crlf({"LKSMemo", "0 6 6 6 10 10"}) + field},
        {"no line spacing", Crlf({"LKSMemo", "10 0 6 6 10 10"}) + field},
        {"no page left by the margins", Crlf({"LKSMemo", "10 6 33 33 10 10"}) + field},
        {"a label wider than the line", Crlf({"LKSMemo", "10 6 6 6 10 10", "0 10 00000000", std::string(70, 'L'), "0"})},
        {"more fields than the table holds", Crlf({"LKSMemo", "10 6 6 6 10 10"}) + manyFields},
        {"a line too long with its spans", Crlf({"LKSMemo", "10 6 6 6 10 10", "0 10 00000000", "TO:", "1",
                                                 "x~(" + std::string(260, 'y') + ")"})},
        {"a text line that makes an edit line too long",
         Crlf({"LKSMemo", "10 6 6 6 10 10", "0 10 00000000", "TO:", "1", std::string(250, 'x')})},
        {"a text holding the edit buffer's field mark", Crlf({"LKSMemo", "10 6 6 6 10 10", "0 10 00000000", "TO:", "1",
                                                              "a\x15" "b"})},
        {"a file of 64 KiB", Crlf({"LKSMemo", "10 6 6 6 10 10"}) + std::string(70000, ' ')},
        {"an empty file", ""},
    };
    kittest::Kit kit;
    kit.Machine().Dir().Write("MEMO.MTP", memotest::Shipped("MEMO.MTP"));
    std::string script;
    // Each refused file brings up a box that waits for a key, so the script has one snapshot and
    // one closing key per file, in the order of the reads below. A box more or less would put all
    // later steps out of line.
    for (size_t i = 0; i < cases.size(); ++i) {
        kit.Machine().Dir().Write("BAD" + std::to_string(i) + ".MTP", cases[i].bytes);
        script += memotest::SnapWhenWaiting("bad" + std::to_string(i)) + "key o\n";
    }
    script += memotest::SnapWhenWaiting("missing") + "key enter\n";
    std::vector<int> results;
    std::vector<std::string> headers;
    std::vector<int> counts;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        // A good document is loaded first: its header and its 8 fields are what each refusal must
        // leave in place.
        ASSERT_EQ(memo::MemoReadFile(pc, "C:\\", "MEMO.MTP"), 0);
        // One turn more than there are cases: X.MTP is never created, and it gets a message of its
        // own.
        for (size_t i = 0; i < cases.size() + 1; ++i) {
            const std::string name = i < cases.size() ? "BAD" + std::to_string(i) + ".MTP" : "X.MTP";
            results.push_back(memo::MemoReadFile(pc, "C:\\", name));
            headers.push_back(memo::Document(pc).header);
            counts.push_back(memo::Document(pc).fieldCount);
        }
    }, script), 0) << kit.Message();
    ASSERT_EQ(results.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(results[i], -1) << cases[i].what;
        EXPECT_EQ(headers[i], "LKSInteroffice Memo") << cases[i].what;
        EXPECT_EQ(counts[i], 8) << cases[i].what;
        const std::string screen = kit.Snap("bad" + std::to_string(i)).dump;
        EXPECT_TRUE(Shows(screen, "BAD" + std::to_string(i) + ".MTP is not a proper Notewell file.")) << cases[i].what
                                                                                                          << "\n" << screen;
    }
    EXPECT_EQ(results.back(), -1);
    EXPECT_TRUE(Shows(kit.Snap("missing").dump, "X.MTP does not exist.")) << kit.Snap("missing").dump;
    EXPECT_EQ(headers.back(), "LKSInteroffice Memo");
}

// The same write runs twice, answered No and then Yes. A write that the user declines returns -1,
// just like one that fails, and the question's second appearance shows that No left a file of that
// name.
TEST(MemoFiles, OverwriteAnsweredNoLeavesTheFile) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    kit.Machine().Dir().Write("OLD.MMO", "old bytes");
    std::vector<int> results;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        memo::MemoReadFile(pc, "C:\\", "SAMPLE.MMO");
        memo::MemoBuildEditBuffer(pc);
        memo::MemoStoreEditBuffer(pc);
        results.push_back(memo::MemoWriteFile(pc, "C:\\", "OLD.MMO"));
        results.push_back(memo::MemoWriteFile(pc, "C:\\", "OLD.MMO"));
    }, memotest::SnapWhenWaiting("ask") + "key n\n" + memotest::SnapWhenWaiting("again") + "key y\n"), 0) << kit.Message();
    const std::string ask = kit.Snap("ask").dump;
    EXPECT_TRUE(Shows(ask, "The file OLD.MMO exists in")) << ask;
    EXPECT_TRUE(Shows(ask, "in the destination subdirectory.")) << ask;
    EXPECT_TRUE(Shows(ask, "Do you want to overwrite it?")) << ask;
    EXPECT_EQ(results, (std::vector<int>{-1, 0}));
    EXPECT_EQ(memotest::ReadHostFile(kit.Machine().IssueDir() / "OLD.MMO"), memotest::Shipped("SAMPLE.MMO"))
        << "No kept the old bytes, Yes wrote the memo";
}

// A diskette in A: whose tab the script sets and clears.
class OnFloppy : public ::testing::Test {
protected:
    // The kit takes its configuration when it is built, and the configuration needs the path of
    // disk; so kit is a pointer, filled once the drive is described.
    OnFloppy() {
        platform::PcConfig config;
        config.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
        config.storage.floppyAccessUs = 0;   // the script's waits then follow the program's boxes alone
        kit = std::make_unique<kittest::Kit>(config);
        kit->Machine().Dir().Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    }
    // Declared before kit and so destroyed after it: the directory behind A: lasts as long as the
    // machine that uses it.
    e2e::TempDir disk;
    std::unique_ptr<kittest::Kit> kit;
};

// The memo is read from C:, so only the writes meet the protected disk. Esc ends the first with
// -1. In the second the protection is cleared while the box waits, and O repeats the failed step,
// after which the save runs through to 0.
TEST_F(OnFloppy, AWriteProtectedDiskShowsTheErrorAndContinueTriesAgain) {
    std::vector<int> results;
    // The first save gives up; the second one tries again once the tab is off.
    const std::string script = "fault A: writeprotect\n" + memotest::SnapWhenWaiting("error") + "key esc\n" +
                               memotest::SnapWhenWaiting("again") + "fault A: clear\nkey o\n";
    ASSERT_EQ(kit->Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        memo::MemoReadFile(pc, "C:\\", "SAMPLE.MMO");
        memo::MemoBuildEditBuffer(pc);
        memo::MemoStoreEditBuffer(pc);
        results.push_back(memo::MemoWriteFile(pc, "A:\\", "NEW.MMO"));
        results.push_back(memo::MemoWriteFile(pc, "A:\\", "NEW.MMO"));
    }, script), 0) << kit->Message();
    const std::string error = kit->Snap("error").dump;
    EXPECT_TRUE(Shows(error, "A disk error has occurred:")) << error;
    EXPECT_TRUE(Shows(error, " Disk is write-protected. ")) << error;
    EXPECT_EQ(results, (std::vector<int>{-1, 0})) << "Esc gave the save up; Continue tried again";
    EXPECT_EQ(memotest::ReadHostFile(disk.Path() / "NEW.MMO"), memotest::Shipped("SAMPLE.MMO"));
}

TEST(MemoFiles, AFailedReadBuildsNoDocument) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("SAMPLE.MMO", memotest::Shipped("SAMPLE.MMO"));
    // A directory under the memo's name: it exists but cannot be read as a file, which leads to
    // the disk-error box and not to the message for a missing or an improper file.
    std::filesystem::create_directories(kit.Machine().IssueDir() / "ODD.MMO");
    int result = 0;
    std::string header;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        memo::MemoReadFile(pc, "C:\\", "SAMPLE.MMO");
        result = memo::MemoReadFile(pc, "C:\\", "ODD.MMO");
        header = memo::Document(pc).header;
    }, memotest::SnapWhenWaiting("error") + "key esc\n"), 0) << kit.Message();
    EXPECT_TRUE(Shows(kit.Snap("error").dump, "A disk error has occurred:")) << kit.Snap("error").dump;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(header, "LKSInteroffice Memo");
}

// Files made of the format's pieces in random order and sizes: each is read or refused, and a
// document read builds, stores, lays out and writes without touching memory it does not own.
TEST(MemoFiles, ArbitraryFilesAreReadOrRefused) {
    // The fixed seed gives the same build the same files on each run, so a failure can be
    // repeated.
    std::mt19937 random(1993);
    // Entries 15 to 17 must stay the settings lines, as the second line of each file is drawn from
    // them by index; a piece added before them would shift them.
    const std::vector<std::string> pieces = {"0 10 00001000", "1 10 00000000", "255 255 11111111", "TO: ", "1", "3", "0",
                                             "255", "", " ", "~(x)", "~(", "\x1A", "abc def", std::string(120, 'w'),
                                             "10 6 6 6 10 10", "17 8 1 1 0 0", "12 6  6 6 12", "x y z"};
    constexpr int kFiles = 100;
    kittest::Kit kit;
    std::string script;
    for (int i = 0; i < kFiles; ++i) {
        std::string bytes = "LKSRandom\r\n" + pieces[15 + random() % 3] + "\r\n";
        const int n = int(random() % 40);
        // About one piece in eight goes without its CR LF and runs into the next, which makes
        // lines that no single piece contains.
        for (int k = 0; k < n; ++k) bytes += pieces[random() % pieces.size()] + (random() % 8 == 0 ? "" : "\r\n");
        kit.Machine().Dir().Write("R" + std::to_string(i) + ".MMO", bytes);
        script += "idle\nkey o\n";
    }
    std::vector<int> results;
    // Which files bring up a box is not known beforehand, so the script may not match them key for
    // key and the value of Run is not checked. The number of results shows instead whether the
    // last file was reached.
    kit.Run([&](Machine& pc) {
        memotest::StartUnits(pc);
        for (int i = 0; i < kFiles; ++i) {
            const int r = memo::MemoReadFile(pc, "C:\\", "R" + std::to_string(i) + ".MMO");
            results.push_back(r);
            if (r != 0) continue;
            EXPECT_TRUE(memo::MemoBuildEditBuffer(pc)) << i;
            memo::MemoStoreEditBuffer(pc);
            // lpi / 2 is the value MemoPrint passes for a printer. The result is not checked,
            // since a layout too long for the buffer is an acceptable outcome here.
            memo::MemoBuildLayout(pc, memo::Document(pc).settings.lpi / 2);
            // MemoBuildLayout writes its list into the edit buffer, over the fields' text. The
            // buffer must be built again before it is stored, or the layout's lines and page gaps
            // would be taken for the memo's text.
            memo::MemoBuildEditBuffer(pc);
            memo::MemoStoreEditBuffer(pc);
            memo::MemoWriteFile(pc, "C:\\", "OUT" + std::to_string(i) + ".MMO");
        }
    }, script);
    ASSERT_EQ(results.size(), size_t(kFiles)) << kit.Message();
    EXPECT_GT(std::count(results.begin(), results.end(), 0), 10) << "some were read";
    EXPECT_GT(std::count(results.begin(), results.end(), -1), 0) << "some were refused";
}

}  // namespace
