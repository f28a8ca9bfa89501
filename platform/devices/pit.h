// platform/devices/pit.h: the 8253/8254 interval timer and the speaker gate at port 61h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/machine.h"

namespace devices {

// One tone the speaker sounded: when it started, its pitch and how long it lasted (PIT clocks).
struct Tone {
    uint64_t start = 0;
    double frequency = 0;
    uint16_t divisor = 0;
    uint64_t length = 0;
};

// Told of every change of the speaker's square wave (the window plays it).
class SpeakerSink {
public:
    virtual ~SpeakerSink() = default;
    // frequency 0 means silence.
    virtual void SpeakerChanged(uint64_t now, double frequency) = 0;
};

class Pit : public machine::PortDevice, public machine::TickSource {
public:
    explicit Pit(machine::Machine& pc);

    uint8_t PortRead(uint16_t port) override;
    void PortWrite(uint16_t port, uint8_t value) override;
    uint64_t NextEvent() const override { return nextIrq0_; }
    void Service(uint64_t now) override;
    uint64_t TickPeriod() const override { return ch_[0].period; }
    void PassTicks(uint64_t ticks) override { nextIrq0_ += ticks * ch_[0].period; }

    const std::vector<Tone>& Tones() const { return tones_; }
    // Closes a tone still sounding, so the log is complete at the end of a run.
    void FlushTones();
    void SetSink(SpeakerSink* sink) { sink_ = sink; }
    bool SpeakerOn() const { return toneOn_; }

private:
    struct Channel {
        uint32_t period = 65536;   // the divisor, 0 read as 65536
        uint8_t mode = 3;
        uint8_t access = 3;        // 1 low byte, 2 high byte, 3 low then high
        bool writeHigh = false;    // the next byte is the high one
        uint16_t pending = 0;
        bool latched = false;
        uint16_t latch = 0;
        bool readHigh = false;
        uint64_t base = 0;         // when counting started
    };
    uint16_t Count(const Channel& c) const;
    void WriteCounter(int index, uint8_t value);
    void UpdateSpeaker();

    machine::Machine& pc_;
    Channel ch_[3];
    uint64_t nextIrq0_;
    uint8_t port61_ = 0;
    bool toneOn_ = false;
    uint16_t toneDivisor_ = 0;
    std::vector<Tone> tones_;
    SpeakerSink* sink_ = nullptr;
};

}  // namespace devices
