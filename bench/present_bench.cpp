// bench/present_bench.cpp: what the window pays for a picture: the renderer and the scaler drawing
// into a 1440x1080 window's pixels, for the whole picture, one changed character cell and a turn of
// the cursor's blink; beside memcpy of the window's pixels and the 60 Hz frame's budget.
#include <benchmark/benchmark.h>

#include "bench/display_bench.h"
#include "host/picture_layout.h"
#include "host/picture_scaler.h"
#include "platform/devices/render.h"
#include "platform/devices/video.h"

namespace {

constexpr host::PixelSize kWindow{1440, 1080};
constexpr double kFrameBudgetUs = 1e6 / 60;

// The adapter in the mode, with text and planes full of varied bytes.
struct VideoPc : displaybench::ModePc {
    VideoPc(devices::Adapter a, uint16_t mode) : ModePc(a, mode) {
        for (uint32_t i = 0; i < 0x8000; ++i) pc.mem.Write8(0xB8000 + i, uint8_t(i * 13));
        for (int p = 0; p < 4; ++p) {
            for (uint32_t i = 0; i < devices::kPlaneSize; ++i) video.ega.Plane(p)[i] = uint8_t(i * (p + 3));
        }
    }
};

using displaybench::MemcpyUs;

enum class What { Whole, OneCell, Blink };

void Present(benchmark::State& state, devices::Adapter a, uint16_t mode, What what) {
    VideoPc v(a, mode);
    const bool text = v.video.Mode().layout == devices::Layout::Text;
    std::vector<uint32_t> window(size_t(kWindow.width) * size_t(kWindow.height));
    const host::Canvas canvas{window.data(), kWindow.width, kWindow};
    devices::FrameRenderer renderer;
    host::PictureScaler scaler;
    std::vector<devices::FrameBox> changed;
    devices::RenderOptions phase;
    const devices::Frame& first = renderer.Render(v.video, v.pc.mem, phase, nullptr, changed);
    const host::PictureLayout layout = host::LayoutPicture({first.width, first.height}, kWindow);
    scaler.Draw(first, changed, layout, canvas);
    uint8_t n = 0;
    for (auto _ : state) {
        ++n;
        if (what == What::Whole) v.video.SetAttr(0, uint8_t(n & 63));
        if (what == What::OneCell && text) v.pc.mem.Write8(0xB8000 + 2 * 999, n);
        if (what == What::OneCell && !text) v.video.ega.Plane(0)[4040] = n;
        if (what == What::OneCell && !text) v.pc.mem.Write8(0xB8000 + 4040, n);
        if (what == What::Blink) phase.cursorOn = !phase.cursorOn;
        const devices::Frame& f = renderer.Render(v.video, v.pc.mem, phase, nullptr, changed);
        if (what == What::Whole) scaler.Invalidate();
        benchmark::DoNotOptimize(scaler.Draw(f, changed, layout, canvas));
    }
    state.counters["memcpy_us"] = MemcpyUs(window.size() * sizeof(uint32_t));
    state.counters["budget_us"] = kFrameBudgetUs;
}

BENCHMARK_CAPTURE(Present, vga_text_whole, devices::Adapter::Vga, uint16_t(0x03), What::Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, vga_text_one_cell, devices::Adapter::Vga, uint16_t(0x03), What::OneCell)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, vga_text_blink, devices::Adapter::Vga, uint16_t(0x03), What::Blink)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, ega_0Eh_whole, devices::Adapter::Vga, uint16_t(0x0E), What::Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, ega_0Eh_one_byte, devices::Adapter::Vga, uint16_t(0x0E), What::OneCell)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, cga_mode_4_whole, devices::Adapter::Cga, uint16_t(0x04), What::Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, vga_mode_12h_whole, devices::Adapter::Vga, uint16_t(0x12), What::Whole)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
