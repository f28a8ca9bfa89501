// bench/issue_bench.cpp: the issue's own timings, each beside its peer measured in the same run:
// the menu's start to its first screen beside building the machine alone; the browser's load of
// its longest article beside reading and splitting it on the host; the database's search and sort
// of a 64,999-record file, as a reader types them, beside grep and sort on the same file; the copy
// engine beside cp on the same files (the host's tools with the start of a shell and a program,
// measured alone as well); and the whole typical road headless, in virtual seconds per wall second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/road.h"
#include "e2e/support.h"
#include "menu/browser.h"
#include "menu/copy.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"
#include "recdb/tests/seeded_file.h"

namespace {

namespace fs = std::filesystem;
using machine::Machine;

constexpr int kLoads = 100;        // browser loads in one run of the program that times them
constexpr uint16_t kCopyBuffer = 65520;

fs::path BuiltIssue() { return fs::path(LKS_ISSUE_DIR); }

// The longest of the articles the browser shows.
std::string LongestArticle() {
    std::string best;
    uintmax_t size = 0;
    for (const auto& e : fs::directory_iterator(fs::path(LKS_SOURCE_DIR) / "content" / "menu" / "articles"))
        if (e.file_size() > size) size = e.file_size(), best = e.path().filename().string();
    return best;
}

// ---- the menu's start ----

void BM_MenuStartToItsFirstScreen(benchmark::State& state) {
    double virtualMs = 0;
    for (auto _ : state) {
        road::RoadMachine m(road::VariantNamed("vga"));
        if (m.RunIssue("") != host::kStatusScriptSpent) state.SkipWithError(m.Message().c_str());
        virtualMs = double(m.Pc().pc.Now()) * 1000 / double(machine::kPitHz);
    }
    state.counters["virtual_ms"] = virtualMs;
}

void BM_MachineAlone(benchmark::State& state) {
    for (auto _ : state) {
        road::RoadMachine m(road::VariantNamed("vga"));
        benchmark::DoNotOptimize(m.Pc().pc.Now());
    }
}

// ---- the browser's load ----

int BrowserLoadMain(Machine& pc) {
    const std::string file = rt::ParamStr(pc, 1);
    for (int i = 0; i < kLoads; ++i) {
        menu::BrowseLoad(pc, file);
        rt::FreeMem(pc, menu::Browser(pc).lines, uint32_t(menu::kBrowseMaxLines) * menu::kBrowseLineBytes);
    }
    return 0;
}

void BM_BrowserLoadsItsLongestArticle(benchmark::State& state) {
    e2e::TestMachine m({rt::Program("LOADS", BrowserLoadMain, 0x1000)});
    const std::string article = LongestArticle();
    fs::copy_file(BuiltIssue() / article, m.IssueDir() / article);
    for (auto _ : state)
        if (m.Run("LOADS", {article}) != 0) state.SkipWithError(m.Message().c_str());
    state.SetItemsProcessed(int64_t(state.iterations()) * kLoads);
    state.SetLabel(article);
}

// Reading the same file and cutting it into lines of at most 62 characters, on the host.
void BM_HostReadsAndSplitsTheSameArticle(benchmark::State& state) {
    const fs::path file = BuiltIssue() / LongestArticle();
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, 62));
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// ---- the database ----

struct Database {
    Database() : m({}) {
        for (const std::string& r : recdb_test::SeededRecords()) data += r + "\r\n";
        file = m.Dir().Write("JTPL.DAT", data);
    }
    e2e::TestMachine m;
    std::string data;
    fs::path file;
};

Database& TheDatabase() {
    static Database d;
    return d;
}

// JTPL2 as a reader runs it: past its title, the command, N at the first <More> for the rest
// without stopping, and out.
void Jtpl2(benchmark::State& state, const std::string& command) {
    Database& d = TheDatabase();
    const std::string script = "wait 3s\nidle\nkey space\nwait 1s\nidle\n" + command +
                               "wait 1s\nidle\nkey esc\nwait 1s\nkey y\nwait 1s\nkey space\n";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(d.file, std::ios::binary) << d.data;
        state.ResumeTiming();
        if (d.m.Run("JTPL2", {}, script) != 0) state.SkipWithError(d.m.Message().c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.data.size()));
}

void Shell(benchmark::State& state, const std::string& command) {
    Database& d = TheDatabase();
    const std::string line = "LC_ALL=C " + command + " " + d.file.string() + " > /dev/null";
    for (auto _ : state)
        if (std::system(line.c_str()) < 0) state.SkipWithError("the command did not run");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.data.size()));
}

// What each of the host's tools pays before it reads a byte: the shell and a program started.
void BM_ShellStartsTrue(benchmark::State& state) {
    for (auto _ : state)
        if (std::system("true") != 0) state.SkipWithError("true failed");
}

