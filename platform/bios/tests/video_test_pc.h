// A bare machine with one display adapter and the BIOS, for the video BIOS's tests.
#pragma once

#include "platform/bios/bios.h"
#include "platform/bios/video.h"
#include "platform/devices/video.h"
#include "platform/machine/machine.h"

namespace videotest {

struct VideoPc {
    explicit VideoPc(devices::Adapter a) : video(pc, a) {
        bios::InstallCoreBios(pc, 0);
        bios::InstallVideoBios(pc, video);
    }
    machine::Regs Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        machine::Regs r;
        r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
        pc.Intr(0x10, r);
        return r;
    }
    uint8_t Data(uint16_t off) { return pc.mem.Byte(machine::kDataSeg, off); }
    uint16_t DataWord(uint16_t off) { return pc.mem.Word(machine::kDataSeg, off); }

    machine::Machine pc;
    devices::Video video;
};

}  // namespace videotest
