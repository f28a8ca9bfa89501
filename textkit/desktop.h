// textkit/desktop.h: the screen furniture: writers of text lists, the raised panel, the desktop with
// its title line and key bar, the key-hint line, key lists and the line cursor's shape.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/machine/machine.h"
#include "textkit/buttons.h"
#include "textkit/strings.h"

namespace textkit {

// ---- text writers ----

// rect := row, col, row + height, col + width (bottom and right one past the last cell); row or
// col 0 centres that way on the screen.
TextRect TextRectPlace(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width);
// Each line on its own row: a chr(3) line centred in width, the others 4 columns in; highlights
// yellow on the panel colour.
void TextWriteList(machine::Machine& pc, uint8_t row, uint8_t col, TextList list, uint8_t width, uint8_t colour);
// count lines of list from line skip on, one a row; a chr(3) line centred in width.
void HelpDrawLines(machine::Machine& pc, uint8_t row, uint8_t col, TextList list, uint16_t skip, uint16_t count,
                   uint8_t width, uint8_t hiAttr);
// The program's about text, whose line before the first that holds "ersion" names the product.
void TextSetAboutText(machine::Machine& pc, TextList about);
std::string TextProductName(machine::Machine& pc);

// ---- key lists and the cursor ----

// A count word, then that many key codes.
using KeyList = std::span<const uint16_t>;
// The 1-based place of key in list, 0 when it is not there.
uint16_t KeyInList(uint16_t key, KeyList list);
// Scan lines 3 to 7 in insert mode, 5 to 7 in overwrite mode.
void LineCursorShape(machine::Machine& pc, bool insert);

// ---- panels and the desktop ----

// A raised 3-D panel in colour 0 to 7, with half blocks on the rows above and below it.
void FrameRaised(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t colour);

// An item of the key bar: a button's fields, its span the clickable part of the bottom row.
using KeyBarItem = TextButton;
constexpr int kKeyBarItems = 15;

struct DesktopUnit {
    std::array<KeyBarItem, kKeyBarItems> items{};
    uint16_t count = 0;
    TextList keyBarLabels;   // the program's labels, "~F1~ HELP" ...
    TextList aboutText;
};

DesktopUnit& Desktop(machine::Machine& pc);
void DeskSetKeyBar(machine::Machine& pc, TextList labels);

void DeskParkCursor(machine::Machine& pc);
void DeskDraw(machine::Machine& pc, const TextRect& rect);
void DeskTitleBar(machine::Machine& pc, const TextRect& rect);
void DeskKeyBarBuild(machine::Machine& pc);
void DeskKeyBarDraw(machine::Machine& pc);
void DeskKeyLabel(machine::Machine& pc, uint8_t i);
void DeskKeyPress(machine::Machine& pc, uint8_t i);
void DeskKeyPressKey(machine::Machine& pc, uint16_t key);
uint16_t DeskKeyHit(machine::Machine& pc);

// ---- key hints ----

struct HintList {
    TextList list;
    uint8_t lastIndex = 0;   // line count - 1
    uint8_t total = 0;       // the sum of the line lengths
};

// One hint's columns on the bottom row and its key; a record with first 0 ends the table.
struct HintZone {
    uint8_t first = 0, last = 0;
    uint16_t key = 0;
};

struct HintUnit {
    HintList viewer, dialog, fileDialog;
    std::array<HintZone, 11> zones{};
};

HintUnit& Hints(machine::Machine& pc);
HintList HintMeasure(TextList list);
void HintInit(machine::Machine& pc);
void HintBarDraw(machine::Machine& pc, const HintList& hints);
uint16_t HintHit(machine::Machine& pc);

}  // namespace textkit
