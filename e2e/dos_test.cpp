// DOS calls against disks: a labelled diskette, hidden, system and read-only files, subdirectories,
// a full disk, a write-protected disk, no disk, devices, and names that try to leave their drive.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/support.h"
#include "host/drive_words.h"
#include "host/storage.h"
#include "platform/drives.h"

namespace {

namespace fs = std::filesystem;
using machine::FarPtr;
using machine::Regs;

// Stands in a row's bx for a number that is known only at run time. The loop replaces it with the
// saved handle before the call, so the value itself does not reach DOS.
constexpr uint16_t kHandle = 0xFFFE;   // BX: the handle the last open or create returned
// Marks a result the step does not check. The expected values are 32 bits wide so that -1 differs
// from anything a 16-bit register can hold: the FFFFh that 36h gives for a bad drive is compared
// as 65535 and is still a real check.
constexpr int32_t kAny = -1;

// One DOS call and what a real DOS 3.3 answers. A media line changes the disk first.
struct Step {
    // Shown by SCOPED_TRACE when a check fails. It is the only way to tell the rows apart, since
    // they share the same EXPECT lines.
    const char* what;
    // Loaded into the registers as given, unless a path, a buffer call or kHandle replaces one.
    // For 7 May 1993 9:00:06, 5701h takes CX = 9 << 11 | 0 << 5 | 3 = 4803h, the seconds halved,
    // and DX = (1993 - 1980) << 9 | 5 << 5 | 7 = 1AA7h.
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    const char* path = nullptr;    // at DS:DX
    const char* path2 = nullptr;   // at ES:DI (56h)
    // Success is the default, so a short row such as {"close it", 0x3E00, kHandle} still checks
    // that the call did not fail.
    bool carry = false;
    int32_t wantAx = kAny, wantBx = kAny, wantCx = kAny, wantDx = kAny;
    const char* wantName = nullptr;   // the name find first put in the DTA, or 47h's directory
    // Read from the DTA, so it has a meaning only after 4Eh or 4Fh. The 43h rows get their
    // attributes in CX and use wantCx.
    int32_t wantAttr = kAny;
    // The second word is a folder under the fixture's disks directory, or "none" to leave the
    // drive empty. The change lasts for the rows that follow, until another media line.
    const char* media = nullptr;      // "B: PROTECTED ro", "B: none"
    // Several commands may stand in one string with ";" between them. A fault stays in force for
    // later rows, which is why a row that sets a new one clears the old one first.
    const char* fault = nullptr;      // "A: writefault 5", "A: clear"
};

// The rows run from top to bottom on one machine, so moving one can break those after it. 4Fh goes
// on with the search an earlier 4Eh began, 59h asks about the failure just above it, and free
// space counts what earlier rows made. A: starts with 354 - 7 clusters free, because six files and
// SUB take one cluster of 2 * 512 bytes apiece; NEW.TXT then brings it to 354 - 8.
const Step kSteps[] = {
    // drives
    {"current drive", 0x1900, 0, 0, 0, nullptr, nullptr, false, 0x1902},
    {"select A:", 0x0E00, 0, 0, 0x0000, nullptr, nullptr, false, 0x0E05},
    {"select W: (unmapped) keeps A:", 0x0E00, 0, 0, 0x0016, nullptr, nullptr, false, 0x0E05},
    {"current drive is still A:", 0x1900, 0, 0, 0, nullptr, nullptr, false, 0x1900},
    {"free space of W:", 0x3600, 0, 0, 0x0017, nullptr, nullptr, false, 0xFFFF},
    {"free space of the 360K disk in A:", 0x3600, 0, 0, 0x0001, nullptr, nullptr, false, 2, 354 - 7, 512, 354},
    {"free space of the full disk in B:", 0x3600, 0, 0, 0x0002, nullptr, nullptr, false, 2, 0, 512, 354},
    {"A: is removable", 0x4408, 0x0001, 0, 0, nullptr, nullptr, false, 0},
    {"C: is fixed", 0x4408, 0x0003, 0, 0, nullptr, nullptr, false, 1},
    {"removable? of W:", 0x4408, 0x0017, 0, 0, nullptr, nullptr, true, 0x0F},
    {"directory of W:", 0x4700, 0, 0, 0x0017, nullptr, nullptr, true, 0x0F},
    // the label, and what each attribute finds
    {"the label of A:", 0x4E00, 0, 0x08, 0, "A:*.*", nullptr, false, 0, kAny, kAny, kAny, "LARK 07", 0x08},
    {"a long label is split like a name", 0x4E00, 0, 0x08, 0, "B:*.*", nullptr, false, 0, kAny, kAny, kAny, "LARKSPIR.E04", 0x08},
    {"no label in a subdirectory", 0x4E00, 0, 0x08, 0, "A:\\SUB\\*.*", nullptr, true, 18},
    {"normal files first", 0x4E00, 0, 0x00, 0, "A:*.*", nullptr, false, 0, kAny, kAny, kAny, "GAME.EXE", 0x20},
    {"then the next", 0x4F00, 0, 0, 0, nullptr, nullptr, false, 0, kAny, kAny, kAny, "LOCKED.DAT", 0x21},
    {"and the next", 0x4F00, 0, 0, 0, nullptr, nullptr, false, 0, kAny, kAny, kAny, "README.TXT", 0x20},
    {"hidden, system and directories stay out", 0x4F00, 0, 0, 0, nullptr, nullptr, true, 18},
    {"a hidden file without the hidden bit", 0x4E00, 0, 0x00, 0, "A:HIDDEN.DAT", nullptr, true, 18},
    {"a hidden file with it", 0x4E00, 0, 0x02, 0, "A:HIDDEN.DAT", nullptr, false, 0, kAny, kAny, kAny, "HIDDEN.DAT", 0x22},
    {"a system file with it", 0x4E00, 0, 0x04, 0, "A:SYS*.*", nullptr, false, 0, kAny, kAny, kAny, "SYSTEM.DAT", 0x24},
    {"a directory without the directory bit", 0x4E00, 0, 0x00, 0, "A:SUB", nullptr, true, 18},
    {"a directory with it", 0x4E00, 0, 0x10, 0, "A:SUB", nullptr, false, 0, kAny, kAny, kAny, "SUB", 0x10},
    {"a subdirectory starts with its dot", 0x4E00, 0, 0x10, 0, "A:\\SUB\\*.*", nullptr, false, 0, kAny, kAny, kAny, ".", 0x10},
    {"every kind, the label first", 0x4E00, 0, 0x3F, 0, "A:\\*.*", nullptr, false, 0, kAny, kAny, kAny, "LARK 07", 0x08},
    {"a name that matches nothing", 0x4E00, 0, 0x00, 0, "A:NOSUCH.*", nullptr, true, 18},
    {"a directory that is not there", 0x4E00, 0, 0x00, 0, "A:\\NOSUCH\\*.*", nullptr, true, 3},
    {"a drive that is not there", 0x4E00, 0, 0x00, 0, "W:*.*", nullptr, true, 3},
    {"DOS wildcards: ? matches one character", 0x4E00, 0, 0x00, 0, "A:READ??.*", nullptr, false, 0, kAny, kAny, kAny, "README.TXT"},
    {"a name is matched whatever its case", 0x4E00, 0, 0x00, 0, "a:readme.txt", nullptr, false, 0, kAny, kAny, kAny, "README.TXT"},
    // attributes and opening
    {"attributes of a hidden file", 0x4300, 0, 0, 0, "A:HIDDEN.DAT", nullptr, false, kAny, kAny, 0x22},
    {"attributes of a read-only file", 0x4300, 0, 0, 0, "A:LOCKED.DAT", nullptr, false, kAny, kAny, 0x21},
    {"attributes of a directory", 0x4300, 0, 0, 0, "A:\\SUB", nullptr, false, kAny, kAny, 0x10},
    {"the directory bit cannot be set", 0x4301, 0, 0x10, 0, "A:README.TXT", nullptr, true, 5},
    {"a read-only file opens for reading", 0x3D00, 0, 0, 0, "A:LOCKED.DAT", nullptr, false},
    {"close it", 0x3E00, kHandle},
    {"a read-only file does not open for writing", 0x3D01, 0, 0, 0, "A:LOCKED.DAT", nullptr, true, 5},
    {"nor is it deleted", 0x4100, 0, 0, 0, "A:LOCKED.DAT", nullptr, true, 5},
    {"nor made anew", 0x3C00, 0, 0, 0, "A:LOCKED.DAT", nullptr, true, 5},
    {"a file that is not there", 0x3D00, 0, 0, 0, "A:NOSUCH.TXT", nullptr, true, 2},
    {"59h: not found, class and action", 0x5900, 0, 0, 0, nullptr, nullptr, false, 2, 0x0803, 0x0200},
    {"a directory that is not there", 0x3D00, 0, 0, 0, "A:\\NOSUCH\\X.TXT", nullptr, true, 3},
    {"a directory does not open", 0x3D00, 0, 0, 0, "A:SUB", nullptr, true, 5},
    {"an access code DOS does not know", 0x3D03, 0, 0, 0, "A:README.TXT", nullptr, true, 12},
    {"wildcards do not open", 0x3D00, 0, 0, 0, "A:*.TXT", nullptr, true, 2},
    // sharing modes
    {"read and write, deny write", 0x3D22, 0, 0, 0, "A:README.TXT", nullptr, false},
    {"a second writer is refused", 0x3D01, 0, 0, 0, "A:README.TXT", nullptr, true, 5},
    {"59h: a sharing violation", 0x5900, 0, 0, 0, nullptr, nullptr, false, 32, 0x0A02},
    {"a reader that denies nothing comes in", 0x3D40, 0, 0, 0, "A:README.TXT", nullptr, false},
    {"close the reader", 0x3E00, kHandle},
    {"a compatibility-mode open is refused", 0x3D00, 0, 0, 0, "A:README.TXT", nullptr, true, 5},
    {"close the writer (the lowest free handle, 5)", 0x3E00, 5},
    // making files and directories
    {"create", 0x3C00, 0, 0, 0, "A:NEW.TXT", nullptr, false},
    {"write ten bytes", 0x4000, kHandle, 10, 0, nullptr, nullptr, false, 10},
    {"seek to the end", 0x4202, kHandle, 0, 0, nullptr, nullptr, false, 10, kAny, kAny, 0},
    {"file information: drive A:, written", 0x4400, kHandle, 0, 0, nullptr, nullptr, false, kAny, kAny, kAny, 0x0000},
    {"close", 0x3E00, kHandle},
    {"the new file took a cluster", 0x3600, 0, 0, 0x0001, nullptr, nullptr, false, 2, 354 - 8, 512, 354},
    {"create new on a file that exists", 0x5B00, 0, 0, 0, "A:NEW.TXT", nullptr, true, 80},
    {"a temporary file with a name of its own", 0x5A00, 0, 0, 0, "A:\\", nullptr, false},
    {"close it", 0x3E00, kHandle},
    {"a temporary file in a directory that is not there", 0x5A00, 0, 0, 0, "A:\\NOSUCH\\", nullptr, true, 3},
    {"opening never truncates", 0x3D02, 0, 0, 0, "A:NEW.TXT", nullptr, false},
    {"its size is kept", 0x4202, kHandle, 0, 0, nullptr, nullptr, false, 10},
    {"a file has no raw mode", 0x4401, kHandle, 0, 0x0020, nullptr, nullptr, true, 1},
    {"a write of nothing truncates", 0x4200, kHandle, 0, 4, nullptr, nullptr, false, 4},
    {"here", 0x4000, kHandle, 0, 0, nullptr, nullptr, false, 0},
    {"so the end is at 4", 0x4202, kHandle, 0, 0, nullptr, nullptr, false, 4},
    {"close", 0x3E00, kHandle},
    {"rename to another drive", 0x5600, 0, 0, 0, "A:NEW.TXT", "C:NEW.TXT", true, 17},
    {"rename onto a file that exists", 0x5600, 0, 0, 0, "A:NEW.TXT", "A:README.TXT", true, 5},
    {"rename into a subdirectory", 0x5600, 0, 0, 0, "A:NEW.TXT", "A:\\SUB\\MOVED.TXT", false},
    {"it is there", 0x4E00, 0, 0, 0, "A:\\SUB\\MOVED.TXT", nullptr, false, 0, kAny, kAny, kAny, "MOVED.TXT"},
    // a search in progress finds what is made meanwhile
    {"a search of SUB", 0x4E00, 0, 0x10, 0, "A:\\SUB\\*.*", nullptr, false, 0, kAny, kAny, kAny, ".", 0x10},
    {"a file made during it", 0x3C00, 0, 0, 0, "A:\\SUB\\ADDED.TXT", nullptr, false},
    {"close", 0x3E00, kHandle},
    {"the search goes on", 0x4F00, 0, 0, 0, nullptr, nullptr, false, 0, kAny, kAny, kAny, "..", 0x10},
    {"and finds the new file", 0x4F00, 0, 0, 0, nullptr, nullptr, false, 0, kAny, kAny, kAny, "ADDED.TXT", 0x20},
    {"then those that were there", 0x4F00, 0, 0, 0, nullptr, nullptr, false, 0, kAny, kAny, kAny, "INNER.TXT", 0x20},
    {"both", 0x4F00, 0, 0, 0, nullptr, nullptr, false, 0, kAny, kAny, kAny, "MOVED.TXT", 0x20},
    {"and no more", 0x4F00, 0, 0, 0, nullptr, nullptr, true, 18},
    {"the new file goes", 0x4100, 0, 0, 0, "A:\\SUB\\ADDED.TXT", nullptr, false},
    {"a directory that exists", 0x3900, 0, 0, 0, "A:SUB", nullptr, true, 5},
    {"a directory in one that is not there", 0x3900, 0, 0, 0, "A:\\NOSUCH\\X", nullptr, true, 3},
    {"a directory that is not empty", 0x3A00, 0, 0, 0, "A:SUB", nullptr, true, 5},
    {"the root", 0x3A00, 0, 0, 0, "A:\\", nullptr, true, 5},
    {"a new directory", 0x3900, 0, 0, 0, "A:EMPTY", nullptr, false},
    {"go in", 0x3B00, 0, 0, 0, "A:EMPTY", nullptr, false},
    {"where we are", 0x4700, 0, 0, 0x0001, nullptr, nullptr, false, 0x0100, kAny, kAny, kAny, "EMPTY"},
    {"the current directory stays", 0x3A00, 0, 0, 0, "A:\\EMPTY", nullptr, true, 16},
    {"back to the root", 0x3B00, 0, 0, 0, "A:\\", nullptr, false},
    {"now it goes", 0x3A00, 0, 0, 0, "A:\\EMPTY", nullptr, false},
    {"a directory that is not there", 0x3B00, 0, 0, 0, "A:\\NOSUCH", nullptr, true, 3},
    // date and time, kept in 2-second steps and set when the file is closed
    {"open to stamp", 0x3D02, 0, 0, 0, "A:README.TXT", nullptr, false},
    {"set 7 May 1993 9:00:06", 0x5701, kHandle, 0x4803, 0x1AA7, nullptr, nullptr, false},
    {"close", 0x3E00, kHandle},
    {"open again", 0x3D00, 0, 0, 0, "A:README.TXT", nullptr, false},
    {"the stamp stayed", 0x5700, kHandle, 0, 0, nullptr, nullptr, false, kAny, kAny, 0x4803, 0x1AA7},
    {"close", 0x3E00, kHandle},
    // a read at the end of a file
    {"open the ten bytes of README.TXT", 0x3D00, 0, 0, 0, "A:README.TXT", nullptr, false},
    {"to byte 6", 0x4200, kHandle, 0, 6, nullptr, nullptr, false, 6},
    {"a read of ten gives the four left", 0x3F00, kHandle, 10, 0, nullptr, nullptr, false, 4},
    {"then none", 0x3F00, kHandle, 10, 0, nullptr, nullptr, false, 0},
    {"still none, and no error", 0x3F00, kHandle, 1, 0, nullptr, nullptr, false, 0},
    {"the position stays at the end", 0x4201, kHandle, 0, 0, nullptr, nullptr, false, 10, kAny, kAny, 0},
    {"close", 0x3E00, kHandle},
    // faults
    {"create before a write fault", 0x3C00, 0, 0, 0, "A:WF.TXT", nullptr, false, kAny, kAny, kAny, kAny, nullptr, kAny,
     nullptr, "A: writefault 5"},
    {"the fault comes after five bytes", 0x4000, kHandle, 8, 0, nullptr, nullptr, true, 29},
    {"five bytes are on the disk", 0x4202, kHandle, 0, 0, nullptr, nullptr, false, 5},
    {"closing writes the directory: a write fault too", 0x3E00, kHandle, 0, 0, nullptr, nullptr, true, 29},
    {"a drive that is not ready", 0x3D00, 0, 0, 0, "A:README.TXT", nullptr, true, 21, kAny, kAny, kAny, nullptr, kAny,
     nullptr, "A: clear; A: notready"},
    {"a general failure", 0x4E00, 0, 0, 0, "A:*.*", nullptr, true, 31, kAny, kAny, kAny, nullptr, kAny, nullptr,
     "A: clear; A: general"},
    {"a disk full by fault", 0x3600, 0, 0, 0x0001, nullptr, nullptr, false, 2, 0, 512, 354, nullptr, kAny, nullptr,
     "A: clear; A: full"},
    {"cleared, the drive works again", 0x4E00, 0, 0, 0, "A:README.TXT", nullptr, false, 0, kAny, kAny, kAny, "README.TXT",
     kAny, nullptr, "A: clear"},
    // a full disk
    {"create on the full disk", 0x3C00, 0, 0, 0, "B:X.TXT", nullptr, false},
    {"a write to a full disk writes nothing", 0x4000, kHandle, 100, 0, nullptr, nullptr, false, 0},
    {"close", 0x3E00, kHandle},
    // a write-protected disk
    {"create on a write-protected disk", 0x3C00, 0, 0, 0, "B:X.TXT", nullptr, true, 19, kAny, kAny, kAny, nullptr, kAny,
     "B: PROTECTED ro"},
    {"59h: write protect, media error, retry after intervention", 0x5900, 0, 0, 0, nullptr, nullptr, false, 19, 0x0B07, 0x0200},
    {"it reads", 0x3D00, 0, 0, 0, "B:README.TXT", nullptr, false},
    {"five bytes", 0x3F00, kHandle, 5, 0, nullptr, nullptr, false, 5},
    {"close", 0x3E00, kHandle},
    {"but it does not delete", 0x4100, 0, 0, 0, "B:README.TXT", nullptr, true, 19},
    {"nor make directories", 0x3900, 0, 0, 0, "B:NEWDIR", nullptr, true, 19},
    // no disk
    {"find first in an empty drive", 0x4E00, 0, 0, 0, "B:*.*", nullptr, true, 21, kAny, kAny, kAny, nullptr, kAny, "B: none"},
    {"59h: not ready, hardware, retry after intervention", 0x5900, 0, 0, 0, nullptr, nullptr, false, 21, 0x0507, 0x0200},
    {"free space of an empty drive", 0x3600, 0, 0, 0x0002, nullptr, nullptr, false, 0xFFFF},
    {"open in an empty drive", 0x3D00, 0, 0, 0, "B:README.TXT", nullptr, true, 21},
    {"change directory in an empty drive", 0x3B00, 0, 0, 0, "B:\\", nullptr, true, 21},
    // devices
    {"NUL with an extension is NUL", 0x3D01, 0, 0, 0, "NUL.TXT", nullptr, false},
    {"its device word", 0x4400, kHandle, 0, 0, nullptr, nullptr, false, kAny, kAny, kAny, 0x8084},
    {"close", 0x3E00, kHandle},
    {"CON in a subdirectory", 0x3D02, 0, 0, 0, "C:\\SUB\\CON", nullptr, false},
    {"the console's word", 0x4400, kHandle, 0, 0, nullptr, nullptr, false, kAny, kAny, kAny, 0x80D3},
    {"close", 0x3E00, kHandle},
    {"LPT1", 0x3D01, 0, 0, 0, "LPT1", nullptr, false},
    {"the printer's word", 0x4400, kHandle, 0, 0, nullptr, nullptr, false, kAny, kAny, kAny, 0xA8C0},
    {"raw mode", 0x4401, kHandle, 0, 0x00E0, nullptr, nullptr, false},
    {"sets bit 5", 0x4400, kHandle, 0, 0, nullptr, nullptr, false, kAny, kAny, kAny, 0xA8E0},
    {"close", 0x3E00, kHandle},
    {"creating CON.TXT opens the console", 0x3C00, 0, 0, 0, "C:\\CON.TXT", nullptr, false},
    {"its word", 0x4400, kHandle, 0, 0, nullptr, nullptr, false, kAny, kAny, kAny, 0x80D3},
    {"close", 0x3E00, kHandle},
    // names that would leave the drive
    {"dot-dot above the root", 0x3D00, 0, 0, 0, "C:..\\..\\ESCAPE.TXT", nullptr, true, 3},
    {"backslash dot-dot dot-dot", 0x3D00, 0, 0, 0, "C:\\..\\..\\ESCAPE.TXT", nullptr, true, 3},
    {"an absolute host path stays on its drive", 0x3D00, 0, 0, 0, "/tmp/ESCAPE.TXT", nullptr, true, 3},
    {"a symbolic link is not a file", 0x3D00, 0, 0, 0, "C:LINK.TXT", nullptr, true, 2},
    {"a host name that is not 8.3 is not seen", 0x4E00, 0, 0x37, 0, "C:LONG*.*", nullptr, true, 18},
    {"a long name is cut to 8.3", 0x3C00, 0, 0, 0, "C:\\AVERYLONGNAME.TEXT", nullptr, false},
    {"close", 0x3E00, kHandle},
    {"as AVERYLON.TEX", 0x4E00, 0, 0, 0, "C:AVERYLON.TEX", nullptr, false, 0, kAny, kAny, kAny, "AVERYLON.TEX"},
    {"a name with a character DOS refuses", 0x3C00, 0, 0, 0, "C:\\BAD+NAME.TXT", nullptr, true, 3},
    {"a path longer than DOS allows", 0x3900, 0, 0, 0,
     "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH", nullptr, true, 3},
};

// Builds host folders that act as diskettes, a machine with two of them inserted, and a block of
// DOS memory for paths, search results and data. The test calls int 21h directly from the host
// side, with no DOS program running, so whatever a program would keep in its own segment lives in
// that block.
class DosCalls : public ::testing::Test {
protected:
    // The diskette folders are filled before the machine is made with them. The files for C: come
    // after it, because that folder belongs to the machine. A fatal failure here makes GoogleTest
    // skip the test body, so the table does not run without its memory block.
    void SetUp() override {
        const auto& d = disks.Path();
        // 1000 bytes still fit one 1024-byte cluster. A file above 1024 bytes would change the
        // free-space counts in the table.
        disks.Write("LABELLED/GAME.EXE", std::string(1000, 'g'));
        disks.Write("LABELLED/README.TXT", "Read me.\r\n");
        disks.Write("LABELLED/HIDDEN.DAT", "h");
        disks.Write("LABELLED/SYSTEM.DAT", "s");
        disks.Write("LABELLED/LOCKED.DAT", "l");
        disks.Write("LABELLED/SUB/INNER.TXT", "inner");
        // Attributes that the host file mode does not express are listed here in hex: 22 comes
        // back as 22h and 24 as 24h. LOCKED.DAT is left out, because its read-only bit comes from
        // the mode 0444 set on the next line, and the table expects 21h for it.
        disks.Write("LABELLED/.dosattr", "HIDDEN.DAT=22\nSYSTEM.DAT=24\n");
        ::chmod((d / "LABELLED/LOCKED.DAT").c_str(), 0444);
        // 354 clusters of 1024 bytes are the whole data area of a 360K disk, so 36h must report 0
        // free and a write to a new file must store 0 bytes.
        disks.Write("FULL/BIG.DAT", std::string(354 * 1024, 'x'));
        // Eleven characters without a dot. A search for the label must return them split as a file
        // name is, 8 and 3: LARKSPIR.E04.
        disks.Write("FULL/.dosattr", "label=LARKSPIRE04\n");
        disks.Write("PROTECTED/README.TXT", "Protected.\r\n");
        platform::PcConfig cfg;
        cfg.storage.floppies = {
            {'A', (d / "LABELLED").string(), "LARK 07", devices::MediaType::Floppy360K, true, false},
            {'B', (d / "FULL").string(), "", devices::MediaType::Floppy360K, true, false},
        };
        machine = std::make_unique<e2e::TestMachine>(std::vector<machine::ProgramInfo>{}, cfg);
        // Gives C: a SUB directory, which the row that opens C:\SUB\CON needs for its path.
        machine->Dir().Write("SUB/FILE.TXT", "x");
        // Its base name has 12 characters, more than the 8 DOS allows, so a search for LONG*.*
        // must find nothing even with attribute mask 37h.
        machine->Dir().Write("longhostname.txt", "not for DOS");
        // The link points out of the mapped folder to a file that Linux hosts usually have. If
        // links were followed, the open of C:LINK.TXT would then succeed instead of giving error
        // 2.
        fs::create_symlink("/etc/hostname", machine->IssueDir() / "LINK.TXT");
        uint16_t largest = 0;
        // 40h paragraphs are 400h bytes, which hold the four areas at the offsets below; the last,
        // kBuffer, gets the 200h bytes from 200h to 3FFh. The block is owned by the current
        // process, the same one the int 21h calls run for.
        ASSERT_EQ(machine->Pc().dos.arena.Allocate(0x40, machine->Pc().dos.processes.Current(), scratch, largest), dos::kErrNone);
        // Function 1Ah moves the DTA into the block. Find first and find next leave their results
        // and the state of the search there, so it must stay untouched between a 4Eh and the 4Fh
        // calls that continue it.
        Regs r;
        r.ax = 0x1A00;
        r.ds = scratch;
        r.dx = kDta;
        machine->Pc().pc.Intr(0x21, r);
    }

