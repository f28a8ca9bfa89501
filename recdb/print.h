// recdb/print.h: printing the data file and the viewers' texts through one page formatter:
// a margin of ten blanks, long records broken at blanks with an indent, 60 lines a page.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/machine/machine.h"

namespace recdb {

constexpr uint16_t kPageLines = 60;
constexpr size_t kPrintWidth = 60;

// Belongs to the printer: lines on the current page, across print jobs.
struct DbPrinterState {
    uint16_t pageLines = 0;
};
DbPrinterState& Printer(machine::Machine& pc);

int DbPrinterReady(machine::Machine& pc);
int DbPrinterStatus(machine::Machine& pc);
void DbShowPrinterError(machine::Machine& pc);
void DbPrintFormFeed(machine::Machine& pc);
// Prints a text as lines of the page; the number of lines printed, 0 after a printer failure.
int DbPrintLine(machine::Machine& pc, std::string_view text, int continuationIndent);
void DbPrintFile(machine::Machine& pc);
void DbPrintScreenText(machine::Machine& pc, std::span<const uint8_t> image, size_t size, int width);

}  // namespace recdb
