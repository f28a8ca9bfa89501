// SLEEVIX2's file list as a reader fills and works it: ReadDir of a disk and of its directories,
// the PATH and MASK fields' rules, the limits of the list and of memory, the Select pages and
// their keys, the two sorts, and Clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "jacket/shell.h"
#include "jacket/tests/bench.h"
#include "platform/runtime/startup.h"

namespace {

using jackettest::Bench;
using jackettest::BoxLine;
using jackettest::kPastCredits;
using jackettest::kQuit;
using jackettest::NameAtCursor;
using jackettest::ReadDirOf;
using jackettest::Screen;
using jackettest::SnapAt;

std::string Blanks(int n) { return std::string(size_t(n), ' '); }

// A row of Select cells from column 4: each a blank and the name in 14 columns, one column apart.
std::string Cells(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (" " + n + Blanks(13)).substr(0, 14) + " ";
    return out;
}

// A disk in A: with its label and the folders and files given ("DIR\" for a folder).
struct Disk {
    e2e::TempDir dir;
    platform::PcConfig config;
    explicit Disk(const std::vector<std::string>& entries, const std::string& label = "LARK 19") {
        for (std::string e : entries) {
            std::replace(e.begin(), e.end(), '\\', '/');
            if (e.back() == '/') std::filesystem::create_directories(dir.Path() / e);
            else dir.Write(e, "x");
        }
        config.storage.floppies = {{'A', dir.Path().string(), label, devices::MediaType::Floppy144M, true, false}};
    }
};

std::vector<std::string> Numbered(int n, const std::string& prefix = "N") {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) {
        std::string digits = std::to_string(i);
        out.push_back(prefix + std::string(4 - digits.size(), '0') + digits + ".TXT");
    }
    return out;
}

TEST(FileList, ReadDirListsTheDiskAlignedWithFoldersInLowerCaseAndNoVolumeLabel) {
    Disk disk({"README", "AUTOEXEC.BAT", "COMMAND.COM", "GAMES\\", "OLD.DIR\\", "GAMES\\CHESS.EXE", "GAMES\\GO.EXE"},
              "LARKSPIRE19");
    Bench b(disk.config);
    const std::string script = std::string(kPastCredits) + ReadDirOf("a:") + SnapAt("root") +
                               ReadDirOf("a:\\games") + SnapAt("games") + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    const Screen& root = b.Snap("root");
    // The disk lists by name; the label the root also holds is not a file.
    EXPECT_EQ(root.Text(5, 4, 75), Cells({"AUTOEXEC.BAT", "COMMAND .COM", "games", "old     .dir", "README"}));
    EXPECT_EQ(root.Row(6), "\xB3" + Blanks(78) + "\xB3");
    EXPECT_EQ(root.Text(3, 1, 55), "  ENTRIES:    5 SELECTED:    5 DISK LABEL: LARKSPIRE19 ");
    EXPECT_EQ(root.Attr(5, 5), 0x0F);   // selected names are bright
    // The menu bar waits on Select.
    EXPECT_EQ(root.Text(2, 16, 8), " Select ");
    EXPECT_EQ(root.Attr(2, 17), 0x4E);
    const Screen& games = b.Snap("games");
    // A second read adds to the list; a subdirectory shows its drive's label.
    EXPECT_EQ(games.Text(3, 1, 55), "  ENTRIES:    7 SELECTED:    7 DISK LABEL: LARKSPIRE19 ");
}

