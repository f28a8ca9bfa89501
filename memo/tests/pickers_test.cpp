// The template picker and the file dialog worked with keys, and the wildcard and name rules under
// them.
#include <gtest/gtest.h>

#include "memo/pickers.h"
#include "memo/tests/memo_kit.h"
#include "memo/texts.h"
#include "textkit/tests/kit.h"

namespace {

using machine::Machine;
using memotest::Crlf;
using memotest::Shows;

// Runs the template picker and the file dialog inside an emulated machine under key scripts, then
// checks the key, name and directory they hand back and the screens snapped on the way. The
// wildcard and name rules are called directly, with no machine. StartPickers goes first in each
// program body, so that units and help texts are in place before a picker opens. The bodies write
// their results into variables captured by reference, which are read after the run; RunDialog
// gathers them in a DialogRun.
void StartPickers(Machine& pc) {
    memotest::StartUnits(pc);
    textkit::FieldSetHelpTexts(pc, memo::TextEntryHelp(), memo::LoadSaveHelp());
}

TEST(PickDir, MasksNamesAndExtensions) {
    struct Match {
        std::string mask, name;
        bool matches;
    };
    // Three rows fix the finer rules. AB.MMO passes *.MMO, so a ? left over past the end of a name
    // matches nothing there; ?.MMO refuses AB.MMO, so it does not stretch; and a bare * has no
    // extension part, so it refuses A.B.
    const std::vector<Match> cases = {
        {"*.MMO", "LETTER.MMO", true}, {"*.MMO", "AB.MMO", true},  {"*.MMO", "LETTER.TXT", false},
        {"*.*", "README", true},       {"*.*", "A.B", true},       {"A*.TXT", "ABC.TXT", true},
        {"A*.TXT", "BBC.TXT", false},  {"?.MMO", "AB.MMO", false}, {"L?TTER.MMO", "LETTER.MMO", true},
        {"*.T*", "X.TXT", true},       {"*", "A.B", false},
    };
    for (const Match& m : cases) {
        // PickExpandMask changes its argument, so it gets a copy and the failure message can still
        // show the mask as given.
        std::string mask = m.mask;
        memo::PickExpandMask(mask);
        EXPECT_EQ(memo::PickMatchMask(mask, m.name), m.matches) << m.mask << " " << m.name << " as " << mask;
    }
    std::string mask = "*.MMO";
    memo::PickExpandMask(mask);
    EXPECT_EQ(mask, "????????.MMO");
    mask = "AB*.*";
    // The star fills what is left of its part: 6 places after AB to make 8, and 3 in the
    // extension.
    memo::PickExpandMask(mask);
    EXPECT_EQ(mask, "AB??????.???");
    std::string name = "LETTER";
    memo::PickAddExt(name, "*.MMO");
    EXPECT_EQ(name, "LETTER.MMO");
    // An extension already there is replaced, not added to, and an empty mask takes it off
    // altogether.
    memo::PickAddExt(name, "*.TXT");
    EXPECT_EQ(name, "LETTER.TXT");
    memo::PickAddExt(name, "");
    EXPECT_EQ(name, "LETTER");
    EXPECT_EQ(memo::PickCleanName("MY*MEMO"), "MYMEMO");
    // Backslash, colon and dot-free wildcards go as well, so this rule suits a bare name and would
    // ruin a path or a mask.
    EXPECT_EQ(memo::PickCleanName("A;B[C]D<E>F|G\\H/I:J K*L?M,N\"O"), "ABCDEFGHIJKLMNO");
}

TEST(TemplatePicker, ListsOnlyTemplatesWithTheirDescriptions) {
    kittest::Kit kit;
    // The files are written out of order, and A.MTP lacks the LKS at the start of its first line.
    // The list must therefore begin with B, and one step down must reach C.
    kit.Machine().Dir().Write("B.MTP", Crlf({"LKSBusiness letter, short", "10 6 6 6 10 10"}));
    kit.Machine().Dir().Write("A.MTP", Crlf({"Not a template", "10 6 6 6 10 10"}));
    kit.Machine().Dir().Write("C.MTP", Crlf({"LKSCircular", "10 6 6 6 10 10"}));
    uint16_t key = 0;
    std::string name;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        StartPickers(pc);
        key = memo::PickTemplate(pc, 0, 0, 0x70, 0x7E, "*.MTP", "C:\\", name, std::string(1, memo::kLoadTitle) + "Load template file",
                                 memo::kPickSorted);
    }, "idle\nsnap list\nkey down\nwait 100ms\nidle\nsnap second\nkey enter\n"), 0) << kit.Message();
    const std::string list = kit.Snap("list").dump;
    EXPECT_TRUE(Shows(list, " Load template file: ")) << list;
    EXPECT_TRUE(Shows(list, "Path: C:\\")) << list;
    EXPECT_TRUE(Shows(list, "Filename: B")) << list;
    EXPECT_TRUE(Shows(list, " Template ")) << list;
    EXPECT_TRUE(Shows(list, " Descriptions ")) << list;
    EXPECT_TRUE(Shows(list, "B             Business letter, short")) << list;
    EXPECT_TRUE(Shows(list, "C             Circular")) << list;
    EXPECT_FALSE(Shows(list, "Not a template")) << list;
    EXPECT_TRUE(Shows(list, "PgUp/PgDn Scroll Up/Down")) << list;
    EXPECT_TRUE(Shows(kit.Snap("second").dump, "Filename: C")) << kit.Snap("second").dump;
    // The BIOS code of Enter: scan code 1C in the high byte, character 0D in the low one. Esc is
    // 0x011B in the same way.
    EXPECT_EQ(key, 0x1C0D);
    // The screen shows the name without its extension, but the caller gets it with one.
    EXPECT_EQ(name, "C.MTP");
}

