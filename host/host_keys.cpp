// host/host_keys.cpp: telling the window's own keys from the virtual PC's.
#include "host/host_keys.h"

#include <algorithm>

namespace host {

namespace {
constexpr uint8_t kF12 = 0x58, kEnter = 0x1C, kLetterS = 0x1F, kLetterA = 0x1E, kLetterB = 0x30, kLetterQ = 0x10;

HostAction CommandFor(uint8_t code) {
    switch (code) {
    case kLetterS: return HostAction::Screenshot;
    case kLetterA: return HostAction::SwapMediaA;
    case kLetterB: return HostAction::SwapMediaB;
    case kLetterQ: return HostAction::Quit;
    default: return HostAction::None;
    }
}

// Codes carry the grey bit so that keypad Enter (grey) and main Enter stay distinct.
uint8_t Id(const PcKey& k) { return uint8_t(k.key.code | (k.key.grey ? 0x80 : 0)); }
}  // namespace

bool HostKeys::IsTaken(const PcKey& key) const {
    return key.kind == KeyKind::Plain && std::find(taken_.begin(), taken_.end(), Id(key)) != taken_.end();
}

void HostKeys::Forget(const PcKey& key) { std::erase(taken_, Id(key)); }

HostKeys::Result HostKeys::Filter(const PcKey& key, bool down, bool ctrl, bool alt) {
    const bool plain = key.kind == KeyKind::Plain;
    const bool isF12 = plain && key.key.code == kF12 && !key.key.grey;
    if (!down) {
        if (isF12 && hostKeyDown_) {
            hostKeyDown_ = false;
            return {true, usedWhileDown_ ? HostAction::None : HostAction::ReleaseMouse};
        }
        const bool taken = IsTaken(key);
        Forget(key);
        return {taken, HostAction::None};
    }
    if (isF12 && (ctrl || hostKeyDown_)) {
        if (!hostKeyDown_) usedWhileDown_ = false;
        hostKeyDown_ = true;
        return {true, HostAction::None};
    }
    if (hostKeyDown_ && plain) {
        const HostAction a = CommandFor(key.key.code);
        if (a != HostAction::None) {
            usedWhileDown_ = true;
            taken_.push_back(Id(key));
            return {true, a};
        }
        return {};
    }
    if (plain && key.key.code == kEnter && alt && !ctrl) {
        taken_.push_back(Id(key));
        return {true, HostAction::Fullscreen};
    }
    if (IsTaken(key)) return {true, HostAction::None};  // the host's own repeat of a key it took
    return {};
}

std::string WindowHelp() {
    return "The window (the default; --headless runs without one) shows the screen at 4:3, in whole\n"
           "multiples where they fit; virtual time follows the wall clock. A program that shows the mouse\n"
           "pointer, or steers by its motion, gets the mouse. The window keeps these keys for itself:\n"
           "  Alt+Enter            full screen and back\n"
           "  Ctrl+F12             let the mouse go (a click in the window takes it again)\n"
           "  Ctrl+F12+S           a screenshot, larkspire-NNN.png in the current folder\n"
           "  Ctrl+F12+A, +B       the next disk given for A: or B: (--floppy, once for each disk)\n"
           "  Ctrl+F12+Q           quit, as closing the window does\n"
           "With no display it says so and runs nothing (status 3).\n"
           "\n";
}

}  // namespace host
