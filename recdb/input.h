// recdb/input.h: the keyboard read the whole database uses, and the input editor: one record of
// up to 254 characters laid out with word wrap over four lines, ended by the key that chooses the
// command.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine/machine.h"

namespace recdb {

// Key words: scan code x 256 + character.
constexpr uint16_t kKeyEsc = 0x011B, kKeyEnter = 0x1C0D, kKeyCtrlEnter = 0x1C0A, kKeyCtrlD = 0x2004,
                   kKeyPadEnter = 0xE00D, kKeyBackspace = 0x0E08, kKeyF1 = 0x3B00, kKeyF2 = 0x3C00,
                   kKeyF3 = 0x3D00, kKeyF4 = 0x3E00, kKeyF5 = 0x3F00, kKeyF6 = 0x4000, kKeyF7 = 0x4100,
                   kKeyF8 = 0x4200, kKeyF9 = 0x4300, kKeyF10 = 0x4400, kKeyAltF7 = 0x6E00, kKeyAltF8 = 0x6F00;
// Scan codes of the cursor keys (the grey ones arrive with E0h as their character).
constexpr uint8_t kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B, kScanRight = 0x4D,
                  kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanInsert = 0x52, kScanDelete = 0x53,
                  kScanCtrlLeft = 0x73, kScanCtrlRight = 0x74;

// The program's last key.
struct DbLastKey {
    uint16_t word = 0;
    uint8_t scan = 0;
    uint8_t ch = 0;   // 0 for an extended key, grey keys included
};
DbLastKey& LastKey(machine::Machine& pc);

// BIOS keyboard function 00h: waits for a key and keeps it as the last key.
uint16_t DbReadKey(machine::Machine& pc);
// The scan code of a cursor key word in either form (4800h or 48E0h), else 0.
uint8_t CursorScan(uint16_t key);

constexpr size_t kInpCopySize = 401;
constexpr int kInpLines = 5;

// The editor's state during one input.
struct InpState {
    std::string text;          // the working copy
    uint16_t length = 0;
    uint16_t pos = 0;          // cursor position in the text; may lie past its end
    uint16_t line = 0, column = 0;
    uint16_t lineCount = 0;
    std::array<uint16_t, kInpLines> lineStart{};
    std::array<uint16_t, kInpLines> lineLength{};
    uint16_t rowOrigin = 1, columnOrigin = 1;
    uint8_t windowLeft = 1, windowTop = 1;
    uint16_t done = 0;
    uint16_t maxLines = kInpLines, width = 78, maxLength = 254;
};
InpState& Inp(machine::Machine& pc);

// Edits buffer in the current window; returns the key word that ended the input.
uint16_t InpEdit(machine::Machine& pc, std::string& buffer, int rowOrigin, int columnOrigin, int maxLines, int width,
                 int maxLength);
void InpWrapLines(machine::Machine& pc, int maxLines, int width);
void InpLocateCursor(machine::Machine& pc);
void InpDraw(machine::Machine& pc, uint8_t attr);
void InpSyncPos(machine::Machine& pc);
void InpRight(machine::Machine& pc);
void InpLeft(machine::Machine& pc);

}  // namespace recdb
