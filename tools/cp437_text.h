// tools/cp437_text.h: what the build's text converters share: UTF-8 sources turned into code page
// 437 by their glyphs, and a source's lines with where each stands, for the converters' messages.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Text a converter cannot take; what() says why.
struct TextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// UTF-8 as code page 437 bytes, each character by its glyph ("↑" is 18h); a blank is 20h, never
// the 00h that also shows as one. Throws TextError for bad UTF-8, a tab (there is no tab stop to
// keep it to) and a character the code page does not have.
std::string ToCp437(std::string_view utf8);

// The lines of a source file without their line ends, for reading one line after the other.
// A CR before a line's LF is dropped, or with `lfOnly` refused (the file is kept with LF ends).
std::vector<std::string> ReadLines(const std::filesystem::path& path, bool lfOnly = false);

// "FILE:N", for a message about line N (from 1) of a source.
std::string Where(const std::filesystem::path& path, size_t line);

}  // namespace tools
