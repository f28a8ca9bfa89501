// memo/screen.h: what the memo editor's pop-ups share: the screen under a box saved on the heap for
// as long as the box stands, and the key a click gives.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/machine/machine.h"
#include "platform/runtime/heap.h"
#include "textkit/buttons.h"
#include "textkit/video.h"

namespace memo {

// The cells of a rectangle, put back (and their block freed) when the box goes.
class ScreenSave {
public:
    ScreenSave(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width)
        : pc_(pc), row_(row), col_(col), size_(textkit::VidSaveSize(height, width)) {
        block_ = rt::GetMem(pc, size_);
        textkit::VidSaveRect(pc, row, col, height, width, rt::HeapView(pc, block_, size_));
    }
    ~ScreenSave() {
        textkit::VidRestoreRect(pc_, row_, col_, rt::HeapView(pc_, block_, size_));
        rt::FreeMem(pc_, block_, size_);
    }
    ScreenSave(const ScreenSave&) = delete;
    ScreenSave& operator=(const ScreenSave&) = delete;

private:
    machine::Machine& pc_;
    uint8_t row_, col_;
    uint16_t size_;
    machine::FarPtr block_;
};

// Puts the buttons on the screen as a dialog's active ones, in this order.
inline void PlaceDialogButtons(machine::Machine& pc, std::initializer_list<std::array<uint8_t, 3>> buttons) {
    textkit::ButtonUnit& u = textkit::Buttons(pc);
    u.active.entries.fill(textkit::kNoButton);
    u.active.count = 0;
    for (const auto& [index, row, col] : buttons) {
        textkit::BtnPlace(pc, index, row, col);
        textkit::BtnDraw(pc, index);
        u.active.entries[u.active.count++] = index;
    }
}

// A click zone of the dialog; its index.
inline uint16_t AddZone(machine::Machine& pc, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    textkit::ButtonUnit& u = textkit::Buttons(pc);
    if (u.zoneCount >= textkit::kZoneCount) return textkit::kZoneCount;
    u.zones[u.zoneCount] = textkit::TextRect{top, left, bottom, right};
    return u.zoneCount++;
}

}  // namespace memo
