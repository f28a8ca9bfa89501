// host/keys.h: key names and characters as the scan codes (set 1) a US keyboard sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The make code of a key by name ("a", "f1", "enter", "up", "kp8", "lshift"...), with its E0h
// prefix when it is a grey key. Names are case-blind.
struct KeyCode {
    uint8_t code = 0;
    bool grey = false;
};
std::optional<KeyCode> KeyByName(const std::string& name);

std::vector<uint8_t> MakeBytes(KeyCode k);
std::vector<uint8_t> BreakBytes(KeyCode k);

// "ctrl+alt+f10": modifiers down, the key down and up, the modifiers up. Empty when a name is unknown.
std::vector<uint8_t> ChordBytes(const std::string& chord);
// The bytes that type one printable ASCII character (with Shift where it needs it).
std::vector<uint8_t> CharBytes(char c);

}  // namespace host
