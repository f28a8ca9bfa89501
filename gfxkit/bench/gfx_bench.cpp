// Benchmarks of the picture path: a full-screen 16-colour picture (64,000 bytes) through the LZW
// and PackBits decoders and onto the EGA screen, the cartoon's PackBits stream, and the encoders
// that make such pictures; each beside its peer measured in the same run: zlib's inflate (and
// deflate) of the same picture, memcpy of the bytes put.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "cartoon/jestview.h"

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

// zlib's deflate at its default level.
Bytes Deflate(const Bytes& plain) {
    Bytes out(compressBound(uLong(plain.size())));
    uLongf size = uLongf(out.size());
    compress2(out.data(), &size, plain.data(), uLong(plain.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

// zlib's inflate of a whole stream, its state set up and taken down as for one picture.
void Inflate(const Bytes& deflated, Bytes& out) {
    uLongf size = uLongf(out.size());
    uncompress(out.data(), &size, deflated.data(), uLong(deflated.size()));
}

Bytes Unpacked(std::span<const uint8_t> packed, size_t size) {
    Bytes out(size);
    gfxkit::PackUnpack(packed, out);
    return out;
}

struct Streams {
    Bytes plain = FullScreenPicture();
    Bytes packed = tools::PackBitsEncode(plain, {128, 128, 80});
    Bytes lzw = tools::LzwEncode(packed);
    Bytes deflated = Deflate(plain);
    Bytes cartoon = Unpacked(cartoon::JestPicture(), 16000);
    Bytes cartoonDeflated = Deflate(cartoon);
};

const Streams& Data() {
    static const Streams streams;   // built once and only read: a constant of the benchmark program
    return streams;
}

// The best of many timings of fn, in microseconds: a peer's figure beside a benchmark's.
double BestUs(const std::function<void()>& fn) {
    double best = 1e9;
    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

double InflateUs(const Bytes& deflated, size_t size) {
    Bytes out(size);
    return BestUs([&] {
        Inflate(deflated, out);
        benchmark::DoNotOptimize(out.data());
    });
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
    state.counters["memcpy_us"] = BestUs([&] {
        std::memcpy(out.data(), Data().plain.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    });
}

// Both layers, the LZW stream to the 64,000 bytes of the picture, as the menu loads a screen;
// beside zlib's inflate of the same picture.
void BM_PictureBothLayers(benchmark::State& state) {
    Bytes workspace(gfxkit::kLzwWorkspaceBytes), packed(Data().packed.size()), out(64000);
    for (auto _ : state) {
        gfxkit::LzwMemorySource src(Data().lzw);
        gfxkit::LzwResult res;
        gfxkit::LzwDecode(src, workspace, packed, 13, res);
        benchmark::DoNotOptimize(gfxkit::PackUnpack(packed, out));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
    state.counters["inflate_us"] = InflateUs(Data().deflated, 64000);
    state.counters["deflatedBytes"] = double(Data().deflated.size());
}

void BM_PictureInflate(benchmark::State& state) {
    Bytes out(64000);
    for (auto _ : state) {
        Inflate(Data().deflated, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}

// The cartoon's PackBits stream to its 16,000 bytes, as JESTVIEW unpacks it; beside inflate.
void BM_CartoonUnpack(benchmark::State& state) {
    Bytes out(16000);
    for (auto _ : state) benchmark::DoNotOptimize(gfxkit::PackUnpack(cartoon::JestPicture(), out));
    state.SetBytesProcessed(int64_t(state.iterations()) * 16000);
    state.counters["inflate_us"] = InflateUs(Data().cartoonDeflated, 16000);
    state.counters["packBitsBytes"] = double(cartoon::JestPicture().size());
    state.counters["deflatedBytes"] = double(Data().cartoonDeflated.size());
}

void BM_CartoonInflate(benchmark::State& state) {
    Bytes out(16000);
    for (auto _ : state) {
        Inflate(Data().cartoonDeflated, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 16000);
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
    Bytes to(64000);
    state.counters["memcpy_us"] = BestUs([&] {
        std::memcpy(to.data(), Data().plain.data(), to.size());
        benchmark::DoNotOptimize(to.data());
    });
}

double DeflateUs(const Bytes& plain) {
    return BestUs([&] { benchmark::DoNotOptimize(Deflate(plain)); });
}

void BM_LzwEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tools::LzwEncode(Data().packed));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().packed.size()));
    state.counters["deflate_us"] = DeflateUs(Data().packed);
}

void BM_PackBitsEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tools::PackBitsEncode(Data().plain, {128, 128, 80}));
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
    state.counters["deflate_us"] = DeflateUs(Data().plain);
}

BENCHMARK(BM_LzwDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackUnpack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureBothLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureInflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CartoonUnpack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CartoonInflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PutImageEga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LzwEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackBitsEncode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
