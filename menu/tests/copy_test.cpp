// Copy & Information: the path maker, the copy of the whole issue and of one program from one or
// two floppies, the disk prompts, full disks, and the screen's areas, panel and path edit.
#include <gtest/gtest.h>

#include <fstream>

#include "menu/copy.h"
#include "menu/tests/menu_support.h"
#include "platform/dos/host_folder.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/files.h"
#include "platform/runtime/startup.h"

namespace {

namespace fs = std::filesystem;
using gfxkit::BuiltinFont;
using machine::Machine;
using menutest::Colour;
using menutest::FindText;
using menutest::MenuMachine;
using menutest::TextAt;

// PATHCHK PATH...: CopyMakePath on each path, "PATH 1" or "PATH 0" a line.
int PathCheckMain(Machine& pc) {
    // The paths are tried in order on one machine, so folders made for one are there for the next.
    // A refused path shows only in the output, as the exit code stays 0.
    for (const std::string& p : rt::Params(pc)) rt::WriteLn(pc, rt::Output(pc), p + (menu::CopyMakePath(pc, p) ? " 1" : " 0"));
    return 0;
}

// FREECHK D: the bytes free on drive D (1 A:).
int FreeCheckMain(Machine& pc) {
    // The number goes out as text, which the tests read back from the machine's output.
    rt::WriteLn(pc, rt::Output(pc), std::to_string(rt::DiskFree(pc, uint8_t(std::stoi(rt::ParamStr(pc, 1))))));
    return 0;
}

// The cases are a path whose first folder exists, a file in place of the last folder, a file in
// the middle of the path, a trailing backslash, and four missing levels at once. NOTE must still
// be a file afterwards.
TEST(CopyEngine, MakesTheMissingFoldersOfAPath) {
    e2e::TestMachine m({rt::Program("PATHCHK", PathCheckMain, 0x1000)});
    fs::create_directories(m.IssueDir() / "A");
    m.Dir().Write("NOTE", "a file, not a folder");
    ASSERT_EQ(m.Run("PATHCHK", {"C:\\A\\B\\C", "C:\\NOTE", "C:\\NOTE\\SUB", "C:\\X\\", "C:\\P\\Q\\R\\S"}), 0) << m.Message();
    EXPECT_EQ(m.Output(), "C:\\A\\B\\C 1\r\nC:\\NOTE 0\r\nC:\\NOTE\\SUB 0\r\nC:\\X\\ 1\r\nC:\\P\\Q\\R\\S 1\r\n");
    EXPECT_TRUE(fs::is_directory(m.IssueDir() / "A" / "B" / "C"));
    EXPECT_TRUE(fs::is_regular_file(m.IssueDir() / "NOTE"));
    EXPECT_TRUE(fs::is_directory(m.IssueDir() / "X"));
    EXPECT_TRUE(fs::is_directory(m.IssueDir() / "P" / "Q" / "R" / "S"));
}

// A large host disk: DOS gives its free space capped below 2 GB, and the copy's room check takes it as it is.
TEST(CopyEngine, FreeSpaceIsWhatDosGives) {
    e2e::TestMachine m({rt::Program("FREECHK", FreeCheckMain, 0x1000)});
    ASSERT_EQ(m.Run("FREECHK", {"3"}), 0);
    // Read as 64 bits, so that a figure of 2 GB or more would fail the check below and not
    // overflow on the way.
    const int64_t free = std::stoll(m.Output());
    EXPECT_GT(free, 1 << 20);
    // The 1 is widened before the shift, because 2147483648 does not fit a 32-bit int.
    EXPECT_LT(free, int64_t(1) << 31);
}

// The graphics value is a set of bits: 3 gives CGA/EGA, 4 gives VGA, and 15 adds HERC with the 8;
// 0 is TEXT. In the io byte the high digit stands for the mouse and the low one for the printer,
// so 10h is MOUSE with N/A for output.
TEST(CopyEngine, TheInformationTexts) {
    struct Case {
        uint8_t graphics, io;
        const char *g, *in, *out;
    };
    for (const Case& c : {Case{3, 0x11, "CGA/EGA", "MOUSE", "PRINTER"}, Case{0, 0, "TEXT", "KEYBOARD", "N/A"},
                          Case{15, 0x10, "CGA/EGA/VGA/HERC", "MOUSE", "N/A"}, Case{4, 0x01, "VGA", "KEYBOARD", "PRINTER"}}) {
        EXPECT_EQ(menu::CopyGraphicsText(c.graphics), c.g);
        EXPECT_EQ(menu::CopyInputText(c.io), c.in);
        EXPECT_EQ(menu::CopyOutputText(c.io), c.out);
    }
    // A pop moves the last folder, with its backslash, to the front of rest. The second pop takes
    // \A as well, and the push gives just that part back, so the same pair comes out: C:\A and \B.
    std::string s = "C:\\A\\B", rest;
    menu::CopyPathPopLast(s, rest);
    EXPECT_EQ(s + "|" + rest, "C:\\A|\\B");
    menu::CopyPathPopLast(s, rest);
    menu::CopyPathPushFirst(s, rest);
    EXPECT_EQ(s + "|" + rest, "C:\\A|\\B");
    // The name is put in capitals, and a backslash is added only where the folder does not end in
    // one, as a root does.
    EXPECT_EQ(menu::CopyDestName("C:\\", "x.exe"), "C:\\X.EXE") << "no doubled backslash";
    EXPECT_EQ(menu::CopyDestName("C:\\LKS7", "A.TXT"), "C:\\LKS7\\A.TXT");
}

// From the welcome page to the copy screen (the COPY & INFO button clicked twice).
const std::string kToCopy = "idle\nkey space\nidle\nwait 1s\nmouse move 100 172\nmouse click left\nidle\nwait 1s\n"
                            "mouse click left\nidle\nwait 1s\nmouse move 4 120\n";
const std::string kOut = "key esc\nwait 1s\nkey esc\nwait 1s\nkey y\n";

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string, so
// two missing files would compare equal; ExpectCopied therefore checks that the copy exists first.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A DOS date packs the years since 1980 above bit 9, the month in four bits and the day in five:
// 6785 is 13, 4 and 1, which gives 1993-04-01.
std::string DateOf(const fs::path& p) {
    uint16_t date = 0, time = 0;
    dos::DosDateTime(fs::last_write_time(p), date, time);
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", 1980 + (date >> 9), (date >> 5) & 15, date & 31);
    return b;
}

// The files of the copy catalogue as the tests lay the issue out: row, main file, further files.
struct Row {
    std::string main;
    std::vector<std::string> files;
    int disk;
};

// Rows keep the catalogue's order, and the one-program test relies on that when it takes the last.
// Only names and disk numbers are taken over, not the sizes.
std::vector<Row> CatalogueRows() {
    tools::menublock::Content c = tools::menublock::ReadContent(menutest::ContentDir());
    std::vector<std::string> warnings;
    tools::menublock::SizeCopyRows(c, menutest::BuiltIssue(), 0, warnings);
    std::vector<Row> rows;
    for (const auto& r : c.copy) {
        Row row{r.main.name, {}, r.disk};
        for (const auto& f : r.files) row.files.push_back(f.name);
        rows.push_back(row);
    }
    return rows;
}

// The issue on floppies: disk 1 (the base row and the disk-1 programs) and disk 2, every file
// dated 1 April 1993.
struct Floppies {
    e2e::TempDir disk1, disk2;
    // Fills both disks from a built issue folder. The folders go when this object does, so it must
    // outlive any machine that has them in its drives.
    Floppies(const fs::path& issue) {
        for (const Row& r : CatalogueRows()) {
            std::vector<std::string> all = r.files;
            all.insert(all.begin(), r.main);
            for (const std::string& f : all) {
                const fs::path to = (r.disk == 1 ? disk1 : disk2).Path() / f;
                // Overwriting lets a file be named by more than one row of a disk; without it the
                // second copy would throw.
                fs::copy_file(issue / f, to, fs::copy_options::overwrite_existing);
                // 13 is 1980 + 13, 4 is April and 1 the day; 10 << 11 is ten o'clock. The date
                // differs from the 1993-05-07 that ExpectCopied looks for, so a kept date can be
                // told from a new one.
                dos::SetHostTime(to, uint16_t((13 << 9) | (4 << 5) | 1), uint16_t(10 << 11));
            }
        }
    }
};

// One drive with disk 1 in it. Disk 2 comes in only when a script says "media A:".
platform::PcConfig OneFloppy(const Floppies& f) {
    platform::PcConfig config;
    config.storage.floppyDrives = {devices::MediaType::Floppy144M};
    config.storage.floppies.push_back({'A', f.disk1.Path().string(), "", devices::MediaType::Floppy144M, false, false});
    return config;
}

// The options of a two-disk issue started from A:. With one drive the copy has to ask for disks;
// with two it finds disk 2 in B:.
lksrun::ExecutiveOptions FromFloppy(int drives) {
    lksrun::ExecutiveOptions o;
    o.issueDir = "A:\\";
    o.twoDiskIssue = true;
    o.floppyCount = uint8_t(drives);
    return o;
}

// Main files must keep their date in either kind of copy; further files keep it only when
// furtherKeepDates is set, as for a single program. A failed ASSERT leaves this function only, and
// the calling test goes on.
void ExpectCopied(const fs::path& issue, const fs::path& dest, bool furtherKeepDates, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        ASSERT_TRUE(fs::exists(dest / r.main)) << r.main;
        EXPECT_EQ(Bytes(dest / r.main), Bytes(issue / r.main)) << r.main;
        EXPECT_EQ(DateOf(dest / r.main), "1993-04-01") << r.main << " keeps its date";
        for (const std::string& f : r.files) {
            ASSERT_TRUE(fs::exists(dest / f)) << f;
            EXPECT_EQ(Bytes(dest / f), Bytes(issue / f)) << f;
            EXPECT_EQ(DateOf(dest / f), furtherKeepDates ? "1993-04-01" : "1993-05-07") << f;
        }
    }
}

