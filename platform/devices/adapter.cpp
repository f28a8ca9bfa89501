// platform/devices/adapter.cpp: adapter profile names.
#include "platform/devices/adapter.h"

#include <array>
#include <cctype>
#include <utility>

namespace devices {

namespace {
constexpr std::array<std::pair<const char*, Adapter>, 5> kNames = {{
    {"mda", Adapter::Mda}, {"cga", Adapter::Cga}, {"mcga", Adapter::Mcga}, {"ega", Adapter::Ega}, {"vga", Adapter::Vga},
}};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}
}  // namespace

bool ParseAdapter(std::string_view name, Adapter& out) {
    for (const auto& [text, adapter] : kNames) {
        if (SameLetters(name, text)) {
            out = adapter;
            return true;
        }
    }
    return false;
}

const char* AdapterName(Adapter a) {
    for (const auto& [text, adapter] : kNames) {
        if (adapter == a) return text;
    }
    return "?";
}

}  // namespace devices
