// host/window_front_end.cpp: the window's host link: wall-clock pacing, input, frames and sound.
#include "host/window_front_end.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "host/capture.h"
#include "host/host_keys.h"
#include "host/media_cycle.h"
#include "host/pc_keyboard.h"
#include "host/wall_clock.h"
#include "host/window.h"
#include "host/window_keys.h"
#include "host/window_sound.h"
#include "platform/bios/bios.h"
#include "platform/devices/render.h"
#include "platform/drives.h"

namespace host {

namespace {

// How soon the host wants to look at its input again: short enough that a key is never late.
constexpr uint64_t kInputInterval = machine::PitFromMs(4);
// Below this lead a busy virtual PC runs on rather than sleep, so it sleeps in slices of tens of
// milliseconds instead of a thousand times a second. Input still comes at once: the sleep ends
// when the window system has an event.
constexpr int64_t kSleepThresholdNs = 40'000'000;
// A program waiting for input sleeps until the next look at the screen instead, and catches up
// with the wall clock when it wakes: one wake-up for each look. (Well within WallClock::kMaxLagNs.)
constexpr int64_t kMaxIdleSleepNs = 200'000'000;
constexpr int64_t kPumpNs = 10'000'000;
// The screen is looked at 60 times a second while it changes or the user is at the keys.
constexpr int64_t kFrameNs = 1'000'000'000 / 60;
constexpr int64_t kLivelyNs = 1'000'000'000;
// While it stands still, which is most of an idle program's life, it is looked at when the
// cursor and blinking characters change (every eight frames of 60 Hz), a little after, so that
// the virtual clock has passed the change; and when nothing has blinked for a whole cycle,
// four times a second.
constexpr uint64_t kBlinkStep = machine::kPitHz / 60 * 8;
constexpr int64_t kBlinkMarginNs = 2'000'000;
constexpr int kQuietLooks = 4;
constexpr int64_t kQuietNs = 250'000'000;

// What a look at the screen found.
enum class ScreenChange { None, Blink, Content };

int64_t WallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The first free larkspire-NNN.png in the current folder.
std::string NextScreenshotName() {
    for (int i = 1; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "larkspire-%03d.png", i);
        if (!std::filesystem::exists(name)) return name;
    }
    return "larkspire-screenshot.png";
}

class WindowLink : public machine::HostLink {
public:
    WindowLink(platform::VirtualPc& vpc, std::unique_ptr<Window> window)
        : vpc_(vpc), window_(std::move(window)), sound_(SpeakerSound::Open(vpc.pit)),
          media_(vpc.config.storage.floppies) {
        clock_.Start(vpc.pc.Now(), WallNs());
    }

    uint64_t NextDue(uint64_t now) override { return now + kInputInterval; }
    void Sync(machine::Machine& pc) override;
    void InputWait(machine::Machine&, machine::WaitKind) override { waiting_ = true; }

private:
    bool Sleep(uint64_t now);
    void Look(uint64_t now, int64_t wall);
    void Pump();
    void OnEvent(const SDL_Event& e);
    void OnKey(const SDL_KeyboardEvent& e);
    void OnWindowEvent(const SDL_WindowEvent& e);
    void OnMouseMotion(const SDL_MouseMotionEvent& e);
    void OnMouseButton(const SDL_MouseButtonEvent& e);
    void LetMouseGo(bool byUser);
    void SwapMedia(char letter);
    void Act(HostAction action);
    void Send(const std::vector<uint8_t>& bytes);
    ScreenChange ShowScreen(uint64_t now);
    void TakeLockLights();
    void SaveScreenshot();
    bool NumLock() const { return bios::GetLockKeys(vpc_.pc).numLock; }
    std::string Title() const;