    // Changes a disk through the same parser and insert call as a typed floppy line, so the words
    // must be in that form. An ASSERT that fails here leaves only this helper; the failure is
    // recorded and the table goes on.
    void Media(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
        // Turns "PROTECTED" into the full host path of that folder. "none" is a keyword, not a
        // folder, and must reach the parser unchanged.
        if (words.size() > 1 && words[1] != "none") words[1] = (disks.Path() / words[1]).string();
        platform::FloppySetup f;
        std::string error;
        ASSERT_TRUE(host::ParseFloppy(words, f, error)) << error;
        // Set after parsing, so that the result of the parse cannot replace it. The media lines in
        // the table name no size.
        f.type = devices::MediaType::Floppy360K;
        f.typeGiven = true;
        ASSERT_TRUE(platform::InsertFloppy(machine->Pc(), f, error)) << error;
    }

    // Script-like fault lines, ";" between them.
    void Fault(const std::string& lines) {
        // "A: clear; A: notready" gives two commands, {"A:", "clear"} and {"A:", "notready"},
        // applied in that order. The blank after the semicolon does no harm, because >> skips it.
        std::istringstream all(lines);
        for (std::string line; std::getline(all, line, ';');) {
            std::vector<std::string> words;
            std::istringstream in(line);
            for (std::string w; in >> w;) words.push_back(w);
            platform::FaultSetup f;
            std::string error;
            ASSERT_TRUE(host::ParseFault(words, f, error)) << error;
            ASSERT_TRUE(platform::ApplyFault(machine->Pc(), f, error)) << error;
        }
    }

