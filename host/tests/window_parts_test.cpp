// Tests of the window's parts that need no display: the keyboard's sequences and typematic, the
// host keys, the picture's layout, the speaker's samples and the wall-clock pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "host/host_keys.h"
#include "host/media_cycle.h"
#include "host/pc_keyboard.h"
#include "host/picture_layout.h"
#include "host/picture_scaler.h"
#include "host/square_wave.h"
#include "host/wall_clock.h"

namespace {

using host::KeyKind;
using host::PcKey;
using Bytes = std::vector<uint8_t>;

// The break byte the tests expect for a plain key is its make byte with the top bit set, so 0x1E
// for kA comes back as 0x9E. A grey key sends 0xE0 ahead of both, which is how kUp differs from
// the keypad key that shares 0x48.
PcKey Plain(uint8_t code, bool grey = false) { return PcKey{{code, grey}, KeyKind::Plain}; }
const PcKey kLeftShift = Plain(0x2A), kRightShift = Plain(0x36), kCtrl = Plain(0x1D), kAlt = Plain(0x38);
const PcKey kUp = Plain(0x48, true), kKpSlash = Plain(0x35, true), kA = Plain(0x1E);
const PcKey kPrtSc{{0x37, true}, KeyKind::PrintScreen}, kPause{{0x45, false}, KeyKind::Pause};

TEST(PcKeyboard, SequencesOfTheGreyAndSpecialKeys) {
    // The held keys go down first, under the same Num Lock state, and what they send is dropped.
    // The fields make and brk are what the tested key alone sends while the others stay down.
    struct Case {
        const char* what;
        std::vector<PcKey> held;
        PcKey key;
        bool numLock;
        Bytes make, brk;
    } cases[] = {
        {"letter", {}, kA, false, {0x1E}, {0x9E}},
        {"grey arrow", {}, kUp, false, {0xE0, 0x48}, {0xE0, 0xC8}},
        {"grey arrow, Num Lock on", {}, kUp, true, {0xE0, 0x2A, 0xE0, 0x48}, {0xE0, 0xC8, 0xE0, 0xAA}},
        {"grey arrow, left Shift", {kLeftShift}, kUp, false, {0xE0, 0xAA, 0xE0, 0x48}, {0xE0, 0xC8, 0xE0, 0x2A}},
        {"grey arrow, both Shifts, Num Lock on", {kLeftShift, kRightShift}, kUp, true,
         {0xE0, 0xAA, 0xE0, 0xB6, 0xE0, 0x48}, {0xE0, 0xC8, 0xE0, 0x2A, 0xE0, 0x36}},
        {"keypad slash, right Shift", {kRightShift}, kKpSlash, false, {0xE0, 0xB6, 0xE0, 0x35}, {0xE0, 0xB5, 0xE0, 0x36}},
        {"keypad slash, Num Lock on", {}, kKpSlash, true, {0xE0, 0x35}, {0xE0, 0xB5}},
        {"Print Screen", {}, kPrtSc, false, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        {"Shift+Print Screen", {kLeftShift}, kPrtSc, false, {0xE0, 0x37}, {0xE0, 0xB7}},
        {"Alt+Print Screen is SysReq", {kAlt}, kPrtSc, false, {0x54}, {0xD4}},
        {"Pause", {}, kPause, false, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        {"Ctrl+Pause is Break", {kCtrl}, kPause, false, {0xE0, 0x46, 0xE0, 0xC6}, {}},
    };
    // A new keyboard for each case keeps held keys from leaking into the next. In the left Shift
    // row the arrow is wrapped: 0xE0 0xAA lifts Shift for the program, 0xE0 0x48 is the arrow, and
    // on release 0xE0 0xC8 is followed by 0xE0 0x2A, which puts Shift back down. With Num Lock on
    // and no Shift held the wrapping is the other way round, a Shift pressed and then lifted.
    for (const Case& c : cases) {
        host::PcKeyboard kb;
        for (const PcKey& h : c.held) kb.Down(h, 0, c.numLock);
        EXPECT_EQ(kb.Down(c.key, 0, c.numLock), c.make) << c.what;
        // Pause and Break send their whole sequence on the press, so their release must give
        // nothing.
        EXPECT_EQ(kb.Up(c.key, c.numLock), c.brk) << c.what;
    }
}

TEST(PcKeyboard, TheLastKeyRepeatsAtThePcsTypematicRate) {
    host::PcKeyboard kb;
    const uint64_t delay = host::PcKeyboard::kRepeatDelay, interval = host::PcKeyboard::kRepeatInterval;
    EXPECT_EQ(kb.Down(kA, 1000, false), Bytes{0x1E});
    // The repeated press must also leave the timer alone: the first repeat is still due at 1000 +
    // delay, not 2000 + delay.
    EXPECT_EQ(kb.Down(kA, 2000, false), Bytes{}) << "the host's own repeat is not the PC's";
    EXPECT_EQ(kb.Repeat(1000 + delay - 1), Bytes{});
    EXPECT_EQ(kb.Repeat(1000 + delay), Bytes{0x1E});
    EXPECT_EQ(kb.Repeat(1000 + delay + interval - 1), Bytes{});
    EXPECT_EQ(kb.Repeat(1000 + delay + interval), Bytes{0x1E});
    // This call comes 49 intervals after the last repeat. The missed ones are dropped, and the
    // next is due one interval on, at 51, as the two calls below check from either side.
    EXPECT_EQ(kb.Repeat(1000 + delay + 50 * interval), Bytes{0x1E}) << "a stall gives one repeat, not a burst";
    EXPECT_EQ(kb.Repeat(1000 + delay + 51 * interval - 1), Bytes{});
    EXPECT_EQ(kb.Repeat(1000 + delay + 51 * interval), Bytes{0x1E});
    EXPECT_EQ(kb.Down(kUp, 9'000'000, true), (Bytes{0xE0, 0x2A, 0xE0, 0x48}));
    // Only the key's own bytes repeat. The 0xE0 0x2A that Num Lock put before the make is sent
    // once, and its 0xE0 0xAA waits for the release.
    EXPECT_EQ(kb.Repeat(9'000'000 + delay), (Bytes{0xE0, 0x48})) << "the newest key takes the repeat over";
    EXPECT_EQ(kb.Up(kA, false), Bytes{0x9E});
    EXPECT_EQ(kb.Repeat(9'000'000 + delay + interval), (Bytes{0xE0, 0x48})) << "and keeps it when an older one lifts";
    EXPECT_EQ(kb.Up(kUp, true), (Bytes{0xE0, 0xC8, 0xE0, 0xAA}));
    // With the repeating key up nothing is due, however late the call. Half the range is used so
    // that adding a delay to the time can't wrap round.
    EXPECT_EQ(kb.Repeat(UINT64_MAX / 2), Bytes{});
}

TEST(PcKeyboard, LosingTheFocusLetsEveryKeyGo) {
    host::PcKeyboard kb;
    kb.Down(kCtrl, 0, false);
    kb.Down(kA, 0, false);
    EXPECT_TRUE(kb.CtrlDown());
    // The expected order lets A go before Ctrl, the later press first, so a program never sees A
    // held without its Ctrl.
    EXPECT_EQ(kb.ReleaseAll(false), (Bytes{0x9E, 0x9D}));
    EXPECT_FALSE(kb.CtrlDown());
    EXPECT_EQ(kb.Repeat(UINT64_MAX / 2), Bytes{});
}

TEST(HostKeys, CtrlF12CommandsAndAltEnter) {
    using host::HostAction;
    const PcKey f12 = Plain(0x58), s = Plain(0x1F), q = Plain(0x10), enter = Plain(0x1C), kpEnter = Plain(0x1C, true);
    struct Step {
        PcKey key;
        bool down, ctrl, alt;
        bool taken;
        HostAction action;
    };
    // The steps are one continuous session on one filter, so their order matters: what a release
    // does depends on the presses before it. A taken key is kept from the PC, and its release is
    // taken too, even when Alt has gone up first, or the PC would get a break with no make.
    const std::vector<Step> steps = {
        {f12, true, false, false, false, HostAction::None},   // F12 alone is the PC's
        {f12, false, false, false, false, HostAction::None},
        {f12, true, true, false, true, HostAction::None},     // Ctrl+F12: the host key
        {s, true, true, false, true, HostAction::Screenshot},
        {s, false, true, false, true, HostAction::None},
        {Plain(0x2D), true, true, false, false, HostAction::None},  // X is no command: the PC's
        {f12, false, true, false, true, HostAction::None},    // used for a command: no mouse release
        {f12, true, true, false, true, HostAction::None},
        {f12, false, true, false, true, HostAction::ReleaseMouse},
        {enter, true, false, true, true, HostAction::Fullscreen},
        {enter, false, false, false, true, HostAction::None},
        {kpEnter, true, false, true, true, HostAction::Fullscreen},
        {kpEnter, false, false, true, true, HostAction::None},
        {enter, true, false, false, false, HostAction::None},
        {f12, true, true, false, true, HostAction::None},
        {q, true, true, false, true, HostAction::Quit},
    };
    host::HostKeys keys;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& st = steps[i];
        const auto r = keys.Filter(st.key, st.down, st.ctrl, st.alt);
        EXPECT_EQ(r.taken, st.taken) << "step " << i;
        EXPECT_EQ(r.action, st.action) << "step " << i;
    }
}

TEST(MediaCycle, EachSwapPutsTheNextDiskInAndAnEmptyDriveAfterTheLast) {
    auto disk = [](char letter, const char* folder) {
        platform::FloppySetup f;
        f.letter = letter;
        f.folder = folder;
        return f;
    };
    // The first entry for a letter is what its drive holds at power-on, so the first swap of A:
    // gives "two", then come the empty drive, "one" and "two" again. The entries of the two drives
    // may be mixed, and each drive keeps its own place.
    host::MediaCycle cycle({disk('A', "one"), disk('B', ""), disk('A', "two"), disk('B', "three")});
    const std::vector<std::string> wantA = {"two", "", "one", "two"};
    for (const std::string& want : wantA) EXPECT_EQ(cycle.Next('A')->folder, want);
    EXPECT_EQ(cycle.Next('B')->folder, "three") << "B: was empty at power-on";
    EXPECT_EQ(cycle.Next('B')->folder, "");
    EXPECT_EQ(cycle.Next('B')->letter, 'B');
    EXPECT_FALSE(host::MediaCycle({disk('B', "")}).Next('B')) << "no disks given: nothing to swap";
}

TEST(PictureLayout, FourByThreeAndWholeMultiplesWhereTheyFit) {
    using host::PictureLayout;
    // The layout is x, y, width, height and then the scale across and down, rounded up: 200 rows
    // over 480 is 2.4, written as 3. The rest of the window is split evenly, as in (1920 - 1280) /
    // 2 = 320 and (1080 - 960) / 2 = 60, and an odd pixel is dropped, as in (320 - 267) / 2 = 26.
    struct Case {
        host::PixelSize frame, window;
        PictureLayout want;
    } cases[] = {
        {{640, 200}, {640, 480}, {0, 0, 640, 480, 1, 3}},
        {{320, 200}, {1280, 960}, {0, 0, 1280, 960, 4, 5}},
        {{640, 480}, {1280, 960}, {0, 0, 1280, 960, 2, 2}},
        {{720, 400}, {1440, 1080}, {0, 0, 1440, 1080, 2, 3}},
        {{640, 350}, {1920, 1080}, {320, 60, 1280, 960, 2, 3}},       // 1280 of a possible 1440: whole
        {{720, 350}, {1280, 960}, {0, 0, 1280, 960, 2, 3}},           // 720 of 1280 would waste it: fill
        {{640, 400}, {320, 200}, {26, 0, 267, 200, 1, 1}},            // smaller than the picture
        {{640, 400}, {2000, 480}, {680, 0, 640, 480, 1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::LayoutPicture(c.frame, c.window), c.want)
            << c.frame.width << "x" << c.frame.height << " in " << c.window.width << "x" << c.window.height;
    }
    EXPECT_EQ(host::InitialWindowSize({720, 400}, {1600, 1200}), (host::PixelSize{1440, 1080}));
    // The picture gets nine tenths of the desktop: 1024 x 0.9 = 921.6 and 768 x 0.9 = 691.2,
    // rounded. In the last case 1050 x 0.9 = 945 sets the height and 945 x 4 / 3 = 1260 the width.
    EXPECT_EQ(host::InitialWindowSize({320, 200}, {1024, 768}), (host::PixelSize{922, 691}));
    // A desktop too small for it still gets 640x480; the size doesn't shrink further.
    EXPECT_EQ(host::InitialWindowSize({640, 200}, {500, 300}), (host::PixelSize{640, 480}));
    EXPECT_EQ(host::InitialWindowSize({720, 400}, {1920, 1050}), (host::PixelSize{1260, 945})) << "a 1080p desktop";
}

devices::Frame Picture(int w, int h, std::vector<uint32_t> pixels) { return devices::Frame{w, h, std::move(pixels)}; }

// A canvas of its own for the scaler to draw into.
struct TestCanvas {
    // The fill is a value no expected picture holds, so a pixel the scaler fails to write shows
    // up.
    TestCanvas(int w, int h) : pixels(size_t(w) * size_t(h), 0xDEAD), canvas{pixels.data(), w, {w, h}} {}
    // This must be declared before canvas, whose initializer takes its data pointer; members are
    // built in the order of declaration. A copy of the struct would have a canvas that still
    // points into the first one's pixels.
    std::vector<uint32_t> pixels;
    host::Canvas canvas;
};

TEST(PictureScaler, WholeMultiplesAreExactAndSeamsAreShared) {
    host::PictureScaler scaler;
    TestCanvas c(6, 3);
    // Two rows are spread over three, so each covers one and a half and the middle row mixes them
    // equally: red over blue gives 0x7F007F, with 255 / 2 cut to 127. The picture is 4 wide at x =
    // 1, so the columns beside it must be cleared to 0.
    const auto first = scaler.Draw(Picture(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}), {}, {1, 0, 4, 3, 2, 2}, c.canvas);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].width * first[0].height, 18) << "the first picture fills the window";
    const std::vector<uint32_t> want = {
        0, 0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0,
        0, 0x7F007F, 0x7F007F, 0x7FFF7F, 0x7FFF7F, 0,   // half of each row: the seam
        0, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0,
    };
    EXPECT_EQ(c.pixels, want);
}

