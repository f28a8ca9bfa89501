// platform/bios/printer.cpp: int 17h, the BIOS printer services, through the printer ports.
#include "platform/bios/bios.h"

namespace bios {

using machine::kDataSeg;
using machine::Machine;
using machine::Regs;

namespace {

constexpr uint16_t kPrinterTimeout = 0x0078;   // 40:78h, a byte per printer
constexpr uint8_t kDefaultTimeout = 0x14;
constexpr uint8_t kStatusTimeOut = 0x01;

// The status byte of int 17h: the port's lines with /ACK and /ERROR turned the right way up.
uint8_t StatusByte(Machine& pc, uint16_t base) { return uint8_t((pc.In8(uint16_t(base + 1)) ^ 0x48) & 0xF8); }

bool Busy(Machine& pc, uint16_t base) { return (pc.In8(uint16_t(base + 1)) & 0x80) == 0; }

// The BIOS polls a busy printer 65,536 times for each count of its time-out byte.
uint64_t TimeoutClocks(Machine& pc, uint16_t printer) {
    return machine::PitFromUs(uint64_t(pc.mem.Byte(kDataSeg, uint16_t(kPrinterTimeout + printer))) * 65536);
}

void PrintCharacter(Machine& pc, uint16_t printer, uint16_t base, Regs& r) {
    if (Busy(pc, base)) pc.Elapse(TimeoutClocks(pc, printer));
    if (Busy(pc, base)) {
        r.SetAH(uint8_t(StatusByte(pc, base) | kStatusTimeOut));
        return;
    }
    pc.Out8(base, r.AL());
    pc.Out8(uint16_t(base + 2), 0x0D);   // strobe, with /INIT high and SELECT IN
    pc.Out8(uint16_t(base + 2), 0x0C);
    r.SetAH(StatusByte(pc, base));
}

void PrinterService(Machine& pc, Regs& r) {
    pc.Sti();
    const uint16_t base = r.dx < 3 ? pc.mem.Word(kDataSeg, uint16_t(kPrinterBase + 2 * r.dx)) : 0;
    if (base == 0) {  // no such port: nothing will ever answer
        r.SetAH(kStatusTimeOut);
        return;
    }
    switch (r.AH()) {
    case 0x00:
        PrintCharacter(pc, r.dx, base, r);
        break;
    case 0x01:
        pc.Out8(uint16_t(base + 2), 0x08);   // /INIT low resets the printer
        pc.Elapse(machine::PitFromUs(50));
        pc.Out8(uint16_t(base + 2), 0x0C);
        r.SetAH(StatusByte(pc, base));
        break;
    case 0x02:
        r.SetAH(StatusByte(pc, base));
        break;
    default:
        break;
    }
}

}  // namespace

void InstallPrinterBios(Machine& pc) {
    for (uint16_t p = 0; p < 3; ++p) pc.mem.SetByte(kDataSeg, uint16_t(kPrinterTimeout + p), kDefaultTimeout);
    pc.SetVector(0x17, pc.AddPlatformService("int 17h", [&pc](Regs& r) { PrinterService(pc, r); }));
}

}  // namespace bios
