// jacket/credits.h: the credit, notice and service lines of the credits and About boxes and of
// the version and usage texts (generated from content/jacket/credits.txt).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace jacket {

// The file's eight lines, in order.
std::span<const std::string_view> CreditSource();

struct Credits {
    std::array<std::string_view, 2> author;
    std::array<std::string_view, 3> notice;
    std::array<std::string_view, 2> service;
    std::string_view last;
};

inline Credits CreditLines() {
    const auto s = CreditSource();
    return Credits{{s[0], s[1]}, {s[2], s[3], s[4]}, {s[5], s[6]}, s[7]};
}

}  // namespace jacket