TEST(PictureScaler, OnlyTheChangedBoxesAreRedrawn) {
    host::PictureScaler scaler;
    TestCanvas c(64, 200);
    const std::vector<uint32_t> plain(32 * 100, 0x112233);
    const host::PictureLayout layout{0, 0, 64, 200, 2, 2};
    // This first drawing is whole and gives the scaler its picture, layout and canvas to compare
    // with; without it the next call could not come back empty.
    scaler.Draw(Picture(32, 100, plain), {}, layout, c.canvas);
    EXPECT_TRUE(scaler.Draw(Picture(32, 100, plain), {}, layout, c.canvas).empty()) << "nothing changed";
    std::vector<uint32_t> px = plain;
    px[5 * 32 + 7] = 0xFFFFFF;
    px[90 * 32 + 20] = 0xFFFFFF;
    const devices::Frame after = Picture(32, 100, px);
    const std::vector<devices::FrameBox> boxes = {{7, 5, 1, 1}, {20, 90, 1, 1}};
    // At twice the size the pixel at column 7, row 5 becomes the 2x2 box at 14, 10. The two checks
    // below look at its last row, 11, and at row 12, which must keep the old colour.
    EXPECT_EQ(scaler.Draw(after, boxes, layout, c.canvas),
              (std::vector<host::PixelRect>{{14, 10, 2, 2}, {40, 180, 2, 2}}));
    EXPECT_EQ(c.pixels[size_t(11 * 64 + 15)], 0xFFFFFFu);
    EXPECT_EQ(c.pixels[size_t(12 * 64 + 15)], 0x112233u);
    // The two boxes together span columns 0 to 4 and rows 40 to 45, which is 5x6 and doubles to
    // 10x12 at 0, 80. Boxes at rows 5 and 90 stayed apart above.
    EXPECT_EQ(scaler.Draw(after, {{{0, 40, 1, 1}, {3, 45, 2, 1}}}, layout, c.canvas),
              (std::vector<host::PixelRect>{{0, 80, 10, 12}})) << "boxes a few rows apart are drawn as one";
    TestCanvas taller(64, 210);
    EXPECT_EQ(scaler.Draw(after, {}, {0, 5, 64, 200, 2, 2}, taller.canvas), (std::vector<host::PixelRect>{{0, 0, 64, 210}}))
        << "a new canvas is drawn whole";
}

