// The window on a real window system: an X server of its own (Xvfb), keys and the mouse sent
// through it (xdotool), the window's pixels taken from the server (ImageMagick's import) and held
// against a headless screenshot of the same state; the window closed as a window manager would.
#include <gtest/gtest.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "host/picture_layout.h"
#include "host/tests/x_session.h"
#include "platform/devices/frame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using xsession::Child;
using xsession::kPatience;
using xsession::ReadFile;
using xsession::RunTool;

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

// The screenshot pixels whose middle shows another colour in the window, and the box around them.
struct Difference {
    int count = -1;   // -1: no pictures to compare
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Difference Compare(const devices::Frame& window, const devices::Frame& shot) {
    Difference d;
    const host::PictureLayout l = host::LayoutPicture({shot.width, shot.height}, {window.width, window.height});
    if (l.width <= 0 || window.pixels.size() != size_t(window.width) * size_t(window.height) ||
        shot.pixels.size() != size_t(shot.width) * size_t(shot.height) || shot.pixels.empty()) {
        return d;
    }
    d.count = 0;
    d.left = shot.width;
    d.top = shot.height;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const int wx = l.x + int((x + 0.5) * l.width / shot.width);
            const int wy = l.y + int((y + 0.5) * l.height / shot.height);
            if (window.At(wx, wy) == shot.At(x, y)) continue;
            ++d.count;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
        }
    }
    return d;
}

class WindowSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xsession::OnPath("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed (Debian: apt-get install xvfb): the window is not tested";
        }
        ASSERT_TRUE(xsession::OnPath("xdotool")) << "the window test sends keys with xdotool (apt-get install xdotool)";
        ASSERT_TRUE(xsession::OnPath("import")) << "the window test takes screenshots with import (apt-get install imagemagick)";
        scratch_ = fs::temp_directory_path() / ("lks-window-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        std::string error;
        server_ = std::make_unique<xsession::XServer>(scratch_, error);
        ASSERT_FALSE(server_->Display().empty()) << error;
        display_ = server_->Display();
    }
    void TearDown() override {
        window_.reset();
        server_.reset();
        if (!HasFailure()) fs::remove_all(scratch_);
    }

    std::vector<std::string> Env() const { return {"DISPLAY=" + display_}; }

    std::string Tool(const std::vector<std::string>& argv) {
        std::string out;
        const int status = RunTool(argv, Env(), scratch_, out);
        EXPECT_EQ(status, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << ": " << out;
        return out;
    }

    // Starts the probe in the window with the arguments and waits for a window whose title begins so.
    void OpenWindow(const std::vector<std::string>& args, const std::string& title,
                    const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env = Env();
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<std::string> argv = {WINDOW_PROBE};
        argv.insert(argv.end(), args.begin(), args.end());
        window_ = std::make_unique<Child>(argv, env, scratch_ / "window.out", scratch_);
        ASSERT_TRUE(window_->Started());
        windowId_ = xsession::FindWindow(Env(), title, scratch_);
        ASSERT_FALSE(windowId_.empty()) << "no window came up: " << ReadFile(scratch_ / "window.out");
        Tool({"xdotool", "windowfocus", "--sync", windowId_});
    }
    void OpenWindow(const std::string& program, const fs::path& issue, const std::vector<std::string>& extraEnv = {}) {
        OpenWindow({"--issue", issue.string(), "run", program}, "Larkspire - " + program, extraEnv);
    }

    void FocusElsewhereAndBack() {
        const std::string root = Tool({"xdotool", "search", "--maxdepth", "0", "--name", ""});
        Tool({"xdotool", "windowfocus", "--sync", root.substr(0, root.find('\n'))});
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

    // The same run headless under a script that ends with a screenshot and then the keys that end it.
    devices::Frame HeadlessScreenshot(const std::vector<std::string>& args, const std::string& script,
                                      const std::string& ending) {
        const fs::path shot = scratch_ / "headless.png", file = scratch_ / "script.txt";
        std::ofstream(file) << script << "idle\nscreenshot " << shot.string() << "\n" << ending;
        std::vector<std::string> argv = {WINDOW_PROBE, "--headless", "--script", file.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string out;
        EXPECT_EQ(RunTool(argv, {}, scratch_, out), 0) << out;
        devices::Frame f;
        EXPECT_TRUE(ReadPng(shot, f)) << "no headless screenshot: " << out;
        return f;
    }
    devices::Frame HeadlessScreenshot(const std::string& program, const std::string& script) {
        return HeadlessScreenshot({"--issue", (scratch_ / "headless").string(), "run", program}, script, "key esc\n");
    }

    // Waits until the window shows the picture (the program takes its keys at its own pace). A
    // blinking cursor may be caught in the other phase: then the difference may be one character
    // cell of `cell` pixels.
    void ExpectWindowShows(const devices::Frame& want, host::PixelSize cell = {0, 0}) {
        Difference d;
        auto fits = [&] { return d.count == 0 || (d.count > 0 && d.Width() <= cell.width && d.Height() <= cell.height); };
        for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline && !fits();) {
            d = Compare(WindowPixels(), want);
            if (!fits()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_TRUE(fits()) << "window pixels unlike the headless screenshot (" << want.width << "x" << want.height
                            << "): " << d.count << " differ, from " << d.left << "," << d.top << " to " << d.right << ","
                            << d.bottom;
    }

    // Caps Lock on in the X server, as if pressed in another window. (Num Lock is left alone:
    // xdotool presses it itself to reach keypad keys.)
    void LockCaps() {
        Display* d = XOpenDisplay(display_.c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(XkbLockModifiers(d, XkbUseCoreKbd, LockMask, LockMask));
        XSync(d, False);
        XCloseDisplay(d);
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

    std::string Title() { return Tool({"xdotool", "getwindowname", windowId_}); }

    // Waits until the window's title does (or does not) say that it holds the mouse.
    bool WaitForCapture(bool captured) {
        for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline;) {
            if ((Title().find("releases the mouse") != std::string::npos) == captured) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Waits until the window's run has said the words.
    bool WindowSaid(const std::string& words) {
        for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline;) {
            if (ReadFile(scratch_ / "window.out").find(words) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Waits until a file the program writes has `lines` lines.
    std::string WaitForLines(const fs::path& file, long lines) {
        std::string text = ReadFile(file);
        for (auto deadline = Clock::now() + kPatience; std::count(text.begin(), text.end(), '\n') < lines && Clock::now() < deadline;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            text = ReadFile(file);
        }
        return text;
    }

    fs::path scratch_;
    std::string display_, windowId_;
    std::unique_ptr<xsession::XServer> server_;
    std::unique_ptr<Child> window_;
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
    EXPECT_EQ(ReadFile(scratch_ / "larkspire-lpt1.prn"), "TEXTPAD\r\n") << "the printer's bytes are kept";
}

TEST_F(WindowSmoke, TheCartoonShowsAsItDoesHeadlessAndAKeyEndsIt) {
    OpenWindow("JESTVIEW", scratch_ / "issue");
    ExpectWindowShows(HeadlessScreenshot({"--issue", (scratch_ / "headless").string(), "run", "JESTVIEW"}, "", "key space\n"));
    Keys({"space"});
    EXPECT_EQ(WindowExit(), 0) << ReadFile(scratch_ / "window.out");
}

TEST_F(WindowSmoke, GraphicsModeProgramShowsWhatTheHeadlessRunShowsAtAnySize) {
    OpenWindow("DRAWPAD", scratch_ / "issue");
    Keys({"a", "b", "c", "space", "z"});
    const devices::Frame headless = HeadlessScreenshot("DRAWPAD", "type abc z\n");
    ExpectWindowShows(headless);
    Tool({"xdotool", "windowsize", windowId_, "1000", "900"});
    for (auto deadline = Clock::now() + kPatience; WindowPixels().width != 1000 && Clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ExpectWindowShows(headless);
    Keys({"ctrl+F12+q"});
    EXPECT_EQ(WindowExit(), 0) << "Ctrl+F12+Q ends the run: " << ReadFile(scratch_ / "window.out");
}

// The four pictures of the blink cycles: the headless screenshot shows the cursor and the blinking
// characters lit; in their other halves their cells show only the background.
TEST_F(WindowSmoke, TheCursorAndTheBlinkingCharactersBlinkAsTheHeadlessPictureHasThem) {
    OpenWindow("BLINKPAD", scratch_ / "issue");
    const devices::Frame lit = HeadlessScreenshot("BLINKPAD", "");
    ASSERT_EQ(lit.width, 720);
    const uint32_t blue = lit.At(0, 0);
    const auto unlit = [&](devices::Frame f, int col, int row, int cells) {
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = col * 9; x < (col + cells) * 9; ++x) f.pixels[size_t(y) * 720 + size_t(x)] = blue;
        return f;
    };
    const devices::Frame noCursor = unlit(lit, 20, 10, 1);
    const std::vector<devices::Frame> phases = {lit, noCursor, unlit(lit, 10, 5, 5), unlit(noCursor, 10, 5, 5)};
    std::vector<int> seen(phases.size(), 0);
    bool drawn = false;   // the program has put its screen up
    for (auto deadline = Clock::now() + kPatience;
         Clock::now() < deadline && std::count(seen.begin(), seen.end(), 0) > 0;) {
        const devices::Frame shown = WindowPixels();
        int match = -1;
        for (size_t i = 0; i < phases.size() && match < 0; ++i)
            if (Compare(shown, phases[i]).count == 0) match = int(i);
        if (match < 0 && !drawn) continue;
        ASSERT_GE(match, 0) << "every picture the window shows is one of the four";
        drawn = true;
        ++seen[size_t(match)];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "and each of them comes: " << seen[0] << " " << seen[1]
                                                          << " " << seen[2] << " " << seen[3];
    Keys({"Escape"});
    EXPECT_EQ(WindowExit(), 0);
}

TEST_F(WindowSmoke, TheHostKeyPassesTheGivenDisksThroughDriveA) {
    const fs::path one = scratch_ / "one", two = scratch_ / "two";
    fs::create_directories(one);
    fs::create_directories(two);
    std::ofstream(one / "ONE.TXT") << "first disk\r\n";
    std::ofstream(two / "TWO.TXT") << "second disk\r\n";
    const std::vector<std::string> drives = {"--floppy", "A=" + one.string() + ",label=FIRST",
                                             "--floppy", "A=" + two.string() + ",label=SECOND"};
    std::vector<std::string> args = {"--issue", (scratch_ / "issue").string()};
    args.insert(args.end(), drives.begin(), drives.end());
    args.push_back("dos");
    OpenWindow(args, "Larkspire");
    Keys({"ctrl+F12+a", "d", "i", "r", "space", "a", "shift+semicolon", "Return"});
    const devices::Frame headless =
        HeadlessScreenshot(args, "idle\nmedia A: " + two.string() + " label=SECOND\ntype dir a:\\n\n", "type exit\\n\n");
    ExpectWindowShows(headless, {9, 16});
    EXPECT_TRUE(WindowSaid("A: now holds " + two.string()));
    Keys({"ctrl+F12+a", "ctrl+F12+a"});
    EXPECT_TRUE(WindowSaid("A: is empty")) << "after the last disk the drive is empty";
    EXPECT_TRUE(WindowSaid("A: now holds " + one.string())) << "and round again";
    Keys({"e", "x", "i", "t", "Return"});
    EXPECT_EQ(WindowExit(), 0);
}

TEST_F(WindowSmoke, KeysRepeatAsOnAPcAndCapsLockIsTheHosts) {
    const fs::path issue = scratch_ / "issue";
    OpenWindow("TEXTPAD", issue);
    LockCaps();
    FocusElsewhereAndBack();
    Keys({"a", "Caps_Lock", "a"});
    Tool({"xdotool", "keydown", "b", "sleep", "1.5", "keyup", "b"});
    Keys({"c"});
    const std::string log = WaitForLines(issue / "KEYS.LOG", 5);
    EXPECT_EQ(log.substr(0, 12), "1E41\r\n1E61\r\n")
        << "Caps Lock was turned on in the host while the window was away; pressed in the window it goes off";
    // Held for 1.5 s: the make, then after half a second 10.9 repeats a second, 11 in the second left.
    size_t bs = 0;
    for (size_t at = log.find("3062\r\n"); at != std::string::npos; at = log.find("3062\r\n", at + 1)) ++bs;
    EXPECT_NEAR(double(bs), 12.0, 1.0) << "b held down repeats at the PC's rate: " << log;
    EXPECT_EQ(log.substr(log.size() - 6), "2E63\r\n") << "and stops when it is let go";
    Keys({"Escape"});
    EXPECT_EQ(WindowExit(), 0);
}

TEST_F(WindowSmoke, TheMouseIsCapturedMovesClicksAndIsLetGoWithTheHostKey) {
    const fs::path issue = scratch_ / "issue";
    OpenWindow("MOUSEPAD", issue);
    ASSERT_TRUE(WaitForCapture(true)) << "a program that shows the pointer gets the mouse: " << Title();
    Tool({"xdotool", "mousemove_relative", "200", "100", "sleep", "0.3", "click", "1", "sleep", "0.3",
          "mousemove_relative", "--", "-400", "-200", "sleep", "0.3", "click", "1"});
    const std::string log = WaitForLines(issue / "MOUSE.LOG", 2);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(log.c_str(), "press %d %d\r\npress %d %d", &x1, &y1, &x2, &y2), 4) << log;
    // A move across the picture in the window is a move across the driver's 640x200 screen; the
    // pointer starts in its middle and a text mode reports it on the 8x8 grid of the cells.
    const devices::Frame shown = WindowPixels();
    const host::PictureLayout l = host::LayoutPicture({720, 400}, {shown.width, shown.height});
    ASSERT_GT(l.width, 0);
    const double across = 640.0 / l.width, down = 200.0 / l.height;
    EXPECT_NEAR(x1, 320 + 200 * across, 8.5) << "moved 200 window pixels right";
    EXPECT_NEAR(y1, 100 + 100 * down, 8.5) << "and 100 down";
    EXPECT_NEAR(x2, 320 - 200 * across, 8.5) << "then 400 left";
    EXPECT_NEAR(y2, 100 - 100 * down, 8.5) << "and 200 up";
    Keys({"ctrl+F12"});
    EXPECT_TRUE(WaitForCapture(false)) << "Ctrl+F12 lets the mouse go";
    Tool({"xdotool", "click", "1"});
    EXPECT_TRUE(WaitForCapture(true)) << "a click in the window takes it again";
    EXPECT_EQ(ReadFile(issue / "MOUSE.LOG"), log) << "that click was the window's, not the program's";
    CloseWindow();
    EXPECT_EQ(WindowExit(), 0);
}

// The share of a core the process has taken so far, in seconds of processor time.
double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(all.substr(all.rfind(')') + 2));   // after the command's name
    std::string f;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) user = std::stoull(f);
        if (i == 15) system = std::stoull(f);
    }
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

// KNOTWIN's play field as the window shows it: the rope is the only white there at the start of
// a game, before the first object comes.
struct RopeField {
    const devices::Frame& window;
    host::PictureLayout l;
    // In the window, where the picture of a headless screenshot's size is laid out.
    RopeField(const devices::Frame& w, host::PixelSize picture)
        : window(w), l(host::LayoutPicture(picture, {w.width, w.height})) {}
    // In a headless screenshot.
    explicit RopeField(const devices::Frame& shot) : window(shot), l{0, 0, shot.width, shot.height} {}
    bool White(int x, int y) const {
        return window.At(l.x + int((x + 0.5) * l.width / 320), l.y + int((y + 0.5) * l.height / 200)) == 0xFFFFFF;
    }
    // The lowest lit point of the rope down the left edge (the head stands on it or just below).
    int LowestOnTheLeftEdge() const {
        int lowest = -1;
        for (int y = 25; y <= 184; ++y) lowest = White(9, y) ? y : lowest;
        return lowest;
    }
    // The longest run of white along a row of the field.
    int LongestRow() const {
        int best = 0;
        for (int y = 26; y <= 184; ++y)
            for (int x = 10, run = 0; x <= 310; ++x) best = std::max(best, run = White(x, y) ? run + 1 : 0);
        return best;
    }
};

// KNOTWIN at speed 12 as a reader plays it in the window: the notice and the title come up as
// they do headless; once the game starts it reads the mouse's motion and the window takes the
// mouse; a move down sends the rope down the left edge at the game's own pace, which follows the
// wall clock; a move right turns it; the game takes little of a core while it plays.
TEST_F(WindowSmoke, TheRopeGameIsPlayedWithTheMouse) {
    const std::string config({0, 12, 1, 3, 0, 0, 0, 0, 0, 0});   // Novice, speed 12, sound on
    const fs::path issue = scratch_ / "issue", headless = scratch_ / "headless";
    for (const fs::path& dir : {issue, headless}) {
        fs::create_directories(dir);
        std::ofstream(dir / "KNOTWIN.CFG", std::ios::binary) << config;
    }
    const std::vector<std::string> args = {"--issue", headless.string(), "run", "KNOTWIN"};
    const std::string leave = "key esc\nidle\ntype y\n";
    OpenWindow("KNOTWIN", issue);
    ExpectWindowShows(HeadlessScreenshot(args, "", "key space\nidle\n" + leave));
    Keys({"space"});
    const devices::Frame title = HeadlessScreenshot(args, "idle\nkey space\n", leave);
    ExpectWindowShows(title);
    // The pace the game keeps headless: how far the rope goes down in a second of virtual time.
    const devices::Frame second =
        HeadlessScreenshot(args, "idle\nkey space\nidle\nkey space\nkey down\nwait 1s\n", "key esc\nidle\ntype y\nidle\nkey space\nidle\n" + leave);
    const int perSecond = RopeField(second).LowestOnTheLeftEdge() - 25;
    ASSERT_GT(perSecond, 30) << "the rope goes down headless";

    Keys({"space"});
    ASSERT_TRUE(WaitForCapture(true)) << "a game that steers by the mouse's motion gets the mouse: " << Title();
    const double cpuBefore = ProcessorSeconds(window_->Pid());
    const auto start = Clock::now();
    Tool({"xdotool", "mousemove_relative", "0", "40"});
    // The rope's lowest point, with the seconds since the move before and after the window's
    // picture was taken; for a second, well before the rope could reach the bottom.
    struct Sample {
        double before, after;
        int y;
    };
    std::vector<Sample> samples;
    auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    while (since() < 1.0 || samples.size() < 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double before = since();
        const devices::Frame f = WindowPixels();
        samples.push_back({before, since(), RopeField(f, {title.width, title.height}).LowestOnTheLeftEdge()});
    }
    const double cpu = (ProcessorSeconds(window_->Pid()) - cpuBefore) / since();
    std::string seen;
    for (const Sample& s : samples) seen += " " + std::to_string(s.after).substr(0, 4) + "s:" + std::to_string(s.y);
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1].y < 184) EXPECT_GT(samples[i].y, samples[i - 1].y) << "the rope moves on from frame to frame:" << seen;
    }
    const Sample& last = samples.back();
    EXPECT_LE(last.y - 25, perSecond * last.after * 1.25 + 6) << "not faster than the game's pace:" << seen;
    EXPECT_GE(last.y - 25, perSecond * (last.before - 0.2) * 0.5) << "nor much slower:" << seen;
    EXPECT_LT(cpu, 0.8) << "the game's waits let the processor rest";

    Tool({"xdotool", "mousemove_relative", "40", "0"});
    int row = 0;
    for (auto deadline = Clock::now() + std::chrono::seconds(2); row < 40 && Clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        row = RopeField(WindowPixels(), {title.width, title.height}).LongestRow();
    }
    EXPECT_GE(row, 40) << "a move right turns the rope";
    CloseWindow();
    EXPECT_EQ(WindowExit(), 0) << ReadFile(scratch_ / "window.out");
}

// Everything the window's sound card plays, as it plays it: SDL's disk audio driver writes at the
// pace of a card into a pipe, which stays open across the card's stops and starts (the driver
// opens its file anew each time); each read is timed, so the silences of the card show.
class SoundTap {
public:
    explicit SoundTap(const fs::path& pipe) {
        ::mkfifo(pipe.c_str(), 0600);
        fd_ = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);   // a writer too: reads never meet the end
        // Room for seconds of sound: a reader held up on a loaded machine must not hold up the card,
        // which would then fall behind the picture and have sound left out.
        if (fd_ >= 0) ::fcntl(fd_, F_SETPIPE_SZ, 1 << 20);
        reader_ = std::thread([this] { Read(); });
    }
    ~SoundTap() {
        stop_ = true;
        reader_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open() const { return fd_ >= 0; }
    std::vector<int16_t> Samples() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<int16_t> samples(bytes_.size() / 2);
        if (!samples.empty()) std::memcpy(samples.data(), bytes_.data(), samples.size() * 2);
        return samples;
    }
    // The longest time between two reads, in milliseconds, while the samples from..to arrived.
    double LongestPause(size_t from, size_t to) const {
        std::lock_guard<std::mutex> lock(mutex_);
        double longest = 0;
        for (size_t i = 1; i < reads_.size(); ++i) {
            if (reads_[i].samples <= from || reads_[i - 1].samples >= to) continue;
            longest = std::max(longest, std::chrono::duration<double, std::milli>(reads_[i].at - reads_[i - 1].at).count());
        }
        return longest;
    }

private:
    struct ReadAt {
        Clock::time_point at;
        size_t samples;   // samples in all, after this read
    };
    void Read() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[16384];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            bytes_.append(buffer, size_t(n));
            reads_.push_back({Clock::now(), bytes_.size() / 2});
        }
    }
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string bytes_;
    std::vector<ReadAt> reads_;
    std::thread reader_;
};

