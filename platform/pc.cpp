// platform/pc.cpp: power-on: the devices attach to the bus and the BIOS lays out its data area.
#include "platform/pc.h"

#include "platform/bios/bios.h"
#include "platform/bios/video.h"

namespace platform {

VirtualPc::VirtualPc(const PcConfig& cfg, const machine::ProgramTable& programs)
    : config(cfg), pit(pc), keyboard(pc), video(pc, cfg.adapter), mouse(pc), dos(pc), printer(pc) {
    pc.registered = programs;
    bios::InstallCoreBios(pc, bios::TicksFromSeconds(cfg.bootSeconds));
    bios::InstallVideoBios(pc, video);
    // Without a mouse driver nothing ever sets int 33h: the vector stays 0000:0000.
    if (cfg.mouse) {
        mouse.Install();
    } else {
        pc.SetVector(0x33, machine::FarPtr{});
    }
    dos.fs.MapDrive('C', cfg.issueDir);
    for (const auto& [letter, dir] : cfg.drives) dos.fs.MapDrive(letter, dir);
    SetUpStorage(*this, cfg.storage);
    dos.clock.SetDate(cfg.year, cfg.month, cfg.day);
    dos.Install();
}

VirtualPc::~VirtualPc() = default;

}  // namespace platform
