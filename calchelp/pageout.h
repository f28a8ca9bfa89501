// calchelp/pageout.h: printing a help file: a title block, the text reflowed at 69 characters and
// indented by 6 blanks, pages of at most 61 lines with a numbered header from the second page on,
// and a form feed at the end. The page output counts lines and pages, prints control characters
// as blanks, lets Esc stop the printout between lines and asks "Try again?" when the printer
// fails. The printer is LPT1, opened once at start in raw mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"

namespace calchelp {

struct PageOutState {
    std::string title;      // the page headers' text
    std::string subtitle;   // a second header line; always empty here
    uint16_t lineCount = 1; // lines written on the current page
    uint16_t column = 1;    // output column of the current line
    uint16_t page = 1;
    bool abort = false;     // the user stopped the printout
    rt::TextFile printer;
};

PageOutState& PageOut(machine::Machine& pc);

// Opens the printer and sets the counters as at program start.
void PageOutInit(machine::Machine& pc);

// Prints the file with its title (none for an empty title).
void HvPrintFile(machine::Machine& pc, std::string_view fileName, std::string_view title);

// s without a line end; a new page first when the page is full.
void PageOutText(machine::Machine& pc, std::string_view s);
void PageOutLine(machine::Machine& pc, std::string_view s);
void PageOutCentred(machine::Machine& pc, std::string_view s);
// A form feed and a line end, then the next page's header.
void PageOutNewPage(machine::Machine& pc);
void PageOutHeader(machine::Machine& pc);
// The printer took only part of a write: asks until the rest s is written or the user says no.
void PageOutRetry(machine::Machine& pc, bool failed, std::string_view s);

}  // namespace calchelp