    // Offsets in the scratch block, spaced so that the areas do not overlap. A path has 80h bytes
    // with its ending zero; the longest one in the table has 74 characters. An area that grows
    // past the next offset would spoil the search state or the other path.
    static constexpr uint16_t kPath = 0x0000, kPath2 = 0x0080, kDta = 0x0100, kBuffer = 0x0200;
    // Declared before the machine, so it is destroyed after it: the folders outlast the drives
    // that are mapped to them.
    e2e::TempDir disks;
    // Has the same name as the namespace. machine::ProgramInfo in SetUp still compiles, because
    // the lookup of a name before :: ignores variables and members.
    std::unique_ptr<e2e::TestMachine> machine;
    uint16_t scratch = 0;
};

// Plays the table: for a row it changes the media or the fault, loads the registers, calls int
// 21h, saves a new handle and compares only what the row asks for. The checks are EXPECTs, so one
// wrong answer does not stop the run, though it can upset later rows that build on it.
TEST_F(DosCalls, AnswerAsDosDoes) {
    auto& pc = machine->Pc().pc;
    // Holds one handle only, the newest. It is 0 until the first successful open, so a row with
    // kHandle must come after one.
    uint16_t handle = 0;
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.what);
        // Media and faults go in before the call, so a row already sees the disk it describes.
        if (s.media != nullptr) Media(s.media);
        if (s.fault != nullptr) Fault(s.fault);
        // Fresh registers for the row, so nothing the last call returned, such as its carry or a
        // count in CX, leaks into this one.
        Regs r;
        r.ax = s.ax;
        r.bx = s.bx == kHandle ? handle : s.bx;
        r.cx = s.cx;
        r.dx = s.dx;
        r.ds = r.es = scratch;
        // Strings are written anew for the row that has them. DS and ES both point at the scratch
        // block, so DS:DX and the ES:DI that rename uses for its new name reach them as plain
        // offsets.
        if (s.path != nullptr) pc.mem.WriteString(FarPtr{kPath, scratch}, s.path);
        if (s.path2 != nullptr) pc.mem.WriteString(FarPtr{kPath2, scratch}, s.path2);
        // A path takes over DX. Rows without one keep their own value, which may be a drive number
        // in DL or the low half of a seek: "to byte 6" passes CX = 0, DX = 6.
        if (s.path != nullptr) r.dx = kPath;
        if (s.path2 != nullptr) r.di = kPath2;
        // Reads and writes use an area apart from the DTA, so file data cannot overwrite a search
        // in progress. What a write sends does not matter, since only the counts are checked.
        if (s.ax >> 8 == 0x3F || s.ax >> 8 == 0x40) r.dx = kBuffer;
        // 47h returns the directory at DS:SI, not in the DTA.
        if (s.ax >> 8 == 0x47) r.si = kBuffer;
        pc.Intr(0x21, r);
        // The calls in the table that return a new handle in AX: create, open, create temporary
        // and create new.
        const bool handleCall = s.ax >> 8 == 0x3C || s.ax >> 8 == 0x3D || s.ax >> 8 == 0x5A || s.ax >> 8 == 0x5B;
        // A refused open keeps the earlier handle, because AX then holds an error code. In the
        // sharing rows the reader's handle replaces the writer's 5, so once the reader is closed
        // the writer has to be closed by its number.
        if (handleCall && !r.Carry()) handle = r.ax;
        // These four do not report through carry, so the flag is not compared. 36h shows a bad
        // drive as AX = FFFFh, 0Eh and 19h return drive data, and 59h returns the code of the
        // earlier error in AX.
        if (s.ax >> 8 != 0x36 && s.ax >> 8 != 0x0E && s.ax >> 8 != 0x19 && s.ax >> 8 != 0x59) {
            EXPECT_EQ(r.Carry(), s.carry);
        }
        if (s.wantAx != kAny) {
            EXPECT_EQ(r.ax, s.wantAx);
        }
        if (s.wantBx != kAny) {
            EXPECT_EQ(r.bx, s.wantBx);
        }
        if (s.wantCx != kAny) {
            EXPECT_EQ(r.cx, s.wantCx);
        }
        if (s.wantDx != kAny) {
            EXPECT_EQ(r.dx, s.wantDx);
        }
        if (s.wantName != nullptr && s.ax >> 8 == 0x47) {
            // The answer has no drive letter and no leading backslash: inside A:\EMPTY it is just
            // "EMPTY".
            EXPECT_EQ(pc.mem.ReadString(FarPtr{kBuffer, scratch}, 64), s.wantName);
        } else if (s.wantName != nullptr) {
            // The name found lies at offset 1Eh of the DTA. Twelve characters are the longest 8.3
            // name with its dot, as in AVERYLON.TEX.
            EXPECT_EQ(pc.mem.ReadString(FarPtr{uint16_t(kDta + 0x1E), scratch}, 12), s.wantName);
        }
        if (s.wantAttr != kAny) {
            // Offset 15h of the DTA holds the attribute of the entry found.
            EXPECT_EQ(pc.mem.Byte(FarPtr{uint16_t(kDta + 0x15), scratch}), s.wantAttr);
        }
    }
    // Nothing left the mapped folders.
    EXPECT_FALSE(fs::exists(disks.Path() / "ESCAPE.TXT"));
    // Looks at the real /tmp of the host, so a file of that name left there by something else
    // makes the test fail.
    EXPECT_FALSE(fs::exists("/tmp/ESCAPE.TXT"));
    // Creating C:\CON.TXT succeeded, but it opened the console device, so no file may appear in
    // the host folder.
    EXPECT_FALSE(fs::exists(machine->IssueDir() / "CON.TXT"));
    // The one file that must exist: it shows that creates on C: do reach this folder, under the
    // name cut to 8.3.
    EXPECT_TRUE(fs::exists(machine->IssueDir() / "AVERYLON.TEX"));
    // The create refused with error 19 must not leave even an empty file behind.
    EXPECT_FALSE(fs::exists(disks.Path() / "PROTECTED" / "X.TXT"));
}

}  // namespace

