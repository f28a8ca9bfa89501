// bench/start_bench.cpp: how long a headless larkspire run takes from start to exit (the cartoon
// shown and a key ending it), beside the same start of /bin/true, the floor of any program.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Starts the program with the arguments, its output thrown away, and waits for it to end.
int Run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    if (rc == 0) ::waitpid(pid, &status, 0);
    return status;
}

void BM_HeadlessCartoon(benchmark::State& state) {
    const std::string script = "/tmp/lks-start-bench-" + std::to_string(::getpid()) + ".script";
    std::ofstream(script) << "idle\nkey space\n";
    for (auto _ : state) {
        if (Run({LARKSPIRE, "--headless", "--script", script, "run", "JESTVIEW"}) != 0) state.SkipWithError("the run failed");
    }
    std::remove(script.c_str());
}

void BM_TrueProgram(benchmark::State& state) {
    for (auto _ : state) Run({"/bin/true"});
}

BENCHMARK(BM_HeadlessCartoon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrueProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
