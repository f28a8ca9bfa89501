// platform/dos/storage.h: disk accesses through int 13h, critical errors through int 24h, and
// DOS paths looked up as DOS finds them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/console.h"
#include "platform/dos/errors.h"
#include "platform/dos/file_table.h"
#include "platform/dos/filesystem.h"
#include "platform/machine/machine.h"

namespace dos {

constexpr uint16_t kDosDataSeg = 0x0080;     // the kernel's own data: InDOS and the error mode
constexpr uint16_t kInDosOff = 0x0011;       // the critical-error flag is the byte before it
constexpr uint16_t kErrorModeOff = 0x0010;
constexpr uint16_t kDeviceChainOff = 0x0100; // the device headers: NUL first, then the others
constexpr uint16_t kSectorBufferOff = 0x0200;

// The part of a disk an access touches, as int 24h reports it in AH bits 1-2.
enum class DiskArea : uint8_t { Dos = 0, Fat = 1, Directory = 2, Data = 3 };
// The answers of an int 24h handler, in AL.
enum class CriticalAnswer : uint8_t { Ignore = 0, Retry = 1, Abort = 2, Fail = 3 };
// How a disk access went: done, passed over at the handler's word, or failed with an error.
enum class AccessResult : uint8_t { Done, Ignored, Failed };

// AH at int 24h: bit 0 write, bits 1-2 the area, bits 3-5 the answers allowed, bit 7 a character device.
constexpr uint8_t kCritWrite = 0x01, kAllowFail = 0x08, kAllowRetry = 0x10, kAllowIgnore = 0x20,
                  kCritCharDevice = 0x80;
// A handler that answers Retry for ever would hang the machine; after this many DOS gives up.
constexpr int kMaxRetries = 1000;

class Storage {
public:
    Storage(machine::Machine& pc, FileSystem& fs, Console& console, ErrorInfo& lastError)
        : pc_(pc), fs_(fs), console_(console), lastError_(lastError) {}

    // Calls the program's int 24h handler inside the failing call, with InDOS still raised, and
    // turns its answer into one the error allows. Abort ends the program (exit type 2).
    CriticalAnswer CriticalError(uint8_t flags, uint8_t drive, uint8_t code, machine::FarPtr header);
    AccessResult DiskAccess(int drive, bool write, DiskArea area, uint32_t bytes, DosError& error);
    // A file's data may only go to the disk it was opened on.
    AccessResult FileAccess(const OpenFile& f, bool write, uint32_t bytes, DosError& error);
    // Reading or writing a directory: DOS cannot pass over such an error, so Ignore fails the call.
    DosError DirectoryAccess(int drive, bool write);
    // A path resolved as DOS finds it: devices by name, anything else by reading the directory.
    DosError Lookup(const std::string& path, Resolved& out);
    void SetError(uint16_t code) { lastError_ = DescribeError(code); }
    // Whether a critical error's Abort ended the program; asking clears it.
    bool TakeAbort();
    // How many writes the disks were asked for: every change to a directory's entries (a file
    // made, written, stamped, renamed or deleted, a directory made or removed, an attribute set)
    // asks for one before it is made.
    uint64_t DiskWrites() const { return diskWrites_; }

private:
    void AskForPhantomDisk(int drive);

    machine::Machine& pc_;
    FileSystem& fs_;
    Console& console_;
    ErrorInfo& lastError_;
    bool abortRequested_ = false;
    uint64_t diskWrites_ = 0;
};

}  // namespace dos