namespace {

// Writes text to a handle from the test's own buffer; returns AX, or the error with carry.
uint16_t WriteTo(platform::VirtualPc& vpc, uint16_t handle, const std::string& text, bool& carry) {
    uint16_t seg = 0, largest = 0;
    // Counts paragraphs of 16 bytes and takes one more than the whole ones: 9 bytes give 9 / 16 +
    // 1 = 1, 16 bytes give 2, and an empty text still gets one.
    vpc.dos.arena.Allocate(uint16_t(text.size() / 16 + 1), vpc.dos.processes.Current(), seg, largest);
    // Copied byte by byte with no ending zero, because 40h goes by the count in CX. Control
    // characters such as the form feed are data like the rest.
    for (size_t i = 0; i < text.size(); ++i) vpc.pc.mem.SetByte(seg, uint16_t(i), uint8_t(text[i]));
    Regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = uint16_t(text.size());
    r.ds = seg;
    vpc.pc.Intr(0x21, r);
    // Given back after each write, so repeated calls do not use up DOS memory. The results are
    // already in r and are not disturbed.
    vpc.dos.arena.Free(seg);
    carry = r.Carry();
    return r.ax;
}

// A fault line for the printer, as a script gives it.
bool PrinterFault(platform::VirtualPc& vpc, const std::string& kind, std::string& error) {
    platform::FaultSetup f;
    // The fault is applied only if the line parsed; either step can fail and leave its reason in
    // error.
    return host::ParseFault({"LPT1", kind}, f, error) && platform::ApplyFault(vpc, f, error);
}

// Asks the BIOS, not DOS, so it shows the state of the printer without sending a byte or raising a
// DOS error.
uint8_t PrinterStatus(platform::VirtualPc& vpc) {
    Regs r;
    r.ax = 0x0200;
    vpc.pc.Intr(0x17, r);
    return r.AH();
}

// Checks the bytes at two ends, the printer's own record and the host file of the capture, and
// then runs three faults, each cleared before the next. The write of "X" must fail in all three
// and leave nothing printed.
TEST(Printer, TakesEveryByteAsSentAndReportsItsFaults) {
    e2e::TestMachine m({});
    auto& vpc = m.Pc();
    const std::string file = (m.IssueDir() / "printed.prn").string();
    // Attached before the first write, so the file gets the whole job. It is declared after the
    // machine and so is destroyed before the printer it was given.
    host::PrinterCapture capture(vpc.printer, file);
    ASSERT_TRUE(capture.Open());
    std::string error;
    EXPECT_EQ(PrinterStatus(vpc), 0x90);   // not busy and selected: AND 29h and AND 69h are both 0
    bool carry = false;
    EXPECT_EQ(WriteTo(vpc, 4, "Page 1\r\n\f", carry), 9);   // the standard printer handle
    EXPECT_FALSE(carry);
    const std::vector<uint8_t> expected = {'P', 'a', 'g', 'e', ' ', '1', '\r', '\n', '\f'};
    EXPECT_EQ(vpc.printer.Printed(), expected);

    struct Case {
        const char* fault;
        uint8_t status;       // int 17h 02h
        uint16_t error;       // a write with the default handler, which fails the call
    };
    // The status uses the BIOS bits: 80h not busy, 20h out of paper, 10h selected, 08h I/O error.
    // So 38h is 20h + 10h + 08h. DOS names lack of paper with an error of its own, 28, while the
    // other two both come out as 21, not ready.
    const Case cases[] = {{"paperout", 0x38, 28}, {"offline", 0x08, 21}, {"timeout", 0x10, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(PrinterFault(vpc, c.fault, error)) << error;
        EXPECT_EQ(PrinterStatus(vpc), c.status);
        // Time on the machine's own clock, in timer ticks. The wait checked below is more than one
        // second of that time, however fast the host runs.
        const uint64_t before = vpc.pc.Now();
        EXPECT_EQ(WriteTo(vpc, 4, "X", carry), c.error);
        EXPECT_TRUE(carry);
        if (c.status != 0x38) {   // the BIOS waited for a busy printer
            EXPECT_GT(vpc.pc.Now() - before, machine::PitFromMs(1000));
        }
        // Without this the next fault would not start from a ready printer, and the last write,
        // "!", would fail.
        ASSERT_TRUE(PrinterFault(vpc, "clear", error)) << error;
    }
    // Still the 9 bytes of the first page: none of the refused "X" bytes was printed.
    EXPECT_EQ(vpc.printer.Printed().size(), expected.size());
    EXPECT_EQ(WriteTo(vpc, 4, "!", carry), 1);
    EXPECT_EQ(vpc.printer.Printed().back(), '!');
    // Read while the capture is still open, so the bytes must have reached the file by now and not
    // only when the capture closes.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Page 1\r\n\f!");   // as sent, byte for byte
}

// A fault given with a number of bytes comes in the middle of a job, once the printer has taken
// that many; a number where none belongs is refused.
TEST(Printer, AFaultAfterSoManyBytesComesInTheMiddleOfAJob) {
    e2e::TestMachine m({});
    auto& vpc = m.Pc();
    std::string error;
    platform::FaultSetup f;
    // The 4 counts bytes still to be accepted, so applying the fault changes nothing yet.
    ASSERT_TRUE(host::ParseFault({"LPT1", "paperout", "4"}, f, error) && platform::ApplyFault(vpc, f, error)) << error;
    EXPECT_EQ(PrinterStatus(vpc), 0x90) << "still ready before the job";
    bool carry = false;
    // Of seven bytes the printer takes "ABCD", and the fifth meets the fault. The call returns
    // error 28 and not the count 4, so the caller does not learn from AX how far the job got.
    EXPECT_EQ(WriteTo(vpc, 4, "ABCDEFG", carry), 28);
    EXPECT_TRUE(carry);
    EXPECT_EQ(std::string(vpc.printer.Printed().begin(), vpc.printer.Printed().end()), "ABCD");
    EXPECT_EQ(PrinterStatus(vpc), 0x38);
    ASSERT_TRUE(PrinterFault(vpc, "clear", error)) << error;
    // Only the remainder is sent again, and the record must then read ABCDEFG with nothing lost or
    // doubled.
    EXPECT_EQ(WriteTo(vpc, 4, "EFG", carry), 3);
    EXPECT_FALSE(carry);
    EXPECT_EQ(std::string(vpc.printer.Printed().begin(), vpc.printer.Printed().end()), "ABCDEFG");
    // Refused by the parser, so nothing is applied: a count after clear or full, which take none,
    // a writefault without the count it needs, and a count that is not a number.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"LPT1", "clear", "3"}, {"A:", "full", "3"}, {"A:", "writefault"}, {"LPT1", "offline", "many"}})
        EXPECT_FALSE(host::ParseFault(words, f, error)) << words[1];
}

// Compares two machines, one with the default drives and one set up with a single 720K drive,
// through the BIOS data area and int 13h. Neither uses DOS calls for it.
TEST(DiskBios, TheEquipmentWordAndInt13hKnowTheDrives) {
    e2e::TestMachine two({});
    // The word at 0040:0010. Bit 0 says that there are diskette drives, and bits 6 and 7 hold
    // their number less one, so two drives give 01h + (1 << 6) = 41h and one gives 01h. The mask
    // C1h drops the other equipment bits.
    EXPECT_EQ(two.Pc().pc.mem.Word(0x40, 0x10) & 0xC1, 0x41);   // diskettes present, two of them
    platform::PcConfig cfg;
    cfg.storage.floppyDrives = {devices::MediaType::Floppy720K};
    e2e::TestMachine one({}, cfg);
    auto& pc = one.Pc().pc;
    EXPECT_EQ(pc.mem.Word(0x40, 0x10) & 0xC1, 0x01);
    Regs r;
    r.ax = 0x0800;
    pc.Intr(0x13, r);
    EXPECT_FALSE(r.Carry());
    EXPECT_EQ(r.BL(), 3);         // a 720K drive
    EXPECT_EQ(r.DL(), 1);         // one diskette drive
    // The low six bits of CL are the sectors per track. The upper two belong to the cylinder
    // number and are masked off.
    EXPECT_EQ(r.CL() & 0x3F, 9);
    // Clears what function 08h returned. Its DL = 1 is a count of drives, but the read that
    // follows would take it as a drive number and go to the second drive.
    r = Regs{};
    r.ax = 0x0201;                // no disk in the drive: a time-out
    pc.Intr(0x13, r);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.AH(), 0x80);
    r = Regs{};
    r.ax = 0x0800;
    // DL with bit 7 set means fixed disks, 80h being the first, so the count that comes back in DL
    // is now of fixed disks and not of diskette drives.
    r.dx = 0x0080;
    pc.Intr(0x13, r);
    EXPECT_EQ(r.DL(), 1);         // C: is the one fixed disk
}

}  // namespace