void BM_Jtpl2SearchesForRayWithF7(benchmark::State& state) { Jtpl2(state, "type ray\nkey f7\nwait 1s\nidle\nkey n\n"); }
void BM_GrepFixedIgnoreCase(benchmark::State& state) { Shell(state, "grep -F -i -- ray"); }
void BM_Jtpl2SortsWithF8(benchmark::State& state) { Jtpl2(state, "key f8\nwait 1s\nidle\nkey space\n"); }
void BM_SortFoldCase(benchmark::State& state) { Shell(state, "sort -f"); }

// ---- the copy engine ----

// Every file of C:\SRC into C:\COPY, as Copy & Information copies a program's files.
int CopyMain(Machine& pc) {
    rt::ChDir(pc, "C:\\SRC");
    menu::CopyInit(pc);
    menu::CopyState& s = menu::Copy(pc);
    s.bufferSize = kCopyBuffer;
    s.buffer = rt::GetMem(pc, s.bufferSize);
    rt::SearchRec found;
    for (uint16_t e = rt::FindFirst(pc, "*.*", 0x20, found); e == 0; e = rt::FindNext(pc, found)) {
        menu::CopyProgram p;
        p.mainFile = found.name;
        if (!menu::CopyProgramFiles(pc, p, "C:\\COPY")) return 1;
    }
    rt::FreeMem(pc, s.buffer, s.bufferSize);
    return 0;
}

struct Copies {
    explicit Copies(bool big) : m({rt::Program("COPIES", CopyMain, 0x1000)}) {
        if (big) {
            std::string data;
            for (const std::string& r : recdb_test::SeededRecords()) data += r + "\r\n";
            m.Dir().Write("SRC/BIG.DAT", data);
            names = {"BIG.DAT"};
        } else {
            for (const auto& e : fs::directory_iterator(BuiltIssue()))
                if (e.is_regular_file()) {
                    fs::create_directories(m.IssueDir() / "SRC");
                    fs::copy_file(e.path(), m.IssueDir() / "SRC" / e.path().filename());
                    names.push_back(e.path().filename().string());
                }
        }
        for (const std::string& n : names) bytes += int64_t(fs::file_size(m.IssueDir() / "SRC" / n));
    }
    void Fresh() {
        fs::remove_all(m.IssueDir() / "COPY");
        fs::create_directories(m.IssueDir() / "COPY");
    }
    e2e::TestMachine m;
    std::vector<std::string> names;
    int64_t bytes = 0;
};

void CopyEngine(benchmark::State& state, bool big) {
    Copies c(big);
    for (auto _ : state) {
        state.PauseTiming();
        c.Fresh();
        state.ResumeTiming();
        if (c.m.Run("COPIES") != 0) state.SkipWithError(c.m.Message().c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * c.bytes);
}

void Cp(benchmark::State& state, bool big) {
    Copies c(big);
    std::string line = "cd " + (c.m.IssueDir() / "SRC").string() + " && cp -p";
    for (const std::string& n : c.names) line += " " + n;
    line += " " + (c.m.IssueDir() / "COPY").string();
    for (auto _ : state) {
        state.PauseTiming();
        c.Fresh();
        state.ResumeTiming();
        if (std::system(line.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * c.bytes);
}

void BM_CopyEngineTheIssuesFiles(benchmark::State& state) { CopyEngine(state, false); }
void BM_CpTheIssuesFiles(benchmark::State& state) { Cp(state, false); }
void BM_CopyEngineATwoMegabyteFile(benchmark::State& state) { CopyEngine(state, true); }
void BM_CpATwoMegabyteFile(benchmark::State& state) { Cp(state, true); }

// ---- the whole road ----

void BM_TheTypicalRoadHeadless(benchmark::State& state) {
    double virtualSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        road::RoadMachine m(road::VariantNamed("vga"));
        const std::string script = road::TypicalRoad(m.Of(), m);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (m.RunIssue(script) != 0) state.SkipWithError(m.Message().c_str());
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        virtualSeconds += double(m.Pc().pc.Now()) / double(machine::kPitHz);
    }
    state.counters["virtual_s"] = virtualSeconds / double(state.iterations());
    state.counters["virtual_s_per_wall_s"] = virtualSeconds / wallSeconds;
}

BENCHMARK(BM_MenuStartToItsFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MachineAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrowserLoadsItsLongestArticle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostReadsAndSplitsTheSameArticle)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Jtpl2SearchesForRayWithF7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepFixedIgnoreCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Jtpl2SortsWithF8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortFoldCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShellStartsTrue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyEngineTheIssuesFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpTheIssuesFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyEngineATwoMegabyteFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpATwoMegabyteFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TheTypicalRoadHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
