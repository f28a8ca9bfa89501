// popcalc/calc_window.h: the calculator window: a keypad face of 39 x 20 cells over the text
// screen, typed into directly or driven from a highlight moved with the arrows, with a help face.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/machine/machine.h"

namespace popcalc {

// The window's rectangle, 1-based as the screen routines take them.
constexpr uint8_t kWindowCol = 20, kWindowRow = 3, kWindowWidth = 39, kWindowHeight = 20;
constexpr size_t kFaceBytes = size_t(kWindowWidth) * kWindowHeight * 2;
using FaceImage = std::array<uint8_t, kFaceBytes>;

// The faces as drawn (character and attribute bytes, row after row), generated at build time.
std::span<const uint8_t> KeypadFace();
std::span<const uint8_t> HelpFace();

// One key of the keypad: its rectangle, its neighbours in the four directions and the key it
// stands for.
struct KeypadKey {
    uint8_t x, y, width, height;
    uint8_t right, left, up, down;
    uint16_t code;
};

constexpr uint16_t kKeyF1 = 0x3B00;
constexpr uint16_t kKeyDel = 0x5300;
constexpr uint16_t kKeyUp = 0x4800, kKeyLeft = 0x4B00, kKeyRight = 0x4D00, kKeyDown = 0x5000;
constexpr uint8_t kNumLockKey = 2;

inline constexpr std::array<KeypadKey, 26> kKeypadKeys{{
    {23, 12, 4, 2, 3, 22, 2, 1, kKeyF1}, {23, 15, 4, 2, 5, 24, 0, 2, 0x08}, {23, 19, 4, 2, 7, 25, 1, 0, 'N'},
    {29, 12, 4, 1, 8, 0, 7, 4, 'S'},     {29, 14, 4, 1, 9, 0, 3, 5, 'P'},   {29, 16, 4, 1, 10, 1, 4, 6, 'M'},
    {29, 18, 4, 1, 11, 1, 5, 7, 'C'},    {29, 20, 4, 1, 12, 2, 6, 3, 'R'},  {40, 12, 3, 1, 13, 3, 12, 9, 'A'},
    {40, 14, 3, 1, 14, 4, 8, 10, '7'},   {40, 16, 3, 1, 15, 5, 9, 11, '4'}, {40, 18, 3, 1, 16, 6, 10, 12, '1'},
    {40, 20, 7, 1, 21, 7, 11, 13, '0'},  {44, 12, 3, 1, 17, 8, 12, 14, 'E'}, {44, 14, 3, 1, 18, 9, 13, 15, '8'},
    {44, 16, 3, 1, 19, 10, 14, 16, '5'}, {44, 18, 3, 1, 20, 11, 15, 12, '2'}, {48, 12, 3, 1, 22, 13, 21, 18, '/'},
    {48, 14, 3, 1, 23, 14, 17, 19, '9'}, {48, 16, 3, 1, 24, 15, 18, 20, '6'}, {48, 18, 3, 1, 25, 16, 19, 21, '3'},
    {48, 20, 3, 1, 25, 12, 20, 17, '.'}, {52, 12, 3, 1, 0, 17, 25, 23, '*'}, {52, 14, 3, 1, 1, 18, 22, 24, '-'},
    {52, 16, 3, 1, 1, 19, 23, 25, '+'},  {52, 18, 3, 3, 2, 20, 24, 22, '='},
}};

// The window's images, kept for the life of the program, and what one opening found.
struct CalcWindowState {
    FaceImage CalcKeypadImage;      // the face while closed; the covered screen while open
    FaceImage CalcHelpImage;        // the same for the help face
    uint16_t videoSeg = 0;
    uint8_t savedCol = 1, savedRow = 1;
    bool numLockRepaint = false;    // the NUM LOCK key lost the highlight: paint its state again
    CalcWindowState();
};

// Opens the window over the text screen, runs its keys until Esc, and closes it. A screen in a
// graphics mode gets no window.
void CalcPopup(machine::Machine& pc);

// The screen and keyboard routines of the window (columns and rows from 1).
uint16_t CalcVideoSegment(machine::Machine& pc);   // B800h, B000h, or 0 for a graphics mode
void CalcSetCursor(machine::Machine& pc, uint8_t col, uint8_t row);
void CalcGetCursor(machine::Machine& pc, uint8_t& col, uint8_t& row);
// The character code of a waiting key, the whole key word for an extended key, 0 for none.
uint16_t CalcReadKey(machine::Machine& pc);
void CalcDelayTicks(machine::Machine& pc, uint32_t n);
void CalcSwapRect(machine::Machine& pc, uint8_t col, uint8_t row, uint8_t width, uint8_t height,
                  std::span<uint8_t> buffer);
void CalcScrollTape(machine::Machine& pc, uint8_t col, uint8_t row, uint8_t width, uint8_t count);
void CalcWriteStr(machine::Machine& pc, uint8_t col, uint8_t row, std::string_view text);
void CalcFillAttr(machine::Machine& pc, uint8_t col, uint8_t row, uint8_t width, uint8_t height, uint8_t attr);

}  // namespace popcalc