// The part of a square wave at one loudness: how many samples sound and its frequency.
struct Tone {
    size_t sounding = 0;
    double hertz = 0;
};

// Where the samples up to `end` first hold two half-waves of at least 40 samples in a row: the
// start of a tone below 600 Hz at 48 kHz (one long half-wave alone may be where sound was left out).
size_t SecondToneAt(const std::vector<int16_t>& samples, size_t end) {
    size_t runStart = 0, previousLong = end;
    for (size_t i = 1; i <= end; ++i) {
        if (i < end && samples[i] == samples[runStart]) continue;
        const bool isLong = samples[runStart] != 0 && i - runStart >= 40;
        if (isLong && previousLong != end) return previousLong;
        previousLong = isLong ? runStart : end;
        runStart = i;
    }
    return end;
}

Tone Measure(const std::vector<int16_t>& samples, size_t from, size_t to, int rate) {
    Tone t;
    size_t edges = 0;
    for (size_t i = from; i < to; ++i) {
        if (samples[i] == 0) continue;
        ++t.sounding;
        if (i > from && samples[i - 1] != 0 && (samples[i] > 0) != (samples[i - 1] > 0)) ++edges;
    }
    if (t.sounding > 0) t.hertz = double(edges) / 2 * rate / double(t.sounding);
    return t;
}