// X at the Y/N question must not count as an answer, so Y follows. Each disk prompt gets a key
// once while the wrong disk is still in, and again after the change. Disk 1 is asked for at the
// end, before the copy reports that it is done.
TEST(CopyEngine, TheWholeIssueFromOneFloppyWithTwoDisks) {
    MenuMachine probe;
    const Floppies floppies(probe.M().IssueDir());
    MenuMachine mm({}, OneFloppy(floppies));
    const std::string script = kToCopy + "key enter\nwait 1s\nshot path\nkey x\nkey y\nidle\nshot disk2\n"
                               "key space\nwait 1s\nshot again\nmedia A: " + floppies.disk2.Path().string() +
                               "\nkey space\nidle\nshot disk1\nkey space\nwait 1s\nmedia A: " + floppies.disk1.Path().string() +
                               "\nkey space\nidle\nshot done\nkey space\nwait 1s\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script, FromFloppy(1)), 0) << mm.M().Message() << mm.M().Output();
    const auto has = [&](const char* shot, const char* text) {
        return FindText(mm.Read(shot), BuiltinFont::TextBox, Colour(14), text).first != -1;
    };
    EXPECT_TRUE(has("path", "Path Not Found! - Make new path (Y/N)?"));
    EXPECT_TRUE(has("disk2", "Put Disk 2 in drive. Press a key when done - ESC to abort."));
    EXPECT_TRUE(has("again", "Put Disk 2 in drive. Press a key when done - ESC to abort.")) << "until disk 2 is in";
    EXPECT_TRUE(has("disk1", "Place Disk 1 in drive. Press a key when done"));
    EXPECT_TRUE(has("done", "Copied All Files"));
    EXPECT_TRUE(has("done", "to C :\\LKS7"));
    std::vector<Row> rows = CatalogueRows();
    fs::path source = floppies.disk1.Path();
    // Each row is checked against the floppy it came from, so the rows go to ExpectCopied one at a
    // time.
    for (const Row& r : rows) {
        const fs::path from = (r.disk == 1 ? floppies.disk1 : floppies.disk2).Path();
        ExpectCopied(from, mm.M().IssueDir() / "LKS7", false, {r});
    }
}

