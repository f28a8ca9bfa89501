// KNOTWIN's top scores as a player meets them: a game that boxes in a block and ends in the name
// entry, the table shown and KNOTWIN.SCO as it stands afterwards, and saves that fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/support.h"
#include "ropegame/game.h"
#include "ropegame/tests/knotwin_screens.h"

namespace {

namespace fs = std::filesystem;
using knotwintest::Bytes;
using knotwintest::EndTheGameAs;
using knotwintest::ReadFile;
using knotwintest::Shot;
using knotwintest::ShowsTableLine;

// Novice at speed 12, sound on.
const std::string kConfig = Bytes({0, 12, 1, 3, 0, 0, 0, 0, 0, 0});

// With the clock at 09:01:50 the generator's first spawn is block 16, standing still at
// (272, 30)-(295, 44) in the top right-hand corner, 102 object steps into the game.
platform::PcConfig AtTheCornerBlocksTime() {
    platform::PcConfig config;
    config.bootSeconds = 9 * 3600 + 60 + 50;
    return config;
}

// Past the notice pages into a game: along the top to the right wall, where the head pushes
// against it until the block has come; then down, left and up onto the top row, which closes the
// loop around the block: 750 points.
const std::string kBoxInTheCornerBlock =
    "idle\nkey space\nidle\nkey space\n"
    "key right\nwait 3400ms\n"
    "key down\nwait 350ms\nkey left\nwait 500ms\nkey up\nwait 600ms\n";
// From the title screen: F6, its table, Space; then Esc and Y.
std::string ShowTheTableAndLeave(const fs::path& table) {
    return "idle\nkey f6\nidle\nscreenshot " + table.string() + "\nkey space\nidle\nkey esc\nidle\ntype y\n";
}
const std::string kSaveAndLeave = "idle\nkey space\nidle\nkey f3\nidle\nwait 1s\nkey esc\nidle\ntype y\n";

// A record of KNOTWIN.SCO: the name padded with spaces, the separator, the score's eight digits.
std::string Row(const std::string& name, uint32_t score) {
    std::string r = name;
    r.resize(10, ' ');
    r += ' ';
    for (uint32_t d = 10000000; d > 0; d /= 10) r += char(score / d % 10);
    return r;
}

std::string Rows(std::initializer_list<std::pair<const char*, uint32_t>> rows) {
    std::string t;
    for (const auto& [name, score] : rows) t += Row(name, score);
    return t;
}

std::string Blank(int rows) {
    std::string t;
    for (int i = 0; i < rows; ++i) t += Row("", 0);
    return t;
}

bool ShowsSaveError(const Shot& s) {
    return s.ShowsText(84, 92, "Error - high scores", knotwintest::kLightMagenta) &&
           s.ShowsText(92, 100, "will not be saved", knotwintest::kLightMagenta);
}

TEST(KnotwinScores, TheTableFileBeforeAndAfterANewTopScore) {
    struct Case {
        const char* what;
        bool exists;
        std::string before, after;
        int row;   // where the new score goes
    };
    const std::string ten = Rows({{"ANNA", 5000}, {"BEN", 4000}, {"CLEO", 3000}, {"DAN", 2000}, {"EVE", 1000},
                                  {"FINN", 750}, {"GUS", 500}, {"HAL", 400}, {"IDA", 300}, {"JO", 200}});
    const std::vector<Case> cases = {
        {"missing: ten blank rows", false, "", Row("ZOE", 750) + Blank(9), 0},
        {"empty", true, "", Row("ZOE", 750) + Blank(9), 0},
        // Row 1 stops in its digits: those it lacks stay 0, and the rows after it stay blank.
        {"short", true, Row("ANNA", 12345) + "BOB       " + ' ' + Bytes({0, 0, 0, 0, 0, 1}),
         Rows({{"ANNA", 12345}, {"ZOE", 750}, {"BOB", 100}}) + Blank(7), 1},
        // Below the equal score; the last row drops out, and the bytes past the table stay.
        {"long", true, ten + "TAIL",
         ten.substr(0, 6 * 19) + Rows({{"ZOE", 750}, {"GUS", 500}, {"HAL", 400}, {"IDA", 300}}) + "TAIL", 6},
    };
    for (const Case& c : cases) {
        {
            e2e::TestMachine m({ropegame::KnotwinProgram()}, AtTheCornerBlocksTime());
            m.Dir().Write("KNOTWIN.CFG", kConfig);
            if (c.exists) m.Dir().Write("KNOTWIN.SCO", c.before);
            EXPECT_EQ(m.Run("KNOTWIN", {}, kSaveAndLeave), 0) << c.what << ": " << m.Message();
            EXPECT_EQ(fs::exists(m.IssueDir() / "KNOTWIN.SCO"), c.exists) << c.what << ": F3 saves the settings only";
            EXPECT_EQ(ReadFile(m.IssueDir() / "KNOTWIN.SCO"), c.before) << c.what;
            EXPECT_EQ(ReadFile(m.IssueDir() / "KNOTWIN.CFG"), kConfig) << c.what;
        }
        e2e::TestMachine m({ropegame::KnotwinProgram()}, AtTheCornerBlocksTime());
        m.Dir().Write("KNOTWIN.CFG", kConfig);
        if (c.exists) m.Dir().Write("KNOTWIN.SCO", c.before);
        const fs::path shown = m.IssueDir() / "table.png", again = m.IssueDir() / "again.png";
        const std::string script = kBoxInTheCornerBlock + EndTheGameAs("ZOE", shown) + ShowTheTableAndLeave(again);
        EXPECT_EQ(m.Run("KNOTWIN", {}, script), 0) << c.what << ": " << m.Message();
        EXPECT_EQ(ReadFile(m.IssueDir() / "KNOTWIN.SCO"), c.after) << c.what;
        for (const fs::path& p : {shown, again}) {
            const Shot s(p);
            EXPECT_TRUE(s.ShowsText(89, 49, "Knotwin! Top Scores:", knotwintest::kYellow)) << c.what << ": " << p;
            EXPECT_TRUE(ShowsTableLine(s, c.row, "ZOE", "750")) << c.what << ": " << p;
            EXPECT_FALSE(ShowsSaveError(s)) << c.what << ": " << p;
        }
    }
}

TEST(KnotwinScores, AFailedSaveIsReportedAndTheNewScoreStaysInTheTable) {
    struct Case {
        const char* what;
        bool exists, readOnly;
        const char* fault;   // set once the block is boxed in
        std::string after;
    };
    const std::string anna = Row("ANNA", 12345) + Blank(9);
    const std::vector<Case> cases = {
        {"a read-only file", true, true, "", anna},
        {"a full disk and no file yet: created, but nothing goes into it", false, false, "full", ""},
        {"a full disk and an empty file", true, false, "full", ""},
        {"a write-protected disk: a critical error", true, false, "writeprotect", anna},
        {"a drive not ready: a critical error", true, false, "notready", anna},
    };
    for (const Case& c : cases) {
        e2e::TestMachine m({ropegame::KnotwinProgram()}, AtTheCornerBlocksTime());
        m.Dir().Write("KNOTWIN.CFG", kConfig);
        const fs::path file = m.IssueDir() / "KNOTWIN.SCO";
        if (c.exists) m.Dir().Write("KNOTWIN.SCO", c.after);
        if (c.readOnly) fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                        fs::perm_options::remove);
        const fs::path shown = m.IssueDir() / "table.png", again = m.IssueDir() / "again.png";
        std::string script = kBoxInTheCornerBlock;
        if (*c.fault != 0) script += std::string("fault C: ") + c.fault + "\n";
        script += EndTheGameAs("ZOE", shown) + "fault C: clear\n" + ShowTheTableAndLeave(again);
        EXPECT_EQ(m.Run("KNOTWIN", {}, script), 0) << c.what << ": " << m.Message();
        EXPECT_EQ(fs::exists(file), c.exists || *c.fault != 0) << c.what;
        EXPECT_EQ(ReadFile(file), c.after) << c.what << ": what was on the disk stays as it was";
        const int row = c.after.empty() ? 0 : 1;
        const Shot s(shown);
        EXPECT_TRUE(ShowsSaveError(s)) << c.what;
        EXPECT_TRUE(ShowsTableLine(s, row, "ZOE", "750")) << c.what << ": the table keeps the new score";
        const Shot t(again);
        EXPECT_TRUE(ShowsSaveError(t)) << c.what << ": until the next save, the table says so each time";
        EXPECT_TRUE(ShowsTableLine(t, row, "ZOE", "750")) << c.what;
    }
}

