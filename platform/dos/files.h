// platform/dos/files.h: files through handles: create, open with access and sharing modes, read,
// write, close; the directory entry brought up to date when a file is closed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos/clock.h"
#include "platform/dos/devices.h"
#include "platform/dos/file_table.h"
#include "platform/dos/filesystem.h"
#include "platform/dos/storage.h"
#include "platform/machine/machine.h"

namespace dos {

// The handle calls take the PSP of the process whose handles they use.
class Files {
public:
    Files(machine::Machine& pc, FileSystem& fs, Storage& storage, Devices& devices, Clock& clock)
        : table(pc.mem), pc_(pc), fs_(fs), storage_(storage), devices_(devices), clock_(clock) {}

    FileTable table;

    DosError Create(uint16_t psp, const Resolved& r, uint8_t attributes, bool mustBeNew, uint8_t mode,
                    uint16_t& handle);
    DosError Open(uint16_t psp, const Resolved& r, uint8_t mode, uint16_t& handle);
    // 5Ah: a new file with a unique name in the directory the path names; the name is appended to it.
    DosError CreateTemporary(uint16_t psp, machine::FarPtr path, uint8_t attributes, uint16_t& handle);
    DosError Read(uint16_t psp, uint16_t handle, machine::FarPtr buf, uint16_t count, uint16_t& done);
    DosError Write(uint16_t psp, uint16_t handle, machine::FarPtr buf, uint16_t count, uint16_t& done);
    DosError Close(uint16_t psp, uint16_t handle);
    void CloseAll(uint16_t psp);
    // The file's size as DOS shows it.
    static uint32_t Size(const OpenFile& f);

private:
    DosError WriteData(OpenFile& f, const std::vector<uint8_t>& data, uint16_t& done);
    DosError Truncate(OpenFile& f);
    DosError CloseEntry(OpenFile& f);
    uint32_t RoomFor(int drive, uint32_t size, uint32_t from, uint32_t end);

    machine::Machine& pc_;
    FileSystem& fs_;
    Storage& storage_;
    Devices& devices_;
    Clock& clock_;
};

}  // namespace dos
