// textkit/buttons.h: the fifteen text buttons built from one list of labels, the buttons on the
// screen now and the click zones a dialog adds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/machine/machine.h"
#include "textkit/strings.h"

namespace textkit {

// One button of the table, in this order. A button is two rows high (face, then shadow) and
// buttonWidth columns wide (face, then one shadow column).
struct TextButton {
    uint8_t top = 0, left = 0, bottom = 1, right = 0;
    uint8_t attrUnder = 0;    // the screen's attribute at (top, left) when the button was placed
    uint8_t state = 0;        // 0: up
    uint8_t labelRow = 0, labelCol = 0;
    std::string_view label;   // a line of the label list, "~" marking the hot key
    uint16_t hotKey = 0;
};

// The buttons' indexes, as the digits of a message specification name them.
enum ButtonIndex : uint8_t {
    BtnYes = 0, BtnNo = 1, BtnCancel = 2, BtnPause = 3, BtnContinue = 4, BtnLoad = 5, BtnSave = 6, BtnDisk = 7,
    BtnPrinter = 8, BtnAltCancel = 9, BtnAltLoad = 10, BtnAltSave = 11, BtnOk = 12, BtnGo = 13, BtnGoBack = 14,
};
constexpr int kButtonCount = 15;
constexpr int kZoneCount = 10;
constexpr uint16_t kNoButton = 0xFFFF;

// The indexes of the buttons on the screen now; entries past count hold FFFFh.
struct ActiveButtons {
    std::array<uint16_t, kButtonCount> entries{};
    uint16_t count = 0;
};

// Areas of a dialog that act like buttons: a click on zone i gives the key FFE0h + i.
using ClickZone = TextRect;

struct ButtonUnit {
    std::array<TextButton, kButtonCount> buttons{};
    uint16_t buttonWidth = 0;
    ActiveButtons active;
    std::array<ClickZone, kZoneCount> zones{};
    uint16_t zoneCount = 0;
};

ButtonUnit& Buttons(machine::Machine& pc);

// The fifteen labels, in the order of the table.
TextList ButtonLabels();

void BtnInit(machine::Machine& pc);
void BtnBuildTable(machine::Machine& pc);
void BtnPlace(machine::Machine& pc, uint8_t i, uint8_t row, uint8_t col);
void BtnDraw(machine::Machine& pc, uint8_t i);
// The press animation; returns after the release, and after 4 ticks at the least.
void BtnPress(machine::Machine& pc, uint8_t i);
void BtnDrawGrey(machine::Machine& pc, uint8_t i);
// Presses the last active button with that hot key; nothing when none has it.
void BtnPressKey(machine::Machine& pc, uint16_t key);
// What the last mouse position hits: an active button's hot key, FFE0h + a click zone, or 0.
uint16_t BtnHit(machine::Machine& pc);

}  // namespace textkit
