// ropegame/pages.cpp: the title screen, the help pages and the notice and warranty pages.
#include <cctype>

#include "platform/bgi/bgi.h"
#include "platform/runtime/heap.h"
#include "ropegame/game.h"
#include "ropegame/texts.h"

namespace ropegame {

namespace {

// Runs the screens around play, each a loop that draws, waits for a key and acts on it. GameTitle
// shows the notice at most once a run, then stays until the player starts, handing other keys to
// DispatchTitle. Help saves the whole screen and puts it back, so it can open over another one.
constexpr uint8_t kEsc = 0x1B, kSpace = 0x20, kPgUp = 0x49, kPgDn = 0x51;
constexpr const char* kLevelNames[] = {"Novice", "Intermediate", "Expert"};

void ClearField(Machine& pc) { GameClear(pc, kFieldLeft, kFieldTop, kFieldRight, kFieldBottom); }

void ShowPage(Machine& pc, Page page) {
    for (const PageLine& line : page) GameText(pc, int16_t(line.x), int16_t(line.y), line.text);
}

uint8_t NextKey(Machine& pc) {
    while (!GameKeyWaiting(pc)) {
    }
    return GameReadKey(pc);
}

void ShowHelp(Machine& pc, int page) {
    ClearField(pc);
    ShowPage(pc, HelpPage(page));
}

void ShowNotice(Machine& pc, int page) {
    ClearField(pc);
    if (page == 1) PicTitle(pc);
    ShowPage(pc, NoticePage(page));
}

void DispatchTitle(Machine& pc, uint8_t key) {
    GameState& s = Game(pc);
    switch (key) {
    case kEsc: GamePopup(pc, 2); break;
    case 0x3B: GameHelpPages(pc); break;
    case 0x3C: GamePopup(pc, 1); break;
    case 0x3D: GameSaveConfig(pc); break;
    case 0x3E: GamePopup(pc, 5); break;
    case 0x3F: GamePopup(pc, 6); break;
    case 0x40: GamePopup(pc, 4); break;
    case 0x41:
        // Goes 0, 1, 2 and back to 0. The old name is cleared next, as a shorter one would leave
        // its end showing.
        s.level = s.level >= kLastLevel ? 0 : uint8_t(s.level + 1);
        GameClear(pc, 164, 85, 280, 93);
        GameText(pc, 164, 85, kLevelNames[s.level]);
        break;
    case 0x43: GamePopup(pc, 0); break;
    default: break;
    }
}

}  // namespace

void GameTitle(Machine& pc) {
    GameState& s = Game(pc);
    if (s.underExecutive == 0 && s.noticeShown == 0) GameNotice(pc);
    PicTitle(pc);
    GameText(pc, 56, 85, "PLAY LEVEL =");
    GameText(pc, 164, 85, kLevelNames[s.level > kLastLevel ? kLastLevel : s.level]);
    GameText(pc, 56, 105, "Press F7 to change level.");
    GameText(pc, 56, 125, "Press F4 to increase game speed.");
    GameText(pc, 56, 145, "Press F5 to decrease game speed.");
    GameText(pc, 56, 168, "Press SPACE to play Knotwin!");
    for (;;) {
        if (s.mouseOn != 0 && GameMouseClicked(pc)) break;
        // Going round again instead of reading keeps the mouse polled while no key waits.
        if (!GameKeyWaiting(pc)) continue;
        uint8_t key = uint8_t(std::toupper(GameReadChar(pc)));
        // An extended key reads as 0 first, then as its scan code: F7 gives 0, then 0x41.
        if (key == 0) key = GameReadChar(pc);
        if (key == kSpace) break;
        DispatchTitle(pc, key);
    }
    ClearField(pc);
}

void GameHelpPages(Machine& pc) {
    // Kept for FreeMem, which must be given the size that was allocated.
    const uint16_t bytes = bgi::imagesize(pc, 0, 0, 319, 199);
    const FarPtr saved = rt::TryGetMem(pc, bytes);
    if (saved.IsNil()) {   // no room to keep the screen: no help rather than a lost game
        SndRefuseBeep(pc);
        return;
    }
    bgi::getimage(pc, 0, 0, 319, 199, saved);
    int page = 1;
    ShowHelp(pc, page);
    for (;;) {
        const uint8_t key = NextKey(pc);
        if (key == kSpace || key == kEsc) break;
        // Page 4 is the last: leaving here keeps the ++page below from passing it.
        if (key == kPgDn && page == 4) {
            ClearField(pc);
            break;
        }
        if (key == kPgDn) ShowHelp(pc, ++page);
        if (key == kPgUp && page > 1) ShowHelp(pc, --page);
    }
    // Overwrites the help text with the saved screen, so the caller has nothing to redraw.
    bgi::putimage(pc, 0, 0, saved, bgi::COPY_PUT);
    rt::FreeMem(pc, saved, bytes);
}

void GameNotice(Machine& pc) {
    // Set before the first page, so a later GameTitle skips the notice however it was left.
    Game(pc).noticeShown = 1;
    int page = 1;
    ShowNotice(pc, page);
    for (;;) {
        const uint8_t key = NextKey(pc);
        // PgDn on page 5 leaves like SPACE or ESC, so page stays within 1 to 5.
        if (key == kSpace || key == kEsc || (key == kPgDn && page == 5)) break;
        if (key == kPgDn) ShowNotice(pc, ++page);
        if (key == kPgUp && page > 1) ShowNotice(pc, --page);
    }
    // Page 1 also carries the title picture, so leaving from it clears only from row 70 down.
    if (page == 1) GameClear(pc, kFieldLeft, 70, kFieldRight, kFieldBottom);
    else ClearField(pc);
}

}  // namespace ropegame