TEST(FileList, PathFieldBecomesADirectoryWithItsBackslashOrIsRefused) {
    struct Case {
        std::string typed;
        std::string field;        // the field once Enter took it
        std::string message;      // the first line of the refusal, if any
    };
    const std::vector<Case> cases = {
        {"a:", "A:\\GAMES\\", ""},                 // the drive's current directory
        {"a:\\games", "A:\\GAMES\\", ""},
        {"", "C:\\", ""},                          // the current drive's current directory
        {"\\", "\\", " ERROR! : Invalid drive/Path "},
        {"a:\\nothere", "A:\\NOTHERE\\", " USER ERROR : Invalid Path Specification! "},
        {"q:", "", " ERROR! : Invalid drive/Path "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed " + c.typed);
        Disk disk({"GAMES\\", "GAMES\\GO.EXE"});
        Bench b(disk.config);
        b.Pc().dos.fs.GetDrive(0)->currentDir = "GAMES";
        const std::string script = std::string(kPastCredits) + "key enter\nkey up\nkey ctrl+end\n" +
                                   jackettest::TypeLine(c.typed) + SnapAt("taken") +
                                   (c.message.empty() ? "" : "key space\n" + SnapAt("again")) + "key esc\n" + kQuit;
        EXPECT_EQ(b.Run(script), 0) << b.Message();
        const Screen& s = b.Snap("taken");
        if (c.message.empty()) {
            EXPECT_EQ(s.Text(9, 8, int(c.field.size()) + 1), c.field + " ");
            EXPECT_EQ(s.Cursor().substr(0, 12), "cursor 11,11");   // on to MASK, after its *.*
            continue;
        }
        EXPECT_NE(s.Row(11).find(c.message), std::string::npos) << s.Row(11);
        // Back on PATH with the path as it stood.
        EXPECT_EQ(b.Snap("again").Text(9, 8, int(c.field.size()) + 1), c.field + "\xFA");
        EXPECT_EQ(b.Snap("again").Cursor().substr(0, 9), "cursor 9,");
    }
}

TEST(FileList, MaskFieldRefusesALeadingDotButTakesADotAloneAndAnEmptyMaskMeansAll) {
    Disk disk({"ONE.TXT", "TWO.DOC", "THREE"});
    Bench b(disk.config);
    // The path, then the mask: ".exe" beeps and stays in the field until it is "*.doc".
    const std::string script = std::string(kPastCredits) + "key enter\nkey up\nkey ctrl+end\ntype a:\\n\n" +
                               "key ctrl+end\ntype .exe\\n\n" + SnapAt("refused") + "key ctrl+end\ntype *.doc\\n\n" +
                               "key f10\n" + SnapAt("docs") +
                               "key home\nkey enter\nkey ctrl+end\ntype .\\n\n" + SnapAt("dot") + "key esc\n" +
                               "key home\nkey enter\nkey ctrl+end\nkey enter\n" + SnapAt("all") + "key f10\n" +
                               SnapAt("read") + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    EXPECT_EQ(b.Snap("refused").Text(11, 8, 5), ".EXE\xFA");
    EXPECT_EQ(b.Snap("refused").Cursor().substr(0, 12), "cursor 11,12");
    EXPECT_EQ(jackettest::TonesOf(b.Pc(), 880), 2);   // the credits' beep and the refusal's
    EXPECT_EQ(b.Snap("docs").Text(3, 1, 16), "  ENTRIES:    1 ");
    EXPECT_EQ(b.Snap("docs").Text(5, 4, 14), " TWO     .DOC ");
    // A lone dot is taken as it stands, and the focus moves on to PATH.
    EXPECT_EQ(b.Snap("dot").Text(11, 8, 12), "." + Blanks(11));
    EXPECT_EQ(b.Snap("dot").Cursor().substr(0, 9), "cursor 9,");
    EXPECT_EQ(b.Snap("all").Text(11, 8, 12), "*.*" + Blanks(9));
    EXPECT_EQ(b.Snap("read").Text(3, 1, 16), "  ENTRIES:    4 ");
}

// Leaving the box from a mask refused for its leading dot brings back the mask it had.
TEST(FileList, ARefusedMaskDoesNotOutliveTheBox) {
    Disk disk({"ONE.TXT"});
    Bench b(disk.config);
    const std::string script = std::string(kPastCredits) + "key enter\nkey ctrl+end\ntype .exe\\n\n" + "key esc\n" +
                               "key enter\n" + SnapAt("reopened") + "key esc\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    EXPECT_EQ(b.Snap("reopened").Text(11, 8, 4), "*.*\xFA");
}

TEST(FileList, ADirectoryWithNothingToListSaysSoAndAddsNothing) {
    Disk disk({"EMPTY\\"});
    Bench b(disk.config);
    EXPECT_EQ(b.Run(std::string(kPastCredits) + ReadDirOf("a:\\empty") + SnapAt("none") + "key space\n" +
                    SnapAt("after") + kQuit),
              0)
        << b.Message();
    const std::string none = "      No matching files found       ";
    EXPECT_EQ(BoxLine(b.Snap("none"), 12, none.size()), none);
    EXPECT_EQ(b.Snap("after").Text(3, 1, 16), "  ENTRIES:    0 ");
    EXPECT_EQ(b.Snap("after").Text(2, 6, 9), " ReadDir ");   // the menu bar stays on ReadDir
    EXPECT_EQ(b.Snap("after").Attr(2, 7), 0x4E);
}

TEST(FileList, FreeSpaceOfAPathWithoutADriveIsTheCurrentDrives) {
    Disk disk({"GAMES\\", "GAMES\\GO.EXE"});
    Bench b(disk.config);
    b.Pc().dos.fs.currentDrive = 0;   // A: is the current drive, C: has room of its own
    EXPECT_EQ(b.Run(std::string(kPastCredits) + ReadDirOf("games") + SnapAt("read") + kQuit), 0) << b.Message();
    const std::string free = std::to_string(b.Pc().dos.fs.GetDrive(0)->Space().FreeBytes());
    EXPECT_EQ(b.Snap("read").Text(3, 68, 11), Blanks(int(11 - free.size())) + free);
    EXPECT_EQ(b.Snap("read").Text(3, 44, 11), "LARK 19    ");
    EXPECT_EQ(b.Snap("read").Text(5, 4, 14), " GO      .EXE ");
}

// 100 names read fifty times: the list stops at 4,999 entries and says the memory is full.
void ExpectOutOfMemory(const Screen& s) {
    for (const auto& [row, line] : {std::pair{11, " NOTICE! : Out of memory! "}, {12, " There is not enough remaining memory "},
                                    {13, " to read in any more files. "}}) {
        EXPECT_EQ(jackettest::BoxLine(s, row, std::string(line).size()), line);
    }
}

TEST(FileList, TheListHoldsAtMost4999Entries) {
    Disk disk(Numbered(100));
    Bench b(disk.config);
    // After the first read the path stays, so the later reads only accept the box.
    std::string script = kPastCredits + ReadDirOf("a:");
    for (int i = 1; i < 50; ++i) script += "key home\nkey enter\nkey f10\n";
    script += SnapAt("full") + "key space\nkey home\nkey enter\nkey f10\n" + SnapAt("again") + "key space\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    for (const char* snap : {"full", "again"}) {
        SCOPED_TRACE(snap);
        const Screen& s = b.Snap(snap);
        EXPECT_EQ(s.Text(3, 1, 31), "  ENTRIES: 4999 SELECTED: 4999 ");
        ExpectOutOfMemory(s);
    }
}

TEST(FileList, AFullHeapStopsReadingWithTheOutOfMemoryNotice) {
    Disk disk(Numbered(300));
    constexpr uint16_t kHeapParas = 0x300;   // 12,288 bytes: 8,000 stay free, 268 entries fit
    Bench b(disk.config, rt::Program("SLEEVIX2", jacket::ShellMain, 0x1A00, 0, kHeapParas));
    EXPECT_EQ(b.Run(std::string(kPastCredits) + ReadDirOf("a:") + SnapAt("full") + "key space\n" + SnapAt("after") +
                    ReadDirOf("a:") + SnapAt("again") + "key space\n" + kQuit),
              0)
        << b.Message();
    const Screen& s = b.Snap("full");
    ExpectOutOfMemory(s);
    EXPECT_EQ(s.Text(3, 1, 31), "  ENTRIES:  268 SELECTED:  268 ");
    // What was read stays; reading on only says so again.
    EXPECT_EQ(b.Snap("after").Text(5, 4, 14), " N0001   .TXT ");
    ExpectOutOfMemory(b.Snap("again"));
    EXPECT_EQ(b.Snap("again").Text(3, 1, 16), "  ENTRIES:  268 ");
}

}  // namespace
