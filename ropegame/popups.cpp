// ropegame/popups.cpp: the pop-up boxes: about, sound, the exit and abort questions, top scores,
// speed, saving and returning to the menu.
#include <cctype>

#include "platform/bgi/bgi.h"
#include "platform/runtime/heap.h"
#include "ropegame/game.h"
#include "ropegame/texts.h"

namespace ropegame {

namespace {

// Runs one modal box at a time over the game screen. GamePopup saves a fixed rectangle, draws the
// box for the mode and hands over to Contents, which waits for a key or a delay and may change the
// shared GameState. The saved rectangle is then put back. A Y to the exit question travels back as
// true, so the program is left after the saved memory has been released.
constexpr int16_t kSaveLeft = 58, kSaveTop = 40, kSaveRight = 262, kSaveBottom = 172;

struct Box {
    int16_t left, top, right, bottom;
};

// The screen under the pop-ups, saved for as long as a box is up.
class SavedArea {
public:
    // Must be constructed before the box is drawn, or the box itself would be saved. The size is
    // kept because the destructor has to free exactly what was allocated.
    explicit SavedArea(Machine& pc) : pc_(pc) {
        bytes_ = bgi::imagesize(pc, kSaveLeft, kSaveTop, kSaveRight, kSaveBottom);
        buffer_ = rt::TryGetMem(pc, bytes_);
        if (!buffer_.IsNil()) bgi::getimage(pc, kSaveLeft, kSaveTop, kSaveRight, kSaveBottom, buffer_);
    }
    ~SavedArea() {
        if (!buffer_.IsNil()) rt::FreeMem(pc_, buffer_, bytes_);
    }
    SavedArea(const SavedArea&) = delete;
    SavedArea& operator=(const SavedArea&) = delete;
    // Without memory for the save the box is cleared away instead: the screen under it is lost,
    // nothing else is.
    void Restore(const Box& box) {
        if (buffer_.IsNil()) GameClear(pc_, box.left, box.top, box.right, box.bottom);
        else bgi::putimage(pc_, kSaveLeft, kSaveTop, buffer_, bgi::COPY_PUT);
    }

private:
    Machine& pc_;
    FarPtr buffer_;
    uint16_t bytes_ = 0;
};

void WaitForSpace(Machine& pc) {
    while (GameReadKey(pc) != 0x20) {
    }
}

void About(Machine& pc) {
    GameText(pc, 86, 67, "Knotwin! 1.00 [Rev 11]");
    GameText(pc, 116, 87, "Written by:");
    GameText(pc, 92, 97, kAuthorName);
    GameText(pc, 112, 117, "Graphics by:");
    GameText(pc, 96, 128, kGraphicsName);
    GameText(pc, 66, 154, "Press SPACE to continue.");
    WaitForSpace(pc);
}

void TopScores(Machine& pc) {
    GameState& s = Game(pc);
    // The digit text in the rows is rebuilt here from the digit rows, so a newly entered score
    // shows up, and each row gets the zero that ends the length scan below.
    ScoreBuildTexts(pc);
    GameText(pc, 89, 49, "Knotwin! Top Scores:");
    for (int i = 0; i < 10; ++i) {
        const auto& row = s.table.scoreRows[size_t(i)];
        size_t length = 0;
        while (length < row.size() && row[length] != 0) ++length;
        GameText(pc, 84, int16_t(64 + 9 * i), std::string_view(reinterpret_cast<const char*>(row.data()), length));
    }
    GameText(pc, 66, 162, "Press SPACE to Continue.");
    // Drawn over the list already on the screen, so the scores stay readable above and below the
    // warning.
    if (s.diskError != 0) {
        bgi::bar3d(pc, 74, 86, 248, 112, 0, false);   // outlined in the text colour
        bgi::setcolor(pc, EgaPath(pc) ? 13 : 2);
        GameText(pc, 84, 92, "Error - high scores");
        GameText(pc, 92, 100, "will not be saved");
    }
    WaitForSpace(pc);
}

void Speed(Machine& pc, bool faster) {
    GameState& s = Game(pc);
    // A lower number is a shorter wait in the main loop, so faster counts down. The limits also
    // keep the byte from wrapping from 0 to 255.
    if (faster ? s.speed > 0 : s.speed < kSlowest) {
        s.speed = uint8_t(faster ? s.speed - 1 : s.speed + 1);
        GameText(pc, 80, 96, faster ? "Game Speed Increased" : "Game Speed Decreased");
    } else {
        SndRefuseBeep(pc);
        GameText(pc, 104, 96, faster ? "Can't Increase" : "Can't Decrease");
    }
    GameDelay(pc, 500);
}

// The Y/N question of the exit and abort boxes: true for Y.
bool AskYesNo(Machine& pc, int16_t x, const char* prompt) {
    for (;;) {
        GameText(pc, x, 96, prompt);
        const uint8_t key = uint8_t(std::toupper(GameReadKey(pc)));
        if (key == 'Y') return true;
        if (key == 'N') return false;
        SndRefuseBeep(pc);
    }
}

// Mode 9 makes Contents return false, so this nested pop-up cannot come back here and recurse.
[[noreturn]] void LeaveGame(Machine& pc) {
    if (Game(pc).underExecutive != 0) GamePopup(pc, 9);
    else bgi::closegraph(pc);
    GameExit(pc, 0);
}

// Indexed by the pop-up mode. Every box lies inside the kSave rectangle; a larger one would leave
// its edges on the screen after Restore.
constexpr Box kBoxes[] = {
    {58, 48, 262, 164}, {116, 88, 204, 110}, {84, 90, 236, 108}, {84, 90, 236, 108}, {58, 40, 262, 172},
    {72, 90, 248, 108}, {72, 90, 248, 108}, {72, 90, 248, 108}, {58, 90, 262, 108}, {86, 90, 234, 108},
};

// The box's contents and behaviour; true when the game is to be left once the box is closed.
bool Contents(Machine& pc, int mode) {
    GameState& s = Game(pc);
    switch (mode) {
    case 0: About(pc); break;
    case 1:
        s.soundOn = s.soundOn == 0 ? 1 : 0;
        GameText(pc, 124, 96, s.soundOn != 0 ? "Sound On " : "Sound Off");
        GameDelay(pc, 1000);
        break;
    case 2: return AskYesNo(pc, 120, "Exit(Y/N)?");
    case 3:
        // Yes changes the game state and the case still returns false, so the program itself goes
        // on.
        if (AskYesNo(pc, 96, "Abort Game(Y/N)?")) s.linesLeft = 1, s.abortFlag = 1;
        break;
    case 4: TopScores(pc); break;
    case 5: Speed(pc, true); break;
    case 6: Speed(pc, false); break;
    case 7:
        GameText(pc, 80, 96, "Saving Configuration");
        GameDelay(pc, 500);
        break;
    case 8:
        GameText(pc, 64, 96, "Can't Save Configuration");
        GameDelay(pc, 500);
        break;
    default:
        GameText(pc, 92, 96, "Returning To Menu");
        GameDelay(pc, 500);
        break;
    }
    return false;
}

}  // namespace

void GamePopup(Machine& pc, int mode) {
    if (mode < 0 || mode > 9) return;
    const bool ega = EgaPath(pc);
    const Box& box = kBoxes[mode];
    bool leave = false;
    {
        // The inner scope frees the buffer before LeaveGame, which does not return and would
        // otherwise keep the destructor from running.
        SavedArea saved(pc);
        bgi::setcolor(pc, ega ? 6 : 2);
        bgi::bar3d(pc, box.left, box.top, box.right, box.bottom, 0, false);
        bgi::setcolor(pc, ega ? 14 : 1);
        leave = Contents(pc, mode);
        bgi::setcolor(pc, 15);
        // The screen is not put back when the program is about to end.
        if (mode != 9 && !leave) saved.Restore(box);
    }
    if (leave) LeaveGame(pc);
}

}  // namespace ropegame
