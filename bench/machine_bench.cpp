// bench/machine_bench.cpp: how fast the virtual PC runs headless.
#include <benchmark/benchmark.h>

#include "e2e/support.h"

namespace {

using machine::Machine;
using machine::Regs;

int WaitKeyMain(Machine& pc) {
    Regs r;
    r.SetAH(0x00);
    pc.Intr(0x16, r);
    return 0;
}

int PollKeyMain(Machine& pc) {
    for (;;) {
        Regs r;
        r.SetAH(0x01);
        pc.Intr(0x16, r);
        if (!r.Zero()) return 0;
    }
}

// A program waiting ten virtual minutes for a key, blocked in int 16h and polling int 16h 01h.
void TenMinutes(benchmark::State& state, machine::ProgramMain main) {
    for (auto _ : state) {
        e2e::TestMachine m({{"WAITER", main}});
        benchmark::DoNotOptimize(m.Run("WAITER", {}, "wait 600s\nkey a\n"));
    }
}

void BM_TenMinuteBlockedWait(benchmark::State& state) { TenMinutes(state, WaitKeyMain); }
void BM_TenMinutePollingWait(benchmark::State& state) { TenMinutes(state, PollKeyMain); }

BENCHMARK(BM_TenMinuteBlockedWait)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenMinutePollingWait)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
