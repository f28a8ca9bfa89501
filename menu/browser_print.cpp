// menu/browser_print.cpp: printing an article on LPT1: the "Print What?" choice after an ad, the
// printer's status, the pages, and the printer-problems box.
#include <algorithm>

#include "gfxkit/events.h"
#include "gfxkit/gfx.h"
#include "gfxkit/picture.h"
#include "menu/browser.h"
#include "menu/datablock.h"
#include "menu/menu.h"
#include "platform/runtime/errors.h"

namespace menu {

using gfxkit::Rect;
using gfxkit::Window;
using machine::Machine;
namespace g = gfxkit;

namespace {

constexpr uint8_t kPrinterTrouble = 0x29;   // time-out, I/O error, out of paper
constexpr char kFormFeed = 0x0C;
constexpr const char* kIndent = "       ";
constexpr const char* kLineEnd = "\r\n";

bool Ega(Machine& pc) { return EgaClass(Menu(pc).videoMode); }

Rect PrintButton() {
    Rect r;
    r.Init(3, 139, 96, 150);
    return r;
}

// The BIOS printer status of LPT1 (int 17h function 2).
uint8_t PrinterStatus(Machine& pc) {
    machine::Regs r;
    r.SetAH(0x02);
    r.dx = 0;
    pc.Intr(0x17, r);
    return r.AH();
}

// False once a write has failed: the printer stopped taking bytes in the middle of the job.
bool Send(Machine& pc, std::string_view text) {
    rt::Write(pc, Menu(pc).printer, text);
    return rt::IoResult(pc) == 0;
}

// Lines first to last with their page breaks; false when the printer failed on the way.
bool SendLines(Machine& pc, uint32_t first, uint32_t last) {
    BrowserState& b = Browser(pc);
    b.pageLines = 1;
    for (uint32_t n = first; n <= last; ++n) {
        if (!Send(pc, kIndent) || !BrowsePrintLine(pc, BrowseLine(pc, uint16_t(n)))) return false;
        if (b.pageLines > kBrowsePageLines) {
            if (!Send(pc, std::string(1, kFormFeed))) return false;
            b.pageLines = 1;
        }
    }
    return Send(pc, std::string(1, kFormFeed));
}

// The boxes over the browser: a window that saves the screen, with the toolkit's shadow.
void Box(Machine& pc, Window& w, int16_t y1, int16_t y2, int16_t egaText, int16_t cgaText) {
    const bool ega = Ega(pc);
    w.Init(200, y1, 440, y2, ega ? 4 : 2, true);
    if (!ega) w.SetFrame(2, 15);
    w.SetShadow(8, 4, 0, g::kShadowRight);
    w.SetFont(&Catalogue(pc).fonts[kFontTextBox]);
    w.SetTextColour(ega ? egaText : cgaText);
    w.Draw(pc);
    if (ega) w.DrawRaised(pc, 12, 8, 2);
}

// Whole Document (1), Order Form (2) or nothing (0), with the tick mark on the current choice.
uint16_t Choose(Machine& pc, const Window& w) {
    const bool ega = Ega(pc);
    uint16_t choice = 1;
    for (;;) {
        const uint16_t tx = uint16_t(w.x1 + 40), ty = uint16_t(w.y1 + 18 + 10 * (choice - 1));
        g::MouseHide(pc);
        g::PicDrawTick(pc, tx, ty, ega ? 14 : 1);
        g::MouseShow(pc);
        const uint16_t event = g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
        g::MouseHide(pc);
        g::PicDrawTick(pc, tx, ty, ega ? 4 : 0);
        g::MouseShow(pc);
        switch (event) {
        case g::kKeyTab: case g::kKeyDown: choice = choice == 2 ? 1 : 2; break;
        case g::kKeyShiftTab: case g::kKeyUp: choice = choice == 1 ? 2 : 1; break;
        case g::kKeyEnter: return choice;
        case g::kKeyEsc: case g::EvtRightButton: return 0;
        case g::EvtLeftButton: {
            g::MouseReadPosition(pc);
            const g::MouseRecord& m = g::Mouse(pc);
            if (!w.Contains(int16_t(m.mouseX), int16_t(m.mouseY))) break;
            if (m.mouseY > w.y1 + 19 && m.mouseY < w.y1 + 29) return 1;
            if (m.mouseY >= w.y1 + 29 && m.mouseY < w.y1 + 39) return 2;
            break;
        }
        default: break;
        }
    }
}

}  // namespace

void BrowsePrintMenu(Machine& pc) {
    MenuState& s = Menu(pc);
    BrowserState& b = Browser(pc);
    if (!s.adBrowsing) {
        BrowsePrintRange(pc, 1, b.lineCount);
        return;
    }
    g::MouseHide(pc);
    const bool ega = Ega(pc);
    Window w;
    Box(pc, w, 80, 127, 14, 15);
    w.WriteCentred(pc, ega ? 6 : 2, "Print What?");
    w.SetTextColour(15);
    w.WriteAt(pc, 70, 20, "Whole Document");
    w.WriteAt(pc, 70, 30, "Order Form");
    g::MouseShow(pc);
    const uint16_t choice = Choose(pc, w);
    if (choice == 1) BrowsePrintRange(pc, 1, b.lineCount);
    if (choice == 2) BrowsePrintRange(pc, s.formFirst, s.formLast);
    g::MouseHide(pc);
    w.Done(pc);
    g::MouseShow(pc);
}

void BrowsePrintRange(Machine& pc, uint16_t first, uint16_t last) {
    MenuFrameSunken(pc, PrintButton(), 9, 0);
    if ((PrinterStatus(pc) & kPrinterTrouble) != 0) {
        BrowsePrinterBox(pc);
        MenuFrameRaised(pc, PrintButton(), 9, 0);
        return;
    }
    // The line table holds 1,000 lines: an order form said to run past it stops there. A printer
    // that fails in the middle of the job gets the printer box, as one that fails before it does,
    // rather than ending the menu and the reader's visit with it.
    const bool checked = rt::IoCheck(pc);
    rt::SetIoCheck(pc, false);
    const bool whole = SendLines(pc, std::max<uint32_t>(first, 1), std::min<uint32_t>(last, kBrowseMaxLines));
    rt::SetIoCheck(pc, checked);
    if (!whole) BrowsePrinterBox(pc);
    MenuFrameRaised(pc, PrintButton(), 9, 0);
}

// A line with a form feed starts a new page; it keeps its line end, so what follows the form
// feed does not run into the next line.
bool BrowsePrintLine(Machine& pc, std::string_view text) {
    BrowserState& b = Browser(pc);
    b.pageLines = text.find(kFormFeed) != std::string_view::npos ? 2 : uint16_t(b.pageLines + 1);
    return Send(pc, text) && Send(pc, kLineEnd);
}

void BrowsePrinterBox(Machine& pc) {
    g::MouseHide(pc);
    Window w;
    Box(pc, w, 30, 60, 14, 1);
    w.WriteCentred(pc, 6, "You have printer problems!");
    w.WriteCentred(pc, 16, "Press any key to return.");
    g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
    w.Done(pc);
    g::MouseShow(pc);
}

}  // namespace menu