// The boxes drawn after changes leave the canvas as a whole drawing of the new picture would, at
// whole multiples, at fractions and smaller than the picture.
TEST(PictureScaler, DrawingTheChangedBoxesEqualsDrawingTheWhole) {
    const struct {
        host::PixelSize frame, canvas;
    } cases[] = {{{720, 400}, {1440, 1080}}, {{640, 200}, {1280, 960}}, {{320, 200}, {1000, 750}}, {{640, 350}, {500, 400}}};
    for (const auto& k : cases) {
        // The seed is fixed by the case, so a failure comes back the same on each run.
        std::mt19937 random(uint32_t(k.canvas.width));
        std::vector<uint32_t> px(size_t(k.frame.width) * size_t(k.frame.height));
        for (uint32_t& p : px) p = random() % 4 == 0 ? random() & 0xFFFFFF : 0x0000AA;
        const host::PictureLayout layout = host::LayoutPicture(k.frame, k.canvas);
        host::PictureScaler scaler;
        TestCanvas c(k.canvas.width, k.canvas.height);
        scaler.Draw(Picture(k.frame.width, k.frame.height, px), {}, layout, c.canvas);
        // The canvas and scaler are carried from round to round, so a stale pixel left by one
        // round is still there to be found in the next.
        for (int round = 0; round < 4; ++round) {
            std::vector<devices::FrameBox> boxes;
            for (int i = 0; i < 5; ++i) {
                // The moduli keep the 9x16 box inside the picture: x is at most width - 10 and y
                // at most height - 17. Boxes may overlap.
                devices::FrameBox b{int(random() % uint32_t(k.frame.width - 9)), int(random() % uint32_t(k.frame.height - 16)), 9, 16};
                for (int y = b.y; y < b.y + b.height; ++y)
                    for (int x = b.x; x < b.x + b.width; ++x) px[size_t(y) * size_t(k.frame.width) + size_t(x)] = random() & 0xFFFFFF;
                boxes.push_back(b);
            }
            std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
            const devices::Frame now = Picture(k.frame.width, k.frame.height, px);
            scaler.Draw(now, boxes, layout, c.canvas);
            host::PictureScaler fresh;
            TestCanvas whole(k.canvas.width, k.canvas.height);
            fresh.Draw(now, {}, layout, whole.canvas);
            // The vectors are compared inside ASSERT_TRUE because a failed ASSERT_EQ would try to
            // print them, and the message names the case instead.
            ASSERT_TRUE(c.pixels == whole.pixels) << k.frame.width << "x" << k.frame.height << " in " << k.canvas.width
                                                  << "x" << k.canvas.height << ", round " << round;
        }
    }
}

