// host/window_sound.cpp: the speaker's samples to the sound card through SDL's queue.
#include "host/window_sound.h"

#include <SDL.h>

#include <filesystem>
#include <string>

namespace host {

namespace {
constexpr int kRate = 48000;
// A cushion against the host's jitter, and the most that may wait in the queue before the
// picture and the sound drift apart noticeably.
constexpr uint32_t kCushionMs = 60;
constexpr uint32_t kMaxQueuedMs = 200;

uint32_t BytesFor(uint32_t ms, int rate) { return uint32_t(rate) * ms / 1000 * sizeof(int16_t); }

// Starts SDL's audio on a sound server, or on ALSA when the machine has sound cards; probing ALSA
// on a machine with none fills the terminal with its complaints.
bool StartAudio() {
    if (SDL_getenv("SDL_AUDIODRIVER") != nullptr) return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    std::error_code ec;
    const bool cards = std::filesystem::exists("/dev/snd", ec);
    for (const char* driver : {"pipewire", "pulseaudio", "alsa"}) {
        if (std::string(driver) == "alsa" && !cards) continue;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    }
    return false;
}
}  // namespace

std::unique_ptr<SpeakerSound> SpeakerSound::Open(devices::Pit& pit) {
    if (!StartAudio()) return nullptr;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 480;  // 10 ms: a whole number of milliseconds, which drivers pace by
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SpeakerSound> sound(new SpeakerSound(pit, device, have.freq));
    pit.SetSink(sound.get());
    return sound;
}

SpeakerSound::SpeakerSound(devices::Pit& pit, uint32_t device, int rate) : pit_(pit), device_(device), wave_(rate) {}

SpeakerSound::~SpeakerSound() {
    pit_.SetSink(nullptr);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerSound::SpeakerChanged(uint64_t now, double frequency) { wave_.Change(now, frequency); }

void SpeakerSound::Feed(uint64_t now) {
    const std::vector<int16_t> samples = wave_.Render(now);
    const uint32_t queued = SDL_GetQueuedAudioSize(device_);
    if (queued > BytesFor(kMaxQueuedMs, wave_.SampleRate())) return;  // behind: let the queue drain
    if (queued == 0) {
        const std::vector<int16_t> cushion(BytesFor(kCushionMs, wave_.SampleRate()) / sizeof(int16_t), 0);
        SDL_QueueAudio(device_, cushion.data(), uint32_t(cushion.size() * sizeof(int16_t)));
    }
    if (!samples.empty()) SDL_QueueAudio(device_, samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
    // The card starts with the first samples, so the slow first picture cannot eat the cushion.
    if (!playing_ && !samples.empty()) {
        SDL_PauseAudioDevice(device_, 0);
        playing_ = true;
    }
}

}  // namespace host
