// jacket/lineedit.h: the one-line editor of the PATH/MASK box and the Print Options screen.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace jacket {

constexpr uint8_t kLineEditMax = 65;
constexpr uint8_t kLineEditFill = 250;   // a middle dot in the free cells of the field

// What the editor keeps between calls, and the character filters the PATH/MASK box turns on.
struct LineEditState {
    bool insert = false;
    uint8_t position = 0;
    bool pathFilter = false;
    bool maskFilter = false;
};
LineEditState& LineEdit(machine::Machine& pc);

using ExitKeys = std::vector<uint8_t>;   // scan codes that end the edit

// Edits text in the field of maxLength cells at (row, col). The key that ended it is left in
// exitKey; Esc keeps the old text. changed is set by any typing or deleting, Esc or not.
void LineEditRun(machine::Machine& pc, uint8_t row, uint8_t col, std::string& text, uint8_t maxLength,
                 bool numericOnly, const ExitKeys& exitKeys, uint8_t& exitKey, bool& changed, uint8_t editColour,
                 uint8_t doneColour);

}  // namespace jacket