TEST_F(WindowSmoke, TheSpeakersTonesArePlayedWholeAndTheCardSleepsInTheSilences) {
    SoundTap tap(scratch_ / "sound.pipe");
    ASSERT_TRUE(tap.Open());
    // The test's card takes a buffer every 5 ms, faster than it plays: on a loaded machine a card
    // slower than the wall clock would make the window drop sound to keep in step with the picture.
    OpenWindow("BEEPER", scratch_ / "issue",
               {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (scratch_ / "sound.pipe").string(), "SDL_DISKAUDIODELAY=5"});
    constexpr int kRate = 48000;
    // Both tones have played once the second (of 500 Hz: half-waves of 48 samples, where the first
    // has 24) has come and the card has stopped: nothing more comes for a second.
    std::vector<int16_t> samples;
    size_t second = 0, last = 0;
    bool stopped = false;
    auto still = Clock::now();
    for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline && !stopped;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<int16_t> now = tap.Samples();
        if (now.size() != samples.size()) still = Clock::now();
        samples = now;
        const auto end = std::find_if(samples.rbegin(), samples.rend(), [](int16_t v) { return v != 0; });
        last = size_t(samples.rend() - end);
        second = SecondToneAt(samples, last);
        stopped = second < last && Clock::now() - still > std::chrono::seconds(1);
    }
    ASSERT_GT(last, 0u) << "no sound at all";
    ASSERT_LT(second, last) << "no second tone";
    EXPECT_TRUE(stopped) << "the card stops once the speaker is silent";
    EXPECT_GE(samples.size() - last, 480u) << "after a buffer of silence";
    Keys({"Escape"});
    EXPECT_EQ(WindowExit(), 0);
    const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
    for (auto it = first; it < samples.begin() + long(last); ++it) {
        if (*it != 0) EXPECT_EQ(std::abs(*it), std::abs(*first)) << "a square wave, at one loudness";
    }
    // A machine too busy to keep the card fed leaves gaps of silence in a tone: only the tone's
    // own samples are counted.
    const Tone a = Measure(samples, size_t(first - samples.begin()), second, kRate);
    const Tone b = Measure(samples, second, last, kRate);
    EXPECT_NEAR(double(a.sounding), 0.3 * kRate, kRate * 0.006) << "300 ms of the first tone";
    EXPECT_NEAR(a.hertz, 1000.0, 10.0);
    EXPECT_NEAR(double(b.sounding), 0.3 * kRate, kRate * 0.006) << "all of the second, after the card's sleep";
    EXPECT_NEAR(b.hertz, 500.0, 5.0);
    EXPECT_GT(tap.LongestPause(size_t(first - samples.begin()), second), 150.0) << "the card slept between the tones";
}

