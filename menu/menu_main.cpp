// menu/menu_main.cpp: LKSMENU's start-up: the mode word, the executive, the block, the resume.
#include "menu/menu.h"

#include "exec/exec.h"
#include "gfxkit/events.h"
#include "gfxkit/font.h"
#include "gfxkit/gfx.h"
#include "menu/datablock.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/startup.h"

namespace menu {

using machine::Machine;

namespace {

constexpr uint8_t kModeEga = 0x0E, kModeCga = 6;

// The mode word: the second character of the first parameter, or the adapter found.
uint16_t ModeWord(Machine& pc) {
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
    gfxkit::GfxDetectAdapter(pc);
    return gfxkit::Gfx(pc).adapterClass < 3 ? 2 : 3;
}

void StartModules(Machine& pc) {
    gfxkit::FontInit(pc);
    gfxkit::EvtInit(pc);
    gfxkit::GlyphInit(pc);
}

[[noreturn]] void NoExecutive(Machine& pc) {
    rt::WriteLn(pc, rt::Output(pc), "");
    rt::WriteLn(pc, rt::Output(pc), "This program is run under LKSRUN.EXE - Exiting!");
    rt::Halt(pc, 0);
}

// A run-time error in graphics mode would be drawn over the picture: the report gets text mode.
void ReportInTextMode(Machine& pc) {
    rt::OnRunError(pc, [](Machine& m, uint16_t) {
        if (gfxkit::Gfx(m).biosMode != 0) gfxkit::GfxRestoreMode(m);
    });
}

void StartGraphics(Machine& pc, MenuState& s) {
    s.videoMode = exec::ExecVideoMode(pc);
    if (EgaClass(s.videoMode)) {
        gfxkit::GfxInit(pc, kModeEga);
    } else {
        gfxkit::GfxInit(pc, kModeCga);
        s.cgaColour = exec::ExecGetBackColour(pc);
    }
}

}  // namespace

MenuState& Menu(Machine& pc) { return pc.State<MenuState>(); }

int MenuMain(Machine& pc) {
    MenuState& s = Menu(pc);
    StartModules(pc);
    s.modeWord = ModeWord(pc);
    if (!exec::ExecAttach(pc, exec::ExecVariant::Menu, s.modeWord, gfxkit::Gfx(pc).adapterClass)) NoExecutive(pc);
    s.mouseAllowed = exec::ExecMouseAllowed(pc);
    rt::OpenPrinter(pc, s.printer);
    MenuInitFonts(pc);
    ReportInTextMode(pc);
    MenuOpenBlockFile(pc);
    StartGraphics(pc, s);
    LoadModes& modes = Modes(pc);
    modes.modeWord = s.modeWord;
    modes.cgaColour = s.cgaColour;
    MenuLoadBlock(pc, s.videoMode);
    MenuLoadCatalogue(pc);
    MenuCloseBlockFile(pc);
    gfxkit::MouseReset(pc);
    if (!s.mouseAllowed) gfxkit::Mouse(pc).present = 0;
    const MenuCatalogue& cat = Catalogue(pc);
    for (uint16_t i = 1; i <= cat.itemCount; ++i) MenuDrawItem(pc, cat.items[i]);
    gfxkit::EvtWait(pc, gfxkit::EvtButtons | gfxkit::EvtKeys);
    exec::ExecSetProgram(pc, "");
    gfxkit::GfxRestoreMode(pc);
    return 0;
}

machine::ProgramInfo MenuProgram() {
    // Code and data; the heap takes the pictures (64,000 bytes), the LZW work area and the images.
    return rt::Program("LKSMENU", MenuMain, 0x1800, 0x2000);
}

}  // namespace menu