// The table's error box speaks of the disk: a critical error during F3 brings it up, a read-only
// KNOTWIN.CFG does not.
TEST(KnotwinScores, AFailedConfigurationSaveIsReported) {
    struct Case {
        const char* what;
        bool readOnly;
        const char* fault;
        bool tableWarns;
    };
    for (const Case& c : {Case{"a read-only KNOTWIN.CFG", true, "", false},
                          Case{"a write-protected disk", false, "fault C: writeprotect\n", true}}) {
        e2e::TestMachine m({ropegame::KnotwinProgram()});
        m.Dir().Write("KNOTWIN.CFG", kConfig);
        if (c.readOnly) fs::permissions(m.IssueDir() / "KNOTWIN.CFG", fs::perms::owner_write, fs::perm_options::remove);
        const fs::path failed = m.IssueDir() / "failed.png", table = m.IssueDir() / "table.png";
        const std::string script = std::string("idle\nkey space\n") + c.fault + "idle\nkey f3\nwait 750ms\nscreenshot " +
                                   failed.string() + "\nfault C: clear\n" + ShowTheTableAndLeave(table);
        EXPECT_EQ(m.Run("KNOTWIN", {}, script), 0) << c.what << ": " << m.Message();
        EXPECT_TRUE(Shot(failed).ShowsText(64, 96, "Can't Save Configuration", knotwintest::kYellow)) << c.what;
        EXPECT_EQ(ShowsSaveError(Shot(table)), c.tableWarns) << c.what;
        EXPECT_EQ(ReadFile(m.IssueDir() / "KNOTWIN.CFG"), kConfig) << c.what;
    }
}

TEST(KnotwinScores, TheTableShowsNamesAndScoresAsTheFileHasThem) {
    e2e::TestMachine m({ropegame::KnotwinProgram()});
    m.Dir().Write("KNOTWIN.SCO", Rows({{"ANNA", 12345678}, {"BOB", 1234}, {"CY", 7}}));
    const fs::path shown = m.IssueDir() / "table.png";
    EXPECT_EQ(m.Run("KNOTWIN", {}, "idle\nkey space\n" + ShowTheTableAndLeave(shown)), 0) << m.Message();
    const Shot s(shown);
    EXPECT_TRUE(ShowsTableLine(s, 0, "ANNA", "12345678"));
    EXPECT_TRUE(ShowsTableLine(s, 1, "BOB", "1234"));
    EXPECT_TRUE(ShowsTableLine(s, 2, "CY", "7"));
    EXPECT_TRUE(ShowsTableLine(s, 3, "", "")) << "a score of 0 shows as spaces";
    EXPECT_TRUE(ShowsTableLine(s, 9, "", ""));
}

}  // namespace
