// platform/dos/search.cpp: find first and find next (4Eh, 4Fh) over a directory's entries.
#include "platform/dos/search.h"

#include <algorithm>

#include "platform/dos/dos.h"

namespace dos {

namespace fs = std::filesystem;
using machine::FarPtr;
using machine::Regs;

namespace {

// The DTA's search state (the first 21 bytes) and the found entry.
constexpr uint16_t kDtaDrive = 0x00, kDtaPattern = 0x01, kDtaAttr = 0x0C, kDtaIndex = 0x0D, kDtaDir = 0x0F,
                   kDtaFoundAttr = 0x15, kDtaTime = 0x16, kDtaDate = 0x18, kDtaSize = 0x1A, kDtaName = 0x1E;
constexpr uint16_t kEntriesPerSector = 16;

// Hidden, system and directory entries are found only when the search asks for them; a search
// for the label alone finds only the label.
bool AttributesMatch(uint8_t entry, uint8_t search) {
    if (search == kAttrVolume) return (entry & kAttrVolume) != 0;
    if (entry & kAttrVolume) return (search & kAttrVolume) != 0;
    return (entry & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~search) == 0;
}

}  // namespace

DosError Searches::FindFirst(FarPtr dta, const std::string& search, uint8_t attributes) {
    const size_t cut = search.find_last_of("\\/:");
    const std::string dirPart = cut == std::string::npos ? "" : search.substr(0, cut + 1);
    const std::string namePart = cut == std::string::npos ? search : search.substr(cut + 1);
    if (dirPart.find_first_of("*?") != std::string::npos) return kErrPathNotFound;
    Resolved dir;
    const DosError e = storage_.Lookup(dirPart.empty() ? "." : (dirPart.back() == ':' ? dirPart + "." : dirPart), dir);
    if (e == kErrNotReady || (e >= kErrWriteProtect && e <= kErrGeneralFailure)) return e;
    if (e != kErrNone || !dir.exists || !dir.isDirectory) return kErrPathNotFound;
    const int drive = dir.drive - 'A';
    SearchDir sd{drive, dir.dosPath, dir.hostPath, fs_.Media(drive)->folder, dir.dosPath.size() == 3};
    auto it = std::find_if(dirs_.begin(), dirs_.end(), [&](const SearchDir& o) {
        return o.drive == sd.drive && o.hostPath == sd.hostPath && o.mediaFolder == sd.mediaFolder;
    });
    if (it == dirs_.end()) it = dirs_.insert(dirs_.end(), sd);
    it->listed = false;   // a new search reads the directory afresh
    m_.SetByte(dta + kDtaDrive, uint8_t((drive + 1) | (sd.root ? 0x80 : 0)));
    const auto pattern = FcbName(namePart.empty() ? "*.*" : Upper(namePart));
    for (size_t i = 0; i < 11; ++i) m_.SetByte(dta + uint16_t(kDtaPattern + i), uint8_t(pattern[i]));
    m_.SetByte(dta + kDtaAttr, attributes);
    m_.SetWord(dta + kDtaIndex, 0);
    m_.SetWord(dta + kDtaDir, uint16_t(it - dirs_.begin()));
    return FindNext(dta);
}

// A subdirectory begins with "." and "..", stamped with the subdirectory's own date and time as
// MKDIR makes them; the root with the volume label, when the disk has one.
std::vector<DirEntry> Searches::ReadEntries(const SearchDir& sd) const {
    std::vector<DirEntry> entries = ListFolder(sd.hostPath);
    if (!sd.root) {
        DirEntry dot{".", kAttrDirectory};
        std::error_code ec;
        DosDateTime(fs::last_write_time(sd.hostPath, ec), dot.date, dot.time);
        DirEntry dotDot = dot;
        dotDot.name = "..";
        entries.insert(entries.begin(), {dot, dotDot});
    } else if (const std::string label = fs_.GetDrive(sd.drive)->Label(); !label.empty()) {
        DirEntry volume{LabelAsName(label), kAttrVolume};
        std::error_code ec;
        DosDateTime(fs::last_write_time(sd.hostPath, ec), volume.date, volume.time);
        entries.insert(entries.begin(), volume);
    }
    return entries;
}

const std::vector<DirEntry>& Searches::Entries(SearchDir& sd) {
    std::error_code ec;
    const fs::file_time_type folderTime = fs::last_write_time(sd.hostPath, ec);
    if (!sd.listed || sd.diskWrites != storage_.DiskWrites() || sd.folderTime != folderTime) {
        sd.entries = ReadEntries(sd);
        sd.diskWrites = storage_.DiskWrites();
        sd.folderTime = folderTime;
        sd.listed = true;
    }
    return sd.entries;
}

DosError Searches::FindNext(FarPtr dta) {
    const uint16_t dirId = m_.Word(dta + kDtaDir);
    if (dirId >= dirs_.size()) return kErrNoMoreFiles;
    const int drive = dirs_[dirId].drive;
    const devices::DiskMedia* media = fs_.Media(drive);
    const uint16_t from = m_.Word(dta + kDtaIndex);
    if (from > 0 && from % kEntriesPerSector == 0) {   // the next sector of the directory is read
        if (const DosError e = storage_.DirectoryAccess(drive, false); e != kErrNone) return e;
        media = fs_.Media(drive);
    }
    SearchDir& sd = dirs_[dirId];   // taken after the access: a critical-error handler may search too
    if (media == nullptr || media->folder != sd.mediaFolder) return kErrNoMoreFiles;   // another disk
    std::array<char, 11> pattern;
    for (size_t i = 0; i < 11; ++i) pattern[i] = char(m_.Byte(dta + uint16_t(kDtaPattern + i)));
    const uint8_t attr = m_.Byte(dta + kDtaAttr);
    const std::vector<DirEntry>& entries = Entries(sd);
    for (uint16_t i = from; i < entries.size(); ++i) {
        const DirEntry& e = entries[i];
        const bool dotName = e.name == "." || e.name == "..";
        if (dotName ? (pattern != FcbName("????????.???") || !(attr & kAttrDirectory)) : !WildcardMatch(pattern, e.name)) {
            continue;
        }
        if (!AttributesMatch(e.attributes, attr)) continue;
        m_.SetWord(dta + kDtaIndex, uint16_t(i + 1));
        m_.SetByte(dta + kDtaFoundAttr, e.attributes);
        m_.SetWord(dta + kDtaTime, e.time);
        m_.SetWord(dta + kDtaDate, e.date);
        m_.SetDword(dta + kDtaSize, e.size);
        for (size_t k = 0; k < 13; ++k) m_.SetByte(dta + uint16_t(kDtaName + k), k < e.name.size() ? uint8_t(e.name[k]) : 0);
        return kErrNone;
    }
    m_.SetWord(dta + kDtaIndex, uint16_t(std::min<size_t>(entries.size(), 0xFFFF)));
    return kErrNoMoreFiles;
}

namespace {

// 4Eh: the first entry that matches DS:DX and the attributes in CX.
void FindFirst(Dos& dos, Regs& r) {
    const DosError e = dos.searches.FindFirst(dos.processes.Dta(), dos.pc.mem.ReadString(r.DsDx(), 127), r.CL());
    if (e == kErrNone) r.ax = 0;
    Finish(dos, r, e);
}

// 4Fh: the next, from the state in the DTA.
void FindNext(Dos& dos, Regs& r) {
    const DosError e = dos.searches.FindNext(dos.processes.Dta());
    if (e == kErrNone) r.ax = 0;
    Finish(dos, r, e);
}

}  // namespace

void AddSearchServices(ServiceTable& t) {
    t[0x4E] = FindFirst;
    t[0x4F] = FindNext;
}

}  // namespace dos
