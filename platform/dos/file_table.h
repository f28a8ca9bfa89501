// platform/dos/file_table.h: the system file table, whose entries the handles of every process
// share, and the handle table of each process in its PSP.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/filesystem.h"
#include "platform/machine/memory.h"

namespace dos {

// The access and sharing byte of 3Dh.
constexpr uint8_t kAccessRead = 0, kAccessWrite = 1, kAccessReadWrite = 2;
constexpr uint8_t kShareCompat = 0, kShareDenyAll = 1, kShareDenyWrite = 2, kShareDenyRead = 3, kShareDenyNone = 4;
constexpr uint8_t kNoInherit = 0x80;
constexpr uint8_t AccessOf(uint8_t mode) { return mode & 7; }
constexpr uint8_t ShareOf(uint8_t mode) { return (mode >> 4) & 7; }

// An entry of the system file table: an open file or device, shared by duplicated handles.
struct OpenFile {
    DeviceKind device = DeviceKind::None;
    int fd = -1;
    uint32_t position = 0;
    uint8_t mode = 0;
    int drive = 2;
    std::string dosPath;
    std::filesystem::path hostPath;
    std::filesystem::path mediaFolder;   // the disk the file is on, to notice a swapped diskette
    int references = 0;
    bool raw = false;          // IOCTL raw mode on a device
    bool written = false;      // the directory entry is brought up to date at close
    std::optional<std::pair<uint16_t, uint16_t>> stamp;   // date and time set with 57h
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
};

class FileTable {
public:
    explicit FileTable(machine::Memory& m) : m_(m) {}

    // AUX, CON and PRN as the first entries, and a first process's handles on them: standard
    // input, output and error on CON, then AUX and PRN.
    void SetUpStandardHandles(uint16_t psp);
    // The entry behind a handle of the process, or null.
    std::shared_ptr<OpenFile> Get(uint16_t psp, uint16_t handle) const;
    // The process's lowest free handle on a new entry; -1 when the process or the table is full.
    int Add(uint16_t psp, std::shared_ptr<OpenFile> f);
    // Frees the handle; returns the entry when that was its last handle, for the caller to close.
    std::shared_ptr<OpenFile> Release(uint16_t psp, uint16_t handle);
    // A new process's handles: its parent's, but for files opened not to be inherited.
    void Inherit(uint16_t parent, uint16_t child);
    // 45h: the lowest free handle on the same entry.
    DosError Duplicate(uint16_t psp, uint16_t handle, uint16_t& copy);
    // 46h, once the target handle is free: it names the same entry as the source.
    void Alias(uint16_t psp, uint16_t source, uint16_t target);
    uint16_t HandleCount(uint16_t psp) const;
    // Whether the files already open on host allow another open with this mode.
    DosError SharingAllows(const std::filesystem::path& host, uint8_t mode) const;

private:
    machine::FarPtr Jft(uint16_t psp) const;

    machine::Memory& m_;
    std::vector<std::shared_ptr<OpenFile>> entries_;
};

}  // namespace dos
