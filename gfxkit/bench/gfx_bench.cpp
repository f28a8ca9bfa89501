// Benchmarks of the picture path: a full-screen 16-colour picture (64,000 bytes) through the LZW
// and PackBits decoders and onto the EGA screen, and the encoders that make such pictures.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfxkit/gfx.h"
#include "gfxkit/packed.h"
#include "platform/bios/bios.h"
#include "platform/bios/video.h"
#include "platform/devices/video.h"
#include "platform/runtime/heap.h"
#include "tools/packers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A picture with the runs and detail of a drawn screen: bands, shapes and some dither, in planes.
Bytes FullScreenPicture() {
    Bytes planar(64000, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            const int dx = x - 320, dy = (y - 100) * 2;
            int colour = (y / 25) % 8 + ((dx * dx + dy * dy < 150 * 150) ? 8 : 0);
            if ((x / 40 + y / 20) % 5 == 0 && ((x ^ y) & 1)) colour ^= 3;
            for (int p = 0; p < 4; ++p)
                if ((colour >> p) & 1) planar[size_t((y * 4 + p) * 80 + x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    return planar;
}

struct Streams {
    Bytes plain = FullScreenPicture();
    Bytes packed = tools::PackBitsEncode(plain, {128, 128, 80});
    Bytes lzw = tools::LzwEncode(packed);
};

const Streams& Data() {
    static const Streams streams;   // built once and only read: a constant of the benchmark program
    return streams;
}

void BM_LzwDecode(benchmark::State& state) {
    Bytes workspace(gfxkit::kLzwWorkspaceBytes), out(Data().packed.size());
    for (auto _ : state) {
        gfxkit::LzwMemorySource src(Data().lzw);
        gfxkit::LzwResult res;
        gfxkit::LzwDecode(src, workspace, out, 13, res);
        benchmark::DoNotOptimize(res);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.counters["lzwBytes"] = double(Data().lzw.size());
    state.counters["packBitsBytes"] = double(Data().packed.size());
}

void BM_PackUnpack(benchmark::State& state) {
    Bytes out(64000);
    for (auto _ : state) benchmark::DoNotOptimize(gfxkit::PackUnpack(Data().packed, out));
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}

int NoMain(machine::Machine&) { return 0; }

// The picture put on the EGA screen by the put-image slot, as GfxPutImage does.
void BM_PutImageEga(benchmark::State& state) {
    machine::Machine pc;
    devices::Video video(pc, devices::Adapter::Ega);
    bios::InstallCoreBios(pc, 0);
    bios::InstallVideoBios(pc, video);
    machine::ProgramInstance* program = pc.CreateProgram(machine::ProgramInfo{"BENCH", NoMain}, 0x1000);
    pc.WithProgram(program, [&] {
        rt::HeapInit(pc, 0x2000, 0x9000);
        gfxkit::GfxInit(pc, 0x0E);
        const auto& table = gfxkit::Gfx(pc).driverTable;
        for (auto _ : state) table.putImage(pc, 0, 0, 80, 200, Data().plain.data());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}

void BM_LzwEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tools::LzwEncode(Data().packed));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().packed.size()));
}

void BM_PackBitsEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tools::PackBitsEncode(Data().plain, {128, 128, 80}));
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}

BENCHMARK(BM_LzwDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackUnpack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PutImageEga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LzwEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackBitsEncode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
