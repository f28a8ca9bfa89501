// platform/dos/drive.h: a drive letter between DOS and the host folder of the disk in it. A fixed
// disk's folder is always there and its room is the host's; a diskette drive's disk may be taken
// out or swapped, shares its unit with the phantom B: on a machine with one drive, and has the
// room and the root entries of its format.
#pragma once

#include <cstdint>
#include <string>

#include "platform/devices/disk.h"

namespace dos {

// 36h: the geometry of free space.
struct DiskSpace {
    uint16_t sectorsPerCluster = 0;
    uint16_t bytesPerSector = 512;
    uint16_t freeClusters = 0;
    uint16_t totalClusters = 0;
    uint64_t ClusterBytes() const { return uint64_t(sectorsPerCluster) * bytesPerSector; }
    uint64_t FreeBytes() const { return ClusterBytes() * freeClusters; }
};

class Drive {
public:
    Drive(devices::DiskUnits& units, uint8_t biosDrive) : units_(units), biosDrive_(biosDrive) {}
    virtual ~Drive() = default;
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    // The int 13h unit under the letter.
    uint8_t BiosDrive() const { return biosDrive_; }
    devices::DiskUnit* Unit() const { return units_.Unit(biosDrive_); }
    // The disk in the drive, or null when the drive is empty.
    const devices::DiskMedia* Media() const;
    // The label the disk was given, else the one recorded in its folder; empty for none.
    std::string Label() const;

    virtual bool Removable() const = 0;
    virtual DiskSpace Space() const = 0;
    // A diskette's root directory holds a fixed number of entries.
    virtual bool RootFull() const = 0;

    std::string currentDir;     // without drive or leading backslash: "" is the root, "SUB\DIR"

private:
    devices::DiskUnits& units_;
    uint8_t biosDrive_;
};

class FixedDrive final : public Drive {
public:
    using Drive::Drive;
    bool Removable() const override { return false; }
    DiskSpace Space() const override;
    bool RootFull() const override { return false; }
};

class DisketteDrive final : public Drive {
public:
    using Drive::Drive;
    bool Removable() const override { return true; }
    DiskSpace Space() const override;
    bool RootFull() const override;
};

}  // namespace dos
