// host/tests/probe_programs.h: small programs that exercise the window: a text screen, a graphics
// screen, the mouse, the speaker and a program that waits for a key by polling.
#pragma once

#include "platform/dos/dos.h"

namespace probe {

// TEXTPAD: a text screen in colour; prints its name on LPT1; every key word it reads is shown
// and logged to KEYS.LOG (kept open until the program ends); Esc ends it.
// DRAWPAD: CGA 320x200 in four colours; every key draws the next block; Esc ends it.
// IDLER: polls the keyboard until a key comes, the way most programs of the time wait.
// MOUSEPAD: shows the mouse pointer and logs each left-button press with its place to MOUSE.LOG
// until a key comes.
// BEEPER: after a quarter of a second, 300 ms of 1000 Hz from the speaker, half a second of
// silence, 300 ms of 500 Hz, then silence until a key comes.
// BLINKPAD: a text screen with blinking characters and the cursor on a blank; a key ends it.
machine::ProgramTable ProbePrograms();

}  // namespace probe
