// The rope and objects engine and the score: the rope's length and crossings, boxing in and its
// points, the special blocks, the spawn timer, the extra lines and the score's decimal adding.
#include <gtest/gtest.h>

#include <vector>

#include "ropegame/tests/rope_bench.h"

namespace {

using machine::Machine;
using ropetest::RopeBench;
namespace rg = ropegame;

// Tests the rope engine and score on states built by hand, so each rule is met without playing up
// to it. The helpers write the score, a placed object or a closed rope loop straight into
// GameState; a test then makes one engine call, or a counted number of steps, and reads the state
// back. Placed objects and loops must keep the engine's own layout of slots, counters and ring,
// because RopeBoxTest works from those.
uint32_t ScoreValue(const rg::GameState& s) {
    uint32_t v = 0;
    for (uint8_t d : s.score) v = v * 10 + d;
    return v;
}

void SetScore(rg::GameState& s, uint32_t v) {
    // Fills from the last digit upwards, so small values get leading zeros and anything above
    // eight digits is cut off.
    for (int i = 7; i >= 0; --i, v /= 10) s.score[size_t(i)] = uint8_t(v % 10);
}

int LitPixels(RopeBench& b, uint8_t colour) {
    int n = 0;
    for (int y = rg::kFieldTop; y <= rg::kFieldBottom; ++y)
        for (int x = rg::kFieldLeft; x < rg::kFieldRight; ++x) n += b.Pixel(x, y) == colour;
    return n;
}

void Steps(RopeBench& b, uint8_t arrow, int n) {
    b.Run([&](Machine& pc) {
        // Steered once and then stepped, since the direction holds until the next arrow.
        rg::RopeSteer(pc, arrow);
        for (int i = 0; i < n; ++i) rg::RopeStep(pc);
    });
}

TEST(RopeEngine, RopeLengthPerLevelAndReversalWithoutACrash) {
    for (const bool ega : {true, false})
        for (const uint8_t level : {0, 1, 2}) {
            RopeBench b(ega);
            rg::GameState& s = b.State();
            s.level = level;
            // The level has to be set first, because the setup derives the rope limit from it.
            b.Run([](Machine& pc) { rg::GameLineSetup(pc); });
            EXPECT_EQ(s.ropeLimit, level == 2 ? 150 : 225);
            // Bolts and rope share the line colour, so this count is taken before the rope moves
            // and subtracted later.
            const int bolts = LitPixels(b, s.lineColour);   // the fixed bolts' own light pixels
            Steps(b, 0x50, 159);   // down the left edge, clear of the bolts
            Steps(b, 0x4D, 260);   // along the bottom
            // 159 and 260 steps exceed either limit, so the tail is already being erased: 224 or
            // 149 points remain lit.
            EXPECT_EQ(LitPixels(b, s.lineColour) - bolts, s.ropeLimit - 1) << "level " << int(level);
            Steps(b, 0x4B, 100);   // back over itself: erased point by point
            EXPECT_EQ(s.linesLeft, 3) << "a reversal is not a crash";
            EXPECT_EQ(s.headY, rg::kFieldBottom);
            EXPECT_EQ(s.headX, 270 - 100);   // the turn nudged it one back first
            EXPECT_LT(LitPixels(b, s.lineColour) - bolts, s.ropeLimit - 1);
        }
}

TEST(RopeEngine, SteeringNudgesTheHeadBackOnAReversal) {
    struct Case {
        uint8_t from, arrow;
        int dx, dy;
        uint8_t direction;
    };
    // Directions are 1 left, 2 right, 4 up and 8 down. A reversal moves the head one pixel further
    // along its old way: from down to up, y goes from 100 to 101. A right-angle turn or a start
    // from rest leaves it in place.
    for (const Case& c : {Case{8, 0x48, 0, 1, 4}, Case{2, 0x4B, 1, 0, 1}, Case{1, 0x4D, -1, 0, 2}, Case{4, 0x50, 0, -1, 8},
                          Case{1, 0x48, 0, 0, 4}, Case{0, 0x4D, 0, 0, 2}}) {
        RopeBench b(true);
        rg::GameState& s = b.State();
        s.headX = 100, s.headY = 100, s.direction = c.from;
        b.Run([&](Machine& pc) { rg::RopeSteer(pc, c.arrow); });
        EXPECT_EQ(s.headX, 100 + c.dx);
        EXPECT_EQ(s.headY, 100 + c.dy);
        EXPECT_EQ(s.direction, c.direction);
    }
}

// A slot put into the table and drawn, as a spawn leaves it.
void Place(RopeBench& b, int slot, uint8_t behaviour, int16_t kindOrBlock, int16_t column, int16_t top, int16_t phase = 0) {
    rg::GameState& s = b.State();
    auto& o = s.objects;
    const size_t i = size_t(slot);
    // Vertical and still slots carry blocks, the others carry object kinds with a phase.
    const bool block = behaviour == rg::kVertical || behaviour == rg::kStill;
    const int index = block ? rg::kObjectKinds + kindOrBlock : kindOrBlock;
    s.behaviour[i] = behaviour;
    // All blocks share kind 9 and keep their block number in the phase field, so the two fields
    // must be read together.
    o.kind[i] = block ? int16_t(rg::kObjectKinds) : kindOrBlock;
    o.phase[i] = block ? kindOrBlock : phase;
    o.column[i] = column;
    o.top[i] = top;
    o.halfHeight[i] = rg::SprHalfHeight(index);
    // Blocks get four more pixels of half width: block 15 has 12 from the size table and 16 in its
    // slot.
    o.halfWidth[i] = int16_t(rg::SprHalfWidth(index) + (block ? 4 : 0));
    ++s.objectCount;
    if (behaviour == rg::kHorizontal) ++s.horizontalCount;
    if (behaviour == rg::kStill) ++s.stillCount;
    b.Run([&](Machine& pc) { rg::SprDraw(pc, column, top, o.phase[i], o.kind[i], block ? kindOrBlock : 0); });
}

// A closed rectangle of trail points (x0, y0)-(x1, y1) in the ring, as the rope leaves one.
void Loop(rg::GameState& s, int x0, int y0, int x1, int y1) {
    // The outline has twice width plus height points: (60, 40)-(160, 100) takes 320.
    ASSERT_LT(2 * (x1 - x0 + y1 - y0), rg::kRingSize - 1) << "the live trail holds at most 498 points";
    std::vector<std::pair<int, int>> pts;
    // The four runs go round once and leave out corners already listed. The last point lies just
    // below the first, which closes the loop without a duplicate.
    for (int x = x0; x <= x1; ++x) pts.push_back({x, y0});
    for (int y = y0 + 1; y <= y1; ++y) pts.push_back({x1, y});
    for (int x = x1 - 1; x >= x0; --x) pts.push_back({x, y1});
    for (int y = y1 - 1; y > y0; --y) pts.push_back({x0, y});
    // The tail index points one before the oldest live point, so the points fill 1 up to and
    // including the head index.
    s.tailIndex = 0;
    s.headIndex = int16_t(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        s.ring.ringX[i + 1] = int16_t(pts[i].first);
        s.ring.ringY[i + 1] = int16_t(pts[i].second);
    }
}

TEST(RopeEngine, BoxingInPaysPointsAndBonuses) {
    struct Item {
        uint8_t behaviour;
        int16_t what, column, top;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        int x0, y0, x1, y1;
        uint32_t score;
        int captured;
    };
    const uint8_t H = rg::kHorizontal, S = rg::kStill;
    // The fish at row 60 has a half height of 7, so its centre row is 67: a loop ending at 64
    // misses it, one ending at 100 takes it. The bolt is not captured and cancels the 200 bonus.
    // The nine blocks add up to 415 points before their 9900.
    const std::vector<Case> cases = {
        {"one fish", {{H, 2, 10, 60}}, 60, 40, 160, 100, 500, 1},
        {"a fish and a rocket: a bonus", {{H, 2, 10, 60}, {H, 0, 16, 50}}, 60, 40, 160, 100, 500 + 350 + 200, 2},
        {"a bolt after both: no bonus", {{H, 2, 10, 60}, {H, 0, 16, 50}, {S, 15, 18, 40}}, 60, 30, 180, 100, 850, 2},
        {"a loop short of the centre row", {{H, 2, 10, 60}}, 60, 40, 160, 64, 0, 0},
        {"nine at once: 9900", {{S, 0, 2, 30}, {S, 1, 6, 30}, {S, 2, 10, 30}, {S, 4, 14, 30}, {S, 5, 18, 30},
                                {S, 6, 2, 60}, {S, 7, 6, 60}, {S, 8, 10, 60}, {S, 9, 14, 60}},
         20, 27, 170, 85, 55 + 40 + 45 + 65 + 70 + 25 + 50 + 35 + 30 + 9900, 9},
    };
    for (const Case& c : cases) {
        RopeBench b(true);
        rg::GameState& s = b.State();
        // Items take slots in the order listed, which puts the bolt in the slot after the two
        // objects.
        for (size_t k = 0; k < c.items.size(); ++k)
            Place(b, int(k), c.items[k].behaviour, c.items[k].what, c.items[k].column, c.items[k].top);
        const int before = s.objectCount;
        Loop(s, c.x0, c.y0, c.x1, c.y1);
        b.Run([](Machine& pc) { rg::RopeBoxTest(pc); });
        EXPECT_EQ(ScoreValue(s), c.score) << c.what;
        EXPECT_EQ(before - s.objectCount, c.captured) << c.what;
    }
}

TEST(RopeEngine, SpecialBlocksLengthenTheRopeOrGiveALine) {
    struct Case {
        int16_t block, limit;
        int16_t limitAfter;
        uint8_t lines;
        uint32_t score;
    };
    // Blocks 16, 17 and 18 add 16, 32 and 48 to the limit, all or nothing, up to 498: 466 + 32
    // fits, while 467 + 32 = 499 leaves the limit alone. The points are paid either way.
    for (const Case& c : {Case{16, 225, 241, 3, 750}, Case{16, 483, 483, 3, 750}, Case{17, 466, 498, 3, 1500},
                          Case{17, 467, 467, 3, 1500}, Case{18, 450, 498, 3, 3000}, Case{18, 451, 451, 3, 3000},
                          Case{19, 225, 225, 4, 6000}}) {
        RopeBench b(false);
        rg::GameState& s = b.State();
        s.ropeLimit = c.limit;
        Place(b, 0, rg::kStill, c.block, 10, 60);
        Loop(s, 60, 40, 140, 100);
        b.Run([](Machine& pc) { rg::RopeBoxTest(pc); });
        EXPECT_EQ(s.ropeLimit, c.limitAfter) << c.block << " at " << c.limit;
        EXPECT_EQ(s.linesLeft, c.lines) << c.block;
        EXPECT_EQ(ScoreValue(s), c.score) << c.block;
        EXPECT_EQ(s.behaviour[0], rg::kFree);
    }
}

TEST(RopeEngine, SpawnTimer) {
    RopeBench b(true);
    rg::GameState& s = b.State();
    int spawns = 0;
    b.Run([&](Machine& pc) {
        // A fixed seed makes the spawned kinds the same on every run.
        rg::RandomSeed(pc, 7);
        for (int i = 0; i < 103; ++i) rg::ObjStep(pc);   // the first after spawnInterval + 2 calls
        spawns = s.objectCount;
    });
    EXPECT_EQ(spawns, 1);
    s.spawnInterval = 0;
    b.Run([&](Machine& pc) {
        for (int i = 0; i < 20; ++i) rg::ObjStep(pc);
    });
    // Twenty calls bring ten spawns on top of the first one.
    EXPECT_EQ(s.objectCount, 11) << "at interval 0 a spawn comes every second call";
    b.Run([&](Machine& pc) {
        for (int i = 0; i < 40; ++i) rg::ObjStep(pc);
    });
    // Forty calls would allow twenty more, but the live slots stop at 15.
    EXPECT_EQ(s.objectCount, 15);
    EXPECT_EQ(s.horizontalCount + s.verticalCount + s.chaserCount + s.stillCount, 15);
    // With at most two horizontal, two vertical and one chaser, at least ten of the fifteen are
    // still blocks.
    EXPECT_LE(s.horizontalCount, 2);
    EXPECT_LE(s.verticalCount, 2);
    EXPECT_LE(s.chaserCount, 1);
    const uint8_t timer = s.spawnTimer;
    b.Run([&](Machine& pc) { rg::ObjStep(pc); });
    EXPECT_EQ(s.spawnTimer, timer) << "with 15 live slots the timer stands still";
}

TEST(RopeEngine, ExtraLinesBelowAMillion) {
    struct Case {
        uint32_t score;
        uint8_t count;
        bool awarded;
    };
    // The count has to match the hundred thousands: 150000 pays with a count of 1 but not 0. From
    // a million on nothing is paid, even where the lower digits would fit.
    for (const Case& c : {Case{50000, 0, true}, Case{59990, 0, true}, Case{49990, 0, false}, Case{150000, 1, true},
                          Case{150000, 0, false}, Case{950000, 9, true}, Case{1050000, 0, false},
                          Case{1350000, 3, false}, Case{51000, 1, false}}) {
        RopeBench b(true);
        rg::GameState& s = b.State();
        SetScore(s, c.score);
        s.extraLineCount = c.count;
        b.Run([](Machine& pc) { rg::GameExtraLineCheck(pc); });
        EXPECT_EQ(s.linesLeft, c.awarded ? 4 : 3) << c.score;
        // The raised count is what stops a second award at the same score, as the case of 51000
        // with a count of 1 shows.
        EXPECT_EQ(s.extraLineCount, c.awarded ? c.count + 1 : c.count) << c.score;
    }
}

TEST(RopeScore, DecimalAddingWithTheCarryLostAtTheTop) {
    struct Case {
        uint32_t before;
        uint16_t add;
        uint32_t after;
    };
    // The added value is written in hex but read as decimal digits. 99999 plus 1 carries through
    // five nines, past the four digits added, to 100000; 99999999 plus 9900 loses its top carry
    // and leaves 9899.
    for (const Case& c : {Case{9100, 0x0950, 10050}, Case{99999999, 0x9900, 9899}, Case{123, 0, 0}, Case{0, 0x0500, 500},
                          Case{99999, 0x0001, 100000}}) {
        RopeBench b(true);
        SetScore(b.State(), c.before);
        b.Run([&](Machine& pc) { rg::ScoreAdd(pc, c.add); });
        EXPECT_EQ(ScoreValue(b.State()), c.after) << c.before << " + " << std::hex << c.add;
    }
}

}  // namespace
