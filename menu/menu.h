// menu/menu.h: LKSMENU, the issue menu: its entry, its module state, the main screen and loop.
#pragma once

#include <cstdint>
#include <string>

#include "gfxkit/window.h"
#include "platform/machine/machine.h"
#include "platform/machine/program.h"
#include "platform/runtime/files.h"

namespace menu {

// The menu's module state for one run.
struct MenuState {
    uint16_t modeWord = 0;     // 1 monochrome, 2 CGA, 3 EGA, 4 VGA, 0 none
    uint16_t videoMode = 0;    // the executive's display type
    uint16_t cgaColour = 0;
    uint16_t selection = 0;
    bool running = false;
    uint16_t currentStatus = 0;
    bool mouseAllowed = false;
    bool adBrowsing = false;
    uint16_t formFirst = 0, formLast = 0;
    std::string searchText;    // at most 40 characters
    rt::TextFile printer;      // LPT1 in raw mode, opened at start
};

MenuState& Menu(machine::Machine& pc);

int MenuMain(machine::Machine& pc);
machine::ProgramInfo MenuProgram();

}  // namespace menu
