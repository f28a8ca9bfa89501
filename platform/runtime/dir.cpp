// platform/runtime/dir.cpp: the DOS calls for folders, searches, attributes, drives and the clock.
#include "platform/runtime/dir.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/state.h"

namespace rt {

namespace {

// Wraps the DOS calls for folders, searches, attributes, drives and the clock: each function loads
// the registers, calls Dos or DosPath and turns carry or AX into its answer. PathOperation serves
// the folder changes, and Search serves both search calls. Search and GetDir use the same scratch
// area, so they copy their results out before returning.
constexpr uint16_t kDtaSize = 43;
constexpr uint16_t kDtaAttr = 21, kDtaTime = 22, kDtaDate = 24, kDtaSize32 = 26, kDtaName = 30;

void PathOperation(Machine& pc, uint16_t ax, std::string_view path) {
    // An earlier error not yet fetched with IoResult makes this call do nothing, so the first code
    // is kept.
    if (Blocked(pc)) return;
    const Regs r = DosPath(pc, ax, path);
    if (r.Carry()) SetResult(pc, ResultFromDos(r.ax));
}

// Runs a search call with the DTA in the scratch area, then gives the program its DTA back.
uint16_t Search(Machine& pc, SearchRec& found, const std::function<Regs(FarPtr)>& call) {
    // DOS answers the current DTA in ES:BX, kept here to be restored below.
    const Regs before = Dos(pc, 0x2F00);
    const FarPtr dta = Scratch(pc, kDataOff);
    // The first 21 bytes of the DTA are DOS's own search state. Putting them back lets FindNext go
    // on from its own record even if another search ran in between.
    pc.mem.WriteBlock(dta.Linear(), found.fill);
    Regs set;
    set.ax = 0x1A00;
    set.ds = dta.seg;
    set.dx = dta.off;
    Dos(pc, set);
    const Regs r = call(dta);
    // The program's DTA goes back before the carry is looked at, so a failed search restores it
    // too.
    set.ds = before.es;
    set.dx = before.bx;
    Dos(pc, set);
    if (r.Carry()) return r.ax;
    pc.mem.ReadBlock(dta.Linear(), found.fill);
    found.attr = pc.mem.Byte(dta + kDtaAttr);
    found.time = pc.mem.Word(dta + kDtaTime);
    found.date = pc.mem.Word(dta + kDtaDate);
    found.size = pc.mem.Dword(dta + kDtaSize32);
    // A DOS name has at most 8 + 1 + 3 = 12 characters.
    found.name = pc.mem.ReadString(dta + kDtaName, 12);
    return 0;
}

Regs FreeSpace(Machine& pc, uint8_t drive) { return Dos(pc, 0x3600, 0, 0, drive); }

}  // namespace

uint16_t FindFirst(Machine& pc, std::string_view pattern, uint8_t attributes, SearchRec& found) {
    found = SearchRec{};
    const std::string kept(pattern);
    return Search(pc, found, [&](FarPtr) { return DosPath(pc, 0x4E00, kept, attributes); });
}

uint16_t FindNext(Machine& pc, SearchRec& found) {
    return Search(pc, found, [&](FarPtr) { return Dos(pc, 0x4F00); });
}

uint16_t GetFAttr(Machine& pc, std::string_view name, uint16_t& attributes) {
    const Regs r = DosPath(pc, 0x4300, name);
    if (r.Carry()) return r.ax;
    attributes = r.cx;
    return 0;
}

uint16_t SetFAttr(Machine& pc, std::string_view name, uint16_t attributes) {
    const Regs r = DosPath(pc, 0x4301, name, attributes);
    return r.Carry() ? r.ax : 0;
}

int64_t DiskFree(Machine& pc, uint8_t drive) {
    const Regs r = FreeSpace(pc, drive);
    if (r.ax == 0xFFFF) return -1;
    // Sectors per cluster, free clusters and bytes per sector: 4 * 20000 * 512 is 40,960,000
    // bytes. Widening the first factor makes the whole product 64-bit.
    return int64_t(r.ax) * r.bx * r.cx;
}

int64_t DiskSize(Machine& pc, uint8_t drive) {
    const Regs r = FreeSpace(pc, drive);
    if (r.ax == 0xFFFF) return -1;
    // DX is the total number of clusters, where DiskFree takes the free ones from BX.
    return int64_t(r.ax) * r.dx * r.cx;
}

void DiskReset(Machine& pc) { Dos(pc, 0x0D00); }

uint8_t GetDrive(Machine& pc) { return Dos(pc, 0x1900).AL(); }

uint8_t SetDrive(Machine& pc, uint8_t drive) { return Dos(pc, 0x0E00, 0, 0, drive).AL(); }

std::string GetDir(Machine& pc, uint8_t drive) {
    // Drive 0 asks DOS for the current one, counted from 0; other numbers count from 1, so 3 gives
    // 'C'.
    const uint8_t letter = uint8_t('A' + (drive == 0 ? GetDrive(pc) : drive - 1));
    if (Blocked(pc)) return std::string(1, char(letter)) + ":\\";
    const FarPtr buf = Scratch(pc, kDataOff);
    Regs r;
    r.ax = 0x4700;
    r.dx = drive;
    r.ds = buf.seg;
    r.si = buf.off;
    r = Dos(pc, r);
    if (r.Carry()) {
        SetResult(pc, ResultFromDos(r.ax));
        return std::string(1, char(letter)) + ":\\";
    }
    // DOS returns the folder without drive or leading backslash, and an empty string for the root,
    // which thus reads "C:\".
    return std::string(1, char(letter)) + ":\\" + pc.mem.ReadString(buf, 64);
}

void ChDir(Machine& pc, std::string_view path) {
    // A drive letter in front changes the current drive as well, as the command line's CD does not.
    if (path.size() >= 2 && path[1] == ':') {
        if (Blocked(pc)) return;
        // Setting bit 5 folds the letter to lower case: 'C' and 'c' both give 2.
        const uint8_t drive = uint8_t((path[0] | 0x20) - 'a');
        SetDrive(pc, drive);
        // Selecting a drive reports no error, so reading the current drive back shows whether it
        // took; 15 is "invalid drive number".
        if (GetDrive(pc) != drive) return SetResult(pc, 15);
        if (path.size() == 2) return;
    }
    PathOperation(pc, 0x3B00, path);
}

void MkDir(Machine& pc, std::string_view path) { PathOperation(pc, 0x3900, path); }
void RmDir(Machine& pc, std::string_view path) { PathOperation(pc, 0x3A00, path); }

DosDate GetDate(Machine& pc) {
    const Regs r = Dos(pc, 0x2A00);
    return DosDate{r.cx, r.DH(), r.DL(), r.AL()};
}

DosTime GetTime(Machine& pc) {
    const Regs r = Dos(pc, 0x2C00);
    return DosTime{r.CH(), r.CL(), r.DH(), r.DL()};
}

}  // namespace rt
