// calchelp/ui.h: the help viewer's screen kit: the palette for monochrome and colour displays, the
// raised box with its shadow, three message boxes, the key reader, the keyboard flush, the error
// tone and the hardware cursor shape.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "platform/machine/machine.h"

namespace calchelp {

// The palette: an attribute is always one foreground and one background value added together.
struct UiColours {
    uint8_t bgBlack = 0, bgBlue = 0, bgRed = 0, bgGrey = 0, bgGreen = 0;
    uint8_t fgBlack = 0, fgRed = 0, fgGrey = 0, fgDarkGrey = 0, fgLightBlue = 0, fgLightRed = 0, fgYellow = 0,
            fgWhite = 0;
};

struct UiState {
    UiColours colours;
    bool mono = false;     // chooses the monochrome column of the palette
    bool silent = false;   // no tones
    // The last key a message box took.
    uint8_t lastChar = 0;
    uint16_t lastScan = 0;
};

UiState& Ui(machine::Machine& pc);
const UiColours& Colours(machine::Machine& pc);

// Scan codes the program acts on (Enter, Tab and Shift+Tab as UiReadKey adjusts them).
constexpr uint16_t kScanEsc = 1, kScanTab = 15, kScanEnter = 28, kScanSpace = 57, kScanF1 = 59, kScanF2 = 60,
                   kScanF5 = 63, kScanF10 = 68, kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75,
                   kScanRight = 77, kScanEnd = 79, kScanDown = 80, kScanPgDn = 81, kScanShiftTab = 201;

// The cursor shape that hides the cursor.
constexpr uint16_t kCursorHidden = 0x7FFF;

using ByteSet = std::bitset<256>;

// Waits for a key through the BIOS: every Enter key gives scan 28, an enhanced keyboard's E0h
// character becomes 0, and Shift+Tab gives scan 201.
void UiReadKey(machine::Machine& pc, uint8_t& ch, uint16_t& scan);
// Empties the keyboard buffer through DOS.
void UiFlushKeys(machine::Machine& pc);
// 200 Hz for 200 ms, unless silent.
void UiBeep(machine::Machine& pc);
void UiSetColours(machine::Machine& pc);
// A box lit from the upper left, with a shadow depth columns wide to the right.
void UiShadowBox(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t depth);
void UiSetCursor(machine::Machine& pc, uint16_t shape);
void UiGetCursor(machine::Machine& pc, uint16_t& shape);
// Reads keys until one whose upper-cased character is in chars or whose scan code is in scans;
// a refused key sounds the error tone.
void UiWaitKey(machine::Machine& pc, uint8_t& ch, uint16_t& scan, const ByteSet& chars, const ByteSet& scans);
// "Press SPACE BAR." under the message; any character key or F1 closes it.
void UiSpaceBox(machine::Machine& pc, std::string_view message);
// A one-line box that stays on the screen; the caller redraws what lies under it.
void UiProgressBox(machine::Machine& pc, std::string_view message);
// "Press Y or N."; true for Y.
bool UiYesNoBox(machine::Machine& pc, std::string_view line1, std::string_view line2);

}  // namespace calchelp
