// KNOTWIN played whole from the keyboard: the rope's length at each level and a reversal along
// it, and two blocks boxed in together, read back from the screen, the lives and the tones.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/support.h"
#include "ropegame/game.h"
#include "ropegame/tests/knotwin_screens.h"

namespace {

namespace fs = std::filesystem;
using knotwintest::Bytes;
using knotwintest::Shot;
using knotwintest::ShowsTableLine;

// Speed 12, sound on; the level comes from the switches.
const std::string kConfig = Bytes({0, 12, 1, 3, 0, 0, 0, 0, 0, 0});

uint64_t Ms(uint64_t pitClocks) { return (pitClocks * 1000 + machine::kPitHz / 2) / machine::kPitHz; }

TEST(KnotwinGames, TheRopesLengthAtEachLevelAndAReversalAlongIt) {
    struct Case {
        const char* level;
        int limit;
    };
    for (const Case& c : {Case{"/EASY", 225}, Case{"/MEDIUM", 225}, Case{"/HARD", 150}}) {
        e2e::TestMachine m({ropegame::KnotwinProgram()});
        m.Dir().Write("KNOTWIN.CFG", kConfig);
        const fs::path full = m.IssueDir() / "full.png", back = m.IssueDir() / "back.png";
        // Down the left edge to the bottom, where the head pushes against the wall; then right
        // along the bottom row, far enough for the whole rope to lie on it and not yet at the far
        // wall; then back over itself. No object can stand on the bottom row.
        const std::string script = "idle\nkey space\nidle\nkey space\nkey down\nwait 2s\nkey right\nwait 2600ms\n"
                                   "screenshot " + full.string() + "\nkey left\nwait 500ms\nscreenshot " + back.string() +
                                   "\nkey esc\nidle\ntype y\nidle\nkey space\nidle\nkey esc\nidle\ntype y\n";
        EXPECT_EQ(m.Run("KNOTWIN", {c.level}, script), 0) << c.level << ": " << m.Message();
        const Shot a(full), b(back);
        ASSERT_TRUE(a.Valid() && b.Valid()) << c.level;
        EXPECT_EQ(a.Count(9, 184, 310, 184, knotwintest::kWhite), c.limit - 1) << c.level << ": the rope at its length";
        EXPECT_EQ(a.Count(9, 26, 9, 183, knotwintest::kWhite), 0) << c.level << ": none of it left on the way down";
        const int left = b.Count(9, 184, 310, 184, knotwintest::kWhite);
        EXPECT_LT(left, c.limit - 1 - 60) << c.level << ": going back erases it from both ends";
        EXPECT_GT(left, 0) << c.level;
        EXPECT_EQ(a.Region(127, 0, 187, 18), b.Region(127, 0, 187, 18)) << c.level << ": the same lives";
        auto& pit = m.Pc().pit;
        pit.FlushTones();
        for (const auto& t : pit.Tones())
            EXPECT_FALSE(std::abs(t.frequency - 100) < 1 && Ms(t.length) == 300) << c.level << ": no crash";
    }
}

// With the clock at 14:05:06 the generator's first two spawns stand still in the top right-hand
// part of the field, one over the other: block 16 at (264, 56) and block 8 at (264, 45), 102 and
// 204 object steps into the game, and nothing else comes before step 306.
TEST(KnotwinGames, TwoBlocksBoxedInTogetherPayTheirPointsAndTheBonus) {
    platform::PcConfig config;
    config.bootSeconds = 14 * 3600 + 5 * 60 + 6;
    e2e::TestMachine m({ropegame::KnotwinProgram()}, config);
    m.Dir().Write("KNOTWIN.CFG", kConfig);
    const fs::path table = m.IssueDir() / "table.png";
    // Along the top into the corner, where the head waits pushing against the wall until both have
    // come; then left, down, right to the wall and up to the corner again, around them both.
    const std::string script = "idle\nkey space\nidle\nkey space\nkey right\nwait 6300ms\n"
                               "key left\nwait 560ms\nkey down\nwait 540ms\nkey right\nwait 650ms\nkey up\nwait 700ms\n" +
                               knotwintest::EndTheGameAs("TWO", table) + "idle\nkey esc\nidle\ntype y\n";
    EXPECT_EQ(m.Run("KNOTWIN", {}, script), 0) << m.Message();
    EXPECT_TRUE(ShowsTableLine(Shot(table), 0, "TWO", "985")) << "750 and 35, and 200 for two at once";
    auto& pit = m.Pc().pit;
    pit.FlushTones();
    int captures = 0;
    for (const auto& t : pit.Tones()) captures += std::abs(t.frequency - 500) < 2 && Ms(t.length) == 50;
    EXPECT_EQ(captures, 2) << "a beep for each";
}

}  // namespace