// The disk 1 files are copied before the prompt comes up, and they stay when Esc ends the copy:
// LKSRUN.EXE is there, KNOTWIN.EXE from disk 2 is not.
TEST(CopyEngine, EscAtTheDiskPromptAbandonsTheCopy) {
    MenuMachine probe;
    const Floppies floppies(probe.M().IssueDir());
    MenuMachine mm({}, OneFloppy(floppies));
    const std::string script = kToCopy + "key enter\nwait 1s\nkey y\nidle\nkey esc\nwait 1s\nshot after\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script, FromFloppy(1)), 0) << mm.M().Message() << mm.M().Output();
    EXPECT_TRUE(fs::exists(mm.M().IssueDir() / "LKS7" / "LKSRUN.EXE"));
    EXPECT_FALSE(fs::exists(mm.M().IssueDir() / "LKS7" / "KNOTWIN.EXE")) << "disk 2 was never read";
    EXPECT_EQ(FindText(mm.Read("after"), BuiltinFont::TextBox, Colour(14), "Copied All Files").first, -1);
}

// Up from ENTIRE ISSUE, the first row, wraps round to the last one. Its files are on disk 2, so
// that disk is asked for first, and disk 1 once they are copied.
TEST(CopyEngine, OneProgramFromTheSecondDiskAsksForBothDisks) {
    MenuMachine probe;
    const Floppies floppies(probe.M().IssueDir());
    MenuMachine mm({}, OneFloppy(floppies));
    // JestView is the last row; every file of a one-program copy keeps its date.
    const std::string script = kToCopy + "key up\nwait 1s\nkey enter\nwait 1s\nkey y\nwait 1s\nshot disk2\nmedia A: " +
                               floppies.disk2.Path().string() + "\nkey space\nidle\nshot disk1\nmedia A: " +
                               floppies.disk1.Path().string() + "\nkey space\nidle\nshot done\nkey space\nwait 1s\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script, FromFloppy(1)), 0) << mm.M().Message() << mm.M().Output();
    const auto has = [&](const char* shot, const char* text) {
        return FindText(mm.Read(shot), BuiltinFont::TextBox, Colour(14), text).first != -1;
    };
    EXPECT_TRUE(has("disk2", "Put Disk 2 in drive and press a key"));
    EXPECT_TRUE(has("disk1", "Put Disk 1 in drive and press a key"));
    EXPECT_TRUE(has("done", "Copied JestView Cartoon"));
    const std::vector<Row> rows = CatalogueRows();
    ExpectCopied(floppies.disk2.Path(), mm.M().IssueDir() / "LKS7", true, {rows.back()});
    EXPECT_FALSE(fs::exists(mm.M().IssueDir() / "LKS7" / "LKSRUN.EXE")) << "only the program's own files";
}

