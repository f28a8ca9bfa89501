// The window tests' child processes: they get only the descriptors they are handed, and they do
// not outlive the process that started them, however it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/tests/x_session.h"

namespace {

namespace fs = std::filesystem;

// Whether the process is there and not yet a zombie.
bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
}

// The descriptor numbers the process holds that lead to the same pipe as `fd` here.
bool HoldsSamePipe(pid_t pid, int fd) {
    const fs::path mine = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        if (fs::read_symlink(e.path(), ec) == mine) return true;
    }
    return false;
}

TEST(XSessionChild, GetsOnlyTheDescriptorsItIsHanded) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);   // without close-on-exec, as a careless open leaves it
    const fs::path out = fs::temp_directory_path() / ("lks-child-" + std::to_string(::getpid()) + ".out");
    {
        xsession::Child plain({"sleep", "30"}, {}, out);
        ASSERT_TRUE(plain.Started());
        EXPECT_FALSE(HoldsSamePipe(plain.Pid(), fds[1])) << "a pipe end not handed over stays behind";
        xsession::Child handed({"sleep", "30"}, {}, out, {}, {fds[1]});
        ASSERT_TRUE(handed.Started());
        EXPECT_TRUE(HoldsSamePipe(handed.Pid(), fds[1])) << "one handed over is there, under its number";
    }
    ::close(fds[0]);
    ::close(fds[1]);
    fs::remove(out);
}

TEST(XSessionChild, ThatCannotStartSaysSo) {
    const fs::path out = fs::temp_directory_path() / ("lks-child-" + std::to_string(::getpid()) + ".out");
    xsession::Child c({"/nonexistent/lks-no-such-program"}, {}, out);
    EXPECT_FALSE(c.Started());
    fs::remove(out);
}

TEST(XSessionChild, DiesWithTheProcessThatStartedIt) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const fs::path out = fs::temp_directory_path() / ("lks-child-" + std::to_string(::getpid()) + ".out");
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // A test that starts a child and is then killed: no destructor runs.
        xsession::Child c({"sleep", "30"}, {}, out);
        const pid_t child = c.Started() ? c.Pid() : -1;
        ssize_t ignored = ::write(report[1], &child, sizeof child);
        (void)ignored;
        ::kill(::getpid(), SIGKILL);
    }
    ::close(report[1]);
    pid_t child = -1;
    ASSERT_EQ(::read(report[0], &child, sizeof child), ssize_t(sizeof child));
    ::close(report[0]);
    ::waitpid(test, nullptr, 0);
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Alive(child) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Alive(child)) << "the child of a killed test is gone";
    if (Alive(child)) ::kill(child, SIGKILL);
    fs::remove(out);
}

}  // namespace
