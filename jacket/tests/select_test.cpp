// SLEEVIX2's Select screen as a reader works it: pages of 90 names with their hints, the moving
// keys, marking names and the status line, the two sorts, and Clear.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "jacket/tests/bench.h"

namespace {

using jackettest::Bench;
using jackettest::BoxLine;
using jackettest::kPastCredits;
using jackettest::kQuit;
using jackettest::NameAtCursor;
using jackettest::ReadDirOf;
using jackettest::Screen;
using jackettest::SnapAt;

// A disk in A: holding N0001.TXT to Nnnnn.TXT, and the folders and files given ("NAME\" a folder).
struct Disk {
    e2e::TempDir dir;
    platform::PcConfig config;
    Disk(int numbered, const std::vector<std::string>& others = {}) {
        for (int i = 1; i <= numbered; ++i) dir.Write(Name(i), "x");
        for (const auto& e : others) {
            if (e.back() == '\\') std::filesystem::create_directories(dir.Path() / e.substr(0, e.size() - 1));
            else dir.Write(e, "x");
        }
        config.storage.floppies = {{'A', dir.Path().string(), "LARK 19", devices::MediaType::Floppy144M, true, false}};
    }
    static std::string Name(int i) {
        const std::string digits = std::to_string(i);
        return "N" + std::string(4 - digits.size(), '0') + digits + ".TXT";
    }
    // As the page shows it.
    static std::string Shown(int i) { return Name(i).substr(0, 5) + "   " + Name(i).substr(5); }
};

// Into Select after reading A:\ (ReadDir leaves the menu bar on Select).
std::string Selecting() { return std::string(kPastCredits) + ReadDirOf("a:") + "key enter\n"; }

std::string Keys(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += "key " + k + "\n";
    return out;
}

TEST(Select, MovingKeysWrapAndJumpByRowsAndPages) {
    struct Case {
        int count;
        std::vector<std::string> keys;
        int entry;   // where the cursor stands after them
    };
    const std::vector<Case> cases = {
        {90, {"end", "left", "left", "down"}, 1},   // Down from 88 of 90
        {90, {"up"}, 90},                          // Up from the first row to the last entry
        {90, {"left"}, 90},
        {90, {"end", "right"}, 1},
        {100, {"end"}, 90},                        // the page's last entry
        {100, {"end", "end"}, 100},                // End on 90 of 100
        {100, {"right", "right", "right", "right", "end"}, 90},   // End on 5 of 100
        {100, {"pgdn"}, 91},
        {100, {"pgdn", "pgdn"}, 100},              // past the end: the last entry
        {100, {"pgdn", "right", "right", "right", "right", "pgup"}, 5},
        {100, {"down", "down", "right", "home"}, 1},   // Home on 12
        {180, {"pgdn", "end", "home"}, 1},         // Home on 180 (the page's last) goes to 1
        {180, {"pgdn", "down", "right", "right", "home"}, 91},
        {90, {"pgdn", "pgup", "home"}, 1},         // no second page, nothing to go back to
    };
    for (const Case& c : cases) {
        std::string keys;
        for (const auto& k : c.keys) keys += k + " ";
        SCOPED_TRACE(std::to_string(c.count) + " entries, " + keys);
        Disk disk(c.count);
        Bench b(disk.config);
        EXPECT_EQ(b.Run(Selecting() + Keys(c.keys) + SnapAt("at") + "key esc\n" + kQuit), 0) << b.Message();
        const Screen& s = b.Snap("at");
        EXPECT_EQ(NameAtCursor(s), Disk::Shown(c.entry));
        // The cursor's cell is the highlighted one.
        int row = 0, col = 0;
        ASSERT_EQ(std::sscanf(s.Cursor().c_str(), "cursor %d,%d", &row, &col), 2);
        EXPECT_EQ(s.Attr(row, col), 0x4F);
        EXPECT_EQ(s.Attr(row, col + 13), 0x4F);
    }
}

TEST(Select, PagesOfNinetyNamesShowWhereMoreAre) {
    struct Case {
        int count;
        std::vector<std::string> keys;
        std::string hint;   // row 23 from column 70
        std::string first;  // the page's first name
    };
    const std::vector<Case> cases = {
        {90, {}, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4", Disk::Shown(1)},
        {91, {}, "\xC4\xC4\xC4\xC4\xC4PgDn", Disk::Shown(1)},
        {91, {"pgdn"}, "\xC4\xC4\xC4\xC4\xC4PgUp", Disk::Shown(91)},
        {200, {"pgdn"}, "PgUp PgDn", Disk::Shown(91)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " entries, " + (c.keys.empty() ? "first page" : "PgDn"));
        Disk disk(c.count);
        Bench b(disk.config);
        EXPECT_EQ(b.Run(Selecting() + Keys(c.keys) + SnapAt("page") + "key esc\n" + SnapAt("left") + kQuit), 0)
            << b.Message();
        const Screen& s = b.Snap("page");
        EXPECT_EQ(s.Text(23, 70, 9), c.hint);
        EXPECT_EQ(s.Text(5, 5, 12), c.first);
        // Leaving Select puts the frame back under the hints.
        EXPECT_EQ(b.Snap("left").Text(23, 70, 10), std::string(10, '\xC4'));
    }
}

TEST(Select, MarksChangeTheColoursAndTheSelectedCount) {
    Disk disk(12);
    Bench b(disk.config);
    const std::string script = Selecting() + "key space\nkey right\nkey space\n" + SnapAt("two") + "key f2\n" +
                               SnapAt("inverted") + "key f4\n" + SnapAt("none") + "key f3\n" + SnapAt("all") +
                               "key esc\n" + kQuit;
    EXPECT_EQ(b.Run(script), 0) << b.Message();
    auto selected = [&](const char* snap) { return b.Snap(snap).Text(3, 27, 4); };
    EXPECT_EQ(selected("two"), "  10");
    EXPECT_EQ(selected("inverted"), "   2");
    EXPECT_EQ(selected("none"), "   0");
    EXPECT_EQ(selected("all"), "  12");
    const Screen& two = b.Snap("two");
    EXPECT_EQ(two.Attr(5, 4), 0x08);    // entry 1: deselected, dark
    EXPECT_EQ(two.Attr(5, 19), 0x48);   // entry 2: deselected under the cursor
    EXPECT_EQ(two.Attr(5, 34), 0x0F);   // entry 3: selected, bright
    const Screen& inverted = b.Snap("inverted");
    EXPECT_EQ(inverted.Attr(5, 4), 0x0F);
    EXPECT_EQ(inverted.Attr(5, 19), 0x4F);   // selected under the cursor
    EXPECT_EQ(inverted.Attr(5, 34), 0x08);
}

TEST(Select, SortsByNameOrByExtensionWithDirectoriesFirst) {
    Disk disk(0, {"GAMES\\", "OLD.DIR\\", "README", "AUTOEXEC.BAT", "COMMAND.COM"});
    Bench b(disk.config);
    EXPECT_EQ(b.Run(Selecting() + "key f7\n" + SnapAt("ext") + "key f6\n" + SnapAt("name") + "key esc\n" + kQuit), 0)
        << b.Message();
    auto row = [](const std::vector<std::string>& names) {
        std::string out;
        for (const auto& n : names) out += (" " + n + std::string(13, ' ')).substr(0, 14) + " ";
        return out;
    };
    EXPECT_EQ(b.Snap("ext").Text(5, 4, 75), row({"old     .dir", "games", "README", "AUTOEXEC.BAT", "COMMAND .COM"}));
    EXPECT_EQ(b.Snap("name").Text(5, 4, 75), row({"games", "old     .dir", "AUTOEXEC.BAT", "COMMAND .COM", "README"}));
}

TEST(Select, AnEmptyListHasNothingToSelectOrClear) {
    Disk disk(0);
    Bench b(disk.config);
    EXPECT_EQ(b.Run(std::string(kPastCredits) + "key right\nkey enter\n" + SnapAt("select") + "key space\n" +
                    "key right\nkey right\nkey enter\n" + SnapAt("clear") + "key space\n" + kQuit),
              0)
        << b.Message();
    for (const auto& [row, line] : {std::pair{11, " Sorry, But you can not select files without "},
                                    {12, " having read in a directory.  "}, {13, " Please go back and select \"ReadDir\". "}}) {
        EXPECT_EQ(BoxLine(b.Snap("select"), row, std::string(line).size()), line);
    }
    EXPECT_EQ(BoxLine(b.Snap("clear"), 12, 34), "  NO Entries currently in memory  ");
}

TEST(Select, ClearAsksAndEmptiesTheListOnYes) {
    Disk disk(7);
    Bench b(disk.config);
    const std::string clear = "key home\nkey right\nkey right\nkey right\nkey enter\n";
    EXPECT_EQ(b.Run(std::string(kPastCredits) + ReadDirOf("a:") + clear + SnapAt("ask") + "key n\n" + SnapAt("kept") +
                    clear + "key y\n" + SnapAt("cleared") + "key space\n" + SnapAt("after") + kQuit),
              0)
        << b.Message();
    EXPECT_EQ(BoxLine(b.Snap("ask"), 11, 30), " CLEAR MEMORY : Are you sure? ");
    EXPECT_EQ(b.Snap("kept").Text(3, 1, 16), "  ENTRIES:    7 ");
    EXPECT_EQ(b.Snap("kept").Text(5, 5, 12), Disk::Shown(1));
    EXPECT_EQ(BoxLine(b.Snap("cleared"), 12, 27), "     Memory cleared...     ");
    EXPECT_EQ(b.Snap("after").Text(3, 1, 31), "  ENTRIES:    0 SELECTED:    0 ");
    EXPECT_EQ(b.Snap("after").Text(5, 1, 80), std::string(80, ' '));
}

}  // namespace
