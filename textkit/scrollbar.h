// textkit/scrollbar.h: vertical and horizontal scroll bars whose parts turn clicks into key codes.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace textkit {

// A bar's track lies between its two arrows; for a vertical bar left = right is its column, for a
// horizontal one top = bottom its row. Fields in this order.
struct TextScrollBar {
    uint8_t top = 0, left = 0, bottom = 0, right = 0;
    int16_t thumb = -1;          // row (vertical) or column (horizontal) of the thumb; -1 none shown
    int16_t trackLength = 0;
    uint8_t rows = 1, cols = 1;  // thickness
    uint8_t attrUnder = 0;       // the screen's attribute at the first arrow when the bar was made
};

// A thumb drag ends with this result, having set the value.
constexpr uint16_t kScrollDragged = 0xFFFF;

// The keys of a click on a bar: by orientation (0 vertical, 1 horizontal), kind (0, or 1 with
// bit 15 set) and part (first arrow, track before the thumb, track after it, second arrow).
uint16_t ScrollKeys(int orientation, int kind, int part);

void VScrollInit(machine::Machine& pc, uint8_t top, uint8_t col, uint8_t length, TextScrollBar& bar, uint8_t kind);
void VScrollReset(TextScrollBar& bar);
void VScrollErase(machine::Machine& pc, const TextScrollBar& bar);
void VScrollDraw(machine::Machine& pc, const TextScrollBar& bar);
void VScrollSetPos(machine::Machine& pc, int16_t value, int16_t max, TextScrollBar& bar);
uint16_t VScrollMouse(machine::Machine& pc, int16_t& value, int16_t max, TextScrollBar& bar);

void HScrollInit(machine::Machine& pc, uint8_t row, uint8_t left, uint8_t length, TextScrollBar& bar, uint8_t kind);
void HScrollReset(TextScrollBar& bar);
void HScrollDraw(machine::Machine& pc, const TextScrollBar& bar);
void HScrollSetPos(machine::Machine& pc, int16_t value, int16_t max, TextScrollBar& bar);
uint16_t HScrollMouse(machine::Machine& pc, int16_t& value, int16_t max, TextScrollBar& bar);

}  // namespace textkit
