// host/media_cycle.h: the disks the window's host key passes through a diskette drive.
#pragma once

#include <optional>
#include <vector>

#include "platform/drives.h"

namespace host {

// The disks given for each drive (--floppy A=DIR, as often as there are disks) and an empty
// drive after the last: each swap takes the disk out and puts the next one in, as a person
// working through a set of diskettes would. The first disk is the one in the drive at power-on.
class MediaCycle {
public:
    explicit MediaCycle(const std::vector<platform::FloppySetup>& floppies);
    // The next disk for the drive (a setup with no folder: the drive is left empty), or nothing
    // when no disks were given for it.
    std::optional<platform::FloppySetup> Next(char letter);

private:
    struct Drive {
        char letter;
        std::vector<platform::FloppySetup> disks;
        size_t in;   // the disk in the drive; disks.size() when it is empty
    };
    std::vector<Drive> drives_;
};

}  // namespace host