// The script has no key between the Y and the idle, so a disk prompt would hold up the copy and
// the "done" shot would lack its text.
TEST(CopyEngine, TwoFloppiesReadEachDiskFromItsDriveWithoutAPrompt) {
    MenuMachine probe;
    const Floppies floppies(probe.M().IssueDir());
    platform::PcConfig config;
    config.storage.floppies.push_back({'A', floppies.disk1.Path().string(), "", devices::MediaType::Floppy144M, false, false});
    config.storage.floppies.push_back({'B', floppies.disk2.Path().string(), "", devices::MediaType::Floppy12M, false, false});
    MenuMachine mm({}, config);
    EXPECT_EQ(mm.RunIssue(kToCopy + "key enter\nwait 1s\nkey y\nidle\nshot done\nkey space\nwait 1s\n" + kOut, FromFloppy(2)), 0)
        << mm.M().Message();
    EXPECT_NE(FindText(mm.Read("done"), BuiltinFont::TextBox, Colour(14), "Copied All Files").first, -1);
    for (const Row& r : CatalogueRows())
        ExpectCopied((r.disk == 1 ? floppies.disk1 : floppies.disk2).Path(), mm.M().IssueDir() / "LKS7", false, {r});
}

// A one-disk issue in a folder of C:, on a machine with two floppy drives: the files come from the folder.
TEST(CopyEngine, AOneDiskIssueOnTwoFloppiesReadsItsOwnFolder) {
    MenuMachine mm;
    fs::create_directories(mm.M().IssueDir() / "ISSUE");
    // ISSUE is itself in the folder being walked; taking regular files only leaves it out.
    for (const auto& e : fs::directory_iterator(mm.M().IssueDir()))
        if (e.is_regular_file()) fs::copy_file(e.path(), mm.M().IssueDir() / "ISSUE" / e.path().filename());
    lksrun::ExecutiveOptions o;
    o.issueDir = "C:\\ISSUE";
    o.floppyCount = 2;
    EXPECT_EQ(mm.RunIssue(kToCopy + "key enter\nwait 1s\nkey y\nidle\nshot done\nkey space\nwait 1s\n" + kOut, o), 0)
        << mm.M().Message();
    EXPECT_NE(FindText(mm.Read("done"), BuiltinFont::TextBox, Colour(14), "Copied All Files").first, -1);
    // KNOTWIN.EXE belongs to disk 2 in the catalogue, so finding it shows that the second floppy
    // drive was not taken for its source.
    EXPECT_TRUE(fs::exists(mm.M().IssueDir() / "LKS7" / "KNOTWIN.EXE"));
}

