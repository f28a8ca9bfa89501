// The converters' code page 437: glyphs to bytes, the blank, and text refused with its reason;
// source lines with and without CR.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/cp437_text.h"

namespace {

namespace fs = std::filesystem;

TEST(Cp437Text, GlyphsBecomeTheirBytes) {
    const struct {
        const char* utf8;
        std::string bytes;
    } kCases[] = {
        {"", ""},
        {"Plain ASCII ~", "Plain ASCII ~"},
        {" ", " "},                                   // 20h, never the 00h that shows as a blank
        {"\u2191\u263A", "\x18\x01"},                 // an arrow and a face from below 20h
        {"\u00E9t\u00E9 \u00A3", "\x82t\x82 \x9C"},   // accents and the pound sign
        {"\u2554\u2550\u2557\u2588\u00A0", "\xC9\xCD\xBB\xDB\xFF"},
        {"\u2302", "\x7F"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(tools::ToCp437(c.utf8), c.bytes);
    }
}

TEST(Cp437Text, TextTheCodePageCannotHoldIsRefusedWithItsReason) {
    const struct {
        std::string utf8;
        const char* why;
    } kCases[] = {
        {"caf\xC3", "bad UTF-8"},                     // cut off in a character
        {"\xE2\x86", "bad UTF-8"},
        {"a\x80z", "bad UTF-8"},                      // a continuation byte on its own
        {"\xC3\x28", "bad UTF-8"},                    // a lead byte without its continuation
        {"\xC0\xA0", "bad UTF-8"},                    // an overlong blank
        {"\xF8\x88\x80\x80\x80", "bad UTF-8"},
        {"a\tb", "a tab (write the blanks out)"},
        {"\u20AC", "a character code page 437 does not have"},   // the euro came after it
        {"\U0001F600", "a character code page 437 does not have"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.utf8);
        try {
            tools::ToCp437(c.utf8);
            ADD_FAILURE() << "taken";
        } catch (const tools::TextError& e) {
            EXPECT_STREQ(e.what(), c.why);
        }
    }
}

TEST(Cp437Text, SourceLinesDropACarriageReturnOrRefuseIt) {
    const fs::path file = fs::temp_directory_path() / ("lks-cp437-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file, std::ios::binary) << "one\ntwo\r\n\nlast";
    EXPECT_EQ(tools::ReadLines(file), (std::vector<std::string>{"one", "two", "", "last"}));
    try {
        tools::ReadLines(file, true);
        ADD_FAILURE() << "a CR LF line taken where lines end with LF";
    } catch (const tools::TextError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ":2: lines end with LF alone");
    }
    fs::remove(file);
    EXPECT_THROW(tools::ReadLines(file), tools::TextError) << "a file that is not there";
    EXPECT_EQ(tools::Where("a/b.txt", 12), "a/b.txt:12");
}

}  // namespace
