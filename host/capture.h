// host/capture.h: what a person would see and hear, saved: the screen as a PNG picture, the text
// screen as UTF-8, and the speaker's tones as a log.
#pragma once

#include <string>
#include <vector>

#include "platform/devices/frame.h"
#include "platform/devices/pit.h"
#include "platform/devices/render.h"
#include "platform/pc.h"

namespace host {

// The screen as the monitor shows it, at the mode's own resolution (640x200, 720x400, 320x200 ...),
// with the mouse pointer over it. `phase` chooses the blink phases; the default shows the cursor
// and blinking characters lit, which is what screenshots take (the window passes
// devices::BlinkPhaseAt(now)).
devices::Frame RenderScreen(platform::VirtualPc& vpc, const devices::RenderOptions& phase = {});

// An 8-bit RGB PNG of the frame as it is. False with the reason when it cannot be written.
bool WritePng(const devices::Frame& frame, const std::string& path, std::string& error);

// The text screen, one line a row, code page 437 turned into UTF-8, the mouse's text pointer as it
// shows (its masks applied to the cell under it). withAttributes adds, after each row, a line of
// the row's attributes in hex (two digits a cell), and at the end a line on the cursor
// ("cursor ROW,COL lines START-END" or "cursor hidden") and one on the pointer
// ("pointer ROW,COL" or "pointer hidden"), rows and columns from 1. In a graphics mode the dump is
// the single line "graphics mode NNh".
std::string TextDump(platform::VirtualPc& vpc, bool withAttributes);
bool WriteTextDump(platform::VirtualPc& vpc, const std::string& path, bool withAttributes, std::string& error);

// One line a tone, after a header line: start and length in milliseconds of virtual time (three
// decimals), the frequency in hertz (two decimals) and the PIT divisor. Tones still sounding
// should be closed first (Pit::FlushTones).
std::string ToneLog(const std::vector<devices::Tone>& tones);
bool WriteToneLog(const std::vector<devices::Tone>& tones, const std::string& path, std::string& error);

}  // namespace host
