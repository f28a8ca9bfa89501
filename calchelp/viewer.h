// calchelp/viewer.h: the help text viewer: one file in a framed window of the text screen, with a
// title row, "More" marks, the share of the file read, an end mark and a status bar; scrolled by
// lines and pages, printed with F5, left with Space, Esc, F10 or Enter on the last page.
//
// The viewer keeps the byte length of every line it has read, so it steps back without reading
// backwards; it holds at most 500 lines of one file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"

namespace calchelp {

constexpr uint16_t kMaxLines = 500;
constexpr uint8_t kMarkCells = 8;

// One viewer run.
struct HvViewState {
    uint16_t top = 0, left = 0, height = 0, width = 0;   // rows top ... top + height - 1
    std::string fileName, title, exitLabel, exitText;
    uint16_t sections = 0;       // "^P" sections still to pass over before the first page
    rt::File file;
    int32_t pos = 0;             // file position just after the bottom line on the screen
    uint16_t lineNo = 0;         // lines read from the start: the bottom line's number
    // lineLen[k]: the file bytes line k (from 1) took, 0 for an empty line past the end; [0] is 0.
    std::array<uint16_t, kMaxLines + 1> lineLen{};
    std::string line;            // the line just read
    uint8_t attr = 0;            // its colour
    std::array<uint8_t, 2 + 2 * kMarkCells> savedCells{};   // what lies under the lower mark
    bool done = false;
};

// Opens the file, shows it and runs the keys until the user leaves; closes the file and puts back
// the cells under the lower mark. The caller draws the frame and the screen behind the window.
void HvRun(machine::Machine& pc, uint16_t top, uint16_t left, uint16_t height, uint16_t width,
           std::string_view fileName, std::string_view title, std::string_view exitLabel,
           std::string_view exitText, uint16_t sections);

// The operations of a run.
void HvNextLine(machine::Machine& pc, HvViewState& v);
uint16_t HvLineLength(const HvViewState& v, uint16_t k);
bool HvHasMore(machine::Machine& pc, const HvViewState& v);
void HvRedraw(machine::Machine& pc, HvViewState& v);
void HvBackPage(machine::Machine& pc, HvViewState& v);
void HvLineUp(machine::Machine& pc, HvViewState& v);
void HvLineDown(machine::Machine& pc, HvViewState& v);
void HvPageUp(machine::Machine& pc, HvViewState& v);
void HvDrawTitle(machine::Machine& pc, const HvViewState& v, uint16_t row, std::string_view title);
void HvDrawStatus(machine::Machine& pc, const HvViewState& v);
void HvSoundLabel(machine::Machine& pc);
void HvCommandScreen(machine::Machine& pc, HvViewState& v);

}  // namespace calchelp