TEST(CopyEngine, NotEnoughRoomCopiesNothing) {
    MenuMachine mm;
    // The folder is made beforehand, so no question about a new path comes up and there is a
    // folder to find empty afterwards.
    fs::create_directories(mm.M().IssueDir() / "LKS7");
    EXPECT_EQ(mm.RunIssue(kToCopy + "fault C: full\nkey enter\nwait 100ms\nshot sorry\nidle\nshot later\n" + kOut), 0)
        << mm.M().Message();
    EXPECT_NE(FindText(mm.Read("sorry"), BuiltinFont::TextBox, Colour(14), "Sorry, not enough room on C:").first, -1);
    EXPECT_TRUE(fs::is_empty(mm.M().IssueDir() / "LKS7"));
}

// A: with its door open: DOS gives no free space for it, which is said as it is.
TEST(CopyEngine, ADestinationThatIsNotReadyIsSaidSo) {
    MenuMachine mm;
    // Two Lefts go from C: over B: to A:, Tab goes on to the path and Enter to the copy button.
    // The fault is set only then, so it meets the copy and not the choice of drive.
    const std::string script = kToCopy + "key shift+tab\nwait 1s\nkey shift+tab\nwait 1s\nkey left\nwait 1s\nkey left\nwait 1s\n"
                               "key tab\nwait 1s\nkey enter\nwait 1s\nfault A: notready\nkey enter\nwait 300ms\nshot sorry\nidle\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    EXPECT_NE(FindText(mm.Read("sorry"), BuiltinFont::TextBox, Colour(14), "Sorry, drive A: is not ready").first, -1);
}

