// platform/bios/bios.cpp: the data area at 0040h and the small services (int 11h, 12h).
#include "platform/bios/bios.h"

namespace bios {

using machine::kDataSeg;
using machine::Machine;
using machine::Regs;

void InstallKeyboardBios(Machine& pc);
void InstallTimerBios(Machine& pc, uint32_t bootTicks);

void InstallCoreBios(Machine& pc, uint32_t bootTicks) {
    auto& m = pc.mem;
    m.SetWord(kDataSeg, kMemorySizeKb, 640);
    m.SetWord(kDataSeg, kPrinterBase, 0x0378);  // LPT1
    // Equipment: bit 0 diskettes present; the display and drive fields are set by their devices.
    m.SetWord(kDataSeg, kEquipment, uint16_t(m.Word(kDataSeg, kEquipment) | 0x0001 | (1 << 14)));
    pc.SetVector(0x11, pc.AddPlatformService("int 11h", [&pc](Regs& r) { r.ax = pc.mem.Word(kDataSeg, kEquipment); }));
    pc.SetVector(0x12, pc.AddPlatformService("int 12h", [&pc](Regs& r) { r.ax = pc.mem.Word(kDataSeg, kMemorySizeKb); }));
    InstallKeyboardBios(pc);
    InstallTimerBios(pc, bootTicks);
}

}  // namespace bios
