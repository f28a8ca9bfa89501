// The stopwatch, the calibrated delay and the speaker: what reaches the timer's ports and which
// tones the speaker sounds, in virtual time.
#include <gtest/gtest.h>

#include <vector>

#include "textkit/tests/kit.h"
#include "textkit/timer.h"

namespace {

using machine::Machine;
using namespace textkit;

// Sits between the programs and the timer, logging every access to the speaker's ports.
class PortSpy : public machine::PortDevice {
public:
    struct Access {
        bool write;
        uint16_t port;
        uint8_t value;
        friend bool operator==(const Access&, const Access&) = default;
    };
    explicit PortSpy(platform::VirtualPc& v) : v_(v) {
        v.pc.MapPorts(0x40, 0x43, this);
        v.pc.MapPorts(0x61, 0x61, this);
    }
    ~PortSpy() override {
        v_.pc.MapPorts(0x40, 0x43, &v_.pit);
        v_.pc.MapPorts(0x61, 0x61, &v_.pit);
    }
    uint8_t PortRead(uint16_t port) override {
        const uint8_t value = v_.pit.PortRead(port);
        if (port != 0x40) log.push_back({false, port, Shown(port, value)});
        return value;
    }
    void PortWrite(uint16_t port, uint8_t value) override {
        if (port != 0x40) log.push_back({true, port, Shown(port, value)});
        v_.pit.PortWrite(port, value);
    }
    std::vector<Access> log;

private:
    // Of port 61h only the gate, speaker, parity and channel-check bits mean anything to a program.
    static uint8_t Shown(uint16_t port, uint8_t value) { return port == 0x61 ? uint8_t(value & 0x0F) : value; }
    platform::VirtualPc& v_;
};

// The tones from a virtual time on.
std::vector<devices::Tone> Sounded(platform::VirtualPc& v, uint64_t from) {
    v.pit.FlushTones();
    std::vector<devices::Tone> out;
    for (const devices::Tone& t : v.pit.Tones()) {
        if (t.start >= from && t.length > 0) out.push_back(t);
    }
    return out;
}

TEST(Speaker, PortsForATone) {
    kittest::Kit kit;
    PortSpy spy(kit.Pc());
    std::vector<std::vector<PortSpy::Access>> steps;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        const auto step = [&](auto fn) {
            spy.log.clear();
            fn();
            steps.push_back(spy.log);
        };
        step([&] { SndTone(pc, 18); });
        step([&] { SndTone(pc, 440); });
        step([&] { SndTone(pc, 880); });   // already sounding: only the divisor
        step([&] { SndOff(pc); });
        step([&] { pc.Out8(0x61, 0x01); });
        step([&] { SndTone(pc, 19); });    // gate left on without the speaker: both come on
    }), 0) << kit.Message();
    using A = PortSpy::Access;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_TRUE(steps[0].empty()) << "18 Hz and below write nothing";
    EXPECT_EQ(steps[1], (std::vector<A>{{false, 0x61, 0x00}, {true, 0x61, 0x03}, {true, 0x43, 0xB6},
                                        {true, 0x42, 0x97}, {true, 0x42, 0x0A}}));   // 2711
    EXPECT_EQ(steps[2], (std::vector<A>{{false, 0x61, 0x03}, {true, 0x42, 0x4B}, {true, 0x42, 0x05}}));   // 1355
    ASSERT_EQ(steps[3].size(), 2u);
    EXPECT_EQ(steps[3][1].value & 0x03, 0);
    EXPECT_EQ(steps[5], (std::vector<A>{{false, 0x61, 0x01}, {true, 0x61, 0x03}, {true, 0x43, 0xB6},
                                        {true, 0x42, 0x4E}, {true, 0x42, 0xF5}}));   // 62798
}

TEST(Speaker, TwoToneBeepAndTheErrorBeepLengths) {
    kittest::Kit kit;
    uint16_t perMs = 0;
    uint64_t start = 0;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        SndTwoTone(pc);   // not calibrated: no time between the tones
        TimerInit(pc);
        perMs = Timer(pc).passesPerMs;
        start = pc.Now();
        SndTwoTone(pc);
    }), 0) << kit.Message();
    EXPECT_GE(perMs, 490);
    EXPECT_LE(perMs, 500);
    const auto tones = Sounded(kit.Pc(), start);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].divisor, 1355);
    EXPECT_NEAR(double(tones[0].start), double(start), 4.0);   // a port read or two
    EXPECT_NEAR(double(tones[0].length), double(machine::PitFromMs(60)), double(machine::PitFromMs(1)));
    EXPECT_EQ(tones[1].divisor, 2711);
    EXPECT_EQ(tones[1].start, tones[0].start + tones[0].length);
    EXPECT_NEAR(double(tones[1].length), double(machine::PitFromMs(60)), double(machine::PitFromMs(1)));
    EXPECT_FALSE(kit.Pc().pit.SpeakerOn());
}

TEST(Timer, DelayStopwatchAndMidnight) {
    kittest::Kit kit;
    uint64_t zero = 1, hundred = 0;
    uint32_t acrossMidnight = 0, elapsed = 0;
    ASSERT_EQ(kit.Run([&](Machine& pc) {
        uint64_t t = pc.Now();
        TimerDelay(pc, 100);   // not calibrated: at once
        zero = pc.Now() - t;
        TimerInit(pc);
        t = pc.Now();
        TimerDelay(pc, 0);
        zero += pc.Now() - t;
        t = pc.Now();
        TimerDelay(pc, 100);
        hundred = pc.Now() - t;
        TimerStart(pc);
        while (TimerElapsed(pc) < 3) {
        }
        elapsed = TimerElapsed(pc);
        // Right after a tick, so that none comes between the two settings of the count.
        const uint32_t tick = TimerRead(pc);
        while (TimerRead(pc) == tick) {
        }
        pc.mem.SetDword(machine::kDataSeg, 0x6C, kTicksPerDay - 16);
        TimerStart(pc);
        pc.mem.SetDword(machine::kDataSeg, 0x6C, 5);
        acrossMidnight = TimerElapsed(pc);
    }), 0) << kit.Message();
    EXPECT_EQ(zero, 0u);
    EXPECT_NEAR(double(hundred), double(machine::PitFromMs(100)), double(machine::PitFromMs(1)));
    EXPECT_EQ(elapsed, 3u);
    EXPECT_EQ(acrossMidnight, 21u);
}

}  // namespace
