// host/keys.cpp: the US keyboard's scan codes by key name and by character.
#include "host/keys.h"

#include <iterator>
#include <cctype>

namespace host {

namespace {

struct NamedKey {
    const char* name;
    uint8_t code;
    bool grey;
};

constexpr NamedKey kNamed[] = {
    {"esc", 0x01, false},       {"escape", 0x01, false},   {"backspace", 0x0E, false}, {"bksp", 0x0E, false},
    {"tab", 0x0F, false},       {"enter", 0x1C, false},    {"return", 0x1C, false},    {"space", 0x39, false},
    {"lctrl", 0x1D, false},     {"ctrl", 0x1D, false},     {"rctrl", 0x1D, true},      {"lshift", 0x2A, false},
    {"shift", 0x2A, false},     {"rshift", 0x36, false},   {"lalt", 0x38, false},      {"alt", 0x38, false},
    {"ralt", 0x38, true},       {"capslock", 0x3A, false}, {"numlock", 0x45, false},   {"scrolllock", 0x46, false},
    {"f1", 0x3B, false},        {"f2", 0x3C, false},       {"f3", 0x3D, false},        {"f4", 0x3E, false},
    {"f5", 0x3F, false},        {"f6", 0x40, false},       {"f7", 0x41, false},        {"f8", 0x42, false},
    {"f9", 0x43, false},        {"f10", 0x44, false},      {"f11", 0x57, false},       {"f12", 0x58, false},
    {"up", 0x48, true},         {"down", 0x50, true},      {"left", 0x4B, true},       {"right", 0x4D, true},
    {"home", 0x47, true},       {"end", 0x4F, true},       {"pgup", 0x49, true},       {"pgdn", 0x51, true},
    {"pageup", 0x49, true},     {"pagedown", 0x51, true},  {"ins", 0x52, true},        {"insert", 0x52, true},
    {"del", 0x53, true},        {"delete", 0x53, true},    {"kp0", 0x52, false},       {"kp1", 0x4F, false},
    {"kp2", 0x50, false},       {"kp3", 0x51, false},      {"kp4", 0x4B, false},       {"kp5", 0x4C, false},
    {"kp6", 0x4D, false},       {"kp7", 0x47, false},      {"kp8", 0x48, false},       {"kp9", 0x49, false},
    {"kp.", 0x53, false},       {"kpdel", 0x53, false},    {"kp+", 0x4E, false},       {"kpplus", 0x4E, false},
    {"kp-", 0x4A, false},       {"kpminus", 0x4A, false},  {"kp*", 0x37, false},       {"kpstar", 0x37, false},
    {"kp/", 0x35, true},        {"kpslash", 0x35, true},   {"kpenter", 0x1C, true},    {"minus", 0x0C, false},
    {"equals", 0x0D, false},    {"lbracket", 0x1A, false}, {"rbracket", 0x1B, false},  {"semicolon", 0x27, false},
    {"quote", 0x28, false},     {"backquote", 0x29, false}, {"backslash", 0x2B, false}, {"comma", 0x33, false},
    {"period", 0x34, false},    {"slash", 0x35, false},    {"sysreq", 0x54, false},    {"102nd", 0x56, false},
    {"prtsc", 0x37, true},      {"lwin", 0x5B, true},      {"rwin", 0x5C, true},       {"menu", 0x5D, true},
    {"plus", 0x0D, false},
};

// Scan code and Shift for each printable ASCII character, from 20h to 7Eh.
struct CharKey {
    uint8_t code;
    bool shift;
};
constexpr CharKey kChars[] = {
    {0x39, false}, {0x02, true},  {0x28, true},  {0x04, true},  {0x05, true},  {0x06, true},  {0x08, true},
    {0x28, false}, {0x0A, true},  {0x0B, true},  {0x09, true},  {0x0D, true},  {0x33, false}, {0x0C, false},
    {0x34, false}, {0x35, false}, {0x0B, false}, {0x02, false}, {0x03, false}, {0x04, false}, {0x05, false},
    {0x06, false}, {0x07, false}, {0x08, false}, {0x09, false}, {0x0A, false}, {0x27, true},  {0x27, false},
    {0x33, true},  {0x0D, false}, {0x34, true},  {0x35, true},  {0x03, true},  {0x1E, true},  {0x30, true},
    {0x2E, true},  {0x20, true},  {0x12, true},  {0x21, true},  {0x22, true},  {0x23, true},  {0x17, true},
    {0x24, true},  {0x25, true},  {0x26, true},  {0x32, true},  {0x31, true},  {0x18, true},  {0x19, true},
    {0x10, true},  {0x13, true},  {0x1F, true},  {0x14, true},  {0x16, true},  {0x2F, true},  {0x11, true},
    {0x2D, true},  {0x15, true},  {0x2C, true},  {0x1A, false}, {0x2B, false}, {0x1B, false}, {0x07, true},
    {0x0C, true},  {0x29, false}, {0x1E, false}, {0x30, false}, {0x2E, false}, {0x20, false}, {0x12, false},
    {0x21, false}, {0x22, false}, {0x23, false}, {0x17, false}, {0x24, false}, {0x25, false}, {0x26, false},
    {0x32, false}, {0x31, false}, {0x18, false}, {0x19, false}, {0x10, false}, {0x13, false}, {0x1F, false},
    {0x14, false}, {0x16, false}, {0x2F, false}, {0x11, false}, {0x2D, false}, {0x15, false}, {0x2C, false},
    {0x1A, true},  {0x2B, true},  {0x1B, true},  {0x29, true},
};
static_assert(std::size(kChars) == 0x7F - 0x20);

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// A character that the US keyboard types with Shift ("*", "?", "+") names its key with Shift held;
// letters name their keys, as every name is case-blind.
bool NeedsShift(const std::string& part) {
    const uint8_t c = part.size() == 1 ? uint8_t(part[0]) : 0;
    return c > 0x20 && c < 0x7F && !std::isalpha(c) && kChars[size_t(c - 0x20)].shift;
}

}  // namespace

std::optional<KeyCode> KeyByName(const std::string& name) {
    const std::string n = Lower(name);
    for (const NamedKey& k : kNamed) {
        if (n == k.name) return KeyCode{k.code, k.grey};
    }
    if (n.size() == 1 && n[0] >= 0x21 && n[0] <= 0x7E) {
        const CharKey& c = kChars[size_t(n[0] - 0x20)];
        return KeyCode{c.code, false};
    }
    return std::nullopt;
}

std::vector<uint8_t> MakeBytes(KeyCode k) {
    if (k.grey) return {0xE0, k.code};
    return {k.code};
}

std::vector<uint8_t> BreakBytes(KeyCode k) {
    if (k.grey) return {0xE0, uint8_t(k.code | 0x80)};
    return {uint8_t(k.code | 0x80)};
}

std::vector<uint8_t> ChordBytes(const std::string& chord) {
    std::vector<KeyCode> keys;
    size_t at = 0;
    while (at <= chord.size()) {
        size_t plus = chord.find('+', at);
        if (plus == at && at + 1 == chord.size()) plus = std::string::npos;  // "ctrl++" names the + key
        const std::string part = chord.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
        const std::string name = part.empty() ? "+" : part;
        const auto k = KeyByName(name);
        if (!k) return {};
        if (NeedsShift(name)) keys.push_back(KeyCode{0x2A, false});
        keys.push_back(*k);
        if (plus == std::string::npos) break;
        at = plus + 1;
    }
    std::vector<uint8_t> out;
    for (const KeyCode& k : keys) {
        const auto b = MakeBytes(k);
        out.insert(out.end(), b.begin(), b.end());
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        const auto b = BreakBytes(*it);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

std::vector<uint8_t> CharBytes(char c) {
    if (c == '\n' || c == '\r') return {0x1C, 0x9C};
    if (c == '\t') return {0x0F, 0x8F};
    if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) return {};
    const CharKey& k = kChars[size_t(c - 0x20)];
    if (k.shift) return {0x2A, k.code, uint8_t(k.code | 0x80), 0xAA};
    return {k.code, uint8_t(k.code | 0x80)};
}

}  // namespace host
