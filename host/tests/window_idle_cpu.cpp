// host/tests/window_idle_cpu.cpp: how much of one core a program waiting for input costs in the
// window, on an X server of its own, with the sound on (SDL's disk driver, which keeps a card's
// pace, into /dev/null). A timing program, run by hand: window_idle_cpu [SECONDS]
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "host/tests/x_session.h"

namespace {

namespace fs = std::filesystem;

// The processor time a process has used, in clock ticks: user and system, all its threads.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t close = text.rfind(')');  // the name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

struct Case {
    const char* program;   // run NAME, or the DOS prompt when empty
    const char* how;
};

// The share of one core the program took over the seconds, after it settled; negative if it failed.
double Measure(const Case& c, int seconds, const fs::path& scratch, std::string& error) {
    xsession::XServer server(scratch, error);
    if (server.Display().empty()) return -1;
    std::vector<std::string> argv = {WINDOW_PROBE, "--issue", (scratch / "issue").string()};
    if (*c.program != 0) {
        argv.insert(argv.end(), {"run", c.program});
    } else {
        argv.push_back("dos");
    }
    std::vector<std::string> env = server.Env();
    env.insert(env.end(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"});
    xsession::Child window(argv, env, scratch / "window.out", scratch);
    const std::string title = *c.program != 0 ? std::string("Larkspire - ") + c.program : "Larkspire";
    if (xsession::FindWindow(server.Env(), title, scratch).empty()) {
        error = "no window came up: " + xsession::ReadFile(scratch / "window.out");
        return -1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long before = CpuTicks(window.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long after = CpuTicks(window.Pid());
    window.Stop();
    if (before < 0 || after < 0) {
        error = "the window ended early: " + xsession::ReadFile(scratch / "window.out");
        return -1;
    }
    return 100.0 * double(after - before) / double(::sysconf(_SC_CLK_TCK)) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!xsession::OnPath("Xvfb") || !xsession::OnPath("xdotool")) {
        std::cerr << "window_idle_cpu needs Xvfb and xdotool (apt-get install xvfb xdotool)\n";
        return 2;
    }
    const fs::path scratch = fs::temp_directory_path() / ("lks-idle-cpu-" + std::to_string(::getpid()));
    const Case cases[] = {
        {"IDLER", "polls int 16h 01h for a key, text mode"},
        {"TEXTPAD", "waits in int 16h 10h, a full colour text screen"},
        {"DRAWPAD", "waits in int 16h 10h, CGA 320x200 graphics"},
        {"MOUSEPAD", "polls int 33h 03h with the pointer shown"},
        {"JESTVIEW", "the cartoon, polling for a key or a mouse button"},
        {"", "the DOS prompt, its cursor blinking"},
    };
    int status = 0;
    for (const Case& c : cases) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        std::string error;
        const double share = Measure(c, seconds, scratch, error);
        if (share < 0) {
            std::cerr << c.program << ": " << error << "\n";
            status = 1;
            continue;
        }
        std::printf("%-9s %-50s %5.2f %% of one core over %d s\n", *c.program != 0 ? c.program : "(prompt)", c.how, share,
                    seconds);
    }
    fs::remove_all(scratch);
    return status;
}
