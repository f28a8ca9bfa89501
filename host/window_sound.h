// host/window_sound.h: the speaker played through SDL audio while the window runs.
#pragma once

#include <cstdint>
#include <memory>

#include "host/square_wave.h"
#include "platform/devices/pit.h"

namespace host {

// Listens to the timer's speaker output and queues its square wave to the sound card, drawn up
// to the current virtual time. Without a sound device the window runs silent.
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

private:
    SpeakerSound(devices::Pit& pit, uint32_t device, int rate);
    devices::Pit& pit_;
    uint32_t device_;
    SquareWave wave_;
    bool playing_ = false;
};

}  // namespace host
