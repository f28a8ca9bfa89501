// platform/devices/pit.cpp: the interval timer: channel 0 drives IRQ0, channel 2 the speaker.
#include "platform/devices/pit.h"

namespace devices {

Pit::Pit(machine::Machine& pc) : pc_(pc), nextIrq0_(machine::kTicksPerIrq0) {
    pc.MapPorts(0x40, 0x43, this);
    pc.MapPorts(0x61, 0x61, this);
    pc.AddTimedDevice(this);
    pc.SetTickSource(this);
}

void Pit::Service(uint64_t now) {
    while (nextIrq0_ <= now) {
        pc_.RaiseIrq(0);
        nextIrq0_ += ch_[0].period;
    }
}

// The count `elapsed` clocks after the counter was loaded. Modes 2 and 3 reload it every period;
// mode 3 counts down by two, once for each half of its square wave (an odd count spends one clock
// more on the high half: its first step is 1 there and 3 on the low half). The one-shot modes run
// down through 0 and on from FFFFh.
uint16_t Pit::Count(const Channel& c) const {
    const uint64_t elapsed = pc_.Now() - c.base;
    const uint64_t n = c.period;
    const uint8_t mode = c.mode >= 6 ? uint8_t(c.mode - 4) : c.mode;
    if (mode == 2) return uint16_t(n - elapsed % n);
    if (mode != 3) return uint16_t(n - elapsed);
    if (n % 2 == 0) return uint16_t(n - 2 * (elapsed % (n / 2)));
    const uint64_t p = elapsed % n, high = (n + 1) / 2;
    if (p == 0 || p == high) return uint16_t(n);
    return uint16_t(p < high ? n - 1 - 2 * (p - 1) : n - 3 - 2 * (p - high - 1));
}

uint8_t Pit::PortRead(uint16_t port) {
    if (port == 0x61) {
        // Bit 4 toggles with memory refresh, bit 5 follows channel 2's output.
        const bool refresh = ((pc_.Now() / 18) & 1) != 0;
        const Channel& c2 = ch_[2];
        const bool out2 = (port61_ & 1) != 0 && ((pc_.Now() - c2.base) % c2.period) < c2.period / 2;
        return uint8_t((port61_ & 0x0F) | (refresh ? 0x10 : 0) | (out2 ? 0x20 : 0));
    }
    if (port == 0x43) return 0xFF;
    Channel& c = ch_[port - 0x40];
    const uint16_t value = c.latched ? c.latch : Count(c);
    uint8_t out;
    if (c.access == 1) {
        out = uint8_t(value);
        c.latched = false;
    } else if (c.access == 2) {
        out = uint8_t(value >> 8);
        c.latched = false;
    } else {
        out = c.readHigh ? uint8_t(value >> 8) : uint8_t(value);
        if (c.readHigh) c.latched = false;
        c.readHigh = !c.readHigh;
    }
    return out;
}

void Pit::WriteCounter(int index, uint8_t value) {
    Channel& c = ch_[index];
    bool complete = false;
    if (c.access == 1) {
        c.pending = value;
        complete = true;
    } else if (c.access == 2) {
        c.pending = uint16_t(value << 8);
        complete = true;
    } else if (!c.writeHigh) {
        c.pending = value;
        c.writeHigh = true;
    } else {
        c.pending = uint16_t(c.pending | (value << 8));
        c.writeHigh = false;
        complete = true;
    }
    if (!complete) return;
    c.period = c.pending == 0 ? 65536 : c.pending;
    c.base = pc_.Now();
    if (index == 0) nextIrq0_ = pc_.Now() + c.period;
    if (index == 2) UpdateSpeaker();
}

void Pit::PortWrite(uint16_t port, uint8_t value) {
    if (port == 0x61) {
        port61_ = value;
        UpdateSpeaker();
        return;
    }
    if (port != 0x43) {
        WriteCounter(port - 0x40, value);
        return;
    }
    const int index = value >> 6;
    if (index == 3) return;  // read-back command: not used by these programs
    Channel& c = ch_[index];
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // counter latch; a second one before the count is read is ignored
        if (c.latched) return;
        c.latch = Count(c);
        c.latched = true;
        c.readHigh = false;
        return;
    }
    c.access = access;
    c.mode = (value >> 1) & 7;
    c.latched = false;
    c.writeHigh = false;
    c.readHigh = false;
}

void Pit::UpdateSpeaker() {
    const bool on = (port61_ & 3) == 3;
    const uint16_t divisor = uint16_t(ch_[2].period & 0xFFFF);
    if (on == toneOn_ && (!on || divisor == toneDivisor_)) return;
    FlushTones();
    if (on) {
        Tone t;
        t.start = pc_.Now();
        t.divisor = divisor;
        t.frequency = double(machine::kPitHz) / double(ch_[2].period);
        tones_.push_back(t);
        toneOn_ = true;
        toneDivisor_ = divisor;
    }
    if (sink_ != nullptr) sink_->SpeakerChanged(pc_.Now(), on ? double(machine::kPitHz) / double(ch_[2].period) : 0.0);
}

void Pit::FlushTones() {
    if (toneOn_ && !tones_.empty()) tones_.back().length = pc_.Now() - tones_.back().start;
    toneOn_ = false;
}

}  // namespace devices
