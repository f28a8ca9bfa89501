// textkit/fields.h: one-line editing: a masked number field and a scrolling text field with a
// label. Both end on a key of the exit list, a click on a button or on another click zone, and
// return the key that ended them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "textkit/strings.h"

namespace textkit {

// A value no key produces: the two spare places of the exit list hold it until a dialog stores its
// buttons' hot keys there.
constexpr uint16_t kNoExitKey = 0xFF11;
constexpr std::string_view kNumberCharacters = "0123456789.,";

struct FieldUnit {
    bool insertMode = false;   // shared by both fields, kept from one field to the next
    // Tab, Shift+Tab, Esc, Enter, PgUp, PgDn, Up, Down and two spares, after their count.
    std::array<uint16_t, 11> exitKeys = {10, 0x0F09, 0x0F00, 0x011B, 0x1C0D, 0x4900, 0x5100, 0x4800, 0x5000,
                                         kNoExitKey, kNoExitKey};
    TextList textEntryHelp, loadSaveHelp;   // the program's F1 texts for the two fields
};

FieldUnit& Fields(machine::Machine& pc);
// The two places a dialog fills with its buttons' keys before it starts a field.
void FieldSetButtonKeys(machine::Machine& pc, uint16_t first, uint16_t second);
void FieldSetHelpTexts(machine::Machine& pc, TextList textEntryHelp, TextList loadSaveHelp);

void FieldInit(machine::Machine& pc);
// 800 Hz for 170 ms.
void SndErrorBeep(machine::Machine& pc);
// mask with its blanks, from the left, replaced by the characters of value.
std::string FieldApplyMask(std::string_view value, std::string_view mask);
// zone: the dialog's click zone of this field, or negative for none. value is written back
// whatever key ends the field.
uint16_t FieldEditNumber(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::string& value,
                         std::string_view mask, int zone);
// The label at (row, col), then a window of width cells on at most maxLen characters. text is
// written back unless the field ended with Esc.
uint16_t FieldEditText(machine::Machine& pc, std::string_view label, std::string& text, uint8_t row, uint8_t col,
                       uint8_t attr, bool upcase, uint8_t maxLen, uint8_t width, int zone);

}  // namespace textkit
