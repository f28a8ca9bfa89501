// ropegame/tests/rope_bench.h: a machine in one of the game's two graphics paths, with the game's
// state current, for the units' tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "platform/runtime/heap.h"
#include "ropegame/game.h"

namespace ropetest {

using machine::Machine;

class RopeBench {
public:
    explicit RopeBench(bool ega, devices::Adapter adapter = devices::Adapter::Vga) : ega_(ega) {
        platform::PcConfig config;
        config.adapter = adapter;
        config.mouse = true;
        vpc = std::make_unique<platform::VirtualPc>(config, table);
        program = vpc->pc.CreateProgram(machine::ProgramInfo{"ROPETEST"}, 0x2000);
        Run([&](Machine& pc) {
            rt::HeapInit(pc, 0x3000, 0x9000);
            ropegame::GameState& s = ropegame::Game(pc);
            s.videoPath = ega ? ropegame::kEgaPath : ropegame::kCgaPath;
            s.soundOn = 0;
            machine::Regs r;
            r.ax = ega ? 0x000D : 0x0004;
            pc.Intr(0x10, r);
            s.lineColour = ega ? 15 : 3;
        });
    }
    void Run(const std::function<void(Machine&)>& fn) { vpc->pc.WithProgram(program, [&] { fn(vpc->pc); }); }
    ropegame::GameState& State() {
        ropegame::GameState* s = nullptr;
        Run([&](Machine& pc) { s = &ropegame::Game(pc); });
        return *s;
    }
    // The colour the screen's memory holds at a pixel.
    uint8_t Pixel(int x, int y) const {
        if (ega_) return vpc->video.ega.PixelColour(uint32_t(y * 40 + x / 8), 7 - x % 8);
        const uint8_t b = vpc->pc.mem.Raw()[0xB8000 + (y & 1) * 0x2000 + (y / 2) * 80 + x / 4];
        return uint8_t((b >> (2 * (3 - x % 4))) & 3);
    }
    // The whole screen as colours, to compare before and after.
    std::string Screen() const {
        std::string out;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) out.push_back(char(Pixel(x, y)));
        return out;
    }
    bool Ega() const { return ega_; }

    machine::ProgramTable table;
    std::unique_ptr<platform::VirtualPc> vpc;
    machine::ProgramInstance* program = nullptr;

private:
    bool ega_;
};

}  // namespace ropetest
