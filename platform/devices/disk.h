// platform/devices/disk.h: the disk units: diskette drives with their media, fixed disks, their faults.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace devices {

// The diskette formats a PC of the time reads, and the fixed disk.
enum class MediaType : uint8_t { Floppy360K, Floppy720K, Floppy12M, Floppy144M, Fixed };

// What the boot sector's parameter block says of a format.
struct MediaGeometry {
    const char* name;
    uint16_t cylinders;
    uint8_t heads;
    uint8_t sectorsPerTrack;
    uint8_t sectorsPerCluster;
    uint16_t rootEntries;
    uint16_t clusters;         // data clusters after the FATs and the root directory
    uint8_t descriptor;        // the media descriptor byte
    uint8_t driveType;         // int 13h 08h BL: 1 360K, 2 1.2M, 3 720K, 4 1.44M
};

const MediaGeometry& Geometry(MediaType type);
// "360K", "720K", "1.2M", "1.44M" (case-blind; "1.2", "1.44", "1200K" and "1440K" too).
std::optional<MediaType> MediaTypeByName(std::string_view name);

// Status codes of int 13h, as AH and 40:41h give them.
constexpr uint8_t kDiskOk = 0x00, kDiskBadCommand = 0x01, kDiskWriteProtect = 0x03, kDiskSectorNotFound = 0x04,
                  kDiskChanged = 0x06, kDiskControllerFailure = 0x20, kDiskSeekFailure = 0x40,
                  kDiskTimeout = 0x80, kDiskWriteFault = 0xCC;

// Faults set by a script line or an option; they stay until cleared.
struct DiskFaults {
    bool notReady = false;
    bool writeProtect = false;
    bool generalFailure = false;
    bool diskFull = false;                       // DOS finds no free cluster
    std::optional<uint32_t> writeFaultAfter;     // bytes the drive takes before its writes fault
};

// A disk as DOS sees it: a host folder holding its files, its label and its format.
struct DiskMedia {
    std::filesystem::path folder;
    std::string label;                  // up to 11 characters, upper case; empty: no label
    MediaType type = MediaType::Fixed;
    bool writeProtected = false;        // the diskette's tab
};

struct DiskUnit {
    bool fixed = false;
    MediaType driveType = MediaType::Floppy144M;   // the largest format the drive reads
    std::optional<DiskMedia> media;                // none: the drive door is open
    DiskFaults faults;
    bool changeLine = false;          // the door opened since the last access
    uint32_t generation = 0;          // counts media changes, so DOS can tell a new disk
    uint32_t bytesWritten = 0;        // since the write fault was set
    uint64_t accessTime = 0;          // PIT clocks one access takes
    char owner = 0;                   // the letter that last used a shared unit (the phantom B:)

    // The status a read or write would end with now.
    uint8_t Status(bool write) const;
    // How many more bytes may be written before a write fault.
    uint32_t WriteBudget(uint32_t wanted) const;
    void Insert(std::optional<DiskMedia> m);
};

// The BIOS units: diskettes 00h and 01h, fixed disks from 80h.
class DiskUnits {
public:
    std::vector<DiskUnit> floppies;
    std::vector<DiskUnit> fixed;
    // The unit for an int 13h drive number, or none.
    DiskUnit* Unit(uint8_t biosDrive);
    const DiskUnit* Unit(uint8_t biosDrive) const;
};

}  // namespace devices
