// platform/dos/filesystem.h: drives on host folders, DOS names and paths, attributes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/disk.h"
#include "platform/dos/errors.h"

namespace dos {

// What a DOS name resolved to.
enum class DeviceKind : uint8_t { None, Con, Nul, Prn, Aux, Lpt2, Lpt3, Clock };

struct Resolved {
    char drive = 'C';
    std::string dosPath;               // canonical, "C:\DIR\FILE.EXT"
    std::filesystem::path hostPath;    // the host file or folder (may not exist yet)
    bool exists = false;
    bool isDirectory = false;
    uint8_t attributes = 0;            // of an entry that exists
    DeviceKind device = DeviceKind::None;
};

// One entry of a directory as DOS shows it.
struct DirEntry {
    std::string name;   // "FILE.EXT"
    uint8_t attributes = 0;
    uint32_t size = 0;
    uint16_t time = 0, date = 0;
    std::filesystem::path hostPath;
};

constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolume = 0x08,
                  kAttrDirectory = 0x10, kAttrArchive = 0x20;
// The attributes a program may set with 43h.
constexpr uint8_t kAttrChangeable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

struct Drive {
    bool mapped = false;
    uint8_t biosDrive = 0x80;   // the unit under this letter
    std::string currentDir;     // without drive or leading backslash: "" is the root, "SUB\DIR"
};

// 36h: the geometry of free space.
struct DiskSpace {
    uint16_t sectorsPerCluster = 0;
    uint16_t bytesPerSector = 512;
    uint16_t freeClusters = 0;
    uint16_t totalClusters = 0;
    uint64_t ClusterBytes() const { return uint64_t(sectorsPerCluster) * bytesPerSector; }
    uint64_t FreeBytes() const { return ClusterBytes() * freeClusters; }
};

// The attributes and the volume label that a host folder cannot hold, kept in a file beside the
// folder's entries whose name no DOS name can reach.
struct FolderAttributes {
    std::map<std::string, uint8_t> entries;   // upper-case DOS name -> attributes
    std::string label;
};
constexpr const char* kAttributeFile = ".dosattr";
FolderAttributes ReadFolderAttributes(const std::filesystem::path& dir);
bool WriteFolderAttributes(const std::filesystem::path& dir, const FolderAttributes& fa);
// The DOS attributes of a host entry: the recorded ones, and read-only when the host file is.
uint8_t EntryAttributes(const std::filesystem::directory_entry& e, const FolderAttributes& fa);
// Records attributes for a host entry; read-only also goes to the host file's write permission.
bool SetEntryAttributes(const std::filesystem::path& hostPath, uint8_t attributes);
void ForgetEntryAttributes(const std::filesystem::path& hostPath);
void MoveEntryAttributes(const std::filesystem::path& from, const std::filesystem::path& to);

class FileSystem {
public:
    devices::DiskUnits units;

    // A fixed disk under the letter, on a host folder.
    void MapDrive(char letter, const std::filesystem::path& root, const std::string& label = "");
    // Diskette drives A: (and B:) of the given types, empty; with one drive B: is its phantom.
    void AddDisketteDrives(const std::vector<devices::MediaType>& driveTypes);
    // Puts a disk in a diskette drive (none: takes it out); false for a letter that has no drive.
    bool InsertMedia(char letter, std::optional<devices::DiskMedia> media);

    bool DriveValid(int index) const;   // 0 = A:
    const Drive* GetDrive(int index) const;
    Drive* GetDrive(int index);
    devices::DiskUnit* Unit(int index);
    const devices::DiskUnit* Unit(int index) const;
    // The disk in the drive, or null when the drive is empty or the letter unknown.
    const devices::DiskMedia* Media(int index) const;
    bool Removable(int index) const;
    // The letters 0Eh counts: LASTDRIVE=E or the last letter in use.
    int LastDrive() const;
    // The letter that shares a diskette unit with this one (the phantom B:), or -1.
    int SharedWith(int index) const;
    std::string Label(int index) const;
    int currentDrive = 2;              // C:

    // A DOS path (relative or absolute, with or without drive) resolved against the current
    // drive and directory. Names are matched case-blind against host entries that are valid 8.3
    // names; ".." never leaves the drive's root.
    DosError Resolve(const std::string& dosPath, Resolved& out) const;
    // The drive a DOS path names (the current one when it names none), or -1.
    int DriveOf(const std::string& dosPath) const;
    // The entries of a host folder that are visible to DOS, sorted by name.
    std::vector<DirEntry> List(const std::filesystem::path& hostDir) const;
    DosError ChangeDir(const std::string& dosPath);
    DiskSpace Space(int index) const;
    // A diskette's root directory holds a fixed number of entries.
    bool RootFull(int index) const;

private:
    std::array<Drive, 26> drives_;
};

// Is this a valid DOS 8.3 name (upper or lower case)?
bool IsValid83(const std::string& name);
// "FOO.TXT" as the 11 characters of an FCB name, "FOO     TXT".
std::array<char, 11> FcbName(const std::string& name);
// DOS wildcard match of an 11-character template against a name.
bool WildcardMatch(const std::array<char, 11>& pattern, const std::string& name);
// Host file time to DOS date and time words (local time, 2-second steps), and back.
void DosDateTime(std::filesystem::file_time_type t, uint16_t& date, uint16_t& time);
bool SetHostTime(const std::filesystem::path& p, uint16_t date, uint16_t time);
std::string Upper(std::string s);
// A volume label as find first shows it: the first eight characters, a dot, the rest.
std::string LabelAsName(const std::string& label);
// Is this a label DOS can hold: up to 11 characters, none that a name may not have (spaces may)?
bool IsValidLabel(const std::string& label);

}  // namespace dos
