// The menu's data block: the built LKSMENU.EXE read back with the menu's loaders in EGA and CGA,
// fixture blocks for the loaders' edges and refusals, and the builder's content rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/support.h"
#include "menu/menu.h"
#include "menu/tests/menu_support.h"
#include "tools/menu_check.h"

namespace {

using namespace tools::menublock;
using menutest::BuiltIssue;
using menutest::ContentDir;
using menutest::FixtureContent;
using menutest::Replace;

// Compares from the start of the line, leading blanks included: "issue" takes top-level lines
// while " item 5" and "  line" take indented ones. No match gives an empty vector, so a caller's
// .at(0) throws and fails the test instead of reading past the end.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Reads in binary so that offsets into the string are offsets into the file. The open is not
// checked: a file that is not there gives an empty string.
std::string Built(const std::string& name) {
    std::ifstream in(BuiltIssue() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The content as the build sized it from the issue folder.
Content BuiltContent() {
    // ReadContent leaves the copy rows to be sized in a second step, which needs the issue folder
    // and the length of the finished menu.
    Content c = ReadContent(ContentDir());
    std::vector<std::string> warnings;
    // The menu's own length is taken from the built file. The warnings go into a local vector that
    // is dropped, so they do not influence a test.
    SizeCopyRows(c, BuiltIssue(), uint32_t(Built("LKSMENU.EXE").size()), warnings);
    return c;
}

// Checks the block twice over: VerifyBuilt compares it with the content, then the probe's printed
// lines are held against literal values, so an error shared by the content reader and the
// comparison would still show.
TEST(DataBlock, TheBuiltMenuHoldsItsContentInEgaAndCga) {
    const Content c = BuiltContent();
    // Comparing with an empty vector, and not just asking empty(), makes a failure print the
    // problems themselves.
    EXPECT_EQ(VerifyBuilt(c, BuiltIssue()), std::vector<std::string>{});

    // The probe takes the mode word and the video mode as two numbers; here they agree, 3 and 3
    // for EGA, 2 and 2 for CGA. The exit codes are asserted first because a refused block prints a
    // message instead of the lines read below.
    const ProbeRun ega = RunProbe(BuiltIssue(), 3, 3, 0), cga = RunProbe(BuiltIssue(), 2, 2, 0);
    ASSERT_EQ(ega.exitCode, 0) << ega.output;
    ASSERT_EQ(cga.exitCode, 0) << cga.output;
    // EGA keeps the catalogue's colours; CGA draws every text in 0 on the panel's colour 1.
    EXPECT_EQ(Lines(ega.output, "issue").at(0), "issue 7 panel 272 26 634 179 colour 1 labels 0 highlight 4");
    EXPECT_EQ(Lines(cga.output, "issue").at(0), "issue 7 panel 272 26 634 179 colour 1 labels 0 highlight 4");
    EXPECT_EQ(Lines(ega.output, "  line").at(0), "  line 292 36 colour 14 font 2 \"\\x0F\"");
    EXPECT_EQ(Lines(cga.output, "  line").at(0), "  line 292 36 colour 0 font 2 \"\\x0F\"");
    EXPECT_NE(Lines(ega.output, " message").at(0).find(" colour 15 font 0 "), std::string::npos);
    for (const std::string& prefix : {std::string("  line"), std::string(" message"), std::string(" entry")})
        for (const std::string& l : Lines(cga.output, prefix)) EXPECT_NE(l.find(" colour 0 font "), std::string::npos) << l;
    // The version box's hot area is the record after the last item.
    EXPECT_EQ(Lines(ega.output, " version").at(0), " version 0 0 100 20");
}

// The mode word and the video mode are separate inputs. The word decides which of an item's two
// positions is used, and the video mode which images are loaded; the crossed pairs below show that
// neither stands in for the other.
TEST(DataBlock, TheModeWordPicksTheCoordinatesAndTheVideoModeTheImages) {
    // Gives the item's image a CGA position of its own, 14 40 beside 12 35. With a single position
    // the cases could not tell which set was picked.
    FixtureContent content([](std::string& s) {
        Replace(s, "image notewell 12 35 label", "image notewell 12 35 cga 14 40 label");
    });
    const e2e::TempDir issue;
    const Content c = menutest::BuildFixture(content.Dir(), issue.Path());
    struct Case {
        uint16_t word, video;
        const char* at;
    };
    // Words 3 and 4 give 12 35 and word 2 gives 14 40. The pair 2/3 uses the CGA position under
    // the EGA video mode, and 4/2 the reverse.
    for (const Case k : {Case{3, 3, "at 12 35"}, Case{2, 2, "at 14 40"}, Case{2, 3, "at 14 40"}, Case{4, 2, "at 12 35"}}) {
        const ProbeRun run = RunProbe(issue.Path(), k.word, k.video, 0);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Item 5 is the notewell item, whose image line was edited above.
        EXPECT_NE(Lines(run.output, " item 5").at(0).find(k.at), std::string::npos) << k.word << "/" << k.video;
        // Whatever the mode word, the images have the planes and the variant of the mode set.
        EXPECT_EQ(FirstDifference(DescribeContent(c, k.word, k.video), run.output), "") << k.word << "/" << k.video;
    }
}

TEST(DataBlock, FourImagesLoadOnlyTheFixedOnes) {
    FixtureContent content([](std::string& s) {
        // First pass: find() meets the image's definition before its use, and the whole line goes,
        // its line feed included (the + 1). The order of the two passes matters, as both search
        // for the same text.
        for (const char* name : {"notewell", "sleevix", "jtpl", "knotwin", "abaxo", "contents", "guide", "editor", "flower"}) {
            const std::string line = std::string("image ") + name + " ";
            const size_t at = s.find(line);
            s.erase(at, s.find('\n', at) - at + 1);
        }
        // Second pass: with the definition gone, the next hit is the use in the item's line. The
        // cut stops before " label", so the item keeps its label and loses the image with its
        // coordinates. The flower is not in this list; just its definition is removed.
        for (const char* name : {"notewell", "sleevix", "jtpl", "knotwin", "abaxo", "contents", "guide", "editor"}) {
            const std::string use = std::string("image ") + name + " ";
            const size_t at = s.find(use);
            s.erase(at, s.find(" label", at) - at);
        }
    });
    // These pages lose their own image lines too, as the names would have no definition left in
    // issue.menu.
    for (const char* page : {"welcome", "notewell", "sleevix", "jtpl", "knotwin", "abaxo", "contents", "guide", "editor",
                             "ad-subscribe", "ad-harrow"}) {
        // The page is read to its end before Write truncates the same file; writing line by line
        // would destroy what is still to be read.
        std::ifstream in(content.Dir() / "pages" / (std::string(page) + ".page"));
        std::string text, l;
        while (std::getline(in, l))
            if (l.rfind("image ", 0) != 0) text += l + "\n";
        content.Write(std::string("pages/") + page + ".page", text);
    }
    const e2e::TempDir issue;
    const Content c = menutest::BuildFixture(content.Dir(), issue.Path());
    // Both modes are run, because the images differ between them while the count of four must not.
    for (const uint16_t mode : {uint16_t(3), uint16_t(2)}) {
        const ProbeRun run = RunProbe(issue.Path(), mode, mode, 0);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The count includes the four fixed images, which the probe prints under " fixed "; the "
        // image " lines are for the others, so none may appear.
        EXPECT_EQ(Lines(run.output, "images").at(0), "images 4");
        EXPECT_EQ(Lines(run.output, " image ").size(), 0u);
        EXPECT_EQ(Lines(run.output, " fixed ").size(), 4u);
        EXPECT_EQ(FirstDifference(DescribeContent(c, mode, mode), run.output), "");
    }
}

// Recomputes the copy screen's total from the files on disk, so a size that went stale between
// sizing and packing the issue shows up here.
TEST(DataBlock, TheCopyListAndTotalCountEveryFileOfEveryRow) {
    const ProbeRun run = RunProbe(BuiltIssue(), 3, 3, 0);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> list = Lines(run.output, " list");
    // Stops the test before list[0] is read from an empty result.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], " list 2 1 \"ENTIRE ISSUE\"");
    const Content c = BuiltContent();
    uint64_t total = 0;
    // Row 0 has its title checked as a literal above, so the loop compares titles from row 1 on
    // but adds the sizes of row 0 as well.
    for (size_t k = 0; k < c.copy.size(); ++k) {
        if (k > 0) {
            // Rows lie 8 apart starting at 1: row 1 is expected at 9, row 2 at 17. The same
            // formula gives 1 for row 0, as in the literal above.
            EXPECT_EQ(list[k], " list 2 " + std::to_string(8 * k + 1) + " \"" + c.copy[k].title + "\"");
        }
        // A row's main file is kept apart from its further files, so both are added. A file named
        // by two rows counts twice.
        total += std::filesystem::file_size(BuiltIssue() / c.copy[k].main.name);
        for (const CopyFile& f : c.copy[k].files) total += std::filesystem::file_size(BuiltIssue() / f.name);
    }
    EXPECT_EQ(c.copy[0].main.name, "LKSRUN.EXE");
    EXPECT_EQ(c.copy[0].files.at(0).name, "LKSMENU.EXE");
    EXPECT_EQ(Lines(run.output, "copy").at(0), "copy count " + std::to_string(c.copy.size()) + " total " + std::to_string(total));
}

// A block built for one place in the file, found at another.
TEST(DataBlock, ABlockMovedWithoutItsAbsoluteEntriesIsRefused) {
    const e2e::TempDir issue;
    menutest::BuildFixture(ContentDir(), issue.Path());
    const Content c = BuiltContent();
    std::string exe = Built("LKSMENU.EXE");
    // The unshifted file must verify first; otherwise the problems found after the shift would
    // prove nothing about the shift.
    ASSERT_EQ(VerifyBuilt(c, BuiltIssue()), std::vector<std::string>{});
    // 16 more bytes in front: the trailer is set right, entries 4 and 5 are left as they were.
    exe.insert(32, std::string(16, '\0'));
    // The block began at 32, and the 16 inserted bytes move it to 48. The trailer is the file's
    // last four bytes, low byte first, so 48 is written as 30 00 00 00 in hex. Entries 4 and 5
    // count from the start of the file and now point 16 bytes short.
    const uint32_t start = 48;
    for (int i = 0; i < 4; ++i) exe[exe.size() - 4 + size_t(i)] = char(start >> (8 * i));
    // The stream is a temporary: it is flushed and closed at the end of the statement, before
    // VerifyBuilt opens the file.
    std::ofstream(issue.Path() / "LKSMENU.EXE", std::ios::binary | std::ios::trunc) << exe;
    const std::vector<std::string> problems = VerifyBuilt(c, issue.Path());
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("EGA"), std::string::npos) << problems[0];
}

// Damaged blocks: the loaders stop with a message instead of reading past a table or the file.
TEST(DataBlock, ABlockThatBreaksARoomOrLeavesTheFileIsRefused) {
    const std::string built = Built("LKSMENU.EXE");
    // Reads four bytes, low byte first. The cast to uint8_t comes before the widening: where char
    // is signed, a byte such as F0 would otherwise become negative and set the upper bits.
    auto long32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(built[at + size_t(i)])) << (8 * i);
        return v;
    };
    // The trailer gives the start of the directory, and the directory's entries lead to the
    // tables.
    const uint32_t start = long32(built.size() - 4);
    // The two entries count differently: the one at 16 is already a place in the file, while the
    // one at 8 counts from the directory and needs start added.
    const uint32_t catalogue = long32(start + 16), table = start + long32(start + 8);
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Bytes are low byte first: {25, 0} is 25, and {0xF0, 0xFF, 0xFF, 0x00} is 16,777,200, far
    // past the end of the file. In the image table, 2 + 4 * 32 skips the count and four 32-byte
    // records and lands on the fifth.
    const std::vector<Case> cases = {
        {"a trailer past the end", built.size() - 4, {0xFF, 0xFF, 0xFF, 0x00}, "the directory lies outside the file"},
        {"25 items", catalogue + 18, {25, 0}, "the catalogue has 25 items, not 4 to 19"},
        {"21 images", table, {21, 0}, "the image table holds 21 images, not 4 to 20"},
        {"the image table past the end", start + 8, {0xF0, 0xFF, 0xFF, 0x00}, "the image table lies outside the file"},
        {"an image past the end", table + 2 + 4 * 32, {0xF0, 0xFF, 0xFF, 0x00}, "an image lies outside the file"},
        {"the menu catalogue past the end", start + 16, {0xF0, 0xFF, 0xFF, 0x00}, "the menu catalogue lies outside the file"},
        {"item 1's image 99", catalogue + 20 + 8, {99, 0}, "item 1 names image 99 of 9"},
    };
    for (const Case& k : cases) {
        // A fresh copy for each case, so one case's damage does not reach the next. Bytes are
        // overwritten in place, which leaves the other offsets valid.
        std::string exe = built;
        for (size_t i = 0; i < k.bytes.size(); ++i) exe[k.at + i] = char(k.bytes[i]);
        const e2e::TempDir issue;
        std::ofstream(issue.Path() / "LKSMENU.EXE", std::ios::binary) << exe;
        const ProbeRun run = RunProbe(issue.Path(), 3, 3, 0);
        // Exit code 1 together with the message shows an orderly refusal.
        EXPECT_EQ(run.exitCode, 1) << k.what;
        EXPECT_NE(run.output.find(std::string("LKSMENU.EXE: its menu data block cannot be used: ") + k.message),
                  std::string::npos)
            << k.what << ": " << run.output;
    }
}

