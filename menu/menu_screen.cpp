// menu/menu_screen.cpp: the main screen: the selection mark, description pages, the status line,
// hit tests, the 3-D frames and the quit, moment and version boxes.
#include "exec/exec.h"
#include "gfxkit/events.h"
#include "gfxkit/gfx.h"
#include "menu/datablock.h"
#include "menu/menu.h"

namespace menu {

using gfxkit::Rect;
using gfxkit::Window;
using machine::Machine;

namespace {

// Draws what the reader sees of the main screen and tells which part of it a point belongs to.
// Much of the drawing has two forms, chosen by MenuEgaPixels: coloured frames and labels with four
// planes, and plain fills or inverted rectangles without them. MenuHighlight marks the item that
// MenuState's selection names and can go on to MenuDrawPage, which in turn redraws the status line
// when the message changes. A program item's mark keeps the screen under its arrow in arrowSaved,
// so each mark has to be taken off while the same item is still selected. The boxes are windows,
// drawn over the menu and ended with Done where the menu carries on.
uint16_t U(int16_t v) { return uint16_t(v); }
// The top bit asks for XOR, so the same fill done twice gives back the first picture.
constexpr int16_t kInvert = int16_t(1 - 0x8000);   // colour 1 in XOR mode
// For a label at x 100, y 50 the arrow box runs from 84, 45 to 102, 63, so it covers the first
// columns of the label as well.
constexpr uint16_t kArrowDX = 16, kArrowDY = 5, kArrowBox = 18;

void HighlightButton(Machine& pc, MenuItem& item, bool on) {
    const MenuCatalogue& cat = Catalogue(pc);
    if (MenuEgaPixels(pc)) {
        item.label.colour = on ? cat.highlightColour : cat.labelColour;
        if (on) MenuFrameSunken(pc, item.rect, 9, 0);
        else MenuFrameRaised(pc, item.rect, 9, 0);
        gfxkit::PicDrawLabel(pc, item.label);
        return;
    }
    const Rect& r = item.rect;
    // Marked is colour 1 text on 0, unmarked is 0 on 1 with a frame. The fill wipes the old label,
    // which is why the whole button is drawn again.
    gfxkit::GfxFillBox(pc, U(r.x1), U(r.y1), U(r.x2), U(r.y2), on ? 0 : 1);
    if (!on) gfxkit::GfxBox(pc, U(r.x1), U(r.y1), U(r.x2), U(r.y2), 0);
    item.label.colour = on ? 1 : 0;
    gfxkit::PicDrawLabel(pc, item.label);
    // The catalogue's own label was changed for the drawing, so it goes back to 0, its colour at
    // rest.
    item.label.colour = 0;
}

void InvertLabel(Machine& pc, const gfxkit::LabelRecord& l) {
    // The size comes from the text and font, so both must be unchanged when the second inversion
    // takes the first one back.
    gfxkit::GfxFillBox(pc, l.x, l.y, uint16_t(l.x + l.font->TextWidth(l.text)), uint16_t(l.y + l.font->LineHeight()),
                       kInvert);
}

// The arrow in front of a program item's label; the screen under it is kept to put back.
void HighlightProgram(Machine& pc, MenuItem& item, bool on) {
    MenuCatalogue& cat = Catalogue(pc);
    gfxkit::BitmapRecord& saved = Menu(pc).arrowSaved;
    const bool ega = MenuEgaPixels(pc);
    const uint16_t ax = uint16_t(item.label.x - kArrowDX), ay = uint16_t(item.label.y - kArrowDY);
    if (on) {
        if (ega) item.label.colour = cat.highlightColour;
        else InvertLabel(pc, item.label);
        // A mark the background redraw wiped is not put back: only its memory is given back.
        if (!saved.data.IsNil()) gfxkit::GfxFreeBitmap(pc, saved);
        gfxkit::GfxGetBitmap(pc, ax, ay, uint16_t(ax + kArrowBox), uint16_t(ay + kArrowBox), saved);
        // AND cuts the shape out of the picture. Without four planes that is the whole arrow; with
        // them OR then paints the colours into the hole.
        gfxkit::GfxPutBitmap(pc, ax, ay, gfxkit::kPutAnd, cat.fixedImages[kArrowMask]);
        if (ega) gfxkit::GfxPutBitmap(pc, ax, ay, gfxkit::kPutOr, cat.fixedImages[kArrow]);
    } else {
        if (ega) item.label.colour = cat.labelColour;
        // With nothing saved there is no mark to remove, and inverting the label here would set
        // one instead.
        if (!saved.data.IsNil()) {
            gfxkit::GfxPutBitmap(pc, ax, ay, gfxkit::kPutCopy, saved);
            // The saved picture was taken after the label was inverted and holds its first columns
            // that way, so it must be back in place before the whole label is inverted again.
            if (!ega) InvertLabel(pc, item.label);
            gfxkit::GfxFreeBitmap(pc, saved);
        }
    }
    // Drawn last, because the arrow box has just overwritten the label's first columns.
    if (ega) gfxkit::PicDrawLabel(pc, item.label);
}

// The boxes of the menu: a window over the screen, saving it, with the toolkit's shadow.
void BoxWindow(Machine& pc, Window& w, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t egaFill, int16_t cgaFill,
               int16_t egaText, int16_t cgaText) {
    const bool ega = MenuEgaPixels(pc);
    // Leaves the window open: the caller owns it and calls Done when the screen under it is wanted
    // back.
    w.Init(x1, y1, x2, y2, ega ? egaFill : cgaFill, true);
    if (!ega) w.SetFrame(2, 15);
    w.SetShadow(8, 4, 0, gfxkit::kShadowRight);
    w.SetFont(&Catalogue(pc).fonts[kFontTextBox]);
    w.SetTextColour(ega ? egaText : cgaText);
    w.Draw(pc);
    if (ega) w.DrawRaised(pc, 12, 8, 2);
}

void MessageWindow(Machine& pc, Window& w, const char* text) {
    BoxWindow(pc, w, 200, 95, 440, 112, 4, 0, 14, 1);
    w.WriteCentred(pc, MenuEgaPixels(pc) ? 6 : 2, text);
}

}  // namespace

// Goes by the mode that is set, not by the mode word, so the answer counts only after GfxInit.
bool MenuEgaPixels(Machine& pc) { return gfxkit::Gfx(pc).planes == 4; }

void MenuHighlight(Machine& pc, bool on, bool withPage) {
    MenuState& s = Menu(pc);
    MenuItem& item = Catalogue(pc).items[s.selection];
    gfxkit::MouseHide(pc);
    if (item.kind == kItemButton) HighlightButton(pc, item, on);
    else HighlightProgram(pc, item, on);
    gfxkit::MouseShow(pc);
    if (on && withPage) MenuDrawPage(pc, item.page);
}

void MenuDrawPage(Machine& pc, uint16_t n) {
    MenuCatalogue& cat = Catalogue(pc);
    MenuState& s = Menu(pc);
    MenuPage& page = cat.pages[n];
    gfxkit::MouseHide(pc);
    cat.panel.Fill(pc, cat.panelColour);
    if (gfxkit::BitmapRecord* image = MenuImage(pc, page.imageNumber))
        gfxkit::GfxPutBitmap(pc, page.imageX, page.imageY, gfxkit::kPutCopy, *image);
    for (const gfxkit::LabelRecord& line : page.lines) {
        // The bullet stands 10 pixels left of the line's own x, so the text of marked and unmarked
        // lines stays in one column.
        if (!line.text.empty() && line.text[0] == kBulletMark) {
            const uint16_t bx = uint16_t(line.x - 10);
            gfxkit::GfxPutBitmap(pc, bx, line.y, gfxkit::kPutAnd, cat.fixedImages[kBulletMask]);
            gfxkit::GfxPutBitmap(pc, bx, line.y, gfxkit::kPutOr, cat.fixedImages[kBullet]);
        }
        gfxkit::PicDrawLabel(pc, line);
    }
    // Moving between two pages with the same message leaves the line alone. Code that paints over
    // the status area must therefore call MenuRedrawStatus itself, as MenuCopyInfo does.
    if (page.statusMessage != s.currentStatus) {
        s.currentStatus = page.statusMessage;
        MenuRedrawStatus(pc);
    }
    gfxkit::MouseShow(pc);
}

void MenuRedrawStatus(Machine& pc) {
    MenuCatalogue& cat = Catalogue(pc);
    const uint16_t m = Menu(pc).currentStatus;
    cat.statusArea.Fill(pc, cat.statusColour);
    // Messages count from 1; 0 or a number past the last leaves the line blank.
    if (m >= 1 && m <= cat.messageCount) gfxkit::PicDrawLabel(pc, cat.messages[m]);
}

uint16_t MenuHitTest(Machine& pc, int16_t x, int16_t y) {
    const MenuCatalogue& cat = Catalogue(pc);
    // A click on the description counts as one on the selected item, which is how Click comes to
    // run it.
    if (cat.panel.Contains(x, y)) return Menu(pc).selection;
    for (uint16_t i = 1; i <= cat.itemCount; ++i)
        if (cat.items[i].rect.Contains(x, y)) return i;
    // The version area is kept in the slot after the last item: with 14 items it is slot 15.
    if (cat.items[cat.itemCount + 1].rect.Contains(x, y)) return uint16_t(cat.itemCount + 1);
    return 0;
}

void MenuFrameRaised(Machine& pc, const Rect& r, int16_t light, int16_t dark) {
    gfxkit::MouseHide(pc);
    if (MenuEgaPixels(pc)) {
        gfxkit::GfxBox(pc, U(r.x1), U(r.y1), U(r.x2), U(r.y2), light);
        // Upright edges are two pixels wide and level ones a single pixel, as pixels in a 640 by
        // 200 mode are taller than wide. For x 10 to 50 the light columns are 10 and 11, the dark
        // ones 49 and 50.
        gfxkit::GfxVLine(pc, U(int16_t(r.x1 + 1)), U(r.y1), U(int16_t(r.y2 - 1)), light);
        gfxkit::GfxHLine(pc, U(r.y2), U(r.x1), U(r.x2), dark);
        gfxkit::GfxVLine(pc, U(r.x2), U(r.y1), U(r.y2), dark);
        gfxkit::GfxVLine(pc, U(int16_t(r.x2 - 1)), U(int16_t(r.y1 + 1)), U(r.y2), dark);
    } else {
        gfxkit::GfxFillBox(pc, U(r.x1), U(r.y1), U(r.x2), U(r.y2), kInvert);
    }
    gfxkit::MouseShow(pc);
}

// Without four planes the colours play no part and this is the same inversion, so sunken and
// raised undo each other.
void MenuFrameSunken(Machine& pc, const Rect& r, int16_t light, int16_t dark) { MenuFrameRaised(pc, r, dark, light); }

bool MenuQuitBox(Machine& pc) {
    Window w;
    MessageWindow(pc, w, "Do you wish to quit (Y/N)?");
    for (;;) {
        // Only Y and N end the loop; Esc, like any other key, is read and dropped.
        const uint16_t key = gfxkit::EvtReadKey(pc);
        if (key == 'Y' || key == 'y') {
            exec::ExecSetProgram(pc, "");
            w.Done(pc);
            return false;
        }
        if (key == 'N' || key == 'n') {
            w.Done(pc);
            return true;
        }
    }
}

void MenuMomentBox(Machine& pc) {
    gfxkit::MouseHide(pc);
    Window w;
    // No Done follows, because the callers go straight on to MenuHandOff and the menu needs
    // nothing back from under the box.
    MessageWindow(pc, w, "Just a moment, please");
    gfxkit::MouseShow(pc);
}

void MenuVersionBox(Machine& pc) {
    gfxkit::MouseHide(pc);
    const bool ega = MenuEgaPixels(pc);
    Window w;
    w.Init(200, 80, 440, 119, 2, true);
    w.SetShadow(8, 4, 0, gfxkit::kShadowRight);
    w.SetFont(&Catalogue(pc).fonts[kFontTextBox]);
    w.SetTextColour(1);
    if (ega) {
        w.SetFillColour(3);
    } else {
        w.SetFrame(2, 1);
        w.SetFillColour(0);
    }
    w.Draw(pc);
    if (ega) {
        w.DrawRaised(pc, 11, 8, 1);
        Rect in;
        // From a window of 200, 80 to 440, 119 the sunken frame gets 203, 82 to 437, 117, and the
        // text area one pixel less on each side.
        in.Init(int16_t(w.x1 + 3), int16_t(w.y1 + 2), int16_t(w.x2 - 3), int16_t(w.y2 - 2));
        in.DrawSunken(pc, 11, 8, 1);
        w.inner.Init(int16_t(in.x1 + 1), int16_t(in.y1 + 1), int16_t(in.x2 - 1), int16_t(in.y2 - 1));
    }
    w.WriteCentred(pc, 3, "LKS MENU Ver. 1.7 [1]");
    w.WriteCentred(pc, 13, "By");
    w.WriteCentred(pc, 23, "Larkspire Press, Dunmore");
    gfxkit::EvtWait(pc, gfxkit::EvtButtons | gfxkit::EvtKeys);
    w.Done(pc);
    gfxkit::MouseShow(pc);
}

}  // namespace menu
