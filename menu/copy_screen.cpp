// menu/copy_screen.cpp: the Copy & Information screen: the copy list, the information panel, the
// drive buttons, the path edit, Copy and Exit, and the five focus areas.
#include <algorithm>

#include "exec/exec.h"
#include "gfxkit/events.h"
#include "gfxkit/gfx.h"
#include "menu/copy.h"
#include "menu/menu.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/dir.h"

namespace menu {

using gfxkit::Button;
using gfxkit::Window;
using machine::Machine;
namespace g = gfxkit;

namespace {

// Colour slots: EGA, then CGA.
constexpr std::array<int16_t, 15> kEgaSlots = {1, 7, 14, 1, 7, 12, 0, 0, 15, 0, 0, 15, 7, 0, 14};
// Both tables are indexed by Slot, so a new slot needs a value at the same place in each, and a
// longer colours array in CopyState.
constexpr std::array<int16_t, 15> kCgaSlots = {0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1};
// The order is the index into the colour tables.
enum Slot {
    kAreaFill, kTitle, kTitleFocused, kTitleFocusBack, kDriveFill, kDrivePressed, kDriveText, kDrivePressedText,
    kInner, kInnerText, kRowSelected, kRowSelectedText, kButtonFill, kButtonText, kButtonFocused
};

// In the order of CopyState::areas. The first three match the focus numbers less one; the
// information area has a title but cannot take the focus.
constexpr const char* kAreaTitles[] = {"Set Destination Drive", "Set Destination Path", "File(s)", "Information"};
constexpr const char* kSelectPrompt = "TAB, arrow keys or mouse to select - ENTER to copy choice";
constexpr uint16_t kPathRoom = 17, kPathKept = 30, kInfoFilesShown = 8;

// The function has the same name as the enum and hides it, which is why the type is written "enum
// Slot" wherever it is used as a parameter.
int16_t Slot(Machine& pc, enum Slot s) { return Copy(pc).colours[s]; }
bool Ega(Machine& pc) { return MenuEgaPixels(pc); }
g::Font& FontIndex(Machine& pc, int i) { return Catalogue(pc).fonts[size_t(i)]; }

void Prompt(Machine& pc, const char* text) {
    g::MouseHide(pc);
    CopyClearStatus(pc);
    CopyMessage(pc, text);
    g::MouseShow(pc);
}

// An area's title: slot 2 on slot 3 while the area has the focus, slot 1 otherwise.
void Title(Machine& pc, uint16_t area, bool focused) {
    Window& w = Copy(pc).areas[area - 1];
    g::Font& f = FontIndex(pc, kFont8x8);
    const char* text = kAreaTitles[area - 1];
    g::MouseHide(pc);
    if (Ega(pc)) {
        // On EGA the font paints its own background, so the new title covers the old one. The
        // other branch fills a box behind the text first and then draws without a background.
        f.SetColours(Slot(pc, focused ? kTitleFocused : kTitle), Slot(pc, focused ? kTitleFocusBack : kAreaFill));
    } else {
        g::GfxFillBox(pc, uint16_t(w.x1 + 4), uint16_t(w.y1 + 2), uint16_t(w.x1 + f.TextWidth(text) + 4), uint16_t(w.y1 + 10),
                      Slot(pc, focused ? kTitleFocusBack : kAreaFill));
        f.SetColours(Slot(pc, focused ? kTitleFocused : kTitle), -1);
    }
    f.DrawAt(pc, uint16_t(w.x1 + 4), uint16_t(w.y1 + 2), text);
    // The font is shared with the list and the path field, and a background left on would show
    // behind their text.
    f.SetBackground(-1);
    g::MouseShow(pc);
}

// Leaves a key for the loop in CopyScreenRun, which does the actual moving, copying or leaving
// once the area has returned.
void HandOn(Machine& pc, uint16_t key) { Copy(pc).pendingEvent = PendingEvent{key, 0}; }

// One click both moves the focus and acts in the new area. The event is not empty, so the loop
// does not poll, and its key of 0 leaves the focus just set alone. NextEvent then hands the click
// to the new area.
void FocusWithClick(Machine& pc, uint16_t area) {
    CopyState& s = Copy(pc);
    s.pendingEvent = PendingEvent{0, 0x04};
    s.focus = area;
}

// The next event of an area: the click it was handed, or the next key or button.
uint16_t NextEvent(Machine& pc) {
    CopyState& s = Copy(pc);
    // The mouse position is not read again, so the click still counts at the place where the
    // previous area saw it.
    if (s.pendingEvent.Click()) {
        s.pendingEvent = {};
        return g::EvtLeftButton;
    }
    // A key still here has already been acted on by the screen's loop; dropping it keeps it from
    // being used twice.
    s.pendingEvent = {};
    const uint16_t e = g::EvtWait(pc, g::EvtButtons | g::EvtKeys);
    // MouseX and MouseY give the position stored by this read, so it has to come before any hit
    // test.
    if (e == g::EvtLeftButton) g::MouseReadPosition(pc);
    return e;
}

int16_t MouseX(Machine& pc) { return int16_t(g::Mouse(pc).mouseX); }
int16_t MouseY(Machine& pc) { return int16_t(g::Mouse(pc).mouseY); }

bool IsMove(uint16_t e) {
    return e == g::kKeyTab || e == g::kKeyShiftTab || e == g::kKeyUp || e == g::kKeyDown || e == g::kKeyLeft ||
           e == g::kKeyRight;
}

// The menu's own floppy drive is never the destination.
bool Skipped(Machine& pc, uint16_t button) {
    // Applies when the menu runs from A or B; from a hard disk no drive is left out. The button
    // must be from 1 to driveCount, as it indexes driveSet.
    const CopyState& s = Copy(pc);
    return (s.menuDrive == 'A' || s.menuDrive == 'B') && s.driveSet[button - 1] == s.menuDrive;
}

void PressDrive(Machine& pc, uint16_t button) {
    CopyState& s = Copy(pc);
    // The range is tested before Skipped, which would otherwise index outside driveSet. A 0 comes
    // from a click between the buttons. The drive already pressed is left alone, since toggling it
    // would release it.
    if (button == 0 || button > s.driveCount || button == s.pressedDrive || Skipped(pc, button)) return;
    // The old button comes up before the new one goes down, so one drive at most is shown pressed.
    if (s.pressedDrive != 0) CopyToggleDrive(pc, s.pressedDrive);
    CopyToggleDrive(pc, button);
    s.pressedDrive = button;
}

void MoveDrive(Machine& pc, int step) {
    const CopyState& s = Copy(pc);
    if (s.driveCount == 0) return;
    uint16_t b = s.pressedDrive == 0 ? 1 : s.pressedDrive;
    // Wraps at both ends and passes over the menu's floppy drive. With A, C and D and the menu on
    // A, Right from D tries A, skips it and presses C. Counting the tries ends the loop even if
    // every drive is skipped.
    for (uint16_t tries = 0; tries < s.driveCount; ++tries) {
        b = step > 0 ? (b >= s.driveCount ? 1 : uint16_t(b + 1)) : (b <= 1 ? s.driveCount : uint16_t(b - 1));
        if (!Skipped(pc, b)) return PressDrive(pc, b);
    }
}

void SelectRow(Machine& pc, uint16_t row) {
    CopyState& s = Copy(pc);
    g::MouseHide(pc);
    // CopyListUnmark and CopyListMark both paint the row in listSelection, so the old row must be
    // repainted before the number changes.
    CopyListUnmark(pc);
    s.listSelection = row;
    CopyListMark(pc);
    g::MouseShow(pc);
    CopyShowInfo(pc, row);
}

// The two large buttons: shown pressed while their area has the focus.
void ButtonArea(Machine& pc, Button& button, bool isGo) {
    g::MouseHide(pc);
    button.SetTextColour(Slot(pc, kButtonFocused));
    button.Press(pc);
    g::MouseShow(pc);
    Prompt(pc, isGo ? "ENTER to copy selected file(s)" : "Press ENTER to return to menu");
    for (;;) {
        const uint16_t e = NextEvent(pc);
        // The arrows have no use inside a button, so all of them move the focus, as Tab does.
        if (IsMove(e) || e == g::kKeyEsc || e == g::EvtRightButton) {
            HandOn(pc, e);
            break;
        }
        if (e == g::kKeyEnter) {
            // The button's action is handed on as the key that stands for it, so the copying and
            // leaving are done in one place, the loop of CopyScreenRun.
            HandOn(pc, isGo ? g::kKeyEnter : g::kKeyEsc);
            break;
        }
        if (e != g::EvtLeftButton) continue;
        const uint16_t a = CopyAreaHitTest(pc, MouseX(pc), MouseY(pc));
        // The other areas take the click themselves, while a click on either large button works at
        // once without moving the focus there.
        if (a >= kFocusDrive && a <= kFocusList) {
            FocusWithClick(pc, a);
            break;
        }
        if (a == kFocusGo || a == kFocusExit) {
            HandOn(pc, a == kFocusGo ? g::kKeyEnter : g::kKeyEsc);
            break;
        }
    }
    // The button is released before the handed key is acted on, so it is no longer shown pressed
    // while a copy runs. The focus stays, and the area presses it again on return.
    g::MouseHide(pc);
    button.SetTextColour(Slot(pc, kButtonText));
    button.Release(pc);
    g::MouseShow(pc);
}

std::string InfoSize(const CopyProgram& p) {
    // Counts the main file and the others together: 40000 and 2500 bytes show as "42500 BYTES".
    uint32_t total = p.mainSize;
    for (const CopyFile& f : p.files) total += f.size;
    return CopyIntToStr(int32_t(total)) + " BYTES";
}

// The key the screen's loop acts on, from a poll when no area handed one on.
PendingEvent Polled(Machine& pc) {
    // The poll packs the key in the low word and the button bits in the high word: 00080000h is
    // the right button without a key, and it is turned into the key code the loop tests for.
    const uint32_t p = g::EvtPoll(pc, g::EvtButtons | g::EvtKeys);
    PendingEvent e{uint16_t(p), uint16_t(p >> 16)};
    if (e.key == 0 && (e.buttons & 0x08)) e.key = g::EvtRightButton;
    return e;
}

}  // namespace

void CopyScreenRun(Machine& pc) {
    CopyState& s = Copy(pc);
    const MenuCatalogue& cat = Catalogue(pc);
    // Loaded before anything is drawn, because the list and the information panel read these
    // tables.
    CopyLoadCatalogue(pc);
    s.colours = Ega(pc) ? kEgaSlots : kCgaSlots;
    s.messageColour = Ega(pc) ? 14 : int16_t(~cat.panelColour);
    s.messageX = uint16_t(cat.statusArea.x1 + (cat.statusArea.x2 - cat.statusArea.x1) / 2);
    // The destination is set only while it is empty, so a choice made earlier in the menu run is
    // kept. Issue 7 gives "\LKS7" on C.
    if (s.destPath.empty()) {
        s.destPath = "\\LKS" + CopyIntToStr(cat.issueNumber);
        s.destDrive = "C:";
    }
    // Must come before CopyFindDrives, which uses it to set the disk prefixes. CopyBuildScreen in
    // turn needs the drives found there and the colours set above.
    s.twoFloppies = exec::ExecFloppyCount(pc) == 2;
    CopyFindDrives(pc);
    CopyBuildScreen(pc);
    FontIndex(pc, kFont8x8).SetBackground(-1);
    CopyDrawScreen(pc);
    g::MouseShow(pc);
    // Drops the event that ended an earlier visit.
    s.pendingEvent = {};
    for (;;) {
        // Each area runs until it hands on an event, and the loop then acts on it. Enter copies
        // and leaves the focus alone, so the same area comes back afterwards. A handed click has
        // key 0 and passes through all the tests below.
        switch (s.focus) {
        case kFocusDrive: CopyDriveArea(pc); break;
        case kFocusPath: CopyPathArea(pc); break;
        case kFocusList: CopyListArea(pc); break;
        case kFocusGo: CopyGoArea(pc); break;
        default: CopyExitArea(pc); break;
        }
        // Happens when an area hands on key 0, which counts as no event.
        if (s.pendingEvent.Empty()) s.pendingEvent = Polled(pc);
        const uint16_t key = s.pendingEvent.key;
        if (key == g::kKeyEsc || key == g::EvtRightButton) break;
        if (key == g::kKeyEnter) {
            // Row 1 is the whole issue; other rows are program numbers in the copy tables.
            if (s.listSelection == 1) CopyWholeIssue(pc);
            else CopyOneProgram(pc, s.listSelection);
        } else if (key == g::kKeyTab || key == g::kKeyRight || key == g::kKeyDown) {
            // The focus goes round: from Exit, 5, to the drives, 1, and back the other way below.
            s.focus = s.focus >= kFocusExit ? kFocusDrive : uint16_t(s.focus + 1);
        } else if (key == g::kKeyShiftTab || key == g::kKeyLeft || key == g::kKeyUp) {
            s.focus = s.focus <= kFocusDrive ? kFocusExit : uint16_t(s.focus - 1);
        }
    }
    g::MouseHide(pc);
}

// DOS ignores the selection of a drive that does not exist, so the drive is there if it reads back
// as the current one. Drives count from 0 here, so 'C' is 2. The old drive is selected again
// before returning.
bool CopyDriveExists(Machine& pc, char letter) {
    const uint8_t was = rt::GetDrive(pc);
    rt::SetDrive(pc, uint8_t(letter - 'A'));
    const bool there = rt::GetDrive(pc) == uint8_t(letter - 'A');
    rt::SetDrive(pc, was);
    return there;
}

void CopyFindDrives(Machine& pc) {
    CopyState& s = Copy(pc);
    s.driveSet.clear();
    // Six letters at most, which is what driveButtons has room for.
    for (char letter = 'A'; letter <= 'F'; ++letter)
        if (CopyDriveExists(pc, letter)) s.driveSet.push_back(letter);
    s.driveCount = uint16_t(s.driveSet.size());
    const std::string path = rt::ProgramPath(pc);
    // The program's own path tells where the menu was started from; without a path, C is assumed.
    s.menuDrive = path.empty() ? 'C' : path[0];
    if (exec::ExecTwoDiskIssue(pc) && s.twoFloppies) {
        // A menu started from A has disk 1 in A and disk 2 in B; one started from B has them the
        // other way round.
        s.disk1Prefix = s.menuDrive == 'A' ? "A:" : "B:";
        s.disk2Prefix = s.menuDrive == 'A' ? "B:" : "A:";
    }
    s.destLetter = s.driveSet.find('C') != std::string::npos ? 'C' : 'B';
}

void CopyBuildScreen(Machine& pc) {
    CopyState& s = Copy(pc);
    g::Font* f2 = &FontIndex(pc, kFont8x8);
    // In the order drives, path, list, information; CopyAreaHitTest and Title depend on it.
    const int16_t areaRects[4][4] = {{280, 28, 620, 38}, {280, 45, 620, 57}, {280, 64, 450, 160}, {460, 64, 620, 160}};
    for (size_t i = 0; i < 4; ++i) {
        s.areas[i].Init(areaRects[i][0], areaRects[i][1], areaRects[i][2], areaRects[i][3], Slot(pc, kAreaFill), false);
        s.areas[i].SetFont(f2);
        s.areas[i].SetTextColour(Slot(pc, kTitle));
    }
    s.pathField.Init(460, 46, 618, 56, Slot(pc, kInner), false);
    s.pathField.SetFont(f2);
    // Starts below the title line of its area. Its 82 lines hold ten rows of 8, which limits how
    // many entries the list can show.
    s.listWindow.Init(282, 77, 448, 159, Slot(pc, kInner), false);
    s.listWindow.SetFont(f2);
    s.infoWindow.Init(462, 77, 618, 159, Slot(pc, kInner), false);
    s.infoWindow.SetFont(&FontIndex(pc, kFontLabel));
    for (Button* b : {&s.goButton, &s.exitButton}) {
        const bool go = b == &s.goButton;
        // Each button carries the key it stands for, the same one ButtonArea hands on.
        b->Init(go ? 280 : 510, 164, go ? 220 : 100, 14, Slot(pc, kButtonFill), go ? "Enter-Copy to destination" : "ESC-Exit",
                false, go ? g::kKeyEnter : g::kKeyEsc, f2);
        b->SetTextColour(Slot(pc, kButtonText));
        b->SetTitleOffset(3);
        if (!Ega(pc)) b->SetLightColour(0), b->SetDarkColour(0), b->pressedFill = 0;
    }
    // One button for each drive that is there, labelled with its own letter.
    for (uint16_t i = 0; i < s.driveCount; ++i) {
        Button& b = s.driveButtons[i];
        // Each button is 18 wide with a gap of 4: the third starts at 504, and a sixth would end
        // at 588, still inside the drive area.
        b.Init(int16_t(460 + 22 * i), 29, 18, 9, Slot(pc, kDriveFill), std::string(1, s.driveSet[i]) + ":", false, 0,
               &FontIndex(pc, kFontLabel));
        b.pressedFill = Slot(pc, kDrivePressed);
        b.SetTextColour(Slot(pc, kButtonText));
    }
    // No button has been pressed yet; CopyDrawDrives presses the one for destLetter and records
    // it.
    s.pressedDrive = 0;
    s.focus = kFocusList;
}

void CopyDrawScreen(Machine& pc) {
    CopyState& s = Copy(pc);
    const MenuCatalogue& cat = Catalogue(pc);
    g::MouseHide(pc);
    cat.panel.Fill(pc, cat.panelColour);
    // Drawn from back to front: the areas cover the panel, and the titles and inner windows lie on
    // the areas.
    for (Window& w : s.areas) w.Draw(pc);
    s.goButton.Draw(pc);
    s.exitButton.Draw(pc);
    for (uint16_t a = 1; a <= 4; ++a) Title(pc, a, false);
    s.listWindow.Draw(pc);
    s.infoWindow.Draw(pc);
    s.pathField.Draw(pc);
    g::MouseShow(pc);
    CopyDrawList(pc);
    CopyDrawPath(pc);
    CopyDrawDrives(pc);
}

void CopyDrawList(Machine& pc) {
    CopyState& s = Copy(pc);
    const CopyCatalogue& t = CopyTables(pc);
    g::MouseHide(pc);
    s.listWindow.SetTextColour(Slot(pc, kInnerText));
    for (uint16_t k = 1; k <= t.copyCount; ++k)
        s.listWindow.WriteAt(pc, t.copyList[k].x, int16_t(t.copyList[k].y), t.copyList[k].text);
    // Marked last, since the selected row has to be painted over its plain text.
    CopyListMark(pc);
    g::MouseShow(pc);
}

namespace {
void PaintRow(Machine& pc, enum Slot back, enum Slot text) {
    CopyState& s = Copy(pc);
    const CopyListEntry& e = CopyTables(pc).copyList[s.listSelection];
    const Window& w = s.listWindow;
    g::GfxFillBox(pc, uint16_t(w.x1), uint16_t(w.y1 + 1 + 8 * (s.listSelection - 1)), uint16_t(w.x2),
                  uint16_t(w.y1 + 8 * s.listSelection), Slot(pc, back));
    s.listWindow.SetTextColour(Slot(pc, text));
    s.listWindow.WriteAt(pc, e.x, int16_t(e.y), e.text);
}
}  // namespace

void CopyListMark(Machine& pc) { PaintRow(pc, kRowSelected, kRowSelectedText); }
void CopyListUnmark(Machine& pc) { PaintRow(pc, kInner, kInnerText); }

void CopyDrawPath(Machine& pc) {
    CopyState& s = Copy(pc);
    g::MouseHide(pc);
    // Redrawing the field wipes the old text, which may be longer than the new one.
    s.pathField.Draw(pc);
    s.pathField.SetTextColour(Slot(pc, kInnerText));
    s.pathField.WriteAt(pc, 2, 1, s.destDrive + s.destPath);
    g::MouseShow(pc);
}

void CopyDrawDrives(Machine& pc) {
    CopyState& s = Copy(pc);
    g::MouseHide(pc);
    for (uint16_t i = 0; i < s.driveCount; ++i) s.driveButtons[i].Draw(pc);
    g::MouseShow(pc);
    const size_t at = s.driveSet.find(s.destLetter);
    // A letter without a button leaves no drive pressed. CopyToggleDrive does not record the
    // change, so pressedDrive is set here.
    if (at != std::string::npos) {
        CopyToggleDrive(pc, uint16_t(at + 1));
        s.pressedDrive = uint16_t(at + 1);
    }
}

void CopyToggleDrive(Machine& pc, uint16_t i) {
    Button& b = Copy(pc).driveButtons[i - 1];
    g::MouseHide(pc);
    // The colour is for the state the button is about to take, so it is chosen before pressed
    // changes. The number i counts from 1, and the caller keeps pressedDrive up to date.
    b.SetTextColour(Slot(pc, b.pressed ? kDriveText : kDrivePressedText));
    if (b.pressed) b.Release(pc);
    else b.Press(pc);
    g::MouseShow(pc);
}

// Gives 0 for the gaps between buttons, which PressDrive ignores.
uint16_t CopyDriveHitTest(Machine& pc, int16_t x, int16_t y) {
    const CopyState& s = Copy(pc);
    for (uint16_t i = 0; i < s.driveCount; ++i)
        if (s.driveButtons[i].Contains(x, y)) return uint16_t(i + 1);
    return 0;
}

void CopyShowInfo(Machine& pc, uint16_t entry) {
    CopyState& s = Copy(pc);
    const CopyCatalogue& t = CopyTables(pc);
    if (entry > t.copyCount) return;
    g::MouseHide(pc);
    s.infoWindow.Draw(pc);
    g::MouseShow(pc);
    // The whole issue has no details of its own, so its panel stays empty.
    if (entry == 1) return;
    const CopyProgram& p = t.programs[entry];
    g::Font& f = FontIndex(pc, kFontLabel);
    const int16_t step = int16_t(f.LineHeight() + 1);
    const std::string rows[5][2] = {{"MAIN FILE :", p.mainFile}, {"SIZE :", InfoSize(p)},
                                    {"GRAPHICS : ", CopyGraphicsText(p.graphics)}, {"INPUT :", CopyInputText(p.io)},
                                    {"OUTPUT :", CopyOutputText(p.io)}};
    g::MouseHide(pc);
    s.infoWindow.SetTextColour(Slot(pc, kInnerText));
    int16_t y = 1;
    for (const auto& row : rows) {
        const std::string& label = row[0];
        // This label ends in a space; measuring it without that space keeps the same gap of 4
        // before the value as in the other rows.
        const std::string measured = label == "GRAPHICS : " ? "GRAPHICS :" : label;
        s.infoWindow.WriteAt(pc, 2, y, label);
        s.infoWindow.WriteAt(pc, int16_t(2 + f.TextWidth(measured) + 4), y, row[1]);
        y = int16_t(y + step);
    }
    // Takes back the last step and leaves 10 lines instead, setting the file names apart. With a
    // step of 7, y goes from 36 to 39.
    y = int16_t(y - step + 10);
    // Eight files are all named. With nine or more, seven names are shown and the eighth line says
    // there are more, so the list keeps to eight lines.
    const size_t shown = p.files.size() <= kInfoFilesShown ? p.files.size() : kInfoFilesShown - 1;
    for (size_t i = 0; i < shown; ++i, y = int16_t(y + step)) s.infoWindow.WriteAt(pc, 2, y, p.files[i].name);
    if (p.files.size() > kInfoFilesShown) s.infoWindow.WriteAt(pc, 2, y, " -- MORE --  ");
    if (p.files.empty()) s.infoWindow.WriteAt(pc, 2, y, "NO FILES");
    g::MouseShow(pc);
}

uint16_t CopyAreaHitTest(Machine& pc, int16_t x, int16_t y) {
    const CopyState& s = Copy(pc);
    // Stops before the information area, where a click does nothing. The result is the focus
    // number itself.
    for (uint16_t a = 0; a < 3; ++a)
        if (s.areas[a].Contains(x, y)) return uint16_t(a + 1);
    if (s.goButton.Contains(x, y)) return kFocusGo;
    if (s.exitButton.Contains(x, y)) return kFocusExit;
    return 0;
}

void CopyDriveArea(Machine& pc) {
    CopyState& s = Copy(pc);
    Title(pc, kFocusDrive, true);
    Prompt(pc, kSelectPrompt);
    for (bool leave = false; !leave;) {
        const uint16_t e = NextEvent(pc);
        // Tested before IsMove, which also counts Left and Right: here they choose a drive, while
        // Up, Down and Tab leave.
        if (e == g::kKeyLeft || e == g::kKeyRight) {
            MoveDrive(pc, e == g::kKeyRight ? 1 : -1);
        } else if (e == g::EvtLeftButton) {
            const uint16_t a = CopyAreaHitTest(pc, MouseX(pc), MouseY(pc));
            if (a == kFocusDrive) PressDrive(pc, CopyDriveHitTest(pc, MouseX(pc), MouseY(pc)));
            else if (a == kFocusPath || a == kFocusList) FocusWithClick(pc, a), leave = true;
            else if (a == kFocusGo || a == kFocusExit) HandOn(pc, a == kFocusGo ? g::kKeyEnter : g::kKeyEsc), leave = true;
        } else if (IsMove(e) || e == g::kKeyEnter || e == g::kKeyEsc || e == g::EvtRightButton) {
            HandOn(pc, e);
            leave = true;
        }
    }
    // The drive chosen takes effect on leaving, before the loop acts on the key, so Enter copies
    // to the drive now shown pressed. Changing the first character alone keeps the colon.
    if (s.pressedDrive != 0) s.destLetter = s.driveSet[s.pressedDrive - 1];
    if (!s.destDrive.empty()) s.destDrive[0] = s.destLetter;
    CopyDrawPath(pc);
    Title(pc, kFocusDrive, false);
}

void CopyPathArea(Machine& pc) {
    CopyState& s = Copy(pc);
    Title(pc, kFocusPath, true);
    Prompt(pc, "Type name of path to copy to - Press ENTER when finished");
    g::EditSetFont(pc, &FontIndex(pc, kFont8x8));
    g::EditSetPromptColours(pc, Slot(pc, kInnerText), Slot(pc, kInner));
    g::EditSetTextColours(pc, Slot(pc, kInnerText), Slot(pc, kInner));
    s.pendingEvent = {};   // the edit line takes keys only
    // The edit works on a copy, cut to 30 characters; destPath changes only on Enter.
    std::string text = s.destPath.substr(0, kPathKept);
    uint16_t last = 0;
    const g::CharSet allowed = g::CharSetOf("0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz[\\]^_`");
    g::MouseHide(pc);
    g::EditField(pc, uint16_t(s.pathField.x1 + 2), uint16_t(s.pathField.y1 + 1), s.destDrive, text, kPathRoom, allowed, last);
    g::MouseShow(pc);
    if (last == g::kKeyEnter) {
        s.destPath = text;
        // The focus moves one on here and the Tab moves it once more, from the path, 2, past the
        // list to the Copy button, 4.
        s.focus = uint16_t(s.focus + 1);
        HandOn(pc, g::kKeyTab);
    } else {
        // Anything but Enter drops what was typed.
        if (last == g::kKeyTab || last == g::kKeyDown) HandOn(pc, g::kKeyTab);
        else if (last == g::kKeyShiftTab || last == g::kKeyUp) HandOn(pc, g::kKeyShiftTab);
        else HandOn(pc, last);
    }
    // Shows destPath again, so text that was dropped disappears from the field.
    CopyDrawPath(pc);
    Title(pc, kFocusPath, false);
}

void CopyListArea(Machine& pc) {
    const CopyCatalogue& t = CopyTables(pc);
    CopyState& s = Copy(pc);
    Title(pc, kFocusList, true);
    Prompt(pc, kSelectPrompt);
    for (bool leave = false; !leave;) {
        const uint16_t e = NextEvent(pc);
        // Up and Down stay in the list and go round: with five entries, Down on 5 gives 1 and Up
        // on 1 gives 5. Tab, Left and Right leave it.
        if (e == g::kKeyUp || e == g::kKeyDown) {
            const uint16_t m = t.copyCount;
            SelectRow(pc, e == g::kKeyDown ? (s.listSelection >= m ? 1 : uint16_t(s.listSelection + 1))
                                          : (s.listSelection <= 1 ? m : uint16_t(s.listSelection - 1)));
        } else if (e == g::EvtLeftButton) {
            const int16_t x = MouseX(pc), y = MouseY(pc);
            const uint16_t a = CopyAreaHitTest(pc, x, y);
            if (s.listWindow.Contains(x, y)) {
                // Eight lines a row: with the window starting at 77, a click at 95 gives 18 / 8 +
                // 1 = 3. A click below the last entry is ignored.
                const uint16_t row = uint16_t((y - s.listWindow.y1) / 8 + 1);
                if (row <= t.copyCount) SelectRow(pc, row);
            } else if (a != 0 && a != kFocusList) {
                FocusWithClick(pc, a);
                leave = true;
            }
        } else if (e == g::kKeyTab || e == g::kKeyShiftTab || e == g::kKeyLeft || e == g::kKeyRight ||
                   e == g::kKeyEnter || e == g::kKeyEsc || e == g::EvtRightButton) {
            HandOn(pc, e);
            leave = true;
        }
    }
    Title(pc, kFocusList, false);
}

// The Copy button hands on Enter and the Exit button Esc; the rest of their behaviour is shared in
// ButtonArea.
void CopyGoArea(Machine& pc) { ButtonArea(pc, Copy(pc).goButton, true); }
void CopyExitArea(Machine& pc) { ButtonArea(pc, Copy(pc).exitButton, false); }

std::string CopyGraphicsText(uint8_t bits) {
    if (bits == 0) return "TEXT";
    const std::pair<uint8_t, const char*> kinds[] = {{kGraphicsCga, "CGA"}, {kGraphicsEga, "EGA"}, {kGraphicsVga, "VGA"},
                                                     {kGraphicsHercules, "HERC"}};
    std::string out;
    // Names are joined in the order of the table: the EGA and VGA bits together give "EGA/VGA".
    // Bits not in the table add nothing.
    for (const auto& [bit, name] : kinds)
        if (bits & bit) out += (out.empty() ? "" : "/") + std::string(name);
    return out;
}

// The mouse bit wins; without it the program is taken to use the keyboard.
std::string CopyInputText(uint8_t io) { return (io & kIoMouse) ? "MOUSE" : "KEYBOARD"; }
std::string CopyOutputText(uint8_t io) { return (io & kIoPrinter) ? "PRINTER" : "N/A"; }

}  // namespace menu