TEST(DataBlock, AMissingMenuFileEndsWithTheRunTimeErrorReport) {
    e2e::TestMachine m({menu::MenuProgram(), menutest::StarterProgram()});
    // STARTER changes into this folder before it starts the menu, so the menu looks for its files
    // where there are none.
    std::filesystem::create_directories(m.IssueDir() / "EMPTY");
    // The 0 is STARTER's own exit code, whatever became of the menu. The menu's code is read from
    // the "exit 2 block" text that STARTER prints.
    EXPECT_EQ(m.Run("STARTER", {"C:\\EMPTY"}), 0) << m.Message();
    EXPECT_NE(m.Output().find("Runtime error 2 (file not found).\r\n"), std::string::npos) << m.Output();
    EXPECT_NE(m.Output().find("exit 2 block"), std::string::npos) << m.Output();
}

// ---- the builder's rules ----

void ExpectRefused(const std::function<void(std::string&)>& edit, const std::string& message,
                   const std::function<void(const FixtureContent&)>& files = {}) {
    // The edit of issue.menu runs inside the constructor; the files callback runs after it and can
    // replace pages or articles in the finished copy.
    FixtureContent content(edit);
    if (files) files(content);
    try {
        // Reading and checking share the try block, so a rule may be enforced by either. An
        // exception of another type is not caught here and fails the test.
        CheckContent(ReadContent(content.Dir()));
        ADD_FAILURE() << "accepted; expected: " << message;
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
}

TEST(MenuBuilder, TheContentPassesEveryRule) { EXPECT_NO_THROW(CheckContent(ReadContent(ContentDir()))); }

// Each case is one edit to the real content, paired with a part of the message it must cause. The
// unedited content passes in the test above, so a refusal comes from the edit.
TEST(MenuBuilder, RefusesContentThatBreaksARule) {
    struct Case {
        std::string from, to, message;
    };
    // The values step over a limit: 300 is above 255, NOTEWELLPLUS.EXE has 16 characters against
    // 12, and the parameter A to M has 13 against 12.
    const std::vector<Case> cases = {
        {"issue 7", "issue 300", "the issue: its number is 1 to 255"},
        {"panel 272 26 634 179 colour 1 1", "panel 290 26 634 179 colour 1 1", "must enclose the Copy & Information screen"},
        {"panel 272 26 634 179 colour 1 1", "panel 272 26 634 179 colour 1 0", "its CGA colour is 1"},
        {"run NOTEWELL.EXE : NOTEWELL", "run NOTEWELL.COM : NOTEWELL", "is not an 8.3 .EXE name"},
        {"run NOTEWELL.EXE : NOTEWELL", "run NOTEWELLPLUS.EXE : NOTEWELL", "longer than 12 characters"},
        {"run NOTEWELL.EXE : NOTEWELL", ": NOTEWELL", "item 5 (notewell): names no program"},
        {"  exit at 372 142", "  entry at 372 136 font 0 colour 15 browse NEWS.TXT : More\n"
                              "  entry at 372 147 font 0 colour 15 browse NEWS.TXT : More\n"
                              "  entry at 372 158 font 0 colour 15 browse NEWS.TXT : More\n"
                              "  entry at 372 158 font 0 colour 15 browse NEWS.TXT : More\n"
                              "  exit at 372 168",
         "at most 11 entries"},
        {"form 14 39", "form 14 100", "its order form is lines 1 to 78 of ORDERS.TXT"},
        {"message 4 at 320 187 font 0 colour 14 centre : Enter: read and order   F5: no more ads   Esc: menu\n", "",
         "names status message 4; there are 1 to 3"},
        {"browse CONTENTS.TXT : CONTENTS", "browse MISSING.TXT : CONTENTS", "articles/MISSING.TXT does not exist"},
        {"item departments button", "item departments program", "items 1 to 4 are buttons"},
        {"copy disk 1 graphics 3", "copy disk 2 graphics 3", "the base row is on disk 1"},
        {"run JESTVIEW.EXE : The Cartoon", "run JESTVIEW.EXE param ABCDEFGHIJKLM : The Cartoon", "at most 12 characters"},
        {"at 372 58 font 0 colour 15 browse CONTENTS.TXT", "at 372 58 font 5 colour 15 browse CONTENTS.TXT", "font 5 is not 0 to 3"},
    };
    // Replace fails the test when the text to change is gone from issue.menu, so a reworded issue
    // cannot quietly turn a case into an unedited one.
    for (const Case& k : cases) ExpectRefused([&](std::string& s) { Replace(s, k.from, k.to); }, k.message);
}

TEST(MenuBuilder, RefusesTextsTheBrowserCannotShow) {
    struct Case {
        std::string bytes, message;
    };
    // Exactly the widest line allowed: one more character makes the 63 columns that are refused,
    // and the line alone is accepted at the end of the test.
    const std::string line62(62, 'x');
    std::string long1000;
    // 1,001 lines of 3 bytes make 3,003 bytes, so the line limit is broken while the size stays
    // far below its own.
    for (int i = 0; i < 1001; ++i) long1000 += "a\r\n";
    // The size case is 60 + 2 + 31,940 = 32,002 bytes. Its second line is also far too wide and
    // lacks its CR LF, yet the message must be the one about the size.
    const std::vector<Case> cases = {
        {"one\ntwo\r\n", "a line feed without a carriage return"},
        {line62 + "y\r\n", "NEWS.TXT:1: more than 62 columns"},
        {"ok\r\n\tindented\r\n", "NEWS.TXT:2: a tab"},
        {"no end", "the last line has no CR LF"},
        {std::string(32000 - 2, 'x').substr(0, 60) + "\r\n" + std::string(31940, 'x'), "under 32,000 bytes"},
        {long1000, "more than 1,000 lines"},
    };
    for (const Case& k : cases) {
        // The empty edit leaves issue.menu as it is; what changes is the article the content
        // already names.
        ExpectRefused({}, k.message, [&](const FixtureContent& c) { c.Write("articles/NEWS.TXT", k.bytes); });
    }
    // The upper edge that must pass: a line of exactly 62 columns followed by an empty one.
    EXPECT_NO_THROW(CheckArticle("OK.TXT", line62 + "\r\n\r\n"));
}

TEST(MenuBuilder, ThePageRulesNameThePageAndTheLine) {
    ExpectRefused({}, "page 1 (welcome): the welcome page needs a first line",
                  [](const FixtureContent& c) { c.Write("pages/welcome.page", "status 3\n"); });
    ExpectRefused({}, "page 6 (notewell) line 1: \"This line is much too long to fit into the description panel\" runs outside",
                  [](const FixtureContent& c) {
                      c.Write("pages/notewell.page",
                              "status 1\nfont 0\nat 286 60\n> This line is much too long to fit into the description panel\n");
                  });
    ExpectRefused({}, "page 6 (notewell): names status message 9",
                  [](const FixtureContent& c) { c.Write("pages/notewell.page", "status 9\nat 286 60\n> Hi\n"); });
}

}  // namespace