TEST(TemplatePicker, WithoutTemplatesItSaysSoAndGivesUp) {
    kittest::Kit kit;
    uint16_t key = 0;
    std::string name = "KEPT";
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        StartPickers(pc);
        key = memo::PickTemplate(pc, 0, 0, 0x70, 0x7E, "*.MTP", "C:\\", name, std::string(1, memo::kLoadTitle) + "Load template file",
                                 memo::kPickSorted);
    }, "idle\nsnap none\nkey o\n"), 0) << kit.Message();
    const std::string none = kit.Snap("none").dump;
    EXPECT_TRUE(Shows(none, "Cannot find template (.MTP) files")) << none;
    EXPECT_TRUE(Shows(none, "same subdirectory as NOTEWELL.EXE.")) << none;
    // The O that closes the message is not what comes back: the caller sees Esc, just as if the
    // user had given up, and its name is untouched.
    EXPECT_EQ(key, 0x011B);
    EXPECT_EQ(name, "KEPT");
}

// The file dialog on C:\ holding two memos, a text file and a folder with one more memo.
struct DialogRun {
    uint16_t key = 0;
    // These go in as the starting directory and name and come out as the dialog left them.
    std::string directory, name;
    std::map<std::string, std::string> snaps;
};

DialogRun RunDialog(const std::string& script, const std::string& name = "", const std::string& mask = "*.MMO",
                    uint16_t flags = memo::kPickSorted) {
    kittest::Kit kit;
    kit.Machine().Dir().Write("LETTER.MMO", "x");
    kit.Machine().Dir().Write("OTHER.MMO", "x");
    kit.Machine().Dir().Write("NOTES.TXT", "x");
    kit.Machine().Dir().Write("SUB/INNER.MMO", "x");
    DialogRun run;
    run.directory = "C:\\";
    run.name = name;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(kit.Run([&](Machine& pc) {
        StartPickers(pc);
        run.key = memo::PickFileDialog(pc, 0, 0, 0x70, 0x7E, mask, run.directory, run.name,
                                       std::string(1, memo::kSaveTitle) + "Save memo file", flags);
    }, "idle\n" + script), 0) << kit.Message();
    // Only snaps named a, b or c are kept. A test that reads one its script did not take gets an
    // exception from at().
    for (const std::string s : {"a", "b", "c"}) {
        if (kit.HasSnap(s)) run.snaps[s] = kit.Snap(s).dump;
    }
    return run;
}

