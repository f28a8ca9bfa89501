// bench/video_bench.cpp: how fast the display model takes a full-screen put and renders a frame,
// each beside memcpy of the same bytes measured in the same run.
#include <benchmark/benchmark.h>

#include "bench/display_bench.h"
#include "platform/devices/render.h"
#include "platform/devices/video.h"

namespace {

using displaybench::MemcpyUs;
using VideoPc = displaybench::ModePc;

// A 640x200 picture of 64,000 bytes put as the graphics toolkit does it: for each row the map mask
// to each plane in turn through the sequencer's ports, then the row's 80 bytes into A000h with a
// string move (or, with bytewise set, one store at a time).
void EgaFullScreenPut(benchmark::State& state) {
    const bool bytewise = state.range(0) != 0;
    VideoPc v(devices::Adapter::Vga, 0x0E);
    std::vector<uint8_t> image(64000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7);
    for (auto _ : state) {
        size_t from = 0;
        for (uint32_t row = 0; row < 200; ++row) {
            for (uint8_t mask = 1; mask <= 8; mask = uint8_t(mask << 1)) {
                v.pc.Out8(0x3C4, 0x02);
                v.pc.Out8(0x3C5, mask);
                if (bytewise) {
                    for (uint32_t b = 0; b < 80; ++b) v.pc.mem.Write8(0xA0000 + row * 80 + b, image[from + b]);
                } else {
                    v.pc.mem.WriteBlock(0xA0000 + row * 80, std::span(image.data() + from, 80));
                }
                from += 80;
            }
        }
        v.pc.Out16(0x3C4, 0x0F02);
        benchmark::DoNotOptimize(v.video.ega.Plane(3)[15999]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
    state.counters["memcpy_us"] = MemcpyUs(64000);
}
BENCHMARK(EgaFullScreenPut)->ArgName("bytewise")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same bytes with write mode 2 and the bit mask, the slow path: a read for the latches and a
// write per byte.
void EgaFullScreenWriteMode2(benchmark::State& state) {
    VideoPc v(devices::Adapter::Vga, 0x0E);
    v.pc.Out16(0x3CE, 0x0205);
    v.pc.Out16(0x3CE, 0x5508);
    for (auto _ : state) {
        for (uint32_t i = 0; i < 64000; ++i) {
            const uint32_t at = 0xA0000 + (i % 16000);
            benchmark::DoNotOptimize(v.pc.mem.Read8(at));
            v.pc.mem.Write8(at, uint8_t(i));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
    state.counters["memcpy_us"] = MemcpyUs(64000);
}
BENCHMARK(EgaFullScreenWriteMode2)->Unit(benchmark::kMicrosecond);

void Fill(VideoPc& v) {
    for (uint32_t i = 0; i < 0x8000; ++i) v.pc.mem.Write8(0xB8000 + i, uint8_t(i * 13));
    for (int p = 0; p < 4; ++p) {
        for (uint32_t i = 0; i < devices::kPlaneSize; ++i) v.video.ega.Plane(p)[i] = uint8_t(i * (p + 3));
    }
}

// A fresh picture of the whole screen, as a screenshot takes it.
void RenderOneFrame(benchmark::State& state, devices::Adapter a, uint16_t mode) {
    VideoPc v(a, mode);
    Fill(v);
    size_t bytes = 0;
    for (auto _ : state) {
        const devices::Frame f = devices::RenderFrame(v.video, v.pc.mem);
        bytes = f.pixels.size() * sizeof(uint32_t);
        benchmark::DoNotOptimize(f.pixels.data());
    }
    state.counters["memcpy_us"] = MemcpyUs(bytes);
}

// The window's renderer: `what` 0 draws the whole picture again (a palette entry changes every
// time), 1 finds nothing changed, 2 draws one changed character cell (or graphics byte), 3 turns
// the blink phase (the cursor's cell).
void RenderAgain(benchmark::State& state, devices::Adapter a, uint16_t mode, int what) {
    VideoPc v(a, mode);
    Fill(v);
    const bool text = v.video.Mode().layout == devices::Layout::Text;
    devices::FrameRenderer renderer;
    std::vector<devices::FrameBox> changed;
    renderer.Render(v.video, v.pc.mem, {}, nullptr, changed);
    uint8_t n = 0;
    devices::RenderOptions phase;
    for (auto _ : state) {
        ++n;
        if (what == 0) v.video.SetDac(0, {uint8_t(n & 63), 0, 0});
        if (what == 0) v.video.SetAttr(0, uint8_t(n & 63));
        if (what == 2 && text) v.pc.mem.Write8(0xB8000 + 2 * 999, n);
        if (what == 2 && !text) v.video.ega.Plane(0)[4040] = n;
        if (what == 2 && !text) v.pc.mem.Write8(0xB8000 + 4040, n);
        if (what == 3) phase.cursorOn = !phase.cursorOn;
        benchmark::DoNotOptimize(renderer.Render(v.video, v.pc.mem, phase, nullptr, changed).pixels.data());
    }
    state.counters["memcpy_us"] = MemcpyUs(renderer.Current().pixels.size() * sizeof(uint32_t));
}

BENCHMARK_CAPTURE(RenderOneFrame, vga_text_80x25, devices::Adapter::Vga, uint16_t(0x03))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneFrame, vga_text_80x50, devices::Adapter::Vga, uint16_t(0x1112))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneFrame, cga_mode_6, devices::Adapter::Cga, uint16_t(0x06))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneFrame, cga_mode_4, devices::Adapter::Cga, uint16_t(0x04))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneFrame, ega_mode_0Eh, devices::Adapter::Ega, uint16_t(0x0E))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneFrame, ega_mode_0Dh, devices::Adapter::Ega, uint16_t(0x0D))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderOneFrame, vga_mode_12h, devices::Adapter::Vga, uint16_t(0x12))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderAgain, vga_text_whole, devices::Adapter::Vga, uint16_t(0x03), 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderAgain, vga_text_unchanged, devices::Adapter::Vga, uint16_t(0x03), 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderAgain, vga_text_one_cell, devices::Adapter::Vga, uint16_t(0x03), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderAgain, vga_text_blink, devices::Adapter::Vga, uint16_t(0x03), 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderAgain, ega_0Eh_whole, devices::Adapter::Vga, uint16_t(0x0E), 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderAgain, ega_0Eh_unchanged, devices::Adapter::Vga, uint16_t(0x0E), 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderAgain, ega_0Eh_one_byte, devices::Adapter::Vga, uint16_t(0x0E), 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderAgain, cga_mode_4_unchanged, devices::Adapter::Cga, uint16_t(0x04), 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
