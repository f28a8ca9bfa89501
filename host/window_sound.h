// host/window_sound.h: the speaker played through SDL audio while the window runs.
#pragma once

#include <cstdint>
#include <memory>

#include "host/square_wave.h"
#include "platform/devices/pit.h"

namespace host {

// Listens to the timer's speaker output and queues its square wave to the sound card, drawn up
// to the current virtual time. The card runs only while there is sound: it starts with the first
// samples that are not silence and stops once the speaker is silent and everything queued up to
// it has played, so a silent program costs no wake-ups for sound at all. Without a sound device
// the window runs silent.
class SpeakerSound : public devices::SpeakerSink {
public:
    // nullptr when no sound device can be opened.
    static std::unique_ptr<SpeakerSound> Open(devices::Pit& pit);
    ~SpeakerSound() override;
    SpeakerSound(const SpeakerSound&) = delete;
    SpeakerSound& operator=(const SpeakerSound&) = delete;

    void SpeakerChanged(uint64_t now, double frequency) override;
    // Queues the sound up to virtual time `now`.
    void Feed(uint64_t now);
    // The card runs and must be fed every frame.
    bool Playing() const { return device_ != 0; }

private:
    SpeakerSound(devices::Pit& pit, int rate);
    bool StartCard();
    void StopCard();
    void Queue(const std::vector<int16_t>& samples);

    devices::Pit& pit_;
    SquareWave wave_;
    uint32_t device_ = 0;        // 0 while the card is stopped
    uint64_t silentTail_ = 0;    // bytes of silence at the end of what was queued
};

}  // namespace host
