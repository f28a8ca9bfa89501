// jacket/dirlist.cpp: the file list's entries on the heap, ReadDir with its PATH and MASK box, the
// status line, and the drive facts it shows: current directory, volume label and free space.
#include <algorithm>

#include "jacket/filelist.h"
#include "jacket/guide.h"
#include "jacket/keys.h"
#include "jacket/lineedit.h"
#include "jacket/shell.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/heap.h"
#include "textkit/strings.h"
#include "textkit/timer.h"
#include "textkit/video.h"

namespace jacket {

using machine::FarPtr;
using machine::Machine;

namespace {

constexpr uint16_t kNoMoreFiles = 18, kPathNotFound = 3;
constexpr uint8_t kPathRow = 9, kMaskRow = 11, kFieldCol = 8, kMaskMax = 12;

// The drive a path names: 1 for A:, or 0 (the current drive) for a path without a letter.
uint8_t PathDrive(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return 0;
    return uint8_t(KbdUpper(uint8_t(path[0])) - '@');
}

// The root of the path's drive, where DOS keeps the volume label.
std::string DriveRoot(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' ? std::string(path.substr(0, 2)) + "\\" : "\\";
}

std::string WithoutFirstDot(std::string s) {
    const size_t dot = s.find('.');
    if (dot != std::string::npos) s.erase(dot, 1);
    return s;
}

int32_t FreeBytes(Machine& pc, uint8_t drive) {
    const int64_t n = rt::DiskFree(pc, drive);
    return int32_t(std::clamp<int64_t>(n, -1, INT32_MAX));
}

// What ReadDir lists: neither the directory's "." and ".." nor the root's volume label.
bool Listed(const rt::SearchRec& rec) {
    return rec.name != "." && rec.name != ".." && (rec.attr & rt::kAttrVolume) == 0;
}

uint16_t NextListed(Machine& pc, uint16_t error, rt::SearchRec& rec) {
    while (error == 0 && !Listed(rec)) error = rt::FindNext(pc, rec);
    return error;
}

void ShowPathError(Machine& pc, const MsgLines& lines) { ShellMessageBox(pc, lines, kMsgBeepKey, kMessageColour); }

// The PATH field's checks after an edit; false (with a message) when the path cannot be read.
bool PathAccepted(Machine& pc, bool changed) {
    std::string& path = List(pc).path;
    if (changed) {
        if (path.size() == 2 && path[1] == ':') DirCurrentPath(pc, path, path[0]);
        else if (path.empty()) DirCurrentPath(pc, path, ' ');
        else if (path.back() != '\\') path += '\\';
        textkit::VidFillRect(pc, kPathRow, kFieldCol, 1, kLineEditMax, Palette(pc).pathText, ' ');
        textkit::VidWriteKeep(pc, kPathRow, kFieldCol, path.substr(0, kLineEditMax));
    }
    if (path.empty() || path == "\\") {
        ShowPathError(pc, {" ERROR! : Invalid drive/Path ", " Please try again "});
        return false;
    }
    rt::SearchRec rec;
    const uint16_t error = rt::FindFirst(pc, path + "*.*", rt::kAttrArchive, rec);
    if (error == 0 || error == kNoMoreFiles) return true;
    if (error == kPathNotFound) {
        ShowPathError(pc, {" USER ERROR : Invalid Path Specification! ",
                           " For more infomation about DRIVE & PATH Specifications ", " please consult your DOS Manual. "});
    } else {
        ShowPathError(pc, {" DISK ERROR : An error was encountered  ", "      while reading the directory.      "});
    }
    return false;
}

// The PATH field: returns the key that left it (Enter and Tab as Down), 0 after a refused path.
uint8_t EditPath(Machine& pc) {
    const ShellPalette& pal = Palette(pc);
    uint8_t key = 0;
    bool changed = false;
    LineEdit(pc).pathFilter = true;
    LineEditRun(pc, kPathRow, kFieldCol, List(pc).path, kLineEditMax, false,
                {kScanEsc, kScanTab, kScanEnter, kScanF1, kScanF10, kScanDown}, key, changed, pal.pathEdit, pal.pathText);
    LineEdit(pc).pathFilter = false;
    if (key == kScanEsc) return key;
    if (!PathAccepted(pc, changed)) return 0;
    return key == kScanEnter || key == kScanTab ? kScanDown : key;
}

bool MaskRefused(const std::string& mask) { return mask.size() > 1 && mask[0] == '.'; }

// The MASK field: returns Esc, F1, F10 or Up (Enter and Tab count as Up). A mask that starts with a
// dot is refused with a beep and edited again; cancelling then brings the mask before back.
uint8_t EditMask(Machine& pc) {
    const ShellPalette& pal = Palette(pc);
    std::string& mask = List(pc).mask;
    const std::string before = mask;
    uint8_t key = 0;
    LineEdit(pc).maskFilter = true;
    for (;;) {
        bool changed = false;
        LineEditRun(pc, kMaskRow, kFieldCol, mask, kMaskMax, false,
                    {kScanEsc, kScanTab, kScanEnter, kScanF1, kScanF10, kScanUp}, key, changed, pal.pathEdit, pal.pathText);
        if (key != kScanEsc && changed && mask.empty()) {
            mask = "*.*";
            textkit::VidWriteKeep(pc, kMaskRow, kFieldCol, mask);
        }
        if (!MaskRefused(mask)) break;
        if (key == kScanEsc) {
            mask = before;
            textkit::VidFillRect(pc, kMaskRow, kFieldCol, 1, kMaskMax, pal.pathText, ' ');
            textkit::VidWriteKeep(pc, kMaskRow, kFieldCol, mask);
            break;
        }
        textkit::SndTwoTone(pc);
    }
    LineEdit(pc).maskFilter = false;
    return key == kScanEnter || key == kScanTab ? kScanUp : key;
}

void DrawPathDialog(Machine& pc) {
    const ShellPalette& pal = Palette(pc);
    const ListState& list = List(pc);
    textkit::VidBox(pc, 7, 1, 7, 80, pal.pathBox, pal.pathBox, textkit::kSingleFrame);
    textkit::VidWriteCentred(pc, 7, 1, 80, pal.pathTitle, " Please Enter Drive Path ");
    textkit::VidWriteStr(pc, kPathRow, 3, pal.pathBox, "PATH:");
    textkit::VidWriteStr(pc, kMaskRow, 3, pal.pathBox, "MASK:");
    textkit::VidFillRect(pc, kPathRow, kFieldCol, 1, kLineEditMax, pal.pathText, ' ');
    textkit::VidFillRect(pc, kMaskRow, kFieldCol, 1, kMaskMax, pal.pathText, ' ');
    textkit::VidWriteKeep(pc, kPathRow, kFieldCol, list.path.substr(0, kLineEditMax));
    textkit::VidWriteKeep(pc, kMaskRow, kFieldCol, list.mask.substr(0, kMaskMax));
}

// Reads every listed entry of the search into the list; returns the DOS error it ended on (0 when
// the memory ran out first) and whether anything was added.
uint16_t ReadEntries(Machine& pc, uint16_t error, rt::SearchRec& rec, bool& added) {
    ListState& list = List(pc);
    while (error == 0 && list.memoryOk) {
        ListAllocEntry(pc, uint16_t(list.count + 1));
        if (!list.memoryOk) break;
        ++list.count;
        ++list.selectedCount;
        std::string name = rec.name;
        NameAlign83(name);
        if (rec.attr & rt::kAttrDirectory) name = textkit::StrLower(name);
        const FarPtr e = ListEntryPtr(pc, list.count);
        pc.mem.SetByte(e + ListEntry::selected, 1);
        pc.mem.SetByte(e + ListEntry::name, uint8_t(std::min<size_t>(name.size(), kEntryNameMax)));
        for (size_t i = 0; i < name.size() && i < kEntryNameMax; ++i) {
            pc.mem.SetByte(e + uint16_t(ListEntry::name + 1 + i), uint8_t(name[i]));
        }
        added = true;
        error = NextListed(pc, rt::FindNext(pc, rec), rec);
    }
    return error;
}

}  // namespace

ListState& List(Machine& pc) { return pc.State<ListState>(); }

void ListInit(Machine& pc) {
    ListState& list = List(pc);
    list.count = 0;
    list.selectedCount = 0;
    list.pageCount = 0;
    list.cursor = 1;
    list.shownPage = 1;
    list.mask = "*.*";
    DirCurrentPath(pc, list.path, ' ');
    list.bytesFree = FreeBytes(pc, 0);
    list.diskLabel = WithoutFirstDot(DirVolumeLabel(pc, list.path));
    list.memoryOk = rt::MemAvail(pc) > kMemoryReserve;
}

FarPtr ListEntryPtr(Machine& pc, uint16_t k) {
    const auto& t = List(pc).table;
    const size_t at = size_t(k) * 4;
    return FarPtr{uint16_t(t[at] | t[at + 1] << 8), uint16_t(t[at + 2] | t[at + 3] << 8)};
}

bool ListEntrySelected(Machine& pc, uint16_t k) { return pc.mem.Byte(ListEntryPtr(pc, k) + ListEntry::selected) != 0; }

void ListSetSelected(Machine& pc, uint16_t k, bool on) {
    pc.mem.SetByte(ListEntryPtr(pc, k) + ListEntry::selected, on ? 1 : 0);
}

std::string ListEntryName(Machine& pc, uint16_t k) { return ListEntryNameAt(pc, ListEntryPtr(pc, k)); }

std::string ListEntryNameAt(Machine& pc, FarPtr e) {
    const uint8_t length = std::min<uint8_t>(pc.mem.Byte(e + ListEntry::name), kEntryNameMax);
    std::string s;
    for (uint8_t i = 0; i < length; ++i) s += char(pc.mem.Byte(e + uint16_t(ListEntry::name + 1 + i)));
    return s;
}

void ListAllocEntry(Machine& pc, uint16_t k) {
    ListState& list = List(pc);
    const FarPtr block = list.memoryOk && k < kListSlots && rt::MemAvail(pc) > kMemoryReserve
                             ? rt::TryGetMem(pc, kEntryBytes)
                             : FarPtr{};
    if (block.IsNil()) {
        list.memoryOk = false;
        return;
    }
    const size_t at = size_t(k) * 4;
    list.table[at] = uint8_t(block.off), list.table[at + 1] = uint8_t(block.off >> 8);
    list.table[at + 2] = uint8_t(block.seg), list.table[at + 3] = uint8_t(block.seg >> 8);
}

void ListPathDialog(Machine& pc) {
    SavedRect screen;
    HintBar(pc, kHintPathDialog);
    screen.SaveScreen(pc);
    DrawPathDialog(pc);
    bool onMask = true;
    uint8_t key = 0;
    while (key != kScanF10 && key != kScanEsc) {
        key = onMask ? EditMask(pc) : EditPath(pc);
        if (key == kScanUp || key == kScanDown) onMask = !onMask;
        if (key == kScanF1) {
            GuideView(pc, kGuideReadDir);
            key = 0;
        }
    }
    screen.RestoreScreen(pc);
    Keys(pc).scan = key;
}

void ListReadDir(Machine& pc) {
    ListState& list = List(pc);
    ListPathDialog(pc);
    HintBar(pc, kHintMenu);
    if (Keys(pc).scan == kScanEsc) return;
    list.bytesFree = FreeBytes(pc, PathDrive(list.path));
    list.diskLabel = WithoutFirstDot(DirVolumeLabel(pc, list.path));
    ShellDrawStatus(pc);
    rt::SearchRec rec;
    uint16_t error = NextListed(pc, rt::FindFirst(pc, list.path + list.mask, rt::kAttrAnyFile, rec), rec);
    if (error == kNoMoreFiles) {
        ShellMessageBox(pc, {"      No matching files found       "}, kMsgBeepKey, kMessageColour);
    }
    bool added = false;
    error = ReadEntries(pc, error, rec, added);
    ShellDrawStatus(pc);
    list.pageCount = uint8_t(list.count / kPageEntries + (list.count % kPageEntries != 0 ? 1 : 0));
    if (added) {
        ListDrawPage(pc, 1, false);
        textkit::VidFillAttr(pc, 2, 1, 1, 80, Palette(pc).menuBar);
        MenuBarHighlight(pc, kItemSelect);
        Shell(pc).currentItem = kItemSelect;
    }
    if (error == 0 && !list.memoryOk) {
        ShellMessageBox(pc, {" NOTICE! : Out of memory! ", " There is not enough remaining memory ",
                             " to read in any more files. "},
                        kMsgBeepKey, kMessageColour);
    }
}

void ShellDrawStatus(Machine& pc) {
    const ShellPalette& pal = Palette(pc);
    const ListState& list = List(pc);
    textkit::VidFillRect(pc, 3, 1, 1, 80, 0x07, ' ');
    textkit::VidWriteStr(pc, 3, 1, pal.statusLabel,
                         "  ENTRIES:      SELECTED:      DISK LABEL:             BYTES FREE:              ");
    textkit::VidWriteStr(pc, 3, 12, pal.statusValue, textkit::StrFromIntWidth(int16_t(list.count), 4));
    textkit::VidWriteStr(pc, 3, 27, pal.statusValue, textkit::StrFromIntWidth(int16_t(list.selectedCount), 4));
    textkit::VidWriteStr(pc, 3, 44, pal.statusValue, textkit::StrPadRight(list.diskLabel.substr(0, 11), ' ', 11));
    textkit::VidWriteStr(pc, 3, 68, pal.statusValue, textkit::StrFromLongWidth(list.bytesFree, 11));
}

void NameAlign83(std::string& name) {
    for (size_t dot = name.find('.'); dot != std::string::npos && dot < 8; dot = name.find('.')) name.insert(dot, 1, ' ');
}

std::string DirVolumeLabel(Machine& pc, std::string_view path) {
    rt::SearchRec rec;
    uint16_t error = rt::FindFirst(pc, DriveRoot(path) + "*.*", rt::kAttrVolume, rec);
    while (error == 0 && (rec.attr & rt::kAttrVolume) == 0) error = rt::FindNext(pc, rec);
    if (error != 0 || rec.name.empty()) return "no label";
    std::string name = rec.name;
    NameAlign83(name);
    return name;
}

void DirCurrentPath(Machine& pc, std::string& out, char drive) {
    const int number = drive == ' ' ? 0 : KbdUpper(uint8_t(drive)) - '@';
    if (number < 0 || number > 26) {
        out.clear();
        return;
    }
    // A drive that is not there is the caller's to report: no run-time error for it.
    const bool check = rt::IoCheck(pc);
    rt::SetIoCheck(pc, false);
    std::string dir = rt::GetDir(pc, uint8_t(number));
    const uint16_t result = rt::IoResult(pc);
    rt::SetIoCheck(pc, check);
    if (result != 0) {
        out.clear();
        return;
    }
    if (dir.back() != '\\') dir += '\\';
    out = textkit::StrUpper(dir);
}

}  // namespace jacket
