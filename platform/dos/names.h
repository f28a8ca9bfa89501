// platform/dos/names.h: DOS names: 8.3 names, their FCB form and wildcards, volume labels, devices.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dos {

// What a DOS name resolved to.
enum class DeviceKind : uint8_t { None, Con, Nul, Prn, Aux, Lpt2, Lpt3, Clock };

// Is this a valid DOS 8.3 name (upper or lower case)?
bool IsValid83(const std::string& name);
// DOS keeps the first eight characters of a name and three of its extension.
std::string Truncate83(const std::string& name);
// "FOO.TXT" as the 11 characters of an FCB name, "FOO     TXT".
std::array<char, 11> FcbName(const std::string& name);
// DOS wildcard match of an 11-character template against a name.
bool WildcardMatch(const std::array<char, 11>& pattern, const std::string& name);
std::string Upper(std::string s);
// A volume label as find first shows it: the first eight characters, a dot, the rest.
std::string LabelAsName(const std::string& label);
// Is this a label DOS can hold: up to 11 characters, none that a name may not have (spaces may)?
bool IsValidLabel(const std::string& label);
// Device names are found in every directory, whatever extension follows them.
DeviceKind DeviceName(const std::string& component);

}  // namespace dos
