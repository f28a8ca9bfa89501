// menu/menu.h: LKSMENU, the issue menu: its entry, its module state, the main screen and loop,
// the submenus, ads and welcome page.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gfxkit/picture.h"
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
    gfxkit::BitmapRecord arrowSaved;   // the screen under the selection arrow
};

constexpr size_t kSearchTextRoom = 40;

MenuState& Menu(machine::Machine& pc);

int MenuMain(machine::Machine& pc);
machine::ProgramInfo MenuProgram();

// ---- the main screen ----

// Draws (on) or removes the selection mark of the current item; with on and withPage also its page.
void MenuHighlight(machine::Machine& pc, bool on, bool withPage);
// Clears the description panel and draws page n and, when it differs, its status message.
void MenuDrawPage(machine::Machine& pc, uint16_t n);
void MenuRedrawStatus(machine::Machine& pc);
// The item under a point: the selection inside the panel, 1 to N, N + 1 the version area, or 0.
uint16_t MenuHitTest(machine::Machine& pc, int16_t x, int16_t y);
// EGA: a 3-D frame; CGA: the rectangle inverted.
void MenuFrameRaised(machine::Machine& pc, const gfxkit::Rect& rect, int16_t light, int16_t dark);
void MenuFrameSunken(machine::Machine& pc, const gfxkit::Rect& rect, int16_t light, int16_t dark);
// "Do you wish to quit (Y/N)?": false means quit (the empty program name is written).
bool MenuQuitBox(machine::Machine& pc);
void MenuMomentBox(machine::Machine& pc);
void MenuVersionBox(machine::Machine& pc);
void MenuCopyInfo(machine::Machine& pc);
// True when the graphics mode set has the EGA pixel format (four planes).
bool MenuEgaPixels(machine::Machine& pc);
// Hands a program to the executive and ends the menu (exit code 0, the video mode left as it is).
[[noreturn]] void MenuHandOff(machine::Machine& pc);

// ---- submenus, ads and the welcome page ----

void MenuWelcome(machine::Machine& pc);
void MenuAds(machine::Machine& pc);
uint16_t MenuDepartments(machine::Machine& pc);
uint16_t MenuJustForFun(machine::Machine& pc);
// The pop-up list: 0 cancelled, 1 to count the chosen entry, 255 a click outside every entry.
uint16_t PopupRun(machine::Machine& pc, uint16_t count, uint16_t start, std::span<gfxkit::LabelRecord> labels,
                  std::span<const gfxkit::Rect> rects, int16_t light, int16_t dark);
uint16_t PopupHitTest(machine::Machine& pc, std::span<const gfxkit::Rect> rects);
constexpr uint16_t kPopupOutside = 255;

}  // namespace menu