TEST(FileDialog, ATypedNameGetsTheMasksExtension) {
    // With no name given, the dialog starts in the name field, so the script can type at once.
    const DialogRun run = RunDialog("snap a\ntype letter\\n");
    const std::string& a = run.snaps.at("a");
    EXPECT_TRUE(Shows(a, " Save memo file: ")) << a;
    EXPECT_TRUE(Shows(a, " Directories ")) << a;
    EXPECT_TRUE(Shows(a, " Filenames ")) << a;
    EXPECT_TRUE(Shows(a, "LETTER")) << a;
    EXPECT_TRUE(Shows(a, "OTHER")) << a;
    EXPECT_FALSE(Shows(a, "NOTES")) << "the mask takes memos only\n" << a;
    EXPECT_TRUE(Shows(a, "SUB")) << a;
    EXPECT_TRUE(Shows(a, "A:\\")) << "the other drives\n" << a;
    EXPECT_FALSE(Shows(a, "\u2502 C:\\")) << "not the current one\n" << a;
    EXPECT_FALSE(Shows(a, "(Parent Dir)")) << "not in a root\n" << a;
    EXPECT_FALSE(Shows(a, "Mask:")) << a;
    EXPECT_EQ(run.key, 0x1C0D);
    EXPECT_EQ(run.name, "LETTER.MMO");
}

TEST(FileDialog, ForbiddenCharactersAreTakenOutAndTheDialogStays) {
    // The first Enter only cleans the name and leaves the dialog open; it takes a second one to
    // accept MYMEMO.
    const DialogRun run = RunDialog("type MY*MEMO\\n\nwait 100ms\nidle\nsnap a\nkey enter\n");
    EXPECT_TRUE(Shows(run.snaps.at("a"), "Filename: MYMEMO")) << run.snaps.at("a");
    EXPECT_EQ(run.key, 0x1C0D);
    EXPECT_EQ(run.name, "MYMEMO.MMO");
}

TEST(FileDialog, APathThatDoesNotExistChangesNothing) {
    // From the file list back over the directories and the name to the path.
    const DialogRun run = RunDialog("key shift+tab\nkey shift+tab\nkey shift+tab\ntype C:\\\\NOWHERE\\n\nwait 100ms\nidle\nsnap a\n"
                                    "key o\nwait 300ms\nidle\nsnap b\nkey esc\n", "OTHER");
    EXPECT_TRUE(Shows(run.snaps.at("a"), "That path does not exist.")) << run.snaps.at("a");
    EXPECT_TRUE(Shows(run.snaps.at("b"), "LETTER")) << "the lists stay\n" << run.snaps.at("b");
    EXPECT_EQ(run.key, 0x011B);
    EXPECT_EQ(run.directory, "C:\\");
    EXPECT_EQ(run.name, "OTHER");
}

TEST(FileDialog, AGivenNameStartsOnTheFileList) {
    const DialogRun run = RunDialog("key down\nkey enter\n", "LETTER");
    EXPECT_EQ(run.key, 0x1C0D);
    EXPECT_EQ(run.name, "OTHER.MMO") << "Down from LETTER";
}

TEST(FileDialog, DirectoriesOpenAndAnEmptyFileListIsPassedOver) {
    // Tab from the name field to the directories, down to SUB (after the drives), Enter; its list.
    const DialogRun run = RunDialog("key tab\nkey end\nkey enter\nwait 100ms\nidle\nsnap a\nkey tab\nkey enter\n");
    const std::string& a = run.snaps.at("a");
    EXPECT_TRUE(Shows(a, "Path: C:\\SUB\\")) << a;
    EXPECT_TRUE(Shows(a, "INNER")) << a;
    EXPECT_TRUE(Shows(a, "(Parent Dir)")) << a;
    EXPECT_EQ(run.directory, "C:\\SUB\\");
    EXPECT_EQ(run.name, "INNER.MMO");

    const DialogRun empty = RunDialog("key tab\nkey tab\ntype SUB\\n\nkey esc\n", "", "*.XYZ");
    EXPECT_EQ(empty.key, 0x011B);
    EXPECT_EQ(empty.directory, "C:\\SUB\\") << "Tab went from the directories past the empty file list to the path";
}

TEST(FileDialog, WithExtensionsTheMaskCanBeChanged) {
    // With this flag the field before the name is the mask and not the path. The typed extension
    // is kept as part of the name.
    const DialogRun run = RunDialog("key shift+tab\ntype *.TXT\\n\nkey tab\ntype notes.txt\\n\n", "", "*.MMO",
                                    memo::kPickWithExtension | memo::kPickSorted);
    EXPECT_EQ(run.key, 0x1C0D);
    EXPECT_EQ(run.name, "NOTES.TXT");
}

}  // namespace
