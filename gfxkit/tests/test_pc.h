// A machine for the toolkit's tests: one display adapter with its BIOS, one program current with a
// heap, and helpers to read the screen back.
#pragma once

#include <functional>

#include "gfxkit/gfx.h"
#include "platform/bios/bios.h"
#include "platform/bios/video.h"
#include "platform/devices/video.h"
#include "platform/runtime/heap.h"
#include "platform/machine/machine.h"

namespace gfxtest {

inline int TestMain(machine::Machine&) { return 0; }

class TestPc {
public:
    explicit TestPc(devices::Adapter adapter = devices::Adapter::Vga) : video(pc, adapter) {
        bios::InstallCoreBios(pc, 0);
        bios::InstallVideoBios(pc, video);
        program_ = pc.CreateProgram(machine::ProgramInfo{"GFXTEST", TestMain}, 0x1000);
        Run([&] { rt::HeapInit(pc, 0x2000, 0x9000); });
    }
    // Runs fn with the test program current, as the program's own code runs.
    void Run(const std::function<void()>& fn) { pc.WithProgram(program_, fn); }

    uint8_t Cga(uint16_t y, uint16_t col) { return pc.mem.Byte(0xB800, uint16_t(gfxkit::GfxCgaRowOffset(y) + col)); }
    bool CgaPixel(uint16_t x, uint16_t y) { return (Cga(y, x / 8) >> (7 - x % 8)) & 1; }
    // Mode 0Eh: a plane's byte, and a pixel's colour across the planes.
    uint8_t Plane(int plane, uint16_t y, uint16_t col) { return video.ega.Plane(plane)[y * 80 + col]; }
    uint8_t Colour(uint16_t x, uint16_t y) { return video.ega.PixelColour(uint32_t(y) * 80 + x / 8, 7 - x % 8); }

    // A key word put straight into the BIOS keyboard buffer, as int 09h would.
    void PushKey(uint16_t word) {
        const uint16_t tail = pc.mem.Word(machine::kDataSeg, bios::kBufferTail);
        pc.mem.SetWord(machine::kDataSeg, tail, word);
        uint16_t next = uint16_t(tail + 2);
        if (next >= pc.mem.Word(machine::kDataSeg, bios::kBufferEnd)) next = pc.mem.Word(machine::kDataSeg, bios::kBufferStart);
        pc.mem.SetWord(machine::kDataSeg, bios::kBufferTail, next);
    }

    machine::Machine pc;
    devices::Video video;

private:
    machine::ProgramInstance* program_ = nullptr;
};

}  // namespace gfxtest
