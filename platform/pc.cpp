// platform/pc.cpp: power-on: the devices attach to the bus and the BIOS lays out its data area.
#include "platform/pc.h"

#include "platform/bios/bios.h"

namespace platform {

VirtualPc::VirtualPc(const PcConfig& cfg) : config(cfg), pit(pc), keyboard(pc) {
    bios::InstallCoreBios(pc, bios::TicksFromSeconds(cfg.bootSeconds));
}

VirtualPc::~VirtualPc() = default;

}  // namespace platform
