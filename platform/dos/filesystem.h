// platform/dos/filesystem.h: drives on host folders, DOS names and paths, open files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/errors.h"

namespace dos {

// What a DOS name resolved to.
enum class DeviceKind : uint8_t { None, Con, Nul, Prn, Aux };

struct Resolved {
    char drive = 'C';
    std::string dosPath;               // canonical, "C:\DIR\FILE.EXT"
    std::filesystem::path hostPath;    // the host file or folder (may not exist yet)
    bool exists = false;
    bool isDirectory = false;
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

// An entry of the system file table: an open file or device, shared by duplicated handles.
struct OpenFile {
    DeviceKind device = DeviceKind::None;
    int fd = -1;
    uint32_t position = 0;
    uint8_t mode = 0;          // the access and sharing byte of 3Dh
    std::string dosPath;
    std::filesystem::path hostPath;
    int references = 0;
    bool raw = false;          // IOCTL raw mode on a device
    ~OpenFile();
};

struct Drive {
    std::filesystem::path root;
    std::string currentDir;    // without drive or leading backslash: "" is the root, "SUB\DIR"
    std::string label;
    bool mapped = false;
};

class FileSystem {
public:
    void MapDrive(char letter, const std::filesystem::path& root, const std::string& label = "");
    bool DriveValid(int index) const;   // 0 = A:
    const Drive* GetDrive(int index) const;
    Drive* GetDrive(int index);
    int currentDrive = 2;              // C:

    // A DOS path (relative or absolute, with or without drive) resolved against the current
    // drive and directory. Names are matched case-blind against host entries that are valid 8.3
    // names; ".." never leaves the drive's root.
    DosError Resolve(const std::string& dosPath, Resolved& out) const;
    // The entries of a host folder that are visible to DOS, sorted by name.
    std::vector<DirEntry> List(const std::filesystem::path& hostDir) const;
    DosError ChangeDir(const std::string& dosPath);

    // Open file table.
    std::vector<std::shared_ptr<OpenFile>> table;

private:
    std::array<Drive, 26> drives_;
};

// Is this a valid DOS 8.3 name (upper or lower case)?
bool IsValid83(const std::string& name);
// "FOO.TXT" as the 11 characters of an FCB name, "FOO     TXT".
std::array<char, 11> FcbName(const std::string& name);
// DOS wildcard match of an 11-character template against a name.
bool WildcardMatch(const std::array<char, 11>& pattern, const std::string& name);
// Host file time to DOS date and time words (local time, 2-second steps).
void DosDateTime(std::filesystem::file_time_type t, uint16_t& date, uint16_t& time);
std::string Upper(std::string s);

}  // namespace dos