TEST(CopyEngine, TheIssuesOwnFolderIsNoDestination) {
    MenuMachine mm;
    // Backspace five times empties "\LKS7": the destination is C: itself, where the issue is.
    const std::string script = kToCopy + "key shift+tab\nwait 1s\nkey backspace\nkey backspace\nkey backspace\nkey backspace\n"
                               "key backspace\nkey enter\nwait 1s\nkey enter\nwait 100ms\nshot sorry\nidle\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    EXPECT_NE(FindText(mm.Read("sorry"), BuiltinFont::TextBox, Colour(14), "Sorry, the issue cannot be copied onto itself").first, -1);
    // Bytes gives an empty string for a missing file as well as an emptied one, so this covers
    // both.
    EXPECT_FALSE(Bytes(mm.M().IssueDir() / "LKSMENU.EXE").empty()) << "the issue's files are untouched";
}

// The free space room check passes, but each file takes whole clusters: the disk fills up.
TEST(CopyEngine, AFullDestinationStopsTheCopyAndSaysSo) {
    // The floppy is filled until just the issue's byte count, rounded up, is free. Two files of
    // 100 bytes would need 1024 by that count but take 2048 on disk, and in this way the copy runs
    // out of room after its check has passed.
    e2e::TempDir floppy;
    platform::PcConfig config;
    config.storage.floppies.push_back({'B', floppy.Path().string(), "", devices::MediaType::Floppy360K, true, false});
    uint32_t total = 0;
    {
        // A first machine asks DOS for the free space of B:, drive 2. The block ends it before the
        // real run starts with the same floppy.
        e2e::TestMachine m({rt::Program("FREECHK", FreeCheckMain, 0x1000)}, config);
        ASSERT_EQ(m.Run("FREECHK", {"2"}), 0);
        const uint64_t free = std::stoull(m.Output());
        tools::menublock::Content c = tools::menublock::ReadContent(menutest::ContentDir());
        std::vector<std::string> warnings;
        MenuMachine sizes;
        tools::menublock::SizeCopyRows(c, sizes.M().IssueDir(), uint32_t(fs::file_size(sizes.M().IssueDir() / "LKSMENU.EXE")), warnings);
        for (const auto& r : c.copy) {
            total += r.main.size;
            for (const auto& f : r.files) total += f.size;
        }
        // Leave room for the bytes, rounded up to a cluster, and no more.
        const uint64_t keep = (total + 1023) / 1024 * 1024;
        // The subtraction below is unsigned: were keep the larger, it would wrap round to a huge
        // filler size.
        ASSERT_GT(free, keep);
        floppy.Write("FILLER.DAT", std::string(size_t(free - keep), 'f'));
    }
    MenuMachine mm({}, config);
    // Left picks B:, and the five Backspaces take \LKS7 off the path. The copy goes to the root,
    // so there is no folder to ask about.
    const std::string script = kToCopy + "key shift+tab\nwait 1s\nkey shift+tab\nwait 1s\nkey left\nwait 1s\nkey tab\n"
                               "wait 1s\nkey backspace\nkey backspace\nkey backspace\nkey backspace\nkey backspace\n"
                               "key enter\nwait 1s\nkey enter\nidle\nshot stopped\nkey space\nwait 1s\nshot after\n" + kOut;
    EXPECT_EQ(mm.RunIssue(script), 0) << mm.M().Message();
    const menutest::Shot stopped = mm.Read("stopped");
    bool said = false;
    // Which file fails to fit depends on the sizes, so the message is tried with the name of each
    // file on the floppy, and one match is enough.
    for (const auto& e : fs::directory_iterator(floppy.Path())) {
        const std::string name = e.path().filename().string();
        said = said || FindText(stopped, BuiltinFont::TextBox, Colour(14), "Copy stopped: disk full (" + name + ")").first != -1;
    }
    EXPECT_TRUE(said) << "the status line names the file that did not fit";
    EXPECT_EQ(FindText(mm.Read("after"), BuiltinFont::TextBox, Colour(14), "Copied All Files").first, -1);
}

}  // namespace
