// host/pc_keyboard.cpp: set-1 sequences, fake shifts and typematic repeat of a 101/102-key keyboard.
#include "host/pc_keyboard.h"

#include <algorithm>

namespace host {

namespace {
constexpr uint8_t kLeftShift = 0x2A, kRightShift = 0x36, kBreak = 0x80;

bool Same(const PcKey& a, const PcKey& b) { return a.key.code == b.key.code && a.key.grey == b.key.grey && a.kind == b.kind; }

// The grey cursor block: Ins, Del, Home, End, PgUp, PgDn and the arrows share their codes with
// the keypad, so the keyboard undoes Num Lock or Shift around them.
bool IsGreyCursorKey(const KeyCode& k) {
    if (!k.grey) return false;
    switch (k.code) {
    case 0x47: case 0x48: case 0x49: case 0x4B: case 0x4D: case 0x4F: case 0x50: case 0x51: case 0x52: case 0x53:
        return true;
    default:
        return false;
    }
}

void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) { out.insert(out.end(), bytes); }
}  // namespace

bool PcKeyboard::IsDown(uint8_t code, bool grey) const {
    return std::any_of(down_.begin(), down_.end(), [&](const PcKey& k) {
        return k.kind == KeyKind::Plain && k.key.code == code && k.key.grey == grey;
    });
}

std::vector<uint8_t> PcKeyboard::MakeSequence(const PcKey& k, bool numLock) const {
    std::vector<uint8_t> out;
    if (k.kind == KeyKind::Pause) {
        if (CtrlDown()) return {0xE0, 0x46, 0xE0, 0xC6};  // Ctrl+Pause is Break
        return {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    }
    if (k.kind == KeyKind::PrintScreen) {
        if (AltDown()) return {0x54};  // Alt+PrtSc is SysReq
        if (ShiftDown() || CtrlDown()) return {0xE0, 0x37};
        return {0xE0, 0x2A, 0xE0, 0x37};
    }
    const bool cursor = IsGreyCursorKey(k.key);
    const bool slash = k.key.grey && k.key.code == 0x35;
    if ((cursor || slash) && ShiftDown()) {
        if (IsDown(kLeftShift, false)) Append(out, {0xE0, kLeftShift | kBreak});
        if (IsDown(kRightShift, false)) Append(out, {0xE0, kRightShift | kBreak});
    } else if (cursor && numLock) {
        Append(out, {0xE0, kLeftShift});
    }
    const auto make = MakeBytes(k.key);
    out.insert(out.end(), make.begin(), make.end());
    return out;
}

std::vector<uint8_t> PcKeyboard::BreakSequence(const PcKey& k, bool numLock) const {
    if (k.kind == KeyKind::Pause) return {};
    if (k.kind == KeyKind::PrintScreen) {
        if (AltDown()) return {0xD4};
        if (ShiftDown() || CtrlDown()) return {0xE0, 0xB7};
        return {0xE0, 0xB7, 0xE0, 0xAA};
    }
    std::vector<uint8_t> out = BreakBytes(k.key);
    const bool cursor = IsGreyCursorKey(k.key);
    const bool slash = k.key.grey && k.key.code == 0x35;
    if ((cursor || slash) && ShiftDown()) {
        if (IsDown(kLeftShift, false)) Append(out, {0xE0, kLeftShift});
        if (IsDown(kRightShift, false)) Append(out, {0xE0, kRightShift});
    } else if (cursor && numLock) {
        Append(out, {0xE0, kLeftShift | kBreak});
    }
    return out;
}

std::vector<uint8_t> PcKeyboard::Down(PcKey key, uint64_t now, bool numLock) {
    const bool already = std::any_of(down_.begin(), down_.end(), [&](const PcKey& k) { return Same(k, key); });
    if (already) return {};  // the host's own repeat: the typematic below does it as a PC would
    std::vector<uint8_t> out = MakeSequence(key, numLock);
    if (key.kind == KeyKind::Pause) return out;  // Pause has no break code and does not repeat
    down_.push_back(key);
    repeating_ = true;
    repeatKey_ = key;
    nextRepeat_ = now + kRepeatDelay;
    return out;
}

std::vector<uint8_t> PcKeyboard::Up(PcKey key, bool numLock) {
    const auto it = std::find_if(down_.begin(), down_.end(), [&](const PcKey& k) { return Same(k, key); });
    if (it == down_.end()) return {};
    down_.erase(it);
    if (repeating_ && Same(repeatKey_, key)) repeating_ = false;
    // The break is built with the key gone, but the shifts it undid still as they are now.
    return BreakSequence(key, numLock);
}

std::vector<uint8_t> PcKeyboard::Repeat(uint64_t now) {
    if (!repeating_ || now < nextRepeat_) return {};
    // After a stall the keyboard does not send a burst: one repeat, then the rate again.
    nextRepeat_ += kRepeatInterval;
    if (nextRepeat_ <= now) nextRepeat_ = now + kRepeatInterval;
    if (repeatKey_.kind == KeyKind::PrintScreen) return {0xE0, 0x37};
    return MakeBytes(repeatKey_.key);
}

std::vector<uint8_t> PcKeyboard::ReleaseAll(bool numLock) {
    std::vector<uint8_t> out;
    while (!down_.empty()) {
        const PcKey k = down_.back();
        const auto b = Up(k, numLock);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

}  // namespace host
