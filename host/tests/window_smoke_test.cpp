// The window on a real window system: an X server of its own (Xvfb), keys and the mouse sent
// through it (xdotool), the window's pixels taken from the server (ImageMagick's import) and held
// against a headless screenshot of the same state; the window closed as a window manager would.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/picture_layout.h"
#include "platform/devices/frame.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Waits for things the window does at its own pace; generous, since a loaded machine is slow.
constexpr auto kPatience = std::chrono::seconds(30);

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (::access((fs::path(d) / tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A program started with extra environment, its output into a file, in a folder of its own.
class Child {
public:
    // Descriptors opened without close-on-exec are inherited as they are.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& output,
          const fs::path& dir = {}) {
        std::vector<std::string> envStrings = env;
        for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    // The exit status, or -1 when it has not ended within the patience.
    int Wait() {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    void Stop() {
        if (pid_ > 0 && !done_) ::kill(pid_, SIGTERM);
        Wait();
    }

private:
    pid_t pid_ = -1;
    bool done_ = false;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a tool to its end; its status, and its output in `out`.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& scratch,
            std::string& out) {
    const fs::path log = scratch / "tool.out";
    Child c(argv, env, log);
    const int status = c.Started() ? c.Wait() : -1;
    out = ReadFile(log);
    return status;
}

bool ReadPng(const fs::path& path, devices::Frame& f) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_BGRA;
    f.width = int(image.width);
    f.height = int(image.height);
    f.pixels.assign(size_t(f.width) * size_t(f.height), 0);
    const bool ok = png_image_finish_read(&image, nullptr, f.pixels.data(), 0, nullptr) != 0;
    for (uint32_t& p : f.pixels) p &= 0x00FFFFFF;
    return ok;
}

// A binary PPM (P6, 8 bits), as import writes it.
bool ReadPpm(const fs::path& path, devices::Frame& f) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> f.width >> f.height >> maxval;
    in.get();
    if (!in || magic != "P6" || maxval != 255 || f.width <= 0 || f.height <= 0 || f.width > 10000 || f.height > 10000)
        return false;
    std::vector<unsigned char> rgb(size_t(f.width) * size_t(f.height) * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    if (!in) return false;
    f.pixels.resize(size_t(f.width) * size_t(f.height));
    for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = uint32_t(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
    return true;
}

// Window pixels that differ from the screenshot where each screenshot pixel's middle falls.
int Mismatches(const devices::Frame& window, const devices::Frame& shot) {
    const host::PictureLayout l = host::LayoutPicture({shot.width, shot.height}, {window.width, window.height});
    if (l.width <= 0 || window.pixels.size() != size_t(window.width) * size_t(window.height) ||
        shot.pixels.size() != size_t(shot.width) * size_t(shot.height) || shot.pixels.empty()) {
        return -1;
    }
    int bad = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const int wx = l.x + int((x + 0.5) * l.width / shot.width);
            const int wy = l.y + int((y + 0.5) * l.height / shot.height);
            if (window.At(wx, wy) != shot.At(x, y)) ++bad;
        }
    }
    return bad;
}

class WindowSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian: apt-get install xvfb): the window is not tested";
        ASSERT_TRUE(OnPath("xdotool")) << "the window test sends keys with xdotool (apt-get install xdotool)";
        ASSERT_TRUE(OnPath("import")) << "the window test takes screenshots with import (apt-get install imagemagick)";
        scratch_ = fs::temp_directory_path() / ("lks-window-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        StartServer();
    }
    void TearDown() override {
        window_.reset();
        if (server_) server_->Stop();
        server_.reset();
        if (!HasFailure()) fs::remove_all(scratch_);
    }

    // An X server of the test's own, on the first free display number it finds itself.
    void StartServer() {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                                   "0", "1600x1200x24", "-nolisten", "tcp"},
                                          std::vector<std::string>{}, scratch_ / "xvfb.log");
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (number.find('\n') == std::string::npos && ::poll(&p, 1, 30000) == 1 && ::read(fds[0], &c, 1) == 1)
            number.push_back(c);
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << ReadFile(scratch_ / "xvfb.log");
        display_ = ":" + number.substr(0, number.find('\n'));
    }

    std::vector<std::string> Env() const { return {"DISPLAY=" + display_}; }

    std::string Tool(const std::vector<std::string>& argv) {
        std::string out;
        const int status = RunTool(argv, Env(), scratch_, out);
        EXPECT_EQ(status, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << ": " << out;
        return out;
    }

    // Starts a probe program in the window and waits for the window to show up with its name.
    void OpenWindow(const std::string& program, const fs::path& issue) {
        window_ = std::make_unique<Child>(std::vector<std::string>{WINDOW_PROBE, "--issue", issue.string(), "run", program},
                                          Env(), scratch_ / "window.out", scratch_);
        ASSERT_TRUE(window_->Started());
        const auto deadline = Clock::now() + kPatience;
        while (windowId_.empty() && Clock::now() < deadline) {
            std::string out;
            RunTool({"xdotool", "search", "--name", "^Larkspire - " + program}, Env(), scratch_, out);
            windowId_ = out.substr(0, out.find('\n'));
            if (windowId_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_FALSE(windowId_.empty()) << "no window came up: " << ReadFile(scratch_ / "window.out");
        Tool({"xdotool", "windowfocus", "--sync", windowId_});
    }

    void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> argv = {"xdotool", "key", "--delay", "40"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        Tool(argv);
    }

    devices::Frame WindowPixels() {
        const fs::path shot = scratch_ / "window.ppm";
        Tool({"import", "-window", windowId_, "-depth", "8", "ppm:" + shot.string()});
        devices::Frame f;
        EXPECT_TRUE(ReadPpm(shot, f));
        return f;
    }

    // The same program headless under a script that ends with a screenshot.
    devices::Frame HeadlessScreenshot(const std::string& program, const std::string& script) {
        const fs::path issue = scratch_ / "headless", shot = scratch_ / "headless.png", file = scratch_ / "script.txt";
        std::ofstream(file) << script << "idle\nscreenshot " << shot.string() << "\nkey esc\n";
        std::string out;
        EXPECT_EQ(RunTool({WINDOW_PROBE, "--headless", "--issue", issue.string(), "--script", file.string(), "run", program},
                          {}, scratch_, out),
                  0)
            << out;
        devices::Frame f;
        EXPECT_TRUE(ReadPng(shot, f)) << "no headless screenshot: " << out;
        return f;
    }

    // Waits until the window shows the picture (the program takes its keys at its own pace).
    void ExpectWindowShows(const devices::Frame& want) {
        int bad = -1;
        for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline && bad != 0;) {
            bad = Mismatches(WindowPixels(), want);
            if (bad != 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_EQ(bad, 0) << "window pixels unlike the headless screenshot (" << want.width << "x" << want.height << ")";
    }

    // What a window manager does when its close button is pressed.
    void CloseWindow() {
        Display* d = XOpenDisplay(display_.c_str());
        ASSERT_NE(d, nullptr);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = Window(std::stoul(windowId_));
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
        XCloseDisplay(d);
    }

    int WindowExit() { return window_->Wait(); }

    fs::path scratch_;
    std::string display_, windowId_;
    std::unique_ptr<Child> server_, window_;
};

TEST_F(WindowSmoke, TextModeProgramShowsWhatTheHeadlessRunShowsAndClosesCleanly) {
    const fs::path issue = scratch_ / "issue";
    OpenWindow("TEXTPAD", issue);
    Keys({"a", "shift+b", "Up", "ctrl+Right", "F1", "Return", "Next", "Pause", "ctrl+F12+s"});
    const devices::Frame headless =
        HeadlessScreenshot("TEXTPAD", "type a\nkey shift+b\nkey up\nkey ctrl+right\nkey f1\nkey enter\nkey pgdn\n");
    ExpectWindowShows(headless);
    devices::Frame saved;
    ASSERT_TRUE(ReadPng(scratch_ / "larkspire-001.png", saved)) << "Ctrl+F12+S saved no screenshot";
    EXPECT_EQ(saved.pixels, headless.pixels) << "the window's screenshot is the headless one";
    CloseWindow();
    EXPECT_EQ(WindowExit(), 0) << ReadFile(scratch_ / "window.out");
    EXPECT_EQ(ReadFile(issue / "KEYS.LOG"), "1E61\r\n3042\r\n48E0\r\n74E0\r\n3B00\r\n1C0D\r\n51E0\r\n")
        << "keys through the window system, E0h prefixes and all, in the file the program had open";
}

TEST_F(WindowSmoke, GraphicsModeProgramShowsWhatTheHeadlessRunShows) {
    OpenWindow("DRAWPAD", scratch_ / "issue");
    Keys({"a", "b", "c", "space", "z"});
    ExpectWindowShows(HeadlessScreenshot("DRAWPAD", "type abc z\n"));
    Keys({"ctrl+F12+q"});
    EXPECT_EQ(WindowExit(), 0) << "Ctrl+F12+Q ends the run: " << ReadFile(scratch_ / "window.out");
}

TEST_F(WindowSmoke, TheMouseIsCapturedAndMovesAndClicksThroughTheDriver) {
    const fs::path issue = scratch_ / "issue";
    OpenWindow("MOUSEPAD", issue);
    for (auto deadline = Clock::now() + kPatience;
         Tool({"xdotool", "getwindowname", windowId_}).find("releases the mouse") == std::string::npos &&
         Clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Tool({"xdotool", "mousemove_relative", "200", "100", "sleep", "0.3", "click", "1", "sleep", "0.3",
          "mousemove_relative", "--", "-400", "-200", "sleep", "0.3", "click", "1"});
    std::string log;
    for (auto deadline = Clock::now() + kPatience; std::count(log.begin(), log.end(), '\n') < 2 && Clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        log = ReadFile(issue / "MOUSE.LOG");
    }
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(log.c_str(), "press %d %d\r\npress %d %d", &x1, &y1, &x2, &y2), 4) << log;
    EXPECT_GT(x1, 320);
    EXPECT_GT(y1, 100);
    EXPECT_LT(x2, x1);
    EXPECT_LT(y2, y1);
    CloseWindow();
    EXPECT_EQ(WindowExit(), 0);
}

TEST(WindowWithoutDisplay, TheMainCommandSaysSoInOneLineAndHowToRunHeadless) {
    std::string out;
    const fs::path scratch = fs::temp_directory_path();
    Child c({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", LARKSPIRE}, {}, scratch / "lks-nodisplay.out");
    ASSERT_TRUE(c.Started());
    EXPECT_EQ(c.Wait(), 3);
    out = ReadFile(scratch / "lks-nodisplay.out");
    fs::remove(scratch / "lks-nodisplay.out");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("larkspire --headless"), std::string::npos) << out;
}

}  // namespace
