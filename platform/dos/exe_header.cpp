// platform/dos/exe_header.cpp: writing and reading the executable header.
#include "platform/dos/exe_header.h"

#include <algorithm>
#include <cctype>

namespace dos {

std::array<uint8_t, kExeHeaderSize> MakeExeHeader(const std::string& programName) {
    std::array<uint8_t, kExeHeaderSize> h{};
    std::copy(kExeMagic.begin(), kExeMagic.end(), h.begin());
    for (size_t i = 0; i < programName.size() && i < 8; ++i) {
        h[kExeMagic.size() + i] = uint8_t(std::toupper(uint8_t(programName[i])));
    }
    return h;
}

std::optional<std::string> ParseExeHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < kExeHeaderSize || !std::equal(kExeMagic.begin(), kExeMagic.end(), bytes.begin())) {
        return std::nullopt;
    }
    std::string name;
    for (size_t i = 0; i < kExeNameField; ++i) {
        const uint8_t c = bytes[kExeMagic.size() + i];
        if (c == 0) break;
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '$') return std::nullopt;
        name.push_back(char(c));
    }
    if (name.empty() || name.size() > 8) return std::nullopt;
    return name;
}

}  // namespace dos
