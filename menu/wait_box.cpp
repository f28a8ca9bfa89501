// menu/wait_box.cpp: the "Please Wait" box with its progress bar, shown while the block loads.
#include "gfxkit/gfx.h"
#include "menu/datablock.h"

namespace menu {

using machine::Machine;

namespace {
bool Ega(Machine& pc) { return EgaClass(Modes(pc).videoMode); }
int16_t Paper(Machine& pc) { return Ega(pc) ? 4 : 0; }
int16_t Ink(Machine& pc) { return Ega(pc) ? 14 : 1; }
}  // namespace

void MenuWaitBox(Machine& pc) {
    MenuCatalogue& cat = Catalogue(pc);
    // Saved before anything is drawn, so that MenuWaitClose can put back what the box covers.
    gfxkit::GfxGetImage(pc, 200, 85, 440, 122, cat.waitSaved);
    gfxkit::GfxFillBox(pc, 200, 85, 440, 112, Paper(pc));
    if (Ega(pc)) {
        gfxkit::GfxHLine(pc, 85, 200, 440, 12);
        gfxkit::GfxVLine(pc, 200, 85, 112, 12);
        gfxkit::GfxHLine(pc, 112, 200, 440, 8);
        gfxkit::GfxVLine(pc, 440, 85, 112, 8);
        gfxkit::GfxHLine(pc, 88, 203, 437, 8);
        gfxkit::GfxVLine(pc, 203, 88, 109, 8);
        gfxkit::GfxHLine(pc, 109, 203, 437, 12);
        gfxkit::GfxVLine(pc, 437, 88, 109, 12);
    } else {
        gfxkit::GfxBox(pc, 203, 88, 437, 109, 1);
    }
}

void MenuWaitText(Machine& pc, std::string_view text) {
    // Wipes the previous text, staying inside the inner frame and ending at row 99, just above the
    // progress bar's rows 100 to 106.
    gfxkit::GfxFillBox(pc, 204, 89, 436, 99, Paper(pc));
    gfxkit::Font& font = Catalogue(pc).fonts[kFontTextBox];
    font.SetColour(Ink(pc));
    // Centred on column 310: a text 60 wide starts at 310 - 30 = 280.
    font.DrawAt(pc, uint16_t(310 - font.TextWidth(text) / 2), 90, text);
}

void MenuWaitProgress(Machine& pc, uint16_t step) {
    if (step == 0) {
        gfxkit::GfxFillBox(pc, 206, 100, 436, 106, Paper(pc));
        return;
    }
    // The bar is refilled from column 206 on each call: with a waitStep of 4, step 10 fills up to
    // column 246. The sum is kept in 32 bits so that a large step is capped below instead of
    // wrapping.
    const uint32_t right = 206 + uint32_t(step) * Catalogue(pc).waitStep;
    gfxkit::GfxFillBox(pc, 206, 100, uint16_t(std::min<uint32_t>(right, 0xFFFF)), 106, Ink(pc));
}

void MenuWaitClose(Machine& pc) { gfxkit::GfxPutImage(pc, Catalogue(pc).waitSaved); }

}  // namespace menu
