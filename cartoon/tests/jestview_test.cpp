// JESTVIEW as a person meets it: the cartoon on the screen until a key or a button's release.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cartoon/jestview.h"
#include "e2e/support.h"
#include "host/session.h"
#include "gfxkit/packed.h"
#include "platform/bios/video.h"
#include "platform/devices/render.h"
#include "tools/png_io.h"

namespace {

using Step = std::function<void(platform::VirtualPc&)>;

TEST(Jestview, BuiltInStreamUnpacksToExactlyOneScreen) {
    const auto stream = cartoon::JestPicture();
    std::vector<uint8_t> out(16001, 0xEE);
    const auto res = gfxkit::PackUnpack(stream, out);
    EXPECT_TRUE(res.complete);
    EXPECT_EQ(res.consumed, stream.size());
    EXPECT_EQ(res.produced, 16000u);
    EXPECT_EQ(out[16000], 0xEE);
    // Literal runs of at most 40 bytes and repeats of at most 80: the limits the build packs it
    // with (picpack --literal 40 --repeat 80 in cartoon/CMakeLists.txt).
    for (size_t i = 0; i < stream.size();) {
        const int8_t c = int8_t(stream[i]);
        ASSERT_NE(c, -128);
        EXPECT_LE(c >= 0 ? c + 1 : 1 - c, c >= 0 ? 40 : 80);
        i += c >= 0 ? size_t(c) + 2 : 2;
    }
}

// The run's host: at every wait for input the next step happens; with none left the run stops.
class StepHost : public machine::HostLink {
public:
    StepHost(platform::VirtualPc& vpc, std::vector<Step> steps) : vpc_(vpc), steps_(std::move(steps)) {}
    uint64_t NextDue(uint64_t) override { return UINT64_MAX; }
    void Sync(machine::Machine&) override {}
    void InputWait(machine::Machine&, machine::WaitKind) override {
        if (++waits > 200) throw machine::RunStop{124, "spent"};
        if (next_ < steps_.size()) steps_[next_++](vpc_);
    }
    int waits = 0;

private:
    platform::VirtualPc& vpc_;
    std::vector<Step> steps_;
    size_t next_ = 0;
};

Step Key() {
    return [](platform::VirtualPc& v) { v.keyboard.Send(0x1E), v.keyboard.Send(0x9E); };
}
Step Button(int index, bool down) {
    return [=](platform::VirtualPc& v) { v.mouse.Button(index, down); };
}
Step Nothing() {
    return [](platform::VirtualPc&) {};
}

// The cartoon's PNG against the screen as the renderer shows it: ink where the picture has index 1.
void ExpectScreenIsThePicture(platform::VirtualPc& v) {
    tools::IndexedPicture png;
    std::string error;
    ASSERT_TRUE(tools::ReadIndexedPng(LKS_SOURCE_DIR "/content/cartoon/jestview.png", png, error)) << error;
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 200);
    const devices::Frame frame = devices::RenderFrame(v.video, v.pc.mem);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 200);
    const uint32_t ink = frame.At(0, 0);
    EXPECT_NE(ink, 0u);   // the picture's paper is the lit colour
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) wrong += (frame.At(x, y) == ink) != (png.pixels[size_t(y) * 640 + size_t(x)] == 1);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(v.pc.mem.Byte(machine::kDataSeg, bios::kVideoMode), 6);
}

struct RunCase {
    const char* what;
    bool mouse;
    bool typeAhead;
    std::vector<Step> steps;
    int status;   // the exit code, or 124 when the run waits on with nothing left to do
};

TEST(Jestview, EndsOnAKeyOrAButtonReleaseButNotAPress) {
    const std::vector<RunCase> cases = {
        {"a key", true, false, {Key()}, 0},
        {"a key typed before the start", true, true, {}, 0},
        {"a left press alone", true, false, {Button(0, true), Nothing(), Nothing()}, 124},
        {"a left press and release", true, false, {Button(0, true), Nothing(), Button(0, false)}, 0},
        {"a right click", true, false, {Button(1, true), Button(1, false)}, 0},
        {"a key without a mouse", false, false, {Key()}, 0},
        {"a click without a mouse", false, false, {Button(0, true), Button(0, false)}, 124},
    };
    for (const auto& c : cases) {
        platform::PcConfig config;
        config.adapter = devices::Adapter::Cga;
        config.mouse = c.mouse;
        e2e::TestMachine m({cartoon::JestviewProgram()}, config);
        platform::VirtualPc& v = m.Pc();
        StepHost host(v, c.steps);
        v.pc.SetHost(&host);
        if (c.typeAhead) Key()(v);
        int status = -1;
        try {
            status = v.dos.Exec("C:\\JESTVIEW.EXE", "").exitCode;
        } catch (const machine::RunStop& s) {
            status = s.status;
        }
        v.pc.SetHost(nullptr);
        // With no steps left a waiting viewer would run into the host's limit and stop with 124.
        EXPECT_EQ(status, c.status) << c.what;
        ExpectScreenIsThePicture(v);
    }
}

TEST(Jestview, HeadlessRunWithAScriptedKey) {
    for (auto adapter : {devices::Adapter::Cga, devices::Adapter::Ega, devices::Adapter::Vga}) {
        platform::PcConfig config;
        config.adapter = adapter;
        e2e::TestMachine m({cartoon::JestviewProgram()}, config);
        EXPECT_EQ(m.Run("JESTVIEW", {}, "wait 1s\nkey a\n"), 0) << m.Message();
        ExpectScreenIsThePicture(m.Pc());
    }
}

// The headless runner's own screenshot, taken by the script, against the cartoon's PNG.
void ExpectShotIsThePicture(const std::string& shot) {
    tools::IndexedPicture png;
    std::string error;
    ASSERT_TRUE(tools::ReadIndexedPng(LKS_SOURCE_DIR "/content/cartoon/jestview.png", png, error)) << error;
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(tools::ReadRgbPng(shot, width, height, rgb, error)) << error;
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 200);
    int wrong = 0;
    for (size_t i = 0; i < rgb.size(); ++i) wrong += (rgb[i] == rgb[0]) != (png.pixels[i] == 1);
    EXPECT_EQ(wrong, 0);
}

TEST(Jestview, ScriptedScreenshotsKeysAndClicks) {
    struct Case {
        const char* what;
        std::string script;
        int status;
    };
    const std::vector<Case> cases = {
        {"a key", "wait 1s\nscreenshot SHOT\nkey a\n", 0},
        {"a click", "wait 1s\nmouse down left\nwait 1s\nscreenshot SHOT\nmouse up left\n", 0},
        {"a press alone", "wait 1s\nmouse down left\nwait 1s\nscreenshot SHOT\n", 124},
    };
    for (const auto& c : cases) {
        platform::PcConfig config;
        config.adapter = devices::Adapter::Cga;
        e2e::TestMachine m({cartoon::JestviewProgram()}, config);
        if (host::MakeVerbs(m.Pc()).count("screenshot") == 0) GTEST_SKIP() << "the runner has no screenshot command";
        const std::string shot = (m.IssueDir() / "shot.png").string();
        std::string script = c.script;
        script.replace(script.find("SHOT"), 4, shot);
        EXPECT_EQ(m.Run("JESTVIEW", {}, script), c.status) << c.what << ": " << m.Message();
        ExpectShotIsThePicture(shot);
        EXPECT_EQ(m.Pc().pc.mem.Byte(machine::kDataSeg, bios::kVideoMode), 6) << c.what;
    }
}

}  // namespace
