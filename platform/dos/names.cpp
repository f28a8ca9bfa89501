// platform/dos/names.cpp: DOS names, wildcards, labels and device names.
#include "platform/dos/names.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace dos {

namespace {
bool NameChar(unsigned char c) {
    if (c >= 0x80) return true;
    if (std::isalnum(c)) return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}
}  // namespace

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return s;
}

bool IsValid83(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    return std::all_of(base.begin(), base.end(), [](char c) { return NameChar(uint8_t(c)); }) &&
           std::all_of(ext.begin(), ext.end(), [](char c) { return NameChar(uint8_t(c)); });
}

std::string Truncate83(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return name.substr(0, 8);
    return name.substr(0, std::min<size_t>(dot, 8)) + "." + name.substr(dot + 1, 3);
}

bool IsValidLabel(const std::string& label) {
    if (label.empty() || label.size() > 11 || label.front() == ' ') return false;
    return std::all_of(label.begin(), label.end(), [](char c) { return c == ' ' || NameChar(uint8_t(c)); });
}

std::string LabelAsName(const std::string& label) {
    return label.size() <= 8 ? label : label.substr(0, 8) + "." + label.substr(8);
}

std::array<char, 11> FcbName(const std::string& name) {
    std::array<char, 11> out;
    out.fill(' ');
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto fill = [&out](const std::string& part, size_t at, size_t width) {
        for (size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                for (size_t j = i; j < width; ++j) out[at + j] = '?';
                return;
            }
            out[at + i] = part[i];
        }
    };
    fill(Upper(base), 0, 8);
    fill(Upper(ext), 8, 3);
    return out;
}

bool WildcardMatch(const std::array<char, 11>& pattern, const std::string& name) {
    const std::array<char, 11> n = FcbName(name);
    for (size_t i = 0; i < 11; ++i) {
        if (pattern[i] != '?' && pattern[i] != n[i]) return false;
    }
    return true;
}

DeviceKind DeviceName(const std::string& component) {
    const std::string base = component.substr(0, component.find('.'));
    if (base == "CON") return DeviceKind::Con;
    if (base == "NUL") return DeviceKind::Nul;
    if (base == "PRN" || base == "LPT1") return DeviceKind::Prn;
    if (base == "LPT2") return DeviceKind::Lpt2;
    if (base == "LPT3") return DeviceKind::Lpt3;
    if (base == "AUX" || base == "COM1" || base == "COM2" || base == "COM3" || base == "COM4") return DeviceKind::Aux;
    if (base == "CLOCK$") return DeviceKind::Clock;
    return DeviceKind::None;
}

}  // namespace dos
