// jacket/shell.h: the frame of SLEEVIX2: start-up, switches and palette, the fixed screen, the
// menu bar, hint bar, message boxes, the credits and About boxes, and the end of the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "textkit/video.h"

namespace jacket {

// The screen colours of one display kind.
struct ShellPalette {
    uint8_t menuBar, rowsBase, menuHot, menuHighlight, menuChosen, title, statusLabel, statusValue, row25Base;
    uint8_t creditFrame, creditProduct, creditNotice, creditLast;
    uint8_t pathText, pathEdit, pathBox, pathTitle;
    uint8_t selected, deselected, cursorSelected, cursorDeselected;
    uint8_t optDialog, optPickBlank, optArrow, optHeading, optSubHeading, optHalfBlock, optResult, optEdit,
        optCurrent, optNotice, optLeader;
    uint8_t pickBox, pickNames, pickHighlight;
    uint8_t progressText, progressNumber;
    std::array<uint8_t, 6> hint;   // hint colours 1 to 6
};

constexpr ShellPalette kColourPalette{
    0x70, 0x7E, 0x4E, 0x4E, 0x7E, 0x1B, 0x09, 0x0B, 0x1E,
    0x17, 0x1F, 0x1E, 0x1C,
    0x07, 0x4F, 0x17, 0x1F,
    0x0F, 0x08, 0x4F, 0x48,
    0x0E, 0x71, 0x74, 0x4F, 0x1B, 0x04, 0x38, 0x3E, 0x7E, 0x09, 0x04,
    0x3E, 0x3F, 0x1E,
    0x0E, 0x0C,
    {0x17, 0x1F, 0x1E, 0x17, 0x1F, 0x1E}};
constexpr ShellPalette kMonoPalette{
    0x70, 0x0F, 0x0F, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    0x07, 0x0F, 0x07, 0x0F,
    0x07, 0x0F, 0x70, 0x7F,
    0x0F, 0x07, 0x8F, 0x87,
    0x07, 0x70, 0x7F, 0x7F, 0x70, 0x07, 0x70, 0x7F, 0x7F, 0x07, 0x07,
    0x0F, 0x07, 0x70,
    0x07, 0x0F,
    {0x07, 0x0F, 0x07, 0x07, 0x0F, 0x07}};

constexpr textkit::FrameChars kDoubleFrame = {0xC9, 0xCD, 0xBB, 0xBA, 0x20, 0xBA, 0xC8, 0xCD, 0xBC};
constexpr uint8_t kMessageColour = 0x4F;   // every message box of the program

// A screen rectangle kept to be put back; the program's own data, so a full heap never stops a
// box from opening.
struct SavedRect {
    std::vector<uint8_t> cells;
    void Save(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width);
    void Restore(machine::Machine& pc, uint8_t row, uint8_t col) const;
    void SaveScreen(machine::Machine& pc) { Save(pc, 1, 1, 25, 80); }
    void RestoreScreen(machine::Machine& pc) const { Restore(pc, 1, 1); }
};

// The menu bar's items.
constexpr uint8_t kItemReadDir = 1, kItemSelect = 2, kItemPrint = 3, kItemClear = 4, kItemHelp = 5, kItemAbout = 6,
                  kItemQuit = 7;

struct ShellState {
    bool colour = true;
    ShellPalette palette = kColourPalette;
    std::array<std::string, 7> menuTitles;
    uint8_t currentItem = kItemReadDir;
    std::string productName, version, revision;
    SavedRect boxScreen;   // the one screen all message boxes share
    uint8_t boxCursorRow = 1, boxCursorCol = 1;
};
ShellState& Shell(machine::Machine& pc);
inline const ShellPalette& Palette(machine::Machine& pc) { return Shell(pc).palette; }

// ---- the program ----
int ShellMain(machine::Machine& pc);
machine::ProgramInfo SleevixProgram();
void ShellVersionInit(machine::Machine& pc);
void ShellStartup(machine::Machine& pc);
bool ShellSwitchGiven(machine::Machine& pc, std::string_view sw);
void ShellSetPalette(machine::Machine& pc);
void ShellDrawFrame(machine::Machine& pc);
void ShellCreditsBox(machine::Machine& pc);
void ShellAboutBox(machine::Machine& pc);
void ShellThanks(machine::Machine& pc);

// ---- message boxes ----
enum MsgKind : uint8_t { kMsgPleaseWait = 1, kMsgBeepKey = 2, kMsgYesNo = 3, kMsgAnyKey = 5 };
using MsgLines = std::array<std::string_view, 6>;
// A centred double-line box of up to six lines; kind 1 leaves it on the screen, the others wait
// for a key (Y, N or Esc for kind 3, left in the shared character) and put the screen back.
void ShellMessageBox(machine::Machine& pc, const MsgLines& lines, uint8_t kind, uint8_t colour);
void ShellBoxShadow(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width);

// ---- menu bar ----
uint8_t MenuBarRun(machine::Machine& pc, uint8_t item);
void MenuBarDraw(machine::Machine& pc);
void MenuBarHighlight(machine::Machine& pc, uint8_t item);
void MenuBarFlash(machine::Machine& pc, uint8_t item);
// Reads keys until one that moves or chooses; true when it chose (Enter, F1, F9, Esc).
bool MenuBarKey(machine::Machine& pc, uint8_t& item);

// ---- hint bar (rows 24 and 25) ----
enum HintKind : uint8_t {
    kHintPathDialog = 0, kHintPrintOptions = 1, kHintSelect = 2, kHintMenu = 3, kHintMenuBar = 4, kHintGuide = 5,
    kHintPickList = 6, kHintAbout = 7, kHintNone = 8
};
void HintBar(machine::Machine& pc, uint8_t kind);
// Characters one by one from col; 01h to 06h switch to hint colour 1 to 6 and are not shown.
void HintBarWrite(machine::Machine& pc, uint8_t row, uint8_t col, std::string_view text);

}  // namespace jacket