TEST(SquareWave, FollowsTheSpeakerAndIsSilentWhenOff) {
    host::SquareWave wave(48000, 100);
    const uint64_t ms = machine::kPitHz / 1000;
    EXPECT_TRUE(wave.Render(0).empty());
    wave.Change(0, 1000.0);
    // The division drops a fraction of a tick; the extra one carries the time past the full 2 ms,
    // which is 96 samples at 48 a millisecond. The end of the rendering is rounded up the same way
    // to get 144.
    wave.Change(2 * machine::kPitHz / 1000 + 1, 0);
    const std::vector<int16_t> s = wave.Render(3 * machine::kPitHz / 1000 + 1);
    ASSERT_EQ(s.size(), 144u);
    // 1000 Hz at 48000 samples a second is 48 samples a cycle, 24 high and then 24 low.
    for (size_t i = 0; i < 96; ++i) EXPECT_EQ(s[i], (i % 48) < 24 ? 100 : -100) << i;
    for (size_t i = 96; i < 144; ++i) EXPECT_EQ(s[i], 0) << i;
    wave.Change(4 * ms, 30000.0);  // above what 48 kHz can carry
    // The limit is half the rate, 24000 Hz; a higher tone is rendered as silence, not folded down
    // to a false pitch.
    for (int16_t v : wave.Render(5 * ms)) EXPECT_EQ(v, 0);
}

