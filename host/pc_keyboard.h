// host/pc_keyboard.h: what a US 101/102-key keyboard sends as its keys go down and up.
#pragma once

#include <cstdint>
#include <vector>

#include "host/keys.h"
#include "platform/machine/machine.h"

namespace host {

// Print Screen and Pause send sequences of their own; every other key is a make code, grey or not.
enum class KeyKind { Plain, PrintScreen, Pause };

struct PcKey {
    KeyCode key;
    KeyKind kind = KeyKind::Plain;
};

// The keyboard's own state: which keys are down and the typematic repeat of the last one pressed.
// Bytes are scan code set 1, with the E0h prefixes and the "fake shifts" a real keyboard wraps
// around the grey keys, so a program reading port 60h sees what it saw on the original.
class PcKeyboard {
public:
    // The default typematic of a PC: half a second before the first repeat, then 10.9 a second.
    static constexpr uint64_t kRepeatDelay = machine::PitFromMs(500);
    static constexpr uint64_t kRepeatInterval = machine::kPitHz * 10 / 109;

    // numLock: the keyboard's Num Lock light, which decides the grey keys' fake shifts.
    std::vector<uint8_t> Down(PcKey key, uint64_t now, bool numLock);
    std::vector<uint8_t> Up(PcKey key, bool numLock);
    // The repeat due by now of the key held last, if any.
    std::vector<uint8_t> Repeat(uint64_t now);
    bool Repeating() const { return repeating_; }
    // Break codes for every key still down: the window lost the keyboard.
    std::vector<uint8_t> ReleaseAll(bool numLock);
    bool IsDown(uint8_t code, bool grey) const;
    bool ShiftDown() const { return IsDown(0x2A, false) || IsDown(0x36, false); }
    bool CtrlDown() const { return IsDown(0x1D, false) || IsDown(0x1D, true); }
    bool AltDown() const { return IsDown(0x38, false) || IsDown(0x38, true); }

private:
    std::vector<uint8_t> MakeSequence(const PcKey& k, bool numLock) const;
    std::vector<uint8_t> BreakSequence(const PcKey& k, bool numLock) const;
    std::vector<PcKey> down_;
    bool repeating_ = false;
    PcKey repeatKey_;
    uint64_t nextRepeat_ = 0;
};

}  // namespace host
