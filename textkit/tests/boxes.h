// textkit/tests/boxes.h: what the widget tests share: the toolkit's start-up, a painted screen,
// and script lines for clicks on text cells.
#pragma once

#include <string>

#include "textkit/buttons.h"
#include "textkit/desktop.h"
#include "textkit/fields.h"
#include "textkit/input.h"
#include "textkit/msgbox.h"
#include "textkit/timer.h"
#include "textkit/video.h"
#include "textkit/viewers.h"

namespace kittest {

// The units in the order a program starts them.
inline void StartToolkit(machine::Machine& pc) {
    textkit::InputInit(pc);
    textkit::VidInit(pc);
    textkit::TimerInit(pc);
    textkit::HintInit(pc);
    textkit::BtnInit(pc);
    textkit::MsgInit(pc);
    textkit::BannerInit(pc);
    textkit::FieldInit(pc);
}

// Cells that differ from one another: character 'a' + (row + col) % 26, colours by row and column
// (never the keep value, which no writer writes).
inline uint8_t PaintedAttr(int r, int c) {
    const uint8_t a = uint8_t(((r % 7) << 4) | (c % 15 + 1));
    return a == textkit::KeepAttr ? 0x56 : a;
}
inline void PaintScreen(machine::Machine& pc) {
    for (uint8_t r = 1; r <= textkit::Video(pc).rows; ++r)
        for (uint8_t c = 1; c <= 80; ++c) textkit::VidPutChar(pc, r, c, PaintedAttr(r, c), uint8_t('a' + (r + c) % 26));
}

// The pointer to a text cell (1-based) and a left click there, held long enough for a poll to see
// it; the script first waits until the program waits for input, and a little more, so that a wait
// for the last click's release is over.
inline std::string ClickCell(int row, int col, const std::string& button = "left") {
    return "idle\nwait 200ms\nmouse move " + std::to_string((col - 1) * 8 + 4) + " " + std::to_string((row - 1) * 8 + 4) +
           "\nmouse down " + button + "\nwait 60ms\nmouse up " + button + "\n";
}

inline std::string Keys(const std::string& keys) { return "idle\n" + keys; }

// The screen kept as NAME once the program waits for input again after the last event (and has
// let a click's release go by, or whatever else takes the time given).
inline std::string Snap(const std::string& name, int ms = 300) {
    return "idle\nwait " + std::to_string(ms) + "ms\nsnap " + name + "\n";
}

}  // namespace kittest
