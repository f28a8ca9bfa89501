// ropegame/engine.cpp: the rope and objects engine: the rope's steps and crashes, the boxing-in
// test, the object table's movers and spawns, the lines and the extra lines.
#include <algorithm>

#include "platform/bgi/bgi.h"
#include "ropegame/game.h"

namespace ropegame {

// Moves the rope's head by at most a pixel a step, reads the pixel there, and from it chooses
// between a plain step, a box test and a crash. The live trail sits in a ring between tailIndex
// and headIndex. Objects sit in table slots whose behaviour decides how they move and score, and a
// spawn clock fills free slots. A second identical draw erases, so a slot must be erased while its
// values still match the screen. Losing a line empties trail and slots before the next line is set
// up.
const std::array<uint16_t, 9> kindPoints = {0x0350, 0x0250, 0x0500, 0x0300, 0x0150, 0x0100, 0x0200, 0x0400, 0x0450};
// Points are packed decimal: 0x0055 pays 55. This table goes by block number, kindPoints by the
// slot's kind.
const std::array<uint16_t, 20> blockPoints = {0x0055, 0x0040, 0x0045, 0x0060, 0x0065, 0x0070, 0x0025,
                                              0x0050, 0x0035, 0x0030, 0x0080, 0x0025, 0x0020, 0x0095,
                                              0x0090, 0x0075, 0x0750, 0x1500, 0x3000, 0x6000};
// Indexed by captures minus two: 2 captures give 200, 5 give 1,600, 8 or more give 9,900.
const std::array<uint16_t, 7> bonusPoints = {0x0200, 0x0400, 0x0800, 0x1600, 0x3200, 0x6400, 0x9900};

namespace {

// Column counts in steps of 8 pixels, top in single pixels. These fixed bolts take no slot, so the
// movers and the box test do not see them.
struct Bolt {
    int16_t column, top;
};
constexpr Bolt kIntermediateBolts[] = {{9, 50}, {27, 50}, {9, 135}, {27, 135}};
constexpr Bolt kExpertBolts[] = {{7, 55}, {18, 55}, {29, 55}, {7, 132}, {18, 132}, {29, 132}};

// Wraps 499 to 0. Equal head and tail mean an empty trail, so at most 499 of the 500 places can be
// live.
int16_t Next(int16_t index) { return int16_t((index + 1) % kRingSize); }

// Calls fn(x, y) for each point of the live trail, oldest first, until it answers true.
template <class Fn>
bool WalkTrail(GameState& s, Fn fn) {
    // tailIndex is the place just before the oldest live point, hence the step before the read.
    for (int16_t i = s.tailIndex; i != s.headIndex;) {
        i = Next(i);
        if (fn(s.ring.ringX[size_t(i)], s.ring.ringY[size_t(i)])) return true;
    }
    return false;
}

bool IsBlock(uint8_t behaviour) { return behaviour == kVertical || behaviour == kStill; }

// Draws (or, a second time, erases) the sprite of a live slot.
void DrawSlot(Machine& pc, int slot) {
    const ObjectTable& o = Game(pc).objects;
    const size_t i = size_t(slot);
    const int16_t e = IsBlock(Game(pc).behaviour[i]) ? o.phase[i] : 0;
    SprDraw(pc, o.column[i], o.top[i], o.phase[i], o.kind[i], e);
}

void MoveRight(Machine& pc, size_t i) {
    ObjectTable& o = Game(pc).objects;
    // The position is 8 x column + phase: column 5, phase 8 (x 48) becomes column 6, phase 1 (x
    // 49), and prevPhase 0 names the old x 48 from the new column.
    if (++o.phase[i] == 9) ++o.column[i], o.phase[i] = 1;
    o.prevPhase[i] = int16_t(o.phase[i] - 1);
    SprMoveH(pc, o.column[i], o.top[i], o.phase[i], o.prevPhase[i], o.kind[i]);
}

void MoveLeft(Machine& pc, size_t i) {
    ObjectTable& o = Game(pc).objects;
    // Column 6, phase 0 (x 48) becomes column 5, phase 7 (x 47), with prevPhase 8 for the old x
    // 48.
    if (--o.phase[i] == -1) --o.column[i], o.phase[i] = 7;
    o.prevPhase[i] = int16_t(o.phase[i] + 1);
    SprMoveH(pc, o.column[i], o.top[i], o.phase[i], o.prevPhase[i], o.kind[i]);
}

void MoveVertical(Machine& pc, size_t i, int16_t dir, int16_t e) {
    ObjectTable& o = Game(pc).objects;
    SprMoveV(pc, o.column[i], o.top[i], dir, o.phase[i], o.kind[i], e);
    o.top[i] = int16_t(o.top[i] + (dir == 0 ? -1 : 1));
}

// One slot's move in ObjStep; all comparisons unsigned, on the values before the move.
void MoveSlot(Machine& pc, size_t i, int& work) {
    GameState& s = Game(pc);
    ObjectTable& o = s.objects;
    const bool cga = !EgaPath(pc);
    const uint16_t cy = uint16_t(o.top[i] + o.halfHeight[i]);
    const uint16_t cx = uint16_t(8 * o.column[i] + o.halfWidth[i] + o.phase[i]);
    const uint16_t w2 = uint16_t(o.halfWidth[i] + o.phase[i] + 2);
    const uint16_t hh = uint16_t(o.halfHeight[i]);
    switch (s.behaviour[i]) {
    case kFree:
    case kStill:
        // Idle slots pad the time until work reaches 6, so a step with few movers does not run
        // much faster. An empty table waits six times.
        if (work < 6) {
            GameBusyWait(pc, cga ? 2 * 1199 : 1199);
            ++work;
        }
        break;
    case kHorizontal:
        ++work;
        if (cga) GameBusyWait(pc, 1199);
        if (o.heading[i] == 0) {
            MoveRight(pc, i);
            // Judged on the centre before the move, so the turn counts from the next step. With
            // halfWidth 10 and phase 0, w2 is 12 and a centre beyond 307 turns left.
            if (uint16_t(319 - w2) < cx) o.heading[i] = 1;
        } else {
            MoveLeft(pc, i);
            if (uint16_t(w2 + 6) >= cx) o.heading[i] = 0;
        }
        break;
    case kVertical:
        ++work;
        if (cga) GameBusyWait(pc, 2399);
        // Set before the move, so the turn counts at once. With halfHeight 8, a centre beyond row
        // 176 goes up and one short of row 34 goes down.
        if (uint16_t(184 - hh) < cy) o.heading[i] = 0;
        if (uint16_t(hh + 26) > cy) o.heading[i] = 1;
        MoveVertical(pc, i, o.heading[i], o.phase[i]);
        break;
    case kChaser: {
        ++work;
        if (cga) GameBusyWait(pc, 1199);
        const uint16_t hx = uint16_t(s.headX), hy = uint16_t(s.headY);
        // cx and cy keep their old values, so the left test cannot undo a right step. One call can
        // move a chaser on both axes.
        if (hx > cx && uint16_t(319 - w2) > cx) MoveRight(pc, i);
        if (hx < cx && uint16_t(w2 + 6) < cx) MoveLeft(pc, i);
        if (hy < cy && uint16_t(hh + 26) < cy) MoveVertical(pc, i, 0, 0);
        if (hy > cy && uint16_t(184 - hh) > cy) MoveVertical(pc, i, 1, 0);
        break;
    }
    default: break;
    }
}

// Which behaviour a spawn gets: a random one, moved on past the ones at their cap, twice over.
uint8_t ChooseBehaviour(Machine& pc) {
    const GameState& s = Game(pc);
    uint8_t b = uint8_t(Random(pc, 4) + 1);
    // The caps are 2 horizontal, 2 vertical, 1 chaser and 13 still: 18 against 15 slots, so a
    // table with room has a behaviour below its cap.
    for (int pass = 0; pass < 2; ++pass) {
        if (b == kHorizontal && s.horizontalCount > 1) b = kVertical;
        if (b == kVertical && s.verticalCount > 1) b = kChaser;
        if (b == kChaser && s.chaserCount > 0) b = kStill;
        if (b == kStill && s.stillCount > 12) b = kHorizontal;
    }
    return b;
}

// The block a spawn shows: the special blocks come only every so many draws, and lightning bolts
// only once the score allows them.
int16_t ChooseBlock(Machine& pc, uint8_t b) {
    GameState& s = Game(pc);
    int16_t n = int16_t(Random(pc, 20));
    // The first 17 raises count17 to 1 and is redrawn from 8 to 18; the second raises it to 2,
    // stands and clears it. Blocks 18 and 19 work alike, at the third and the tenth.
    if (n == 17 && ++s.count17 < 2) n = int16_t(Random(pc, 11) + 8);
    else if (n == 17) s.count17 = 0;
    if (n == 18 && ++s.count18 < 3) n = int16_t(Random(pc, 11) + 8);
    else if (n == 18) s.count18 = 0;
    if (n == 19 && ++s.count19 < 10) n = int16_t(Random(pc, 11) + 8);
    else if (n == 19) s.count19 = 0;
    if (n == kBoltBlock) {
        const uint8_t tenThousands = s.score[3], thousands = s.score[4];
        // The digits are matched exactly, so the latch keeps bolts coming after the score has
        // moved on from them. It outlasts a lost line and is cleared at game over.
        if (s.boltLatch == 0 && ((s.level == 0 && tenThousands == 2 && thousands == 5) ||
                                 (s.level == 1 && tenThousands == 1) || s.level == 2))
            s.boltLatch = 1;
        // Bolts are not captured, so boltCount falls only when a line ends: at most five a line,
        // and none as a vertical mover.
        if (b != kVertical && s.boltCount <= 4 && s.boltLatch != 0) ++s.boltCount;
        else n = 14;
    }
    return n;
}

void CountSpawn(GameState& s, uint8_t b) {
    ++s.objectCount;
    if (b == kHorizontal) ++s.horizontalCount;
    if (b == kVertical) ++s.verticalCount;
    if (b == kChaser) ++s.chaserCount;
    if (b == kStill) ++s.stillCount;
}

void Uncount(GameState& s, uint8_t b) {
    --s.objectCount;
    if (b == kHorizontal) --s.horizontalCount;
    if (b == kVertical) --s.verticalCount;
    if (b == kChaser) --s.chaserCount;
    if (b == kStill) --s.stillCount;
}

// A boxed slot: a bolt lowers the captures, anything else is taken and paid.
void Capture(Machine& pc, size_t i, int& captures) {
    GameState& s = Game(pc);
    ObjectTable& o = s.objects;
    const uint8_t b = s.behaviour[i];
    if (IsBlock(b) && o.phase[i] == kBoltBlock) {
        // Slot order matters: object, bolt, object count 1, 0, 1 and earn no bonus, while bolt,
        // object, object reach 2.
        if (captures > 0) --captures;
        return;
    }
    // Must come before the slot is freed, as DrawSlot reads its behaviour.
    DrawSlot(pc, int(i));
    if (IsBlock(b)) {
        const int16_t n = o.phase[i];
        ScoreAdd(pc, blockPoints[size_t(n)]);
        // The guards hold the limit to 498, so the trail fits the ring: 482 grows by 16 to 498,
        // while 483 stays.
        if (n == 16 && s.ropeLimit < 483) s.ropeLimit = int16_t(s.ropeLimit + 16);
        if (n == 17 && s.ropeLimit < 467) s.ropeLimit = int16_t(s.ropeLimit + 32);
        if (n == 18 && s.ropeLimit < 451) s.ropeLimit = int16_t(s.ropeLimit + 48);
        if (n == 19) GameDrawLives(pc, ++s.linesLeft);
    } else {
        ScoreAdd(pc, kindPoints[size_t(o.kind[i])]);
    }
    Uncount(s, b);
    s.behaviour[i] = kFree;
    ++captures;
    SndCaptureBeep(pc);
}

// True when the trail has points straight above, below, left and right of the centre; it need not
// form a closed loop. For a centre at (100, 60), the points (100, 40), (100, 80), (70, 60) and
// (130, 60) are enough.
bool Boxed(GameState& s, size_t i) {
    const ObjectTable& o = s.objects;
    const bool object = s.behaviour[i] == kHorizontal || s.behaviour[i] == kChaser;
    // A block's phase is its block number, not a pixel shift, so a fixed 4 takes its place.
    const int cx = 8 * o.column[i] + o.halfWidth[i] + (object ? o.phase[i] : 4);
    const int cy = o.top[i] + o.halfHeight[i];
    bool up = false, down = false, left = false, right = false;
    return WalkTrail(s, [&](int16_t x, int16_t y) {
        up = up || (x == cx && y < cy);
        down = down || (x == cx && y > cy);
        left = left || (y == cy && x < cx);
        right = right || (y == cy && x > cx);
        return up && down && left && right;
    });
}

// The head ran into something: the line ends (and the game, on the last line).
void Crash(Machine& pc) {
    GameState& s = Game(pc);
    if (s.abortFlag == 0) SndCrashBeep(pc);
    // Left set, the flag would end the next line at its first step.
    s.abortFlag = 0;
    if (s.linesLeft > 1) GameDelay(pc, 1000);
    GameLoseLine(pc);
}

// Equal indexes empty the trail without touching the ring. The slots must already be free, as the
// counts go to zero whatever the table holds.
void ResetLine(GameState& s) {
    s.headIndex = s.tailIndex = 0;
    s.objectCount = s.boltCount = 0;
    s.horizontalCount = s.verticalCount = s.chaserCount = s.stillCount = 0;
    s.headX = kFieldLeft;
    s.headY = kFieldTop;
}

void WaitAfterBanner(Machine& pc) {
    GameText(pc, 56, 144, "Press any key to continue.");
    GameFlushKeys(pc);
    while (!GameWaitKeyOrClick(pc)) {
    }
}

}  // namespace

void RopeSteer(Machine& pc, uint8_t arrowCode) {
    GameState& s = Game(pc);
    switch (arrowCode) {
    case 0x48:
        // On a reversal the head is first pushed one further, so the next step lands on its
        // present point and not the one behind: going down at y 100, up makes it 101 and RopeStep
        // returns it to 100.
        if (s.direction == 8) ++s.headY;
        s.direction = 4;
        break;
    case 0x4B:
        if (s.direction == 2) ++s.headX;
        s.direction = 1;
        break;
    case 0x4D:
        if (s.direction == 1) --s.headX;
        s.direction = 2;
        break;
    case 0x50:
        if (s.direction == 4) --s.headY;
        s.direction = 8;
        break;
    default: break;
    }
}

void RopeStep(Machine& pc) {
    GameState& s = Game(pc);
    if (s.direction == 4 && s.headY > kFieldTop) --s.headY;
    if (s.direction == 8 && s.headY < kFieldBottom) ++s.headY;
    if (s.direction == 1 && s.headX > kFieldLeft) --s.headX;
    if (s.direction == 2 && s.headX < kFieldRight - 1) ++s.headX;
    // Read before the new point is plotted, or the head would meet its own colour.
    uint8_t c = PixRead(pc, s.headX, s.headY);
    // The ring tells rope from sprite where both have this colour: a crossing of the trail is
    // allowed and starts the box test, anything else becomes 1 and crashes below.
    if (c == s.lineColour) {
        const bool onTrail = WalkTrail(s, [&](int16_t x, int16_t y) { return x == s.headX && y == s.headY; });
        if (onTrail) RopeBoxTest(pc);
        else c = 1;
    }
    // Crash returns with the next line set up, so the code below lays that line's first point.
    if ((c > 0 && c < s.lineColour) || s.abortFlag != 0) Crash(pc);
    s.headIndex = Next(s.headIndex);
    PixXorPlot(pc, s.headX, s.headY, s.lineColour);
    s.ring.ringX[size_t(s.headIndex)] = s.headX;
    s.ring.ringY[size_t(s.headIndex)] = s.headY;
    // The rope grows by leaving its tail in place; at the limit, each step toggles the oldest
    // point off.
    if (s.ropeLimit > s.ropeLength) {
        ++s.ropeLength;
    } else {
        s.tailIndex = Next(s.tailIndex);
        PixXorPlot(pc, s.ring.ringX[size_t(s.tailIndex)], s.ring.ringY[size_t(s.tailIndex)], s.lineColour);
    }
}

void ObjStep(Machine& pc) {
    GameState& s = Game(pc);
    int work = 0;
    for (size_t i = 0; i < size_t(kSlots); ++i) MoveSlot(pc, i, work);
    if (s.objectCount >= kSlots) return;
    // With an interval of 100, 101 calls return here and the 102nd spawns. A full table holds the
    // timer still.
    if (s.spawnTimer++ <= s.spawnInterval) return;
    // The count is compared before it is raised, so every 41st spawn shortens the interval, down
    // to 0.
    if (s.spawnCount++ == 40) {
        if (s.spawnInterval > 0) --s.spawnInterval;
        s.spawnCount = 0;
    }
    ObjSpawn(pc);
    s.spawnTimer = 0;
}

void ObjSpawn(Machine& pc) {
    GameState& s = Game(pc);
    ObjectTable& o = s.objects;
    const auto free = std::find(s.behaviour.begin(), s.behaviour.begin() + kSlots, kFree);
    if (free == s.behaviour.begin() + kSlots) return;
    const size_t i = size_t(free - s.behaviour.begin());
    const uint8_t b = ChooseBehaviour(pc);
    s.behaviour[i] = b;
    o.column[i] = int16_t(Random(pc, 39) + 1);
    o.top[i] = int16_t(Random(pc, 168) + 26);
    o.heading[i] = int16_t(Random(pc, 2));
    CountSpawn(s, b);
    int index = 0;
    int16_t e = 0;
    if (b == kHorizontal || b == kChaser) {
        o.phase[i] = int16_t(Random(pc, 9));
        o.kind[i] = int16_t(Random(pc, 9));
        index = o.kind[i];
        o.halfWidth[i] = SprHalfWidth(index);
    } else {
        const int16_t n = ChooseBlock(pc, b);
        o.phase[i] = n;
        o.kind[i] = kObjectKinds;
        // Block sizes follow the object sizes in one table, hence the offset.
        index = kObjectKinds + n;
        e = n;
        o.halfWidth[i] = int16_t(SprHalfWidth(index) + 4);
    }
    const int hh = SprHalfHeight(index), hw = SprHalfWidth(index);
    // With hh 8 and top 180 the bottom would be 196, so top becomes 148.
    if (2 * hh + o.top[i] > 184) o.top[i] = int16_t(o.top[i] - 4 * hh);
    if (2 * (hw + 4) + 8 * o.column[i] > 303) o.column[i] = int16_t(o.column[i] - (2 * (hw + 4)) / 8);
    o.halfHeight[i] = int16_t(hh);
    SprDraw(pc, o.column[i], o.top[i], o.phase[i], o.kind[i], e);
}

void RopeBoxTest(Machine& pc) {
    GameState& s = Game(pc);
    int captures = 0;
    for (size_t i = 0; i < size_t(kSlots); ++i) {
        if (s.behaviour[i] > kFree && Boxed(s, i)) Capture(pc, i, captures);
    }
    if (captures >= 2) ScoreAdd(pc, bonusPoints[size_t(std::min(captures, 8) - 2)]);
}

void GameLoseLine(Machine& pc) {
    GameState& s = Game(pc);
    s.nameBuffer.fill(' ');
    // Called here to erase the fixed bolts by drawing them again, before GameTitle can change the
    // level and so the set of bolts.
    GameLineSetup(pc);
    while (s.tailIndex != s.headIndex) {
        s.tailIndex = Next(s.tailIndex);
        PixXorPlot(pc, s.ring.ringX[size_t(s.tailIndex)], s.ring.ringY[size_t(s.tailIndex)], 15);
    }
    for (int i = 0; i < kSlots; ++i) {
        if (s.behaviour[size_t(i)] == kFree) continue;
        DrawSlot(pc, i);
        s.behaviour[size_t(i)] = kFree;
    }
    GameDrawLives(pc, --s.linesLeft);
    if (s.linesLeft > 0) {
        ResetLine(s);
        PicLostLine(pc);
        WaitAfterBanner(pc);
        GameClear(pc, kFieldLeft, kFieldTop, kFieldRight, kFieldBottom);
    } else {
        PicGameOver(pc);
        WaitAfterBanner(pc);
        ScoreTopEntry(pc);
        ScoreAdd(pc, 0);
        s.linesLeft = 3;
        GameDrawLives(pc, 3);
        // These carry over from line to line and start afresh only with a new game.
        s.boltLatch = s.extraLineCount = s.spawnCount = s.count17 = s.count18 = s.count19 = 0;
        s.spawnInterval = 100;
        ResetLine(s);
        GameClear(pc, 20, 70, 300, 180);
        GameTitle(pc);
    }
    // Comes after the title screen, so the limit and bolts follow the level chosen there.
    GameLineSetup(pc);
}

void GameLineSetup(Machine& pc) {
    GameState& s = Game(pc);
    s.ropeLength = 1;
    s.ropeLimit = s.level == 2 ? 150 : 225;
    const std::span<const Bolt> bolts = s.level == 1 ? std::span<const Bolt>(kIntermediateBolts)
                                        : s.level == 2 ? std::span<const Bolt>(kExpertBolts)
                                                       : std::span<const Bolt>();
    for (const Bolt& b : bolts) SprDraw(pc, b.column, b.top, kBoltBlock, kObjectKinds, kBoltBlock);
}

void GameExtraLineCheck(Machine& pc) {
    GameState& s = Game(pc);
    // Only below 1,000,000: above it the hundred-thousands digit would match a line left behind.
    if (s.score[0] != 0 || s.score[1] != 0) return;
    // Due at 50,000, 150,000, 250,000 and so on; raising the count stops the same ten thousand
    // from paying twice.
    if (s.score[2] == s.extraLineCount && s.score[3] == 5) {
        GameDrawLives(pc, ++s.linesLeft);
        ++s.extraLineCount;
    }
}

}  // namespace ropegame