TEST(SquareWave, AQuietWaveSkipsItsSilenceAndTheNextToneStartsOnTime) {
    host::SquareWave wave(48000, 100);
    const uint64_t ms = machine::kPitHz / 1000;
    EXPECT_TRUE(wave.Render(0).empty());
    EXPECT_TRUE(wave.Quiet());
    wave.Skip(10 * ms);
    wave.Change(10 * ms + ms / 2, 1000.0);
    EXPECT_FALSE(wave.Quiet()) << "a tone is coming";
    // With a change waiting the skip must do nothing. If it moved on to 20 ms, the rendering up to
    // 11 ms would have no samples left to give.
    wave.Skip(20 * ms);
    const std::vector<int16_t> s = wave.Render(11 * ms);
    ASSERT_EQ(s.size(), 48u) << "only the millisecond after the skip";
    // The tone begins half a millisecond in, after 24 silent samples. The wave's phase starts with
    // the tone, so the 24 that follow are one full high half-wave.
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(s[i], 0) << i;
    for (size_t i = 24; i < 48; ++i) EXPECT_EQ(s[i], 100) << "the tone from its first half-wave: " << i;
}

TEST(WallClock, WaitsWhenAheadAndMovesOnWhenFarBehind) {
    host::WallClock clock;
    const uint64_t v0 = 1000, tenMs = machine::PitFromMs(10), oneMs = machine::PitFromMs(1);
    // The lead is converted back from ticks and not written as 10 ms, since a whole number of
    // ticks need not be exactly 10 ms.
    const int64_t w0 = 5'000'000'000, lead = host::NsFromPit(tenMs);
    clock.Start(v0, w0);
    EXPECT_EQ(clock.AheadNs(v0 + tenMs, w0), lead);
    EXPECT_EQ(clock.AheadNs(v0 + tenMs, w0 + 4'000'000), lead - 4'000'000);
    EXPECT_EQ(clock.AheadNs(v0 + tenMs, w0 + 50'000'000), 0) << "behind: run on";
    // At 50 ms of wall time for 10 ms of virtual time the clock is about 40 ms late. AheadNs stops
    // at 0, but LeadNs goes negative and the pairing from Start stays, so the lost time can still
    // be made up.
    EXPECT_EQ(clock.LeadNs(v0 + tenMs, w0 + 50'000'000), lead - 50'000'000) << "and catch up";
    EXPECT_EQ(clock.VirtualAt(w0 + 50'000'000), v0 + machine::PitFromMs(50)) << "what is due then";
    // This call changes the clock: about 990 ms behind, it pairs v0 + tenMs with this wall time
    // and gives up the backlog. The check below relies on that, and those above must come before
    // it.
    EXPECT_EQ(clock.AheadNs(v0 + tenMs, w0 + 1'000'000'000), 0) << "far behind: the pairing moves on";
    EXPECT_EQ(clock.AheadNs(v0 + tenMs + oneMs, w0 + 1'000'000'000), host::NsFromPit(oneMs))
        << "from the new pairing, 1 ms of virtual time is 1 ms ahead";
}

}  // namespace
