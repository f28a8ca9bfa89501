// menu/copy_engine.cpp: copying the whole issue or one program: the destination path, free space,
// disk changes for a two-disk issue, the block copy with file dates, and the messages.
#include <algorithm>

#include "exec/exec.h"
#include "gfxkit/events.h"
#include "gfxkit/gfx.h"
#include "menu/copy.h"
#include "menu/menu.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"

namespace menu {

using machine::Machine;
namespace g = gfxkit;

namespace {

// 65520 is FFF0h, the largest multiple of 16 that fits the 16-bit bufferSize.
constexpr uint32_t kBufferMax = 65520;
// CopyCheckPath takes this one result as a missing folder; each other result of the search counts
// as a folder that exists.
constexpr uint16_t kPathNotFound = 3;
constexpr uint64_t kOneSecond = 1'000'000'000;

// The copy's own file steps are checked one by one: a failure stops the copy and says so, it
// does not end the menu.
class IoChecksOff {
public:
    // The previous setting is kept, so nested use puts back what the caller had instead of simply
    // turning the checks on.
    explicit IoChecksOff(Machine& pc) : pc_(pc), was_(rt::IoCheck(pc)) { rt::SetIoCheck(pc, false); }
    ~IoChecksOff() {
        // Reading the result clears an error that is still pending. This must come before the
        // checks are restored, or the old error could surface at a later file step.
        rt::IoResult(pc_);
        rt::SetIoCheck(pc_, was_);
    }
    // A copied guard would restore the setting twice, the second time at the wrong moment.
    IoChecksOff(const IoChecksOff&) = delete;
    IoChecksOff& operator=(const IoChecksOff&) = delete;

private:
    Machine& pc_;
    bool was_;
};

// Codes 2 to 5 are DOS errors, and 100 and above come from the runtime. A code without a text of
// its own still shows its number, such as "error 103".
std::string Why(uint16_t code) {
    switch (code) {
    case 2: return "not found";
    case 3: return "folder not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 100: return "read error";
    case 101: return "disk full";
    case rt::kWriteProtected: return "disk write-protected";
    case rt::kNotReady: return "drive not ready";
    case rt::kWriteFault: return "write fault";
    default: return "error " + std::to_string(code);
    }
}

// Cuts after the last backslash or colon, so "B:\DATA.BIN" and "B:DATA.BIN" both give "DATA.BIN".
// A name with neither comes back unchanged. This keeps the status message short enough for one
// line.
std::string BareName(const std::string& path) {
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The reason a copy stopped, on the status line until a key or a click.
void Stopped(Machine& pc, const std::string& why, const std::string& file) {
    g::MouseHide(pc);
    CopyClearStatus(pc);
    CopyMessage(pc, "Copy stopped: " + why + " (" + BareName(file) + ")");
    g::MouseShow(pc);
    // Waits here so the reason can be read; the key or click is used up and does not act on the
    // screen afterwards.
    g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
    g::MouseHide(pc);
    CopyClearStatus(pc);
    g::MouseShow(pc);
}

// A message that stays for a second, as the free-space refusal does.
void Refuse(Machine& pc, const std::string& text) {
    g::MouseHide(pc);
    CopyClearStatus(pc);
    CopyMessage(pc, text);
    // The pointer stays hidden for the whole second. The text is not erased afterwards; it stays
    // until something else fills the status line.
    pc.Delay(kOneSecond);
    g::MouseShow(pc);
}

// Clears first because CopyMessage draws over whatever is there. An empty text therefore just
// wipes the line.
void Status(Machine& pc, const std::string& text) {
    g::MouseHide(pc);
    CopyClearStatus(pc);
    CopyMessage(pc, text);
    g::MouseShow(pc);
}

// One file in blocks as large as the buffer; with keepStamp the copy gets the source's date.
bool CopyOneFile(Machine& pc, const std::string& from, const std::string& to, bool keepStamp) {
    CopyState& s = Copy(pc);
    IoChecksOff checks(pc);
    rt::File src, dst;
    rt::Assign(src, from);
    // Mode 0 opens the source for reading only, so a read-only file or a write-protected disk will
    // do. Mode 2, read and write, is put back at once because the setting is global and the
    // destination is opened under it. The record size of 1 makes the block counts below bytes.
    rt::SetFileMode(pc, 0);
    rt::Reset(pc, src, 1);
    rt::SetFileMode(pc, 2);
    if (const uint16_t e = rt::IoResult(pc)) return Stopped(pc, Why(e), from), false;
    uint32_t stamp = 0;
    // A date that cannot be read does not stop the copy; the file then simply keeps the date of
    // copying.
    const bool stamped = keepStamp && rt::GetFTime(pc, src, stamp) == 0;
    rt::Assign(dst, to);
    rt::Rewrite(pc, dst, 1);
    if (const uint16_t e = rt::IoResult(pc)) {
        // The source is already open at this point and has to be closed on this way out too.
        rt::Close(pc, src);
        return Stopped(pc, Why(e), to), false;
    }
    uint16_t error = 0, got = 0, put = 0;
    // The loop ends on a read that returns nothing. With a 65520-byte buffer, a file of 100000
    // bytes takes reads of 65520, 34480 and 0. An empty file ends after the first pass and leaves
    // an empty copy.
    do {
        rt::BlockRead(pc, src, s.buffer, s.bufferSize, &got);
        if ((error = rt::IoResult(pc)) != 0) break;
        rt::BlockWrite(pc, dst, s.buffer, got, &put);
        if ((error = rt::IoResult(pc)) != 0) break;
        // Because the count is asked for, a full disk shows up as a short write without an error
        // code, so it is turned into one here.
        if (put < got) error = rt::kDiskFull;
    } while (got != 0 && error == 0);
    rt::Close(pc, src);
    // A failure to close the source is dropped, so that it cannot be taken for one of the
    // destination.
    rt::IoResult(pc);
    rt::Close(pc, dst);
    // Closing can still fail while the last data is written out, so it counts as a copy error, but
    // it does not replace an earlier one.
    if (error == 0) error = rt::IoResult(pc);
    if (error == 0 && stamped) {
        // The date is set on a fresh open that writes nothing, after the written file has been
        // closed, so no later write can change it.
        rt::Reset(pc, dst, 1);
        if ((error = rt::IoResult(pc)) == 0) {
            rt::SetFTime(pc, dst, stamp);
            rt::Close(pc, dst);
            error = rt::IoResult(pc);
        }
    }
    if (error != 0) return Stopped(pc, Why(error), error == rt::kDiskFull ? to : from), false;
    return true;
}

void AllocBuffer(Machine& pc) {
    CopyState& s = Copy(pc);
    // Takes the largest free block up to the limit, rounded down to a multiple of 16: 40010 free
    // bytes give a buffer of 40000.
    s.bufferSize = uint16_t(std::min<uint32_t>(rt::MaxAvail(pc), kBufferMax) & ~0xFu);
    s.buffer = rt::GetMem(pc, s.bufferSize);
}

void FreeBuffer(Machine& pc) {
    CopyState& s = Copy(pc);
    // The size must be the one given to GetMem, so bufferSize may not change while the buffer is
    // in use.
    rt::FreeMem(pc, s.buffer, s.bufferSize);
    s.buffer = {};
}

// The destination as a full DOS path in capitals ("C:\LKS7"), for the check against the issue's own.
std::string FullPath(Machine& pc, std::string path) {
    // Capitals come first, because the drive number below is worked out from 'A' and the results
    // are compared as plain text.
    CopyUpCase(path);
    // Without a drive letter there is nothing to complete, and the path goes back in capitals
    // only.
    if (path.size() < 2 || path[1] != ':') return path;
    std::string rest = path.substr(2);
    if (rest.empty() || rest[0] != '\\') {
        // A path without a leading backslash is relative to that drive's current folder. With
        // C:\GAMES current, "c:lks7" becomes "C:\GAMES\LKS7". GetDir counts drives from 1 for A,
        // so 'C' gives 3.
        std::string current = rt::GetDir(pc, uint8_t(path[0] - 'A' + 1));
        rt::IoResult(pc);
        // If the drive gives no folder, its root stands in.
        if (current.empty()) current = path.substr(0, 2) + "\\";
        rest = current.substr(2) + (current.back() == '\\' ? "" : "\\") + rest;
    }
    std::string full = path.substr(0, 2) + rest;
    // Three characters are a root such as "C:\", which has to keep its backslash; longer paths
    // lose it so that both sides compare equal.
    if (full.size() > 3) CopyStripSlash(full);
    return full;
}

// Copying onto the folder the issue is read from would empty every file before reading it.
bool OntoTheIssue(Machine& pc, const std::string& dest) {
    const CopyState& s = Copy(pc);
    const std::string target = FullPath(pc, dest);
    // This is the same condition under which CopySourceName uses the drive prefixes, so the check
    // looks at the folders the files are really read from: the roots of both drives here, the
    // current folder otherwise. The two must change together.
    if (!s.disk1Prefix.empty() && exec::ExecTwoDiskIssue(pc) && s.twoFloppies)
        return target == FullPath(pc, s.disk1Prefix + "\\") || target == FullPath(pc, s.disk2Prefix + "\\");
    std::string here = rt::GetDir(pc, 0);
    rt::IoResult(pc);
    return target == FullPath(pc, here);
}

bool RoomFor(Machine& pc, uint32_t bytes) {
    const CopyState& s = Copy(pc);
    // The letter becomes a drive number with 1 for A: 'C' is 67, less 64 gives 3. The comparison
    // is made in 64 bits so that a large size cannot turn negative.
    const int64_t free = rt::DiskFree(pc, uint8_t(s.destDrive[0] - 64));
    if (free >= int64_t(bytes)) return true;
    // DOS gives no free space at all for a drive it cannot read, which is not a matter of room.
    Refuse(pc, free < 0 ? "Sorry, drive " + s.destDrive + " is not ready" : "Sorry, not enough room on " + s.destDrive);
    return false;
}

// The path check, the issue's own folder and the free space, before anything is copied.
bool ReadyToCopy(Machine& pc, std::string& dest, uint32_t bytes) {
    const CopyState& s = Copy(pc);
    // Drive and path are joined here, "C:" and "\LKS7" giving "C:\LKS7". The folder is checked or
    // made first, so the later checks work with a path that exists.
    dest = s.destDrive + s.destPath;
    if (!CopyCheckPath(pc, dest)) return false;
    CopyUpCase(dest);
    if (OntoTheIssue(pc, dest)) {
        Refuse(pc, "Sorry, the issue cannot be copied onto itself");
        return false;
    }
    return RoomFor(pc, bytes);
}

uint16_t ReadKey(Machine& pc) { return g::EvtReadKey(pc); }

bool TwoDisksOnOneDrive(Machine& pc) { return exec::ExecTwoDiskIssue(pc) && exec::ExecFloppyCount(pc) == 1; }

// Asks again after each key until the menu file is found; Esc is not a way out, because the menu
// goes on reading from that disk.
void AskForDisk1(Machine& pc, const char* prompt) {
    do {
        Status(pc, prompt);
        ReadKey(pc);
    } while (!CopyDiskPresent(pc, 1));
    Status(pc, "");
}

bool CopyDisk(Machine& pc, uint8_t disk, const std::string& dest) {
    const CopyCatalogue& t = CopyTables(pc);
    for (uint16_t k = 1; k <= t.copyCount; ++k) {
        // Picking by disk number lets CopyWholeIssue finish one disk before it asks for the next,
        // so the disk is changed once and not for every program. The entries count from 1.
        if (t.programs[k].disk != disk) continue;
        Status(pc, "Transferring " + t.titles[k]);
        if (!CopyProgramFiles(pc, t.programs[k], dest)) return false;
    }
    return true;
}

}  // namespace

CopyState& Copy(Machine& pc) { return pc.State<CopyState>(); }

// Also empties destPath, which makes CopyScreenRun set the default destination again on its next
// visit.
void CopyInit(Machine& pc) { Copy(pc) = CopyState{}; }

// Does not hide the mouse pointer; the callers do that around it.
void CopyClearStatus(Machine& pc) {
    const MenuCatalogue& cat = Catalogue(pc);
    cat.statusArea.Fill(pc, cat.statusColour);
}

void CopyMessage(Machine& pc, std::string_view text) {
    const CopyState& s = Copy(pc);
    g::Font& f = Catalogue(pc).fonts[kFontTextBox];
    g::MouseHide(pc);
    f.SetColour(s.messageColour);
    // messageX is the middle of the status line: a text 200 wide centred on 320 starts at 220.
    // CopyScreenRun sets the position and the colour, so it must have run before any message is
    // shown.
    f.DrawAt(pc, uint16_t(s.messageX - f.TextWidth(text) / 2), uint16_t(Catalogue(pc).statusArea.y1 + 1), text);
    g::MouseShow(pc);
}

// With two drives a file of disk 2 becomes, for example, "B:\NAME.EXE". The bare name returned
// otherwise is read from the current folder.
std::string CopySourceName(Machine& pc, const std::string& name, uint8_t disk) {
    const CopyState& s = Copy(pc);
    // The drive prefixes hold for an issue on two disks in two drives; otherwise the files are in
    // the issue's own folder, whatever the number of drives.
    if (s.twoFloppies && exec::ExecTwoDiskIssue(pc) && !s.disk1Prefix.empty())
        return (disk == 2 ? s.disk2Prefix : s.disk1Prefix) + "\\" + name;
    return name;
}

// Adds a backslash unless the folder ends in one, so both "C:\" and "C:\LKS7" give a proper path.
std::string CopyDestName(const std::string& dir, const std::string& name) {
    std::string path = dir + (!dir.empty() && dir.back() == '\\' ? "" : "\\") + name;
    CopyUpCase(path);
    return path;
}

// The main file keeps its date, while the other files get the date of copying. The caller must
// have allocated the buffer, and the first file that fails ends the program's copy.
bool CopyProgramFiles(Machine& pc, const CopyProgram& program, const std::string& dest) {
    if (!CopyOneFile(pc, CopySourceName(pc, program.mainFile, program.disk), CopyDestName(dest, program.mainFile), true))
        return false;
    for (const CopyFile& f : program.files)
        if (!CopyOneFile(pc, CopySourceName(pc, f.name, program.disk), CopyDestName(dest, f.name), false)) return false;
    return true;
}

void CopyWholeIssue(Machine& pc) {
    std::string dest;
    if (!ReadyToCopy(pc, dest, CopyTables(pc).copyTotal)) return;
    AllocBuffer(pc);
    // For an issue on one disk, or with both disks in drives, CopyDiskPresent answers true at once
    // and no prompt appears. A failure on disk 1 skips both the prompt and the second pass.
    bool ok = CopyDisk(pc, 1, dest);
    while (ok && !CopyDiskPresent(pc, 2)) {
        Status(pc, "Put Disk 2 in drive. Press a key when done - ESC to abort.");
        if (ReadKey(pc) == g::kKeyEsc) {
            FreeBuffer(pc);
            Status(pc, "");
            return;
        }
    }
    ok = ok && CopyDisk(pc, 2, dest);
    FreeBuffer(pc);
    // Asked after a failed copy as well, since disk 2 may be in the only drive by then.
    if (TwoDisksOnOneDrive(pc)) AskForDisk1(pc, "Place Disk 1 in drive. Press a key when done");
    g::MouseHide(pc);
    CopyClearStatus(pc);
    g::MouseShow(pc);
    if (ok) CopyDoneBox(pc, "All Files");
}

void CopyOneProgram(Machine& pc, uint16_t k) {
    const CopyCatalogue& t = CopyTables(pc);
    // Entry 1 stands for the whole issue, which CopyWholeIssue handles, so single programs start
    // at 2.
    if (k < 2 || k > t.copyCount) return;
    const CopyProgram& p = t.programs[k];
    // The same sum the information panel shows as SIZE.
    uint32_t need = p.mainSize;
    for (const CopyFile& f : p.files) need += f.size;
    std::string dest;
    if (!ReadyToCopy(pc, dest, need)) return;
    while (!CopyDiskPresent(pc, p.disk)) {
        Status(pc, "Put Disk " + CopyIntToStr(p.disk) + " in drive and press a key");
        const uint16_t key = ReadKey(pc);
        Status(pc, "");
        // The buffer is allocated only after this loop, so leaving here has nothing to free.
        if (key == g::kKeyEsc) return;
    }
    AllocBuffer(pc);
    bool ok = CopyOneFile(pc, CopySourceName(pc, p.mainFile, p.disk), CopyDestName(dest, p.mainFile), true);
    // A failed file ends the loop through ok instead of returning, so the buffer is freed and disk
    // 1 asked for in either case.
    for (size_t i = 0; ok && i < p.files.size(); ++i)
        ok = CopyOneFile(pc, CopySourceName(pc, p.files[i].name, p.disk), CopyDestName(dest, p.files[i].name), true);
    FreeBuffer(pc);
    if (p.disk == 2 && !Copy(pc).twoFloppies && exec::ExecTwoDiskIssue(pc))
        AskForDisk1(pc, "Put Disk 1 in drive and press a key");
    if (ok) CopyDoneBox(pc, t.titles[k]);
}

bool CopyCheckPath(Machine& pc, std::string path) {
    CopyStripSlash(path);
    // What is left is a drive alone: "C:\" has been cut to "C:". A root needs no search and cannot
    // be made.
    if (path.size() == 2) return true;
    rt::SearchRec found;
    // An empty folder gives a different code from a missing one and so passes. A drive that is not
    // ready may pass as well; RoomFor then reports it.
    if (rt::FindFirst(pc, path + "\\*.*", rt::kAttrArchive, found) != kPathNotFound) return true;
    g::MouseHide(pc);
    CopyClearStatus(pc);
    CopyMessage(pc, "Path Not Found! - Make new path (Y/N)?");
    uint16_t key = 0;
    do {
        std::string k(1, char(ReadKey(pc) & 0xFF));
        // Small letters count too; other keys, Esc included, keep the question open.
        CopyUpCase(k);
        key = uint8_t(k[0]);
    } while (key != 'Y' && key != 'N');
    const bool made = key == 'Y' && CopyMakePath(pc, path);
    CopyClearStatus(pc);
    g::MouseShow(pc);
    return made;
}

bool CopyMakePath(Machine& pc, std::string path) {
    // Failed attempts are part of the method here, so they must not stop the program.
    IoChecksOff checks(pc);
    auto make = [&](const std::string& p) {
        rt::MkDir(pc, p);
        return rt::IoResult(pc) == 0;
    };
    CopyStripSlash(path);
    if (make(path)) return true;
    std::string rest;
    bool made = false;
    // Folders are cut off the end until one can be made, then put back one by one. For "C:\A\B\C"
    // with nothing there, C:\A\B fails, C:\A is made, and the second loop makes C:\A\B and
    // C:\A\B\C.
    do {
        CopyPathPopLast(path, rest);
        // Nothing is left to try: even the first part could not be made.
        if (path.empty()) return false;
        made = make(path);
    } while (!made);
    while (!rest.empty()) {
        CopyPathPushFirst(path, rest);
        made = make(path);
    }
    // The result of the last step is enough, because a folder cannot be made below one that
    // failed.
    return made;
}

bool CopyDiskPresent(Machine& pc, uint16_t disk) {
    if (!exec::ExecTwoDiskIssue(pc) || Copy(pc).twoFloppies) return true;
    std::string marker = std::string(kMenuFile);
    // Disk 1 is known by the menu file, disk 2 by the main file of the first program listed on it.
    // Both are looked for by bare name in the current folder.
    if (disk == 2) {
        const CopyCatalogue& t = CopyTables(pc);
        for (uint16_t k = 1; k <= t.copyCount; ++k) {
            if (t.programs[k].disk == 2) {
                marker = t.programs[k].mainFile;
                break;
            }
        }
    }
    rt::SearchRec found;
    return rt::FindFirst(pc, marker, rt::kAttrArchive | rt::kAttrReadOnly, found) == 0;
}

void CopyDoneBox(Machine& pc, std::string_view what) {
    const CopyState& s = Copy(pc);
    const bool ega = MenuEgaPixels(pc);
    g::MouseHide(pc);
    g::Window w;
    w.Init(200, 75, 440, 132, ega ? 4 : 0, true);
    if (!ega) w.SetFrame(2, 15);
    w.SetTextColour(ega ? 14 : 1);
    w.SetShadow(8, 4, 0, g::kShadowRight);
    w.SetFont(&Catalogue(pc).fonts[kFontTextBox]);
    w.Draw(pc);
    if (ega) w.DrawRaised(pc, 12, 8, 2);
    const int16_t top = ega ? 6 : 2;
    // Puts a space between letter and colon, so the box reads "to C :\LKS7". A drive shorter than
    // two characters is shown as it is.
    const std::string drive = s.destDrive.size() >= 2 ? std::string(1, s.destDrive[0]) + " " + s.destDrive[1] : s.destDrive;
    const std::string lines[] = {"Copied " + std::string(what), "to " + drive + s.destPath, "Exit to DOS and switch to this",
                                 "subdirectory to run the copy.", "Press any key to continue.."};
    // Ten pixels a line: the five lines start at 6 to 46 on EGA and at 2 to 42 on CGA.
    for (int i = 0; i < 5; ++i) w.WriteCentred(pc, int16_t(top + 10 * i), lines[i]);
    g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
    w.Done(pc);
    g::MouseShow(pc);
}

// Changes a to z only; accented letters stay as they are.
void CopyUpCase(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

std::string CopyIntToStr(int32_t n) { return std::to_string(n); }

// Takes off one backslash at most, and "\" alone becomes empty.
void CopyStripSlash(std::string& s) {
    if (!s.empty() && s.back() == '\\') s.pop_back();
}

// Moves the last folder with its backslash to the front of rest: "C:\A\B" and "" become "C:\A" and
// "\B". Without a backslash all of s moves over and s is left empty, which is how CopyMakePath
// knows to give up.
void CopyPathPopLast(std::string& s, std::string& rest) {
    const size_t at = s.rfind('\\');
    const size_t cut = at == std::string::npos ? 0 : at;
    rest = s.substr(cut) + rest;
    s.erase(cut);
}

// The reverse of CopyPathPopLast: "C:\A" and "\B\C" become "C:\A\B" and "\C". The search starts at
// 1 to pass the backslash rest begins with; without another one, all of rest is taken.
void CopyPathPushFirst(std::string& s, std::string& rest) {
    const size_t next = rest.find('\\', 1);
    const size_t take = next == std::string::npos ? rest.size() : next;
    s += rest.substr(0, take);
    rest.erase(0, take);
}

}  // namespace menu
