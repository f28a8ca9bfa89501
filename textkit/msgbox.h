// textkit/msgbox.h: message boxes laid out from a button specification, their progress bar, and
// the error box shown over a box already on the screen.
//
// A message (`MsgSpec`) is a text list: line 0 the button specification, the others the message
// lines. The specification is read character by character: "0"-"9" and "A"-"E" a button of the
// table, a blank a new row of buttons, "-" an empty button place, "@" a progress bar, "." each row
// centred, "!" any key or click closes the box. A line's "^M", "^P", "^E" and "^F" stand for the
// two texts the program sets, the error text of IoErrorText and the current file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "textkit/strings.h"

namespace textkit {

using MsgSpec = TextList;

// A saved screen area on the heap.
struct SavedArea {
    machine::FarPtr block;
    uint16_t size = 0;
    TextRect where;
};

struct MessageUnit {
    TextRect boxRect;           // the last box laid out
    TextRect barRect;           // its progress bar
    SavedArea savedArea;        // the screen under the modal box
    machine::FarPtr expanded;   // the message with its placeholders filled in, on the heap
    uint16_t expandedSize = 0;
    TextRect desktopRect;       // boxes at row 0 or column 0 are centred in it
    std::string textM, textP;   // set by the program at start (at most 80 characters each)
    std::string fileName;       // "^F" (at most 80 characters)
};

MessageUnit& Messages(machine::Machine& pc);

// The rectangle the program's main window takes; the whole screen until set.
TextRect& DesktopRect(machine::Machine& pc);
void MsgSetTexts(machine::Machine& pc, std::string_view m, std::string_view p);
void MsgSetFileName(machine::Machine& pc, std::string_view name);

void MsgInit(machine::Machine& pc);
// Lays out and draws the box for msg at (row, col) (0 centres it in the desktop) and, when modal,
// waits for a choice and returns its key: a button's hot key (for its key, a click, or Enter for
// the first button), Esc, the key itself with "!", or a key whose character is a button's hot
// character as typed (its character in upper case). Without modal the box stays and 0 comes back
// at once; with measureOnly only boxRect is set.
uint16_t MsgBox(machine::Machine& pc, uint8_t row, uint8_t col, MsgSpec msg, bool modal, bool measureOnly);
void MsgProgress(machine::Machine& pc, uint16_t done, uint16_t total);
// The screen under boxRect and its shadow; restoring also frees the block.
void MsgSaveArea(machine::Machine& pc, SavedArea& area);
void MsgRestoreArea(machine::Machine& pc, SavedArea& area);
// Nothing (0) for an empty errText; otherwise msg as a modal box over the box on the screen, whose
// buttons and rectangle are kept and put back.
uint16_t MsgErrorOverBox(machine::Machine& pc, uint8_t row, uint8_t col, MsgSpec msg, std::string_view errText);

}  // namespace textkit
