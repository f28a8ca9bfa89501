// recdb/output.h: the output window's word-wrapped writer with its "<More>" paging, and the pause.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine/machine.h"

namespace recdb {

struct DbOutputState {
    uint16_t lineCount = 0;   // lines since the last prompt
    uint16_t nonStop = 0;     // N at a prompt: no more prompts in this listing
};

// Writes text into the current window with word wrap: the first line holds fewer than
// firstWidth characters whole, further lines base - 4 after the continuation marker. 1 when the
// user pressed Esc at a "<More>" prompt.
int DbOutWrapped(machine::Machine& pc, std::string_view text, int base, int firstWidth, int threshold);
// Counts an output line and prompts once threshold lines are out; 1 for Esc.
int DbMorePrompt(machine::Machine& pc, int threshold);
void DbMoreReset(machine::Machine& pc);
// The output window (columns 2-80 of rows 2-18) in the output colour, the cursor at the start of
// its last row, where writing starts so that the text scrolls up.
void DbSelectOutput(machine::Machine& pc);
// A line for the output window from a command whose window stands elsewhere; that window, its
// attribute and its cursor are given back afterwards.
int DbOutputLine(machine::Machine& pc, std::string_view text, int threshold);
// Row 20 from column left to right cleared with attr, that stretch left as the window, and text
// written there.
void DbRowText(machine::Machine& pc, int left, int right, uint8_t attr, std::string_view text);
// The input area (columns 2-80 of rows 21-24) cleared with the input colour; it is the window then.
void DbClearInputArea(machine::Machine& pc);
// Waits 30 timer ticks or until a key is waiting; the key stays unread.
void DbPause(machine::Machine& pc);

}  // namespace recdb
