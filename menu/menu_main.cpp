// menu/menu_main.cpp: LKSMENU's start-up (the mode word, the executive, the block), the resume
// from the executive's parameter block, and the event loop over keys and mouse.
#include <algorithm>

#include "exec/exec.h"
#include "gfxkit/events.h"
#include "gfxkit/font.h"
#include "gfxkit/gfx.h"
#include "menu/browser.h"
#include "menu/copy.h"
#include "menu/datablock.h"
#include "menu/menu.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/startup.h"

namespace menu {

using machine::Machine;
namespace g = gfxkit;

namespace {

// Brings the menu up in a fixed order, attaching to the executive before the graphics mode is set
// and the block is loaded, and then runs one loop until the reader quits or a program is handed
// on. The functions share MenuState, whose selection is the item number that the mark, the pages
// and the handlers go by. EventLoop draws the mark before each wait, and Handle answers the event,
// in many cases by taking the mark off and then changing selection. A hand-off halts the program
// inside a handler, so whatever must outlive it is stored with the executive first.
constexpr uint8_t kModeEga = 0x0E, kModeCga = 6;

// The mode word: the second character of the first parameter, or the adapter found.
uint16_t ModeWord(Machine& pc) {
    // A parameter that is given decides alone, without a look at the adapter: "/V" gives 4, while
    // "/" by itself or an unknown letter gives 0.
    if (rt::ParamCount(pc) >= 1) {
        const std::string first = rt::ParamStr(pc, 1);
        if (first.size() < 2) return 0;
        switch (first[1]) {
        case 'C': case 'c': return 2;
        case 'E': case 'e': return 3;
        case 'M': case 'm': return 1;
        case 'V': case 'v': return 4;
        default: return 0;
        }
    }
    g::GfxDetectAdapter(pc);
    // Detection answers 2 or 3 and nothing else; 1 and 4 come from the parameter alone.
    return g::Gfx(pc).adapterClass < 3 ? 2 : 3;
}

void StartModules(Machine& pc) {
    g::FontInit(pc);
    g::EvtInit(pc);
    g::GlyphInit(pc);
    CopyInit(pc);
}

[[noreturn]] void NoExecutive(Machine& pc) {
    rt::WriteLn(pc, rt::Output(pc), "");
    rt::WriteLn(pc, rt::Output(pc), "This program is run under LKSRUN.EXE - Exiting!");
    rt::Halt(pc, 0);
}

// A run-time error in graphics mode would be drawn over the picture: the report gets text mode.
void ReportInTextMode(Machine& pc) {
    // Set before LoadTheBlock, so that an error while the block is read, with the graphics mode
    // already on, is covered too.
    rt::OnRunError(pc, [](Machine& m, uint16_t) {
        if (g::Gfx(m).biosMode != 0) g::GfxRestoreMode(m);
    });
}

void StartGraphics(Machine& pc, MenuState& s) {
    s.videoMode = exec::ExecVideoMode(pc);
    // The executive's display type picks the mode here, not the mode word. On an EGA-class display
    // cgaColour keeps the value it had.
    if (EgaClass(s.videoMode)) {
        g::GfxInit(pc, kModeEga);
    } else {
        g::GfxInit(pc, kModeCga);
        s.cgaColour = exec::ExecGetBackColour(pc);
    }
}

void LoadTheBlock(Machine& pc, MenuState& s) {
    MenuOpenBlockFile(pc);
    // Has to run before the copy into Modes, since it fills cgaColour, and before MenuLoadBlock,
    // which is given the videoMode it reads.
    StartGraphics(pc, s);
    LoadModes& modes = Modes(pc);
    modes.modeWord = s.modeWord;
    modes.cgaColour = s.cgaColour;
    MenuLoadBlock(pc, s.videoMode);
    MenuLoadCatalogue(pc);
    MenuCloseBlockFile(pc);
}

// Where the last run left the reader: the welcome page, a submenu to reopen, or an ad.
void Resume(Machine& pc, MenuState& s) {
    const uint16_t n = Catalogue(pc).itemCount;
    if (exec::ExecWelcomePending(pc)) {
        MenuWelcome(pc);
    } else if (exec::ExecDeptReturn(pc)) {
        s.selection = std::clamp<uint16_t>(exec::ExecGetSelection(pc), 1, n);
        s.selection = MenuDepartments(pc);
        // MenuMain takes the selection from the executive again after Resume, so an item picked
        // while the submenu was open would be lost if it were not stored there.
        exec::ExecSetSelection(pc, uint8_t(s.selection));
    } else if (exec::ExecFunReturn(pc)) {
        s.selection = std::clamp<uint16_t>(exec::ExecGetSelection(pc), 1, n);
        s.selection = MenuJustForFun(pc);
        exec::ExecSetSelection(pc, uint8_t(s.selection));
    } else {
        MenuAds(pc);
    }
}

void RunSelected(Machine& pc, MenuState& s) {
    const MenuItem& item = Catalogue(pc).items[s.selection];
    if (s.selection >= kFirstProgramItem) {
        // The browser runs inside the menu and comes back here; every other program item ends the
        // menu below.
        if (item.program == kBrowserProgram) {
            MenuShowBackground(pc, 1, true);
            BrowseRun(pc, item.textFile, "");
            MenuShowBackground(pc, 0, true);
            return;
        }
        // Nothing runs after the hand-off, so the selection is stored now for MenuMain to read at
        // its next start.
        exec::ExecSetSelection(pc, uint8_t(s.selection));
        exec::ExecSetProgram(pc, item.program);
        MenuMomentBox(pc);
        MenuHandOff(pc);
    }
    // EventLoop hid the pointer before calling Handle, and the submenus take clicks.
    g::MouseShow(pc);
    switch (s.selection) {
    case kItemDepartments: s.selection = MenuDepartments(pc); break;
    case kItemCopyInfo: MenuCopyInfo(pc); break;
    case kItemJustForFun: s.selection = MenuJustForFun(pc); break;
    default: break;
    }
}

// The first click selects an item, a click on the selected one (or on its page) runs it.
void Click(Machine& pc, MenuState& s) {
    g::MouseReadPosition(pc);
    const g::MouseRecord& m = g::Mouse(pc);
    const uint16_t h = MenuHitTest(pc, int16_t(m.mouseX), int16_t(m.mouseY));
    const uint16_t n = Catalogue(pc).itemCount;
    // The mark comes off before selection changes, because MenuHighlight works on whatever item
    // selection names at that moment.
    MenuHighlight(pc, false, false);
    if (h == 0 || h > n + 1) return;
    if (h == n + 1) {
        MenuVersionBox(pc);
    } else if (h == s.selection) {
        MenuHighlight(pc, true, true);
        g::MouseShow(pc);
        RunSelected(pc, s);
    } else {
        // Only the number changes here; EventLoop draws the new mark and page on its next turn.
        s.selection = h;
    }
}

void NextCgaColour(Machine& pc, MenuState& s) {
    if (s.videoMode != 2) return;
    // Runs through 1 to 15: 14 gives 15 and 15 gives 1. A starting 0 gives 1 and does not come
    // round again.
    s.cgaColour = s.cgaColour + 1 >= 16 ? 1 : uint16_t(s.cgaColour + 1);
    machine::Regs r;
    r.SetAH(0x0B);
    // INT 10h function 0Bh wants 0 in BH and the colour in BL; a value of 15 or less in BX sets
    // both.
    r.bx = s.cgaColour;
    pc.Intr(0x10, r);
    exec::ExecSetBackColour(pc, uint8_t(s.cgaColour));
}

void Handle(Machine& pc, MenuState& s, uint16_t event) {
    const uint16_t n = Catalogue(pc).itemCount;
    switch (event) {
    case g::kKeyEsc:
    case g::EvtRightButton:
        MenuHighlight(pc, false, false);
        // The box answers false for quit, which is just what ends EventLoop.
        s.running = MenuQuitBox(pc);
        break;
    case g::kKeyTab: case g::kKeyRight: case g::kKeyDown:
        MenuHighlight(pc, false, false);
        s.selection = s.selection >= n ? 1 : uint16_t(s.selection + 1);
        break;
    case g::kKeyShiftTab: case g::kKeyLeft: case g::kKeyUp:
        MenuHighlight(pc, false, false);
        s.selection = s.selection <= 1 ? n : uint16_t(s.selection - 1);
        break;
    case 'V': case 'v':
        MenuHighlight(pc, false, false);
        MenuVersionBox(pc);
        break;
    case g::kKeyF1:
        MenuHighlight(pc, false, false);
        s.selection = kItemHelp;
        MenuHighlight(pc, true, true);
        break;
    case g::kKeySpace:
        MenuHighlight(pc, false, false);
        NextCgaColour(pc, s);
        break;
    case g::kKeyEnter:
        RunSelected(pc, s);
        break;
    case g::EvtLeftButton:
        Click(pc, s);
        break;
    // Even an unused key takes the mark off, because EventLoop draws it again before the next
    // wait. For a program item a second draw on top would save the arrow as the screen under it.
    default:
        MenuHighlight(pc, false, false);
        break;
    }
}

void EventLoop(Machine& pc, MenuState& s) {
    while (s.running) {
        g::MouseShow(pc);
        MenuHighlight(pc, true, true);
        const uint16_t event = g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
        g::MouseHide(pc);
        Handle(pc, s, event);
    }
}

}  // namespace

MenuState& Menu(Machine& pc) { return pc.State<MenuState>(); }

void MenuHandOff(Machine& pc) { rt::Halt(pc, 0); }

void MenuCopyInfo(Machine& pc) {
    MenuHighlight(pc, true, false);
    CopyScreenRun(pc);
    MenuHighlight(pc, false, true);
    MenuRedrawStatus(pc);
}

int MenuMain(Machine& pc) {
    MenuState& s = Menu(pc);
    StartModules(pc);
    s.modeWord = ModeWord(pc);
    if (!exec::ExecAttach(pc, exec::ExecVariant::Menu, s.modeWord, g::Gfx(pc).adapterClass)) NoExecutive(pc);
    s.mouseAllowed = exec::ExecMouseAllowed(pc);
    rt::OpenPrinter(pc, s.printer);
    MenuInitFonts(pc);
    ReportInTextMode(pc);
    LoadTheBlock(pc, s);
    s.adBrowsing = false;
    g::MouseReset(pc);
    // Comes after MouseReset, so that the executive's refusal has the last word over what the
    // reset finds.
    if (!s.mouseAllowed) g::Mouse(pc).present = 0;
    const MenuCatalogue& cat = Catalogue(pc);
    for (uint16_t i = 1; i <= cat.itemCount; ++i) MenuDrawItem(pc, cat.items[i]);
    // Zero stands for no message, so the first page that has one differs from it and gets its
    // status line drawn.
    s.currentStatus = 0;
    s.running = true;
    Resume(pc, s);
    // A selection the catalogue does not have (a block another program set up) would mark no item.
    s.selection = std::clamp<uint16_t>(exec::ExecGetSelection(pc), 1, cat.itemCount);
    EventLoop(pc, s);
    g::GfxRestoreMode(pc);
    return 0;
}

machine::ProgramInfo MenuProgram() {
    // Code and data; the heap takes the pictures (64,000 bytes), the LZW work area, the images,
    // the browser's line table and the copy buffer.
    return rt::Program("LKSMENU", MenuMain, 0x1800, 0x2000);
}

}  // namespace menu
