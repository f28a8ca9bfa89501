// textkit/sound.cpp: tones on the PC speaker through the timer's channel 2.
#include "textkit/timer.h"

namespace textkit {

namespace {
constexpr uint16_t kPitChannel2 = 0x42, kPitMode = 0x43, kSpeakerPort = 0x61;
constexpr uint8_t kGateAndSpeaker = 0x03;
constexpr uint8_t kChannel2SquareWave = 0xB6;   // channel 2, low then high byte, mode 3, binary
constexpr uint32_t kPitInputHz = 1193180;
}  // namespace

void SndTone(machine::Machine& pc, uint16_t hz) {
    if (hz <= 18) return;   // the divisor would not fit 16 bits
    const uint8_t speaker = pc.In8(kSpeakerPort);
    // Both the gate and the speaker bit must be on; a program may have left either one set alone.
    if ((speaker & kGateAndSpeaker) != kGateAndSpeaker) {
        pc.Out8(kSpeakerPort, uint8_t(speaker | kGateAndSpeaker));
        pc.Out8(kPitMode, kChannel2SquareWave);
    }
    const uint16_t divisor = uint16_t(kPitInputHz / hz);
    pc.Out8(kPitChannel2, uint8_t(divisor));
    pc.Out8(kPitChannel2, uint8_t(divisor >> 8));
}

void SndOff(machine::Machine& pc) {
    pc.Out8(kSpeakerPort, uint8_t(pc.In8(kSpeakerPort) & ~kGateAndSpeaker));
}

void SndTwoTone(machine::Machine& pc) {
    SndTone(pc, 880);
    TimerDelay(pc, 60);
    SndTone(pc, 440);
    TimerDelay(pc, 60);
    SndOff(pc);
}

}  // namespace textkit
