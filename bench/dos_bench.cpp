// bench/dos_bench.cpp: reading a directory of 5,000 files through DOS find first and find next,
// beside the host's own readdir of the same folder (with and without a stat of each entry, which
// DOS needs for the sizes and dates it reports).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "e2e/support.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/startup.h"

namespace {

constexpr int kFiles = 5000;
constexpr const char* kFolder = "MANY";

// Lists C:\MANY\*.* and says how many entries it found.
int ListerMain(machine::Machine& pc) {
    rt::SearchRec found;
    int count = 0;
    for (uint16_t e = rt::FindFirst(pc, "C:\\MANY\\*.*", rt::kAttrAnyFile, found); e == 0; e = rt::FindNext(pc, found)) {
        ++count;
    }
    e2e::Say(pc, std::to_string(count) + "\r\n");
    return 0;
}

// The issue folder with MANY\F0000.DAT ... F4999.DAT, 16 bytes each.
struct Folder {
    Folder() {
        for (int i = 0; i < kFiles; ++i) {
            const std::string n = std::to_string(10000 + i).substr(1);
            machine.Dir().Write(std::string(kFolder) + "/F" + n + ".DAT", "sixteen bytes..\n");
        }
    }
    e2e::TestMachine machine{{rt::Program("LISTER", ListerMain)}};
};

e2e::TestMachine& Machine() {
    static Folder folder;
    return folder.machine;
}

std::string HostFolder() { return (Machine().IssueDir() / kFolder).string(); }

void BM_DosFindFirstNext(benchmark::State& state) {
    e2e::TestMachine& m = Machine();
    for (auto _ : state) benchmark::DoNotOptimize(m.Run("LISTER"));
    const std::string out = m.Output();
    const std::string expected = std::to_string(kFiles + 2) + "\r\n";   // with "." and ".."
    if (out.size() < expected.size() || out.compare(out.size() - expected.size(), expected.size(), expected) != 0) {
        state.SkipWithError("the lister did not find every file");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

void BM_HostReaddir(benchmark::State& state, bool withStat) {
    const std::string folder = HostFolder();
    for (auto _ : state) {
        DIR* d = ::opendir(folder.c_str());
        int count = 0;
        for (const dirent* e = ::readdir(d); e != nullptr; e = ::readdir(d)) {
            struct stat st {};
            if (withStat) ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW);
            benchmark::DoNotOptimize(st.st_size);
            ++count;
        }
        ::closedir(d);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

void BM_HostReaddirOnly(benchmark::State& state) { BM_HostReaddir(state, false); }
void BM_HostReaddirAndStat(benchmark::State& state) { BM_HostReaddir(state, true); }

BENCHMARK(BM_DosFindFirstNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostReaddirOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostReaddirAndStat)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
