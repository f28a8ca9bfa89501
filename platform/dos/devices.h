// platform/dos/devices.h: the character devices CON, NUL, AUX, PRN (LPT1), LPT2, LPT3 and CLOCK$,
// and their headers in DOS memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos/console.h"
#include "platform/dos/file_table.h"
#include "platform/dos/storage.h"
#include "platform/machine/machine.h"

namespace dos {

// The header of a device in the chain; the disks' block device for DeviceKind::None.
machine::FarPtr DeviceHeader(DeviceKind kind);
bool IsPrinter(DeviceKind kind);
// The BIOS printer number (int 17h DX) of LPT1-LPT3.
uint16_t PrinterNumber(DeviceKind kind);

class Devices {
public:
    Devices(machine::Machine& pc, Console& console, Storage& storage)
        : pc_(pc), console_(console), storage_(storage) {}

    // The header chain; the block device's name field holds the count of disk units.
    void InstallHeaders(uint8_t diskUnits);
    // The device information word of 44h 00h.
    uint16_t Info(const OpenFile& f) const;
    DosError Read(OpenFile& f, machine::FarPtr buf, uint16_t count, uint16_t& done);
    DosError Write(OpenFile& f, const std::vector<uint8_t>& data, uint16_t& done);

private:
    // A printer's errors: its status bits name the cause.
    DosError PrinterWrite(DeviceKind kind, const std::vector<uint8_t>& data, uint16_t& done);

    machine::Machine& pc_;
    Console& console_;
    Storage& storage_;
};

}  // namespace dos
