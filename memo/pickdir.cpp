// memo/pickdir.cpp: the pickers' disk side: file existence, the drive table, reading a directory
// into the name and directory lists, wildcard matching and extensions.
#include "memo/pickdir.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "memo/document.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/heap.h"

namespace memo {

namespace {

using machine::Machine;

// Reads a directory into two text lists on the machine's heap, one of file names and one of
// directories and drives, and does the path and mask work around that. PickTakeLists must come
// before PickReadDir, because without blocks Insert refuses entries and both lists stay empty;
// PickReleaseLists ends the use. PickReadDir empties the lists and hands each search result to
// TakeEntry, which decides where it goes. The lists and the drive table sit in the PickerUnit in
// the machine's state, and PickInit has to fill the table before other drives can be listed.
constexpr uint32_t kListMax = 32768;
constexpr uint8_t kAllButLabels = 0x1F;
constexpr uint8_t kDirectoryOnly = rt::kAttrDirectory;
constexpr std::string_view kParentDir = "(Parent Dir)";

void FreeList(Machine& pc, PickList& list) {
    if (!list.block.IsNil()) rt::FreeMem(pc, list.block, list.size);
    list = PickList{};
}

// An earlier block is freed first, so a list owns at most one. The floor of 16 bytes leaves room
// for the end mark even when bytes is 0, and writing the mark makes the new list a valid empty
// one.
void TakeList(Machine& pc, PickList& list, uint32_t bytes) {
    FreeList(pc, list);
    list.size = std::max<uint32_t>(bytes, 16);
    list.block = rt::GetMem(pc, list.size);
    rt::HeapView(pc, list.block, list.size)[0] = textkit::kListEnd;
}

void Empty(Machine& pc, PickList& list) {
    if (list.block.IsNil()) return;
    rt::HeapView(pc, list.block, list.size)[0] = textkit::kListEnd;
    list.count = 0;
}

// The byte where entry n starts (the FFh for n = count).
size_t EntryStart(std::span<const uint8_t> bytes, uint16_t n) {
    // An entry is a length byte and its characters, so a step is 1 + length: with the entries ABC
    // and XY, entry 1 starts at 4 and the end mark is at 7.
    size_t at = 0;
    for (uint16_t i = 0; i < n && at < bytes.size() && bytes[at] != textkit::kListEnd; ++i) at += 1 + bytes[at];
    return at;
}

// Puts name in as entry n, moving the later entries up; false when the list is full.
bool Insert(Machine& pc, PickList& list, uint16_t n, std::string_view name) {
    if (list.block.IsNil() || list.count >= list.Room()) return false;
    const auto bytes = rt::HeapView(pc, list.block, list.size);
    const size_t end = EntryStart(bytes, list.count);
    const size_t at = EntryStart(bytes, std::min(n, list.count));
    const size_t need = 1 + name.size();
    // end is the offset of the end mark, so end + 1 bytes are in use; with 8 in use, a name of
    // three characters needs a block of at least 12.
    if (end + 1 + need > bytes.size()) return false;
    // The tail moves up together with its end mark, copied from the back because the two ranges
    // overlap.
    std::copy_backward(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(end + 1),
                       bytes.begin() + std::ptrdiff_t(end + 1 + need));
    bytes[at] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + std::ptrdiff_t(at + 1));
    ++list.count;
    return true;
}

bool Append(Machine& pc, PickList& list, std::string_view name) { return Insert(pc, list, list.count, name); }

// Before the first entry that compares greater.
bool InsertSorted(Machine& pc, PickList& list, std::string_view name) {
    // With <= the walk passes equal names too, so duplicates keep their order of arrival.
    uint16_t n = 0;
    while (n < list.count && PickListGet(pc, list, n) <= name) ++n;
    return Insert(pc, list, n, name);
}

std::string DropExtension(std::string_view name) {
    const size_t dot = name.find('.');
    return std::string(name.substr(0, dot));
}

char DriveOf(Machine& pc, std::string_view directory) {
    if (directory.size() >= 2 && directory[1] == ':') return char(std::toupper(uint8_t(directory[0])));
    return char('A' + rt::GetDrive(pc));
}

void AddDrives(Machine& pc, std::string_view directory) {
    const PickerUnit& u = Pickers(pc);
    const char own = DriveOf(pc, directory);
    for (int d = 0; d < 26; ++d) {
        const char letter = char('A' + d);
        // The entry has the form D:\, three characters with a colon second, by which
        // FileDialog::OpenDirectory tells a drive from a subdirectory.
        if (u.validDrive[size_t(d)] && letter != own) Append(pc, Pickers(pc).dirs, std::string(1, letter) + ":\\");
    }
}

// One entry of the search into the lists.
void TakeEntry(Machine& pc, const rt::SearchRec& found, std::string_view expanded, bool filesOnly, bool sorted) {
    PickerUnit& u = Pickers(pc);
    if ((found.attr & rt::kAttrVolume) != 0) return;   // the disk's label is no file
    if (found.attr == kDirectoryOnly) {
        if (filesOnly || found.name == ".") return;
        Append(pc, u.dirs, found.name == ".." ? kParentDir : std::string_view(found.name));
        return;
    }
    // With filesOnly the search itself has already applied the mask.
    if (!filesOnly && !PickMatchMask(expanded, found.name)) return;
    if (!sorted) {
        Append(pc, u.names, found.name);
        return;
    }
    InsertSorted(pc, u.names, filesOnly ? DropExtension(found.name) : found.name);
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

PickerUnit& Pickers(Machine& pc) { return pc.State<PickerUnit>(); }

bool PickFileExists(Machine& pc, std::string_view path) {
    rt::SearchRec found;
    return rt::FindFirst(pc, path, rt::kAttrAnyFile, found) == 0;
}

void PickInit(Machine& pc) {
    PickerUnit& u = Pickers(pc);
    FreeList(pc, u.names);
    FreeList(pc, u.dirs);
    Memo(pc).memoDirectory = PickFullPath(pc, ".");
    const uint8_t current = rt::GetDrive(pc);
    u.driveCount = 0;
    for (uint8_t d = 0; d < 26; ++d) {
        rt::SetDrive(pc, d);
        // A drive counts as valid when selecting it takes effect, that is, when the number read
        // back is the one just set.
        u.validDrive[d] = rt::GetDrive(pc) == d;
        u.driveCount = uint8_t(u.driveCount + (u.validDrive[d] ? 1 : 0));
    }
    // The probing may leave another drive selected, so the one noted before the loop is put back.
    rt::SetDrive(pc, current);
}

void PickTakeLists(Machine& pc, uint32_t dirsBytes) {
    PickerUnit& u = Pickers(pc);
    // Given back before MaxAvail is asked, so that the old blocks count as free memory.
    PickReleaseLists(pc);
    const uint32_t avail = rt::MaxAvail(pc);
    // Half each after 16 bytes are held back: 50016 bytes free give 25000, and 100000 give the cap
    // of 32768.
    const uint32_t each = std::min<uint32_t>(kListMax, avail > 16 ? (avail - 16) / 2 : 0);
    TakeList(pc, u.names, each);
    TakeList(pc, u.dirs, dirsBytes != 0 ? dirsBytes : each);
}

void PickReleaseLists(Machine& pc) {
    PickerUnit& u = Pickers(pc);
    FreeList(pc, u.dirs);
    FreeList(pc, u.names);
}

textkit::TextList PickListView(Machine& pc, const PickList& list) {
    if (list.block.IsNil()) return {};
    return rt::HeapView(pc, list.block, list.size);
}

std::string PickListGet(Machine& pc, const PickList& list, uint16_t n) {
    return textkit::ListGet(PickListView(pc, list), n);
}

void PickListRemove(Machine& pc, PickList& list, uint16_t n) {
    if (list.block.IsNil() || n >= list.count) return;
    const auto bytes = rt::HeapView(pc, list.block, list.size);
    const size_t at = EntryStart(bytes, n);
    const size_t next = at + 1 + bytes[at];
    const size_t end = EntryStart(bytes, list.count);
    // The copy takes the end mark along, and it runs forward because the entries move down.
    std::copy(bytes.begin() + std::ptrdiff_t(next), bytes.begin() + std::ptrdiff_t(end + 1),
              bytes.begin() + std::ptrdiff_t(at));
    --list.count;
}

// The directory is joined to the pattern as it stands, so it must end in a separator. An entry
// that no longer fits its list is dropped and the search goes on.
void PickReadDir(Machine& pc, std::string_view directory, std::string_view mask, bool filesOnly, bool sorted) {
    PickerUnit& u = Pickers(pc);
    Empty(pc, u.names);
    Empty(pc, u.dirs);
    std::string expanded(mask);
    std::string pattern(mask);
    if (!filesOnly) {
        AddDrives(pc, directory);
        PickExpandMask(expanded);
        // Subdirectories have to be found whatever the mask says, so the search asks for
        // everything and the files are tested one by one.
        pattern = "*.*";
    }
    rt::SearchRec found;
    for (uint16_t e = rt::FindFirst(pc, std::string(directory) + pattern, kAllButLabels, found); e == 0;
         e = rt::FindNext(pc, found)) {
        TakeEntry(pc, found, expanded, filesOnly, sorted);
    }
}

bool PickMatchMask(std::string_view mask, std::string_view name) {
    size_t j = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = j < name.size() ? name[j] : (name.empty() ? '\0' : name.back());
        const char m = mask[i];
        if (m == '?' && j < name.size() && c == '.') {
            // The name's extension starts: the mask goes on from its own ".".
            const size_t dot = mask.find('.', i);
            if (dot == std::string_view::npos) return false;
            i = dot;
        } else if (m != '?' && m != '.' && m != c) {
            return false;
        }
        if (j < name.size()) ++j;
    }
    // A name with characters left over after the mask does not match.
    return j >= name.size();
}

// With LETTER.TXT and *.MTP the name becomes LETTER.MTP.
void PickAddExt(std::string& name, std::string_view mask) {
    name = DropExtension(name);
    const size_t dot = mask.find('.');
    if (dot != std::string_view::npos) name += mask.substr(dot);
}

void PickExpandMask(std::string& mask) {
    const size_t dot = mask.find('.');
    std::string base = mask.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : mask.substr(dot);
    if (const size_t star = base.find('*'); star != std::string::npos) {
        base = base.substr(0, star);
        base += std::string(base.size() < 8 ? 8 - base.size() : 0, '?');
    }
    if (const size_t star = ext.find('*'); star != std::string::npos) ext = ext.substr(0, star) + "???";
    mask = base + ext;
}

// With C:\A\B current on drive C, C:..\DOC starts from the parts A and B, drops B and gives
// C:\A\DOC.
std::string PickFullPath(Machine& pc, std::string_view path) {
    std::string p = textkit::StrUpper(path);
    char drive = char('A' + rt::GetDrive(pc));
    if (p.size() >= 2 && p[1] == ':') {
        drive = p[0];
        p.erase(0, 2);
    }
    std::vector<std::string> parts;
    if (p.empty() || (p[0] != '\\' && p[0] != '/')) {
        // GetDir is given 1 for A, while GetDrive counts from 0.
        const std::string current = rt::GetDir(pc, uint8_t(drive - 'A' + 1));
        // Fetches and so clears an error left by GetDir, which would otherwise turn up at a later,
        // unrelated check.
        rt::IoResult(pc);
        parts = SplitPath(current.size() > 2 ? std::string_view(current).substr(2) : std::string_view());
    }
    for (const std::string& part : SplitPath(p)) {
        if (part == ".") continue;
        if (part == "..") {
            // At the root there is nothing to drop, so .. stays there.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out = std::string(1, drive) + ":\\";
    for (const std::string& part : parts) out += part + "\\";
    const bool endsInSeparator = !path.empty() && (path.back() == '\\' || path.back() == '/');
    // The closing backslash stays for the root, for a bare . or .. and for a path that came with a
    // separator, so that a file name can be joined on directly; otherwise it is cut.
    if (!parts.empty() && !endsInSeparator && path != "." && path != "..") out.pop_back();
    return out;
}

}  // namespace memo
