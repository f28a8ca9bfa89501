// Tests of the script format and of key names.
#include <gtest/gtest.h>

#include "host/keys.h"
#include "host/script.h"

namespace {
using host::ParseScript;
using host::Script;

TEST(Script, KeysChordsAndText) {
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScript("key shift+tab\nkey ctrl+alt+f10\nkey up\n# note\n\ntype \"aB\\n\"\nwait 2s\nidle\nscan e0 48\n",
                            {}, s, err))
        << err;
    ASSERT_EQ(s.events.size(), 9u);
    EXPECT_EQ(s.events[0].scans, (std::vector<uint8_t>{0x2A, 0x0F, 0x8F, 0xAA}));
    EXPECT_EQ(s.events[1].scans, (std::vector<uint8_t>{0x1D, 0x38, 0x44, 0xC4, 0xB8, 0x9D}));
    EXPECT_EQ(s.events[2].scans, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
    EXPECT_EQ(s.events[3].scans, (std::vector<uint8_t>{0x1E, 0x9E}));
    EXPECT_EQ(s.events[4].scans, (std::vector<uint8_t>{0x2A, 0x30, 0xB0, 0xAA}));
    EXPECT_EQ(s.events[5].scans, (std::vector<uint8_t>{0x1C, 0x9C}));
    EXPECT_EQ(s.events[3].line, 6);
    EXPECT_EQ(s.events[6].delay, 2386364u);
    EXPECT_EQ(s.events[8].scans, (std::vector<uint8_t>{0xE0, 0x48}));
    EXPECT_FALSE(s.events[8].paced);
}

// A character typed with Shift names its key with Shift held, alone or in a chord; letters are keys.
TEST(Script, AShiftedCharacterIsItsKeyWithShift) {
    EXPECT_EQ(host::ChordBytes("*"), (std::vector<uint8_t>{0x2A, 0x09, 0x89, 0xAA}));
    EXPECT_EQ(host::ChordBytes("ctrl+?"), (std::vector<uint8_t>{0x1D, 0x2A, 0x35, 0xB5, 0xAA, 0x9D}));
    EXPECT_EQ(host::ChordBytes("ctrl++"), (std::vector<uint8_t>{0x1D, 0x2A, 0x0D, 0x8D, 0xAA, 0x9D}));
    EXPECT_EQ(host::ChordBytes("8"), (std::vector<uint8_t>{0x09, 0x89}));
    EXPECT_EQ(host::ChordBytes("A"), host::ChordBytes("a"));
}

// The text typed, as the characters whose keys the script sends.
std::string Typed(const std::string& line) {
    Script s;
    std::string err;
    EXPECT_TRUE(ParseScript(line, {}, s, err)) << err;
    std::string typed;
    for (const auto& e : s.events) {
        for (char c = 1; c < 127; ++c) {
            if (!host::CharBytes(c).empty() && host::CharBytes(c) == e.scans) {
                typed += c;
                break;
            }
        }
    }
    return typed;
}

TEST(Script, TypeTakesItsFourEscapesAndLeavesEveryOtherBackslashAsItStands) {
    const struct {
        const char* line;
        const char* typed;
    } cases[] = {
        {"type DIR C:\\GAMES\\*.EXE\\n", "DIR C:\\GAMES\\*.EXE\n"},
        {"type cd \\", "cd \\"},
        {"type a\\q\\tb", "a\\q\tb"},
        {"type \"say \\\"hi\\\"\"", "say \"hi\""},
        {"type c:\\\\n", "c:\\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Typed(c.line), c.typed) << c.line;
}

TEST(Script, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"key f1\nkey nosuch\n", "script line 2: unknown key 'nosuch'"},
        {"wait 10\n", "script line 1: wait takes a time such as 500ms, 2s or 18ticks"},
        {"\n\nscan 1G\n", "script line 3: '1G' is not a hexadecimal byte"},
        {"frobnicate\n", "script line 1: unknown command 'frobnicate'"},
        {"idle now\n", "script line 1: idle takes nothing"},
    };
    for (const auto& c : cases) {
        Script s;
        std::string err;
        EXPECT_FALSE(ParseScript(c.text, {}, s, err)) << c.text;
        EXPECT_EQ(err, c.message);
    }
}
}  // namespace
