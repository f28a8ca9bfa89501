// textkit/print.h: printing text lists on LPT1 with margins, page breaks, a progress box with
// Pause, Continue and Cancel, and a retry after printer errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"
#include "textkit/strings.h"

namespace textkit {

// The key a print step returns when the user cancelled it.
constexpr uint16_t kPrintCancelled = 0x2E43;

struct PrintUnit {
    uint8_t margin = 8;
    uint16_t pageLines = 59;
    uint16_t handled = 0, total = 0;   // list lines so far, for the progress bar
    uint16_t lineNo = 1;
    std::string title;
    bool withTitle = false;
    rt::TextFile printer;              // LPT1, opened on first use
};

PrintUnit& Printing(machine::Machine& pc);

// Opens LPT1 in raw mode (at start; printing opens it itself when it has not been).
void PrnInit(machine::Machine& pc);
void PrnSetMargin(machine::Machine& pc, uint8_t n);
uint8_t PrnGetMargin(machine::Machine& pc);
// A page of 0 lines would never end: 1 is the least.
void PrnSetPageLines(machine::Machine& pc, uint8_t n);
uint16_t PrnGetPageLines(machine::Machine& pc);

void PrnList(machine::Machine& pc, TextList list, std::string_view title, bool withTitle);
uint16_t PrnLine(machine::Machine& pc, std::string_view line);
uint16_t PrnWrite(machine::Machine& pc, std::string_view text);
uint16_t PrnTitle(machine::Machine& pc);
bool PrnPoll(machine::Machine& pc);

}  // namespace textkit