    platform::VirtualPc& vpc_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SpeakerSound> sound_;
    WallClock clock_;
    PcKeyboard keyboard_;
    HostKeys hostKeys_;
    MediaCycle media_;
    bool focused_ = false;
    bool mouseLetGo_ = false;          // the user took the mouse back: a click captures it again
    bool buttons_[2] = {false, false};
    double mickeyRestX_ = 0, mickeyRestY_ = 0;
    // The picture shown, and what it was made from: the video model's change count, the blink
    // phase and the pointer. While they stand still the screen is not rendered at all.
    devices::FrameRenderer renderer_;
    std::vector<devices::FrameBox> changed_;
    bool seen_ = false;
    uint64_t seenChanges_ = 0;
    devices::RenderOptions seenPhase_;
    devices::PointerView seenPointer_;
    bool inSync_ = false;
    bool waiting_ = false;             // the program looked for input since the last sleep
    int64_t nextFrameNs_ = 0;
    int64_t nextSoundNs_ = 0;
    int64_t nextPumpNs_ = 0;
    int64_t livelyUntilNs_ = 0;
    int quietLooks_ = 0;
};

void WindowLink::Sync(machine::Machine& pc) {
    if (inSync_) return;  // a host action may reach a safe point of its own
    inSync_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inSync_};
    const uint64_t now = pc.Now();
    const bool woken = Sleep(now);
    const int64_t wall = WallNs();
    if (woken || wall >= nextPumpNs_) {
        nextPumpNs_ = wall + kPumpNs;
        Pump();
    }
    Send(keyboard_.Repeat(now));
    if (sound_ && wall >= nextSoundNs_) {
        nextSoundNs_ = wall + kFrameNs;
        sound_->Feed(now);
    }
    // A look due within the millisecond is taken now rather than slept for, so a program ahead
    // of the clock never runs on unslept. A program behind it after an idle sleep catches up
    // first, so the look shows the moment it is for (one that cannot is looked at a frame late).
    const int64_t lead = clock_.LeadNs(now, wall);
    if (wall + 1'000'000 > nextFrameNs_ && (lead > -1'000'000 || wall > nextFrameNs_ + kFrameNs)) Look(now, wall);
}

// Sleeps while the virtual PC is well ahead of the wall clock, or while its program waits for
// input and nothing else wants the host (a held key's repeat, the sound card), until the clock
// catches up or the screen is due a look, waking early for input; true when input woke it.
bool WindowLink::Sleep(uint64_t now) {
    const int64_t wall = WallNs();
    const int64_t lead = clock_.LeadNs(now, wall);
    const int64_t untilLook = nextFrameNs_ - wall;
    const bool idle = waiting_ && lead >= 0 && !keyboard_.Repeating() && !(sound_ && sound_->Playing());
    waiting_ = false;
    int64_t ns = 0;
    if (idle) {
        ns = std::min(untilLook, kMaxIdleSleepNs);
    } else if (lead >= kSleepThresholdNs) {
        ns = std::min(lead, untilLook);
    }
    if (ns < 1'000'000) return false;
    SDL_Event e;
    const bool woken = SDL_WaitEventTimeout(&e, int(ns / 1'000'000)) != 0;
    if (woken) OnEvent(e);
    nextPumpNs_ = WallNs() + kPumpNs;  // a wait that timed out saw no input either
    return woken;
}

// Looks at the screen and decides when to look again.
void WindowLink::Look(uint64_t now, int64_t wall) {
    const ScreenChange change = ShowScreen(now);
    if (change == ScreenChange::Content) livelyUntilNs_ = wall + kLivelyNs;
    quietLooks_ = change == ScreenChange::None ? quietLooks_ + 1 : 0;
    if (wall < livelyUntilNs_) {
        nextFrameNs_ = std::max(nextFrameNs_ + kFrameNs, wall);
    } else if (quietLooks_ >= kQuietLooks) {
        nextFrameNs_ = wall + kQuietNs;
    } else {
        nextFrameNs_ = wall + NsFromPit(kBlinkStep - now % kBlinkStep) + kBlinkMarginNs;
    }
}

void WindowLink::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) OnEvent(e);
}

