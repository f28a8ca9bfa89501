// bench/display_bench.h: what the display benchmarks share: a machine with one adapter in one mode,
// and their floor, the best time of a memcpy of the same bytes in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/bios/tests/video_test_pc.h"

namespace displaybench {

// The adapter with its BIOS, the mode set through int 10h.
struct ModePc : videotest::VideoPc {
    ModePc(devices::Adapter a, uint16_t mode) : VideoPc(a) { Int10(mode); }
};

// The best time of a memcpy of `bytes` between two buffers, in microseconds.
inline double MemcpyUs(size_t bytes) {
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    double best = 1e9;
    for (int i = 0; i < 200; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace displaybench
