// ropegame/game.h: KNOTWIN, the rope game: its state and the routines of its four units (the
// engine, the score and files, the display and input layer, the shell).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/machine/machine.h"
#include "ropegame/sprite_sizes.h"

namespace ropegame {

using machine::FarPtr;
using machine::Machine;

constexpr int kSlots = 15;          // slots of the object table in use (of 20)
constexpr int kRingSize = 500;
constexpr int16_t kFieldLeft = 9, kFieldTop = 25, kFieldRight = 311, kFieldBottom = 184;
constexpr int16_t kEgaPath = 3, kCgaPath = 0;
constexpr uint8_t kLastLevel = 2, kSlowest = 25;

// Free, horizontal mover, vertical mover, chaser, still.
enum Behaviour : uint8_t { kFree = 0, kHorizontal = 1, kVertical = 2, kChaser = 3, kStill = 4 };

struct ObjectTable {
    std::array<int16_t, 20> halfWidth{}, halfHeight{}, prevPhase{}, heading{}, kind{}, phase{}, top{}, column{};
};

struct TrailRing {
    std::array<int16_t, kRingSize> ringY{}, ringX{};
};

// The top-score table: display rows (name, separator, score text, zero) and digit rows, best first.
struct TopScoreTable {
    std::array<std::array<uint8_t, 20>, 10> scoreRows{};
    std::array<std::array<uint8_t, 8>, 10> scoreDigitRows{};
};

// Everything the game keeps; one per run of the program.
struct GameState {
    GameState();

    uint8_t objectCount = 0;
    int16_t headIndex = 0, tailIndex = 0;
    uint8_t linesLeft = 3, direction = 0, spawnTimer = 0;
    int16_t headX = kFieldLeft, headY = kFieldTop;
    uint8_t extraLineCount = 0, abortFlag = 0, boltLatch = 0;
    uint8_t count17 = 0, count18 = 0, count19 = 0, boltCount = 0;
    int16_t videoPath = kCgaPath;
    uint8_t speed = 0, spawnInterval = 100, spawnCount = 0, soundOn = 1, noticeShown = 0;
    int16_t mouseOn = 1;
    uint8_t underExecutive = 0, videoForced = 0;
    std::array<uint8_t, 10> config{1, 12, 1, 3, 0, 0, 0, 0, 0, 0};   // GameConfig, the image of KNOTWIN.CFG
    std::array<uint8_t, 20> behaviour{};
    uint8_t verticalCount = 0, stillCount = 0, chaserCount = 0, horizontalCount = 0;

    uint8_t level = 0;
    int16_t ropeLimit = 0, ropeLength = 0;
    uint8_t lineColour = 0;
    ObjectTable objects;
    TrailRing ring;

    // Score and files.
    std::array<uint8_t, 8> score{};   // ScoreDigits
    TopScoreTable table;
    int16_t diskError = 0;
    std::array<uint8_t, 10> nameBuffer{};

    // Shell.
    int16_t graphDriver = 0, graphMode = 0;
    FarPtr iconFull, iconEmpty;
    uint16_t iconBytes = 0;
    uint32_t randomState = 1;

    // Display layer.
    std::array<uint8_t, 1024> scratchBuffer{};
};

GameState& Game(Machine& pc);
bool EgaPath(Machine& pc);

// ---- random numbers ----
// The generator: state := state x 1103515245 + 12345 (mod 2^32); each value is bits 16-30 of the
// new state (0..32767). Seeded once at start from the time of day.
void RandomSeed(Machine& pc, uint32_t seed);
uint16_t RandomValue(Machine& pc);
// r(n) = floor(value x n / 32768).
uint16_t Random(Machine& pc, uint16_t n);

// ---- the engine ----
void RopeSteer(Machine& pc, uint8_t arrowCode);
void RopeStep(Machine& pc);
void ObjStep(Machine& pc);
void ObjSpawn(Machine& pc);
void RopeBoxTest(Machine& pc);
void GameLoseLine(Machine& pc);
void GameLineSetup(Machine& pc);
void GameExtraLineCheck(Machine& pc);
extern const std::array<uint16_t, 9> kindPoints;
extern const std::array<uint16_t, 20> blockPoints;
extern const std::array<uint16_t, 7> bonusPoints;

// ---- score and files ----
void ScoreAdd(Machine& pc, uint16_t bcd);
void GameLoadFiles(Machine& pc);
void GameSaveConfig(Machine& pc);
void GameSaveScores(Machine& pc);
void ScoreTopEntry(Machine& pc);
// The table's score texts: leading zeros as spaces, the other digits as characters.
void ScoreBuildTexts(Machine& pc);

// ---- the display and input layer ----
void PicBlitEga(Machine& pc, std::span<const uint8_t> source, uint16_t dest, uint16_t bytesPerPlaneRow, uint16_t rows);
void PicBlitCga(Machine& pc, std::span<const uint8_t> source, uint16_t dest, uint16_t bytesPerRow, uint16_t rows);
void PicBackground(Machine& pc);
void PicTitle(Machine& pc);
void PicGameOver(Machine& pc);
void PicLostLine(Machine& pc);
void SprDraw(Machine& pc, int16_t column, int16_t top, int16_t frame, int16_t set, int16_t e);
void SprMoveH(Machine& pc, int16_t column, int16_t top, int16_t newPhase, int16_t oldPhase, int16_t kind);
void SprMoveV(Machine& pc, int16_t column, int16_t top, int16_t dir, int16_t frame, int16_t set, int16_t e);
uint8_t SprHalfHeight(int index);
uint8_t SprHalfWidth(int index);
void PixXorPlot(Machine& pc, int16_t x, int16_t y, uint8_t colour);
uint8_t PixRead(Machine& pc, int16_t x, int16_t y);
uint16_t GameDetectAdapter(Machine& pc);
void GameSetVideoMode(Machine& pc, uint8_t mode);
bool GameMousePresent(Machine& pc);
uint16_t GameMouseReset(Machine& pc);
uint8_t GameMouseMotionKey(Machine& pc);
bool GameMouseClicked(Machine& pc);
bool GameKeyWaiting(Machine& pc);
bool GameWaitKeyOrClick(Machine& pc);
void GameFlushKeys(Machine& pc);
// The console read without echo: a character, or 0 with the scan code at the next read.
uint8_t GameReadChar(Machine& pc);
// One key as the game's loops take it: the character, or an extended key's scan code.
uint8_t GameReadKey(Machine& pc);
// The counted waits: empty loop iterations, and milliseconds.
void GameBusyWait(Machine& pc, uint32_t iterations);
void GameDelay(Machine& pc, uint32_t ms);

// ---- the shell ----
int GameMain(Machine& pc);
machine::ProgramInfo KnotwinProgram();
[[noreturn]] void GameShowVersion(Machine& pc);
[[noreturn]] void GameShowUsage(Machine& pc);
void GameStartGraphics(Machine& pc);
int16_t GameSvgaDetect(Machine& pc);
void GameTitle(Machine& pc);
void GameNotice(Machine& pc);
void GamePopup(Machine& pc, int mode);
void GameHelpPages(Machine& pc);
void GameDrawLives(Machine& pc, uint8_t n);
void SndRefuseBeep(Machine& pc);
void SndCaptureBeep(Machine& pc);
void SndCrashBeep(Machine& pc);
// Clears a rectangle to colour 0, and writes a text in the current colour.
void GameClear(Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom);
void GameText(Machine& pc, int16_t x, int16_t y, std::string_view text);
// Ends the program: the lives icons given back, then DOS exit.
[[noreturn]] void GameExit(Machine& pc, uint8_t code);

}  // namespace ropegame
