// platform/dos/filesystem.h: the drive letters and DOS paths on their host folders.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/disk.h"
#include "platform/dos/attributes.h"
#include "platform/dos/drive.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_folder.h"
#include "platform/dos/names.h"

namespace dos {

struct Resolved {
    char drive = 'C';
    std::string dosPath;               // canonical, "C:\DIR\FILE.EXT"
    std::filesystem::path hostPath;    // the host file or folder (may not exist yet)
    bool exists = false;
    bool isDirectory = false;
    uint8_t attributes = 0;            // of an entry that exists
    DeviceKind device = DeviceKind::None;
};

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
    // The drive under the letter, or null.
    Drive* GetDrive(int index) const;
    devices::DiskUnit* Unit(int index) const;
    // The disk in the drive, or null when the drive is empty or the letter unknown.
    const devices::DiskMedia* Media(int index) const;
    // The letters 0Eh counts: LASTDRIVE=E or the last letter in use.
    int LastDrive() const;
    // The letter that shares a diskette unit with this one (the phantom B:), or -1.
    int SharedWith(int index) const;
    int currentDrive = 2;              // C:

    // A DOS path (relative or absolute, with or without drive) resolved against the current
    // drive and directory. Names are matched case-blind against host entries that are valid 8.3
    // names; ".." never leaves the drive's root.
    DosError Resolve(const std::string& dosPath, Resolved& out) const;
    // The drive a DOS path names (the current one when it names none), or -1.
    int DriveOf(const std::string& dosPath) const;
    DosError ChangeDir(const std::string& dosPath);

private:
    std::array<std::unique_ptr<Drive>, 26> drives_;
};

}  // namespace dos