// The built issue in a folder of the test's own, for larkspire itself in the window and headless.
fs::path IssueCopy(const fs::path& to) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(LKS_ISSUE_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
    return to;
}

// larkspire itself in a window, with the options and verb given, as `make run` starts it.
class IssueWindow : public WindowSmoke {
protected:
    void OpenLarkspire(const std::vector<std::string>& args, const std::string& program) {
        std::vector<std::string> argv = {LARKSPIRE, "--issue", IssueCopy(scratch_ / "issue").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        window_ = std::make_unique<Child>(argv, Env(), scratch_ / "window.out", scratch_);
        ASSERT_TRUE(window_->Started());
        windowId_ = xsession::FindWindow(Env(), "Larkspire - " + program, scratch_);
        ASSERT_FALSE(windowId_.empty()) << "no window came up: " << ReadFile(scratch_ / "window.out");
        Tool({"xdotool", "windowfocus", "--sync", windowId_});
    }
    // The picture the same keys leave headless: larkspire's own run up to a screenshot, then the
    // keys that end it.
    devices::Frame Headless(const std::vector<std::string>& args, const std::string& script, const std::string& ending) {
        const fs::path shot = scratch_ / "headless.png", file = scratch_ / "script.txt";
        std::ofstream(file) << script << "idle\nscreenshot " << shot.string() << "\n" << ending;
        std::vector<std::string> argv = {LARKSPIRE, "--headless", "--script", file.string(), "--issue",
                                         IssueCopy(scratch_ / "headless").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string out;
        EXPECT_EQ(RunTool(argv, {}, scratch_, out), 0) << out;
        devices::Frame f;
        EXPECT_TRUE(ReadPng(shot, f)) << "no headless screenshot: " << out;
        fs::remove_all(scratch_ / "headless");
        return f;
    }
    // Waits until the window's title names the program.
    void WaitForProgram(const std::string& program) {
        for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline;) {
            if (Title().rfind("Larkspire - " + program, 0) == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "the window never named " << program << ": " << Title();
    }
    void Type(const std::string& text) { Tool({"xdotool", "type", "--delay", "40", text}); }
};

// `make run`: the issue opens on the menu's welcome page; the menu hands NoteWell over, and after
// it shows the next ad and then the menu on NoteWell again, as the headless run does.
TEST_F(IssueWindow, OpensOnTheWelcomePageAndComesBackFromAProgramOnItsItem) {
    OpenLarkspire({}, "LKSMENU");
    const std::string quit = "key esc\nwait 1s\nidle\nkey y\n";
    ExpectWindowShows(Headless({}, "wait 1s\n", "key space\nwait 1s\nidle\n" + quit));
    Keys({"space", "Return"});
    WaitForProgram("NOTEWELL");
    Keys({"g", "Escape", "Escape", "y"});
    WaitForProgram("LKSMENU");
    const std::string there = "wait 1s\nidle\nkey space\nwait 1s\nidle\nkey enter\nwait 2s\nidle\nkey g\nwait 500ms\nidle\n"
                              "key esc\nwait 500ms\nidle\nkey esc\nwait 500ms\nidle\nkey y\nwait 2s\n";
    ExpectWindowShows(Headless({}, there, "key esc\nwait 1s\nidle\n" + quit));
    Keys({"Escape"});
    ExpectWindowShows(Headless({}, there + "idle\nkey esc\nwait 1s\n", quit));
    Keys({"Escape", "y"});
    EXPECT_EQ(WindowExit(), 0) << ReadFile(scratch_ / "window.out");
}

// The calculator installed at the prompt pops up over the database and over the memo editor in
// the window as it does headless, each program's screen comes back whole, and it is removed.
TEST_F(IssueWindow, TheResidentCalculatorPopsUpOverTheDatabaseAndTheMemoEditor) {
    OpenLarkspire({"dos"}, "COMMAND");
    const std::vector<std::string> dos = {"dos"};
    const std::string db = "idle\ntype ABAXO\\n\nwait 500ms\nidle\ntype JTPL2\\n\nwait 3s\nidle\nkey space\nwait 1s\n";
    const std::string leaveDb = "key esc\nwait 500ms\nkey y\nwait 1s\nkey space\nwait 2s\nidle\n";
    const std::string out = "type ABAXO /R\\n\nwait 500ms\nidle\ntype EXIT\\n\n";
    const std::string calculation = "idle\nkey lshift+ctrl\nwait 500ms\nidle\ntype 7*6=\nwait 500ms\n";
    Type("ABAXO");
    Keys({"Return"});
    Type("JTPL2");
    Keys({"Return"});
    WaitForProgram("JTPL2");
    Keys({"space"});
    const devices::Frame database = Headless(dos, db, leaveDb + out);
    ExpectWindowShows(database, {9, 16});
    Keys({"shift+ctrl"});
    Type("7*6=");
    ExpectWindowShows(Headless(dos, db + calculation, "key esc\nwait 500ms\nidle\n" + leaveDb + out), {9, 16});
    Keys({"Escape"});
    ExpectWindowShows(database, {9, 16});
    Keys({"Escape", "y", "space"});
    WaitForProgram("COMMAND");
    Type("NOTEWELL");
    Keys({"Return"});
    WaitForProgram("NOTEWELL");
    Keys({"g", "Down", "Down", "Return"});
    Type("Every reader");
    const std::string memo = db + calculation + "idle\nkey esc\nwait 500ms\n" + leaveDb + "type NOTEWELL\\n\nwait 1s\nidle\nkey g\nwait 500ms\nidle\nkey down\nkey down\n"
                             "key enter\nwait 500ms\nidle\ntype Every reader\nwait 500ms\n";
    const std::string leaveMemo = "key esc\nwait 500ms\nidle\nkey o\nwait 1s\nidle\n";
    const devices::Frame editor = Headless(dos, memo, leaveMemo + out);
    ExpectWindowShows(editor, {9, 16});
    Keys({"shift+ctrl"});
    ExpectWindowShows(Headless(dos, memo + "idle\nkey lshift+ctrl\nwait 500ms\n", "key esc\nwait 500ms\nidle\n" + leaveMemo + out),
                      {9, 16});
    Keys({"Escape"});
    ExpectWindowShows(editor, {9, 16});
    Keys({"Escape", "o"});
    WaitForProgram("COMMAND");
    Type("ABAXO /R");
    Keys({"Return"});
    ExpectWindowShows(Headless(dos, memo + leaveMemo + "type ABAXO /R\\n\nwait 500ms\n", "type EXIT\\n\n"), {9, 16});
    Type("EXIT");
    Keys({"Return"});
    EXPECT_EQ(WindowExit(), 0) << ReadFile(scratch_ / "window.out");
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