void WindowLink::OnEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN) {
        livelyUntilNs_ = WallNs() + kLivelyNs;
        nextFrameNs_ = std::min(nextFrameNs_, WallNs() + kFrameNs);
    }
    switch (e.type) {
    case SDL_QUIT:
        throw machine::RunStop{0, ""};
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(e.key);
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
    case SDL_MOUSEMOTION:
        OnMouseMotion(e.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseButton(e.button);
        break;
    default:
        break;
    }
}

void WindowLink::OnKey(const SDL_KeyboardEvent& e) {
    if (e.repeat != 0) return;  // the keyboard's own typematic repeats, at a PC's rate
    const std::optional<PcKey> key = PcKeyForScancode(e.keysym.scancode);
    if (!key) return;
    const bool down = e.type == SDL_KEYDOWN;
    const HostKeys::Result r = hostKeys_.Filter(*key, down, keyboard_.CtrlDown(), keyboard_.AltDown());
    if (r.taken) {
        Act(r.action);
        return;
    }
    // A key that woke an idle sleep comes while the virtual PC is behind the wall clock: its
    // typematic counts from when it was pressed.
    const uint64_t now = std::max(vpc_.pc.Now(), clock_.VirtualAt(WallNs()));
    Send(down ? keyboard_.Down(*key, now, NumLock()) : keyboard_.Up(*key, NumLock()));
}

void WindowLink::OnWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        throw machine::RunStop{0, ""};
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        TakeLockLights();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys and buttons let go elsewhere would stay down in the virtual PC for ever.
        focused_ = false;
        Send(keyboard_.ReleaseAll(NumLock()));
        LetMouseGo(false);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        window_->Refresh();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        window_->Redraw(renderer_.Current());
        break;
    default:
        break;
    }
}

// The driver's virtual screen is 640x200 and its default mickeys are one a dot across and two a
// line down: a move across the picture in the window is a move across the screen.
void WindowLink::OnMouseMotion(const SDL_MouseMotionEvent& e) {
    if (!window_->MouseCaptured()) return;
    const PictureLayout l = window_->Layout();
    if (l.width <= 0 || l.height <= 0) return;
    mickeyRestX_ += double(e.xrel) * 640.0 / l.width;
    mickeyRestY_ += double(e.yrel) * 400.0 / l.height;
    const int mx = int(mickeyRestX_), my = int(mickeyRestY_);
    mickeyRestX_ -= mx;
    mickeyRestY_ -= my;
    if (mx != 0 || my != 0) vpc_.mouse.MoveBy(mx, my);
}

void WindowLink::OnMouseButton(const SDL_MouseButtonEvent& e) {
    const int index = e.button == SDL_BUTTON_LEFT ? 0 : e.button == SDL_BUTTON_RIGHT ? 1 : -1;
    if (index < 0) return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (!window_->MouseCaptured()) {
        // The click that brings the mouse back is the window's, not the program's.
        if (down && vpc_.mouse.Installed()) {
            mouseLetGo_ = false;
            window_->CaptureMouse(true);
        }
        return;
    }
    buttons_[index] = down;
    vpc_.mouse.Button(index, down);
}

void WindowLink::LetMouseGo(bool byUser) {
    window_->CaptureMouse(false);
    if (byUser) mouseLetGo_ = true;
    for (int i = 0; i < 2; ++i) {
        if (buttons_[i]) vpc_.mouse.Button(i, false);
        buttons_[i] = false;
    }
}

void WindowLink::SwapMedia(char letter) {
    const std::optional<platform::FloppySetup> next = media_.Next(letter);
    if (!next) {
        std::cerr << "larkspire: no disks were given for " << letter << ": (--floppy " << letter << "=FOLDER)\n";
        return;
    }
    std::string error;
    if (!platform::InsertFloppy(vpc_, *next, error)) {
        std::cerr << "larkspire: " << error << "\n";
    } else if (next->folder.empty()) {
        std::cerr << "larkspire: " << letter << ": is empty\n";
    } else {
        std::cerr << "larkspire: " << letter << ": now holds " << next->folder << "\n";
    }
}

