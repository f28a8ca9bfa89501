// menu/browser.h: the article browser: a text file split into lines, 16 on the screen at a time,
// moved with keys, buttons and a scroll bar, searched for a start line and printed on LPT1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gfxkit/widgets.h"
#include "platform/machine/machine.h"

namespace menu {

constexpr uint16_t kBrowseMaxLines = 1000;
constexpr uint16_t kBrowseLineRoom = 62;
constexpr uint16_t kBrowseLineBytes = 63;          // a length byte and 62 characters
constexpr uint32_t kBrowseLoadBytes = 32000;
constexpr uint16_t kBrowseScreenLines = 16;
constexpr uint16_t kBrowsePageLines = 60;          // printed lines on a page

// BrowserLines and the browser's screen objects, for one browser run.
struct BrowserState {
    machine::FarPtr lines;       // 1000 lines of 63 bytes on the heap
    machine::FarPtr loadBuffer;  // 32,000 bytes while the text is split
    uint16_t lineCount = 0;      // at least 16
    uint16_t topLine = 1;
    std::string title;           // at most 30 characters
    gfxkit::ScrollBar bar;
    uint16_t pageLines = 1;
    uint32_t heldSince = 0;      // the tick the left button was first seen held, 0 when it is up
    uint32_t lastRepeat = 0;     // the tick of the last repeat of a held arrow
};

BrowserState& Browser(machine::Machine& pc);

void BrowseRun(machine::Machine& pc, const std::string& file, const std::string& title);
void BrowseLoad(machine::Machine& pc, const std::string& file);
void BrowseSplitLines(machine::Machine& pc, uint32_t size);
// The first line (1-based) that holds the text, exact case, or -1.
int16_t BrowseFindText(machine::Machine& pc, std::string_view text);
void BrowseDrawScreen(machine::Machine& pc);
void BrowseRedraw(machine::Machine& pc);
void BrowseLineUp(machine::Machine& pc);
void BrowseLineDown(machine::Machine& pc);
void BrowseDrawLine(machine::Machine& pc, uint16_t x, uint16_t y, std::string_view text);
// 1 the Menu button, 2 the Print button, 3 to 6 the scroll bar's parts, 0 elsewhere.
uint16_t BrowseHitTest(machine::Machine& pc, int16_t x, int16_t y);
void BrowsePrintMenu(machine::Machine& pc);
void BrowsePrintRange(machine::Machine& pc, uint16_t first, uint16_t last);
// One line and its line end; false when the printer did not take it.
bool BrowsePrintLine(machine::Machine& pc, std::string_view text);
void BrowsePrinterBox(machine::Machine& pc);

// Line n (1 to 1000) of the line table.
std::string BrowseLine(machine::Machine& pc, uint16_t n);

}  // namespace menu
