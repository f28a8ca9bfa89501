// gfxkit/events.h: keyboard and mouse as one stream of event codes, and the public mouse record.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace gfxkit {

// Key codes: the character code of an ordinary key, the scan code x 256 of an extended one.
constexpr uint16_t kKeyTab = 0x09, kKeyShiftTab = 0x0F00, kKeyEnter = 0x0D, kKeyEsc = 0x1B, kKeyBackspace = 0x08,
                   kKeySpace = 0x20, kKeyF1 = 0x3B00, kKeyF5 = 0x3F00, kKeyUp = 0x4800, kKeyDown = 0x5000,
                   kKeyLeft = 0x4B00, kKeyRight = 0x4D00, kKeyHome = 0x4700, kKeyEnd = 0x4F00, kKeyPgUp = 0x4900,
                   kKeyPgDn = 0x5100, kKeyDel = 0x5300;

// Mouse event codes of EvtWait.
constexpr uint16_t EvtLeftButton = 0xFF01, EvtRightButton = 0xFF02, EvtBothButtons = 0xFF03, EvtMouseUp = 0xFF04,
                   EvtMouseDown = 0xFF05, EvtMouseLeft = 0xFF06, EvtMouseRight = 0xFF07;

// Flags of EvtWait and EvtPoll.
constexpr uint16_t EvtButtons = 1, EvtMotion = 2, EvtKeys = 4;

struct MouseRecord {
    uint8_t present = 0;
    uint8_t buttons = 0;
    uint16_t mouseX = 0, mouseY = 0;
    uint16_t status = 0;     // bit 0 left, bit 1 right
    uint16_t releases = 0;   // of the button last asked about
    uint16_t motionX = 0, motionY = 0;
    uint16_t thresholdY = 0, thresholdX = 0;
};

constexpr uint16_t kMouseLeft = 1, kMouseRight = 2;

MouseRecord& Mouse(machine::Machine& pc);

uint16_t EvtKeyCode(uint16_t biosKeyWord);
uint16_t EvtReadKey(machine::Machine& pc);
uint16_t EvtPeekKey(machine::Machine& pc);

void MouseReset(machine::Machine& pc);
void MouseShow(machine::Machine& pc);
void MouseHide(machine::Machine& pc);
void MouseReadPosition(machine::Machine& pc);
void MouseReadMotion(machine::Machine& pc);
bool MouseReadRelease(machine::Machine& pc, uint16_t button);
bool MouseLeftDown(machine::Machine& pc);
bool MouseRightDown(machine::Machine& pc);
bool MouseLeftReleased(machine::Machine& pc);
bool MouseRightReleased(machine::Machine& pc);
int16_t MouseVerticalDelta(machine::Machine& pc);
uint16_t MouseReleasedButtons(machine::Machine& pc);

uint32_t EvtPoll(machine::Machine& pc, uint16_t flags);
uint16_t EvtWait(machine::Machine& pc, uint16_t flags);
void EvtInit(machine::Machine& pc);

}  // namespace gfxkit
