// menu/submenus.cpp: the welcome page, the ad pages, the departments and just-for-fun submenus
// and the pop-up list they share.
#include <algorithm>
#include <array>

#include "exec/exec.h"
#include "gfxkit/events.h"
#include "gfxkit/gfx.h"
#include "menu/browser.h"
#include "menu/datablock.h"
#include "menu/menu.h"

namespace menu {

using gfxkit::LabelRecord;
using gfxkit::Rect;
using machine::Machine;
namespace g = gfxkit;

namespace {

// Runs the screens that sit between the menu's start and its main loop, and the lists that open
// from its items. RunSubmenu serves both submenus through a SubmenuKind: it lays the entries out,
// calls PopupRun for a choice, and then closes, shows a text in the browser or hands a program to
// the executive. PopupRun knows nothing of programs; it moves the current entry and returns a
// number. Whatever a hand-off must leave for the next run, such as the selection, the entry or the
// ad index, is stored with the executive before MenuHandOff, which does not return.
constexpr int16_t kListX1 = 360, kListX2 = 580;
constexpr uint16_t kMaxChoices = 10;   // the lists act on their first ten entries

// The two submenus differ in their table and in what they tell the executive.
struct SubmenuKind {
    // Entry 1 is the heading and the choices begin at entry 2, so choice r is found at r + 1.
    std::span<SubmenuEntry> table;
    // Counts the heading too: 6 means five choices, of which the fifth closes the list.
    uint16_t count;
    // True when the list is to open at the entry the executive holds instead of at the first.
    bool (*reopen)(Machine&);
    // Called with the chosen number just before a hand-off.
    void (*mark)(Machine&, uint16_t);
    // Called on each way back to the main menu, so that the next start does not reopen the list.
    void (*leave)(Machine&);
};

void Tell(Machine& pc, const SubmenuEntry& e, const std::string& title) {
    exec::ExecSetProgram(pc, e.program);
    exec::ExecSetParameter(pc, e.parameter);
    exec::ExecSetIssueNumber(pc, uint8_t(Catalogue(pc).issueNumber));
    exec::ExecSetTitle(pc, title);
}

void ShowStatus(Machine& pc, uint16_t message) {
    // Stored as well as drawn, so that MenuDrawPage afterwards compares with what is really on the
    // line.
    Menu(pc).currentStatus = message;
    MenuRedrawStatus(pc);
}

// A submenu's text: the browser, then the menu's background again behind the list.
void Browse(Machine& pc, const SubmenuEntry& entry) {
    MenuShowBackground(pc, 1, true);
    BrowseRun(pc, entry.parameter, entry.title.text);
    // The pointer stays hidden on return; RunSubmenu draws the heading first and then shows it.
    g::MouseHide(pc);
    MenuShowBackground(pc, 0, false);
}

uint16_t RunSubmenu(Machine& pc, const SubmenuKind& k) {
    MenuState& s = Menu(pc);
    MenuCatalogue& cat = Catalogue(pc);
    // The menu item stays marked while its list is open; each return below takes the mark off
    // while selection still names it.
    MenuHighlight(pc, true, false);
    g::MouseHide(pc);
    cat.panel.Fill(pc, cat.panelColour);
    ShowStatus(pc, 2);
    g::PicDrawLabel(pc, k.table[1].title);
    const uint16_t count = uint16_t(k.count - 1);
    std::array<LabelRecord, kDepartmentRoom> labels;
    std::array<Rect, kDepartmentRoom> rects;
    for (uint16_t j = 1; j <= count; ++j) {
        // A copy, because PopupRun changes label colours and the catalogue's entries should keep
        // theirs.
        labels[j - 1] = k.table[j + 1].title;
        const int16_t y = int16_t(k.table[j + 1].title.y);
        // A label at y 60 gets the rows 58 to 68.
        rects[j - 1].Init(kListX1, int16_t(y - 2), kListX2, int16_t(y + 8));
    }
    g::MouseShow(pc);
    uint16_t start = k.reopen(pc) ? exec::ExecGetSubEntry(pc) : 1;
    for (;;) {
        const uint16_t r = PopupRun(pc, count, start, std::span(labels).first(count), std::span(rects).first(count), 15, 0);
        // Keeps the place, so that after a text from the browser the list opens again at the entry
        // just read.
        start = r;
        // The last choice is the way out, whatever its table entry holds. The test comes before
        // the limit of ten, so a longer list can still be closed by it.
        if (r == 0 || r == count) {
            MenuHighlight(pc, false, false);
            k.leave(pc);
            return s.selection;
        }
        if (r == kPopupOutside) {
            g::MouseReadPosition(pc);
            const uint16_t h = MenuHitTest(pc, int16_t(g::Mouse(pc).mouseX), int16_t(g::Mouse(pc).mouseY));
            // A click on another menu item closes the list and makes that item the selection
            // without running it. The version area and empty screen fall through, and the list
            // starts over at its first entry.
            if (h >= 1 && h <= cat.itemCount) {
                MenuHighlight(pc, false, false);
                k.leave(pc);
                return h;
            }
            start = 1;
            continue;
        }
        if (r > kMaxChoices) continue;
        const SubmenuEntry& entry = k.table[r + 1];
        if (entry.program == kBrowserProgram) {
            Browse(pc, entry);
            g::PicDrawLabel(pc, k.table[1].title);
            g::MouseShow(pc);
            continue;
        }
        exec::ExecSetSelection(pc, uint8_t(s.selection));
        Tell(pc, entry, entry.title.text);
        k.mark(pc, r);
        MenuMomentBox(pc);
        MenuHandOff(pc);
    }
}

void DrawEntry(Machine& pc, LabelRecord& label, const Rect& rect, bool current, int16_t light, int16_t dark) {
    if (MenuEgaPixels(pc)) {
        label.colour = current ? 14 : 9;
        g::PicDrawLabel(pc, label);
    }
    // Without four planes both calls are the same inversion, so an entry must be drawn current and
    // not current in turn, or the marks come out reversed.
    if (current) MenuFrameSunken(pc, rect, light, dark);
    else MenuFrameRaised(pc, rect, light, dark);
}

}  // namespace

void MenuWelcome(Machine& pc) {
    MenuState& s = Menu(pc);
    MenuDrawPage(pc, 1);
    const MenuPage& page = Catalogue(pc).pages[1];
    // The circle goes round the page's first line; a page without lines has nothing to ring.
    if (!page.lines.empty()) {
        const LabelRecord& first = page.lines.front();
        g::MouseHide(pc);
        // The centre lies four pixels right of and below the line's corner: a line at 200, 30 is
        // ringed around 204, 34.
        g::GfxCircle(pc, uint16_t(first.x + 4), uint16_t(first.y + 4), 10, first.colour);
        g::MouseShow(pc);
    }
    g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
    s.selection = kFirstProgramItem;
    // Resume asks for the welcome page before anything else, so without this it would come up
    // again at the next start.
    exec::ExecSetWelcomeShown(pc);
    s.searchText.clear();
}

void MenuAds(Machine& pc) {
    MenuState& s = Menu(pc);
    const MenuCatalogue& cat = Catalogue(pc);
    if (!exec::ExecAdsWanted(pc)) return;
    // Set when an ad handed a program on. The start after it only clears the flag, so that the
    // reader comes back to the menu and not to another ad.
    if (exec::ExecAdReturn(pc)) {
        exec::ExecClearAdReturn(pc);
        return;
    }
    // A start shows at most one ad, in order: with 2 stored, the third comes up, and past adCount
    // there are none.
    const uint16_t k = uint16_t(exec::ExecGetAdIndex(pc) + 1);
    if (k > cat.adCount) return;
    const AdRecord& ad = cat.ads[k];
    MenuDrawPage(pc, ad.page);
    const uint16_t event = g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
    // Stored before the key is acted on, since a hand-off would leave no later chance and the same
    // ad would return.
    exec::ExecSetAdIndex(pc, uint8_t(k));
    if (event == g::kKeyEnter || event == g::EvtLeftButton) {
        if (ad.program == kBrowserProgram) {
            // The browser's settings for an ad, the form lines and the search text among them,
            // have to be in MenuState before BrowseRun.
            s.adBrowsing = true;
            s.formFirst = ad.firstFormLine;
            s.formLast = ad.lastFormLine;
            MenuShowBackground(pc, 1, true);
            s.searchText = ad.title.substr(0, kSearchTextRoom);
            BrowseRun(pc, ad.parameter, ad.title);
            MenuShowBackground(pc, 0, true);
            s.adBrowsing = false;
            return;
        }
        exec::ExecSetProgram(pc, ad.program);
        exec::ExecSetParameter(pc, ad.parameter);
        exec::ExecSetIssueNumber(pc, uint8_t(cat.issueNumber));
        exec::ExecSetTitle(pc, ad.title);
        exec::ExecSetAdReturn(pc);
        MenuHandOff(pc);
    }
    if (event == g::kKeyF5) exec::ExecSetNoAds(pc);
}

uint16_t MenuDepartments(Machine& pc) {
    MenuCatalogue& cat = Catalogue(pc);
    return RunSubmenu(pc, SubmenuKind{cat.departments, cat.departmentCount, exec::ExecDeptReturn,
                                      exec::ExecSetDeptReturn, exec::ExecClearDeptReturn});
}

uint16_t MenuJustForFun(Machine& pc) {
    MenuCatalogue& cat = Catalogue(pc);
    return RunSubmenu(pc, SubmenuKind{cat.fun, cat.funCount, exec::ExecFunReturn, exec::ExecSetFunEntry,
                                      exec::ExecClearFunEntry});
}

uint16_t PopupRun(Machine& pc, uint16_t count, uint16_t start, std::span<LabelRecord> labels, std::span<const Rect> rects,
                  int16_t light, int16_t dark) {
    const bool ega = MenuEgaPixels(pc);
    g::MouseHide(pc);
    for (uint16_t i = 0; i < count; ++i) {
        // Without four planes a frame is an inversion, which marks the current entry, so entries
        // at rest get the label alone.
        if (ega) labels[i].colour = 9;
        g::PicDrawLabel(pc, labels[i]);
        if (ega) MenuFrameRaised(pc, rects[i], light, dark);
    }
    g::MouseShow(pc);
    // A reopen entry the parameter block holds wrongly starts at the nearest entry there is.
    uint16_t current = std::clamp<uint16_t>(start, 1, count);
    for (;;) {
        g::MouseHide(pc);
        DrawEntry(pc, labels[current - 1], rects[current - 1], true, light, dark);
        g::MouseShow(pc);
        const uint16_t event = g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
        g::MouseHide(pc);
        // The mark comes off after each event, even one that changes nothing, because the top of
        // the loop draws it again.
        DrawEntry(pc, labels[current - 1], rects[current - 1], false, light, dark);
        g::MouseShow(pc);
        // Stands for no decision yet; it lies outside 0 to count and is not kPopupOutside.
        uint16_t result = 0xFFFF;
        switch (event) {
        case g::kKeyTab: case g::kKeyRight: case g::kKeyDown:
            current = current >= count ? 1 : uint16_t(current + 1);
            break;
        case g::kKeyShiftTab: case g::kKeyLeft: case g::kKeyUp:
            current = current <= 1 ? count : uint16_t(current - 1);
            break;
        case g::kKeyEnter: result = current; break;
        case g::kKeyEsc: case g::EvtRightButton: result = 0; break;
        case g::EvtLeftButton: {
            // PopupHitTest looks at the stored mouse record, so the position has to be read before
            // it is called.
            g::MouseReadPosition(pc);
            const uint16_t d = PopupHitTest(pc, rects.first(count));
            const g::MouseRecord& m = g::Mouse(pc);
            // A click on the panel between the entries keeps the list open.
            if (d != kPopupOutside || !Catalogue(pc).panel.Contains(int16_t(m.mouseX), int16_t(m.mouseY))) result = d;
            break;
        }
        default: break;
        }
        if (result == 0xFFFF) continue;
        // A chosen entry is left drawn as current while the caller acts on it; a cancel or an
        // outside click leaves none.
        if (result >= 1 && result <= count) {
            g::MouseHide(pc);
            DrawEntry(pc, labels[result - 1], rects[result - 1], true, light, dark);
            g::MouseShow(pc);
        }
        return result;
    }
}

uint16_t PopupHitTest(Machine& pc, std::span<const Rect> rects) {
    const g::MouseRecord& m = g::Mouse(pc);
    // Entries are numbered from 1, as PopupRun's results are, and where rectangles overlap the
    // first one wins.
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(int16_t(m.mouseX), int16_t(m.mouseY))) return uint16_t(i + 1);
    return kPopupOutside;
}

}  // namespace menu
