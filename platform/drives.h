// platform/drives.h: the machine's drives and printer as the options and the script set them up:
// diskette drives and their disks, drive labels, injected faults, disk access times. The words
// that name them on the command line and in scripts are the front end's; these are their values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/disk.h"

namespace platform {

class VirtualPc;

// A disk for a diskette drive: "A:" and a folder, with its label, format and write-protect tab.
struct FloppySetup {
    char letter = 'A';
    std::string folder;          // empty: take the disk out
    std::string label;
    devices::MediaType type = devices::MediaType::Floppy144M;
    bool typeGiven = false;      // else the drive's own format
    bool writeProtected = false;
};

// The faults a drive can be given, then the printer's; Clear takes a target's faults away.
enum class FaultKind : uint8_t { NotReady, WriteProtect, GeneralFailure, DiskFull, WriteFault, OffLine, PaperOut, TimeOut, Clear };
constexpr bool IsPrinterFault(FaultKind k) { return k == FaultKind::OffLine || k == FaultKind::PaperOut || k == FaultKind::TimeOut; }
constexpr char kPrinterTarget = 0;

// A fault on a drive or on the printer (LPT1).
struct FaultSetup {
    char drive = kPrinterTarget;     // 'A' to 'Z', or kPrinterTarget
    FaultKind kind = FaultKind::Clear;
    uint32_t amount = 0;             // WriteFault: the bytes written before the fault; a printer's
                                     // fault: the bytes it takes first (0: at once)
};

struct StorageConfig {
    std::vector<devices::MediaType> floppyDrives = {devices::MediaType::Floppy144M, devices::MediaType::Floppy12M};
    std::vector<FloppySetup> floppies;
    std::vector<std::pair<char, std::string>> labels;   // drive letter -> volume label
    std::vector<FaultSetup> faults;
    uint32_t floppyAccessUs = 60000;   // one diskette access: a seek and a turn of the disk
    uint32_t fixedAccessUs = 0;
};

bool InsertFloppy(VirtualPc& vpc, const FloppySetup& setup, std::string& error);
bool ApplyFault(VirtualPc& vpc, const FaultSetup& setup, std::string& error);
// Whether the disks, labels and faults name drives the machine has (C: and the --drive letters).
bool CheckStorage(const StorageConfig& config, const std::vector<char>& fixedLetters, std::string& error);
// At power-on: the diskette drives, disks, labels, faults, int 13h and int 17h.
void SetUpStorage(VirtualPc& vpc, const StorageConfig& config);

}  // namespace platform