void WindowLink::Act(HostAction action) {
    switch (action) {
    case HostAction::ReleaseMouse:
        LetMouseGo(true);
        break;
    case HostAction::Screenshot:
        SaveScreenshot();
        break;
    case HostAction::Quit:
        throw machine::RunStop{0, ""};
    case HostAction::Fullscreen:
        window_->ToggleFullscreen(renderer_.Current());
        break;
    case HostAction::SwapMediaA:
        SwapMedia('A');
        break;
    case HostAction::SwapMediaB:
        SwapMedia('B');
        break;
    case HostAction::None:
        break;
    }
}

void WindowLink::Send(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) vpc_.keyboard.Send(b);
}

// Shows the screen if it changed, and says how: a change of what the picture is made from is
// content; a turn of the blink phase alone redraws the cursor's cell and the blinking characters.
ScreenChange WindowLink::ShowScreen(uint64_t now) {
    // A program that shows the pointer, or steers by the mouse's motion, uses the mouse: the
    // window takes it, unless the user took it back.
    const bool used = vpc_.mouse.View().shown || vpc_.mouse.MotionRead();
    if (focused_ && !mouseLetGo_ && !window_->MouseCaptured() && vpc_.mouse.Installed() && used) {
        window_->CaptureMouse(true);
    }
    window_->SetTitle(Title());
    const devices::RenderOptions phase = devices::BlinkPhaseAt(now);
    const devices::PointerView pointer = vpc_.mouse.View();
    const uint64_t changes = vpc_.video.Changes();
    const bool content = !seen_ || changes != seenChanges_ || pointer != seenPointer_;
    if (!content && phase == seenPhase_) return ScreenChange::None;
    seen_ = true;
    seenChanges_ = changes;
    seenPhase_ = phase;
    seenPointer_ = pointer;
    const devices::Frame& f = renderer_.Render(vpc_.video, vpc_.pc.mem, phase, &pointer, changed_);
    if (changed_.empty()) return ScreenChange::None;
    window_->Show(f, changed_);
    return content ? ScreenChange::Content : ScreenChange::Blink;
}

// The host's Num Lock and Caps Lock lights become the BIOS's, as if the keyboard had been
// pressed the same way while the window was away.
void WindowLink::TakeLockLights() {
    const SDL_Keymod mod = SDL_GetModState();
    bios::SetLockKeys(vpc_.pc, {(mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0});
}

// The screen as a headless screenshot of the same moment takes it: cursor and blinking lit.
void WindowLink::SaveScreenshot() {
    const std::string path = NextScreenshotName();
    std::string error;
    if (WritePng(RenderScreen(vpc_), path, error)) {
        std::cerr << "larkspire: screenshot saved as " << path << "\n";
    } else {
        std::cerr << "larkspire: " << error << "\n";
    }
}

std::string WindowLink::Title() const {
    const machine::ProgramInstance* p = vpc_.pc.Current();
    std::string t = p != nullptr ? "Larkspire - " + std::string(p->Info().name) : std::string("Larkspire");
    if (window_->MouseCaptured()) t += "  (Ctrl+F12 releases the mouse)";
    return t;
}

}  // namespace

std::unique_ptr<machine::HostLink> OpenWindowFrontEnd(platform::VirtualPc& vpc, const Options&, std::string& error) {
    const devices::Frame first = RenderScreen(vpc);
    std::string why;
    std::unique_ptr<Window> window = Window::Open("Larkspire", {first.width, first.height}, why);
    if (!window) {
        error = "no display to open a window on (" + why + "); run headless instead: larkspire --headless --script FILE [run NAME]";
        return nullptr;
    }
    return std::make_unique<WindowLink>(vpc, std::move(window));
}

}  // namespace host
