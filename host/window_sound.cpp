// host/window_sound.cpp: the speaker's samples to the sound card through SDL's queue.
#include "host/window_sound.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace host {

namespace {
constexpr int kRate = 48000;
constexpr uint16_t kBufferSamples = 480;   // 10 ms: a whole number of milliseconds, which drivers pace by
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

SDL_AudioDeviceID OpenCard() {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    SDL_AudioSpec have{};
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}
}  // namespace

std::unique_ptr<SpeakerSound> SpeakerSound::Open(devices::Pit& pit) {
    if (!StartAudio()) return nullptr;
    // The card is only tried here; it starts when there is something to play.
    const SDL_AudioDeviceID probe = OpenCard();
    if (probe == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_CloseAudioDevice(probe);
    std::unique_ptr<SpeakerSound> sound(new SpeakerSound(pit, kRate));
    pit.SetSink(sound.get());
    return sound;
}

SpeakerSound::SpeakerSound(devices::Pit& pit, int rate) : pit_(pit), wave_(rate) {}

SpeakerSound::~SpeakerSound() {
    pit_.SetSink(nullptr);
    StopCard();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerSound::SpeakerChanged(uint64_t now, double frequency) { wave_.Change(now, frequency); }

bool SpeakerSound::StartCard() {
    device_ = OpenCard();
    silentTail_ = 0;
    return device_ != 0;
}

// SDL's audio thread keeps waking for a paused card: only a closed one sleeps.
void SpeakerSound::StopCard() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SpeakerSound::Queue(const std::vector<int16_t>& samples) {
    if (samples.empty()) return;
    SDL_QueueAudio(device_, samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
    const auto sound = std::find_if(samples.rbegin(), samples.rend(), [](int16_t v) { return v != 0; });
    const uint64_t tail = uint64_t(sound - samples.rbegin()) * sizeof(int16_t);
    silentTail_ = sound == samples.rend() ? silentTail_ + tail : tail;
}

void SpeakerSound::Feed(uint64_t now) {
    if (device_ == 0 && wave_.Quiet()) {
        wave_.Skip(now);
        return;
    }
    const std::vector<int16_t> samples = wave_.Render(now);
    const bool silent = std::all_of(samples.begin(), samples.end(), [](int16_t v) { return v == 0; });
    if (device_ == 0) {
        if (silent || !StartCard()) return;
        Queue(std::vector<int16_t>(BytesFor(kCushionMs, wave_.SampleRate()) / sizeof(int16_t), 0));
        Queue(samples);
        // The card starts with the first samples, so the slow first picture cannot eat the cushion.
        SDL_PauseAudioDevice(device_, 0);
        return;
    }
    const uint32_t queued = SDL_GetQueuedAudioSize(device_);
    // Stopped once a whole buffer of the silence after the last sound has gone to the card: the
    // sound ends as it ended, with no click and nothing of it cut off.
    if (silent && queued + kBufferSamples * sizeof(int16_t) <= silentTail_) {
        StopCard();
        return;
    }
    if (queued > BytesFor(kMaxQueuedMs, wave_.SampleRate())) return;  // behind: let the queue drain
    if (queued == 0) Queue(std::vector<int16_t>(BytesFor(kCushionMs, wave_.SampleRate()) / sizeof(int16_t), 0));
    Queue(samples);
}

}  // namespace host
