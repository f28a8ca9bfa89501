// host/tests/x_session.cpp: child processes and an X server of the tests' own.
#include "host/tests/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

// Runs command-line tools and a private X server as child processes and collects what they print.
// Child does the fork, exec and reaping; RunTool wraps it for a single command whose output is
// read back from a log file, and FindWindow calls RunTool repeatedly until a window turns up.
// XServer keeps a Child running for its own lifetime and learns the display number through a pipe.
// Waits for a child's exit, the display number or a window are measured against kPatience.
extern char** environ;

namespace xsession {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An empty PATH entry leaves the bare tool name, which is looked up in the current directory.
bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (::access((fs::path(d) / tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A file that can't be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& output,
             const fs::path& dir, const std::vector<int>& inherit) {
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // calls that are safe in a copy of a process with other threads.
    std::vector<std::string> envStrings = env;
    // The caller's entries come first, so a first-match lookup such as getenv finds a passed
    // DISPLAY=:5 before an inherited DISPLAY=:0.
    for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    const std::string out = output.string(), where = dir.string();
    // The child reports a failed exec through this pipe; an exec that works closes it unwritten.
    int report[2];
    if (args[0] == nullptr || ::pipe2(report, O_CLOEXEC) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);   // the test ended before the line above
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Both streams share one open file and offset, so errors land among normal output instead
        // of overwriting it.
        int error = fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(1, 2) < 0 ? errno : 0;
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        // Must follow close_range, which marks every descriptor from 3 up, these included, to
        // close on exec.
        for (const int keep : inherit) ::fcntl(keep, F_SETFD, 0);
        // The output file is already open, so a relative output path is resolved against the
        // parent's directory, not this one.
        if (error == 0 && !where.empty() && ::chdir(where.c_str()) != 0) error = errno;
        if (error == 0) {
            ::execvpe(args[0], args.data(), envp.data());
            error = errno;
        }
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    // Blocks until the child execs or exits: end of file means nothing was reported, a whole int
    // means failure, and the child is reaped here.
    if (pid_ > 0 && ::read(report[0], &error, sizeof error) == ssize_t(sizeof error)) {
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    ::close(report[0]);
}

Child::~Child() {
    if (pid_ > 0 && !done_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

int Child::Wait() {
    // -1 stands for never started, already reaped, or still running at the deadline; in the last
    // case done_ stays false, so the destructor still kills it.
    if (done_ || pid_ <= 0) return -1;
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            done_ = true;
            // A death by signal maps above 128, as in shells: SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

void Child::Stop() {
    if (pid_ > 0 && !done_) ::kill(pid_, SIGTERM);
    Wait();
}

int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& scratch,
            std::string& out) {
    const fs::path log = scratch / "tool.out";
    Child c(argv, env, log);
    const int status = c.Started() ? c.Wait() : -1;
    // Read even after a timeout, when it holds whatever the tool had written so far.
    out = ReadFile(log);
    return status;
}

XServer::XServer(const fs::path& scratch, std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe for Xvfb";
        return;
    }
    // Xvfb writes the display number it took to the descriptor it is given; -noreset keeps its
    // state (the lock keys among it) when the last client leaves.
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                               "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"},
                                      std::vector<std::string>{}, scratch / "xvfb.log", fs::path{},
                                      std::vector<int>{fds[1]});
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    const int waitMs = int(std::chrono::milliseconds(kPatience).count());
    // Stops at the newline, a timeout, or end of file if Xvfb dies. That last case needs the
    // parent's write end closed first.
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, waitMs) == 1 && ::read(fds[0], &c, 1) == 1)
        number.push_back(c);
    ::close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not start: " + ReadFile(scratch / "xvfb.log");
        return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() {
    // SIGTERM lets Xvfb clean up before the Child destructor resorts to SIGKILL.
    if (server_) server_->Stop();
}

std::string FindWindow(const std::vector<std::string>& env, const std::string& title, const fs::path& scratch) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        std::string out;
        RunTool({"xdotool", "search", "--name", "^" + title}, env, scratch, out);
        const std::string id = out.substr(0, out.find('\n'));
        // Error text shares the log with the ids, so only an all-digit first line counts as a
        // window.
        if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

}  // namespace xsession
