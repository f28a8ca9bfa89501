// recdb/bench/recdb_bench.cpp: how fast the database searches and sorts the seeded 64,999-record
// file inside the virtual PC, with grep -F -i and LC_ALL=C sort on the same file beside it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e/support.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/input.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/output.h"
#include "recdb/records.h"
#include "recdb/settings.h"
#include "recdb/tests/seeded_file.h"

namespace {

namespace fs = std::filesystem;
using machine::Machine;

constexpr uint16_t kKeyN = 0x316E;   // N at the first "<More>": the rest without prompts

// The database's engine as JTPL2 runs it, with the screen and the critical-error handler set up.
void SetUp(Machine& pc) {
    rt::SetIoCheck(pc, false);
    recdb::ConInit(pc);
    recdb::DbCritInstall(pc);
    recdb::Db(pc).dataPath = "C:\\JTPL.DAT";
    recdb::DbSelectOutput(pc);
}

// F7 with "ray", the hits also into HITS.TXT.
int SearchMain(Machine& pc) {
    SetUp(pc);
    recdb::Db(pc).resultsPath = "C:\\HITS.TXT";
    recdb::Db(pc).resultsOn = 1;
    rt::StuffKey(pc, kKeyN);
    return recdb::RecSearch(pc, "ray", 1) == 1 ? 0 : 1;
}

int SortMain(Machine& pc) {
    SetUp(pc);
    return recdb::RecSort(pc, "", 1) == 1 ? 0 : 1;
}

struct Bench {
    Bench() : m({{"SEARCH", SearchMain}, {"SORT", SortMain}}) {
        std::string data;
        for (const std::string& r : recdb_test::SeededRecords()) data += r + "\r\n";
        original = data;
        file = m.Dir().Write("JTPL.DAT", data);
    }
    void Restore() {
        std::ofstream(file, std::ios::binary) << original;
        fs::remove(m.IssueDir() / "HITS.TXT");
    }
    e2e::TestMachine m;
    std::string original;
    fs::path file;
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

void Run(benchmark::State& state, const char* program) {
    Bench& b = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        b.Restore();
        state.ResumeTiming();
        if (b.m.Run(program) != 0) state.SkipWithError(b.m.Message().c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.original.size()));
}

void Shell(benchmark::State& state, const std::string& command) {
    Bench& b = TheBench();
    const std::string line = "LC_ALL=C " + command + " " + b.file.string() + " > /dev/null";
    for (auto _ : state) {
        if (std::system(line.c_str()) != 0 && command.rfind("grep", 0) != 0) state.SkipWithError("the command failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.original.size()));
}

void BM_Jtpl2SearchF7(benchmark::State& state) { Run(state, "SEARCH"); }
void BM_GrepFixedIgnoreCase(benchmark::State& state) { Shell(state, "grep -F -i -- ray"); }
void BM_Jtpl2SortF8(benchmark::State& state) { Run(state, "SORT"); }
void BM_Sort(benchmark::State& state) { Shell(state, "sort"); }
void BM_SortFoldCase(benchmark::State& state) { Shell(state, "sort -f"); }

BENCHMARK(BM_Jtpl2SearchF7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepFixedIgnoreCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Jtpl2SortF8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortFoldCase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
