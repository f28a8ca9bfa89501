// host/tests/x_session.h: programs started on an X server of their own, for the window's test and
// its idle measurement: the server (Xvfb), child processes, and finding a window by its title.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace xsession {

// What waits for the window system waits at most this long; generous, for a loaded machine.
constexpr std::chrono::seconds kPatience{30};

bool OnPath(const std::string& tool);
std::string ReadFile(const std::filesystem::path& p);

// A program started with extra environment and its output into a file, in a folder of its own
// when one is given. It gets standard input and the descriptors named in `inherit`, no others
// (a pipe end the test holds must not keep a writer blocked after the test is gone), and it is
// killed when the test's process ends, however that ends: a crashed, killed or timed-out test
// leaves no X server or window behind.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::filesystem::path& output, const std::filesystem::path& dir = {},
          const std::vector<int>& inherit = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // The exit status (128 + the signal when a signal ended it), or -1 when it has not ended
    // within the patience.
    int Wait();
    void Stop();

private:
    pid_t pid_ = -1;
    bool done_ = false;
};

// Runs a tool to its end: its status, and its output in `out`.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::filesystem::path& scratch, std::string& out);

// An X server on the first free display number, with a 1600x1200 screen in true colour.
class XServer {
public:
    // Empty Display() and the reason in `error` when it does not come up.
    XServer(const std::filesystem::path& scratch, std::string& error);
    ~XServer();
    const std::string& Display() const { return display_; }
    std::vector<std::string> Env() const { return {"DISPLAY=" + display_}; }

private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

// The id of the first window whose title begins with `title`, waited for; empty if none came.
std::string FindWindow(const std::vector<std::string>& env, const std::string& title,
                       const std::filesystem::path& scratch);

}  // namespace xsession
