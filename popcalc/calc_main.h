// popcalc/calc_main.h: ABAXO's main program: it installs the calculator resident, gives a
// resident copy a new hot key, removes it, runs the window once, or shows its help or version.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace popcalc {

// A modifier of the hot key as the "/KEY=" option names it, its bits of the BIOS keyboard flags,
// and how the message shows it.
struct ShiftName {
    std::string_view name;
    uint16_t mask;
    std::string_view display;
};

// A key part of the hot key and its make code; "NOKEY" stands for none.
struct KeyName {
    std::string_view name;
    uint16_t scan;
};

inline constexpr std::array<ShiftName, 7> kShiftNames{{
    {"LSHIFT", 0x02, "LeftShift"}, {"LEFTSHIFT", 0x02, "LeftShift"}, {"RSHIFT", 0x01, "RightShift"},
    {"RIGHTSHIFT", 0x01, "RightShift"}, {"CTRL", 0x04, "CTRL"}, {"CONTROL", 0x04, "CTRL"}, {"ALT", 0x08, "ALT"},
}};

inline constexpr std::array<KeyName, 47> kKeyNames{{
    {"1", 0x02},   {"2", 0x03},   {"3", 0x04},   {"4", 0x05},   {"5", 0x06},  {"6", 0x07},    {"7", 0x08},
    {"8", 0x09},   {"9", 0x0A},   {"0", 0x0B},   {"Q", 0x10},   {"W", 0x11},  {"E", 0x12},    {"R", 0x13},
    {"T", 0x14},   {"Y", 0x15},   {"U", 0x16},   {"I", 0x17},   {"O", 0x18},  {"P", 0x19},    {"A", 0x1E},
    {"S", 0x1F},   {"D", 0x20},   {"F", 0x21},   {"G", 0x22},   {"H", 0x23},  {"J", 0x24},    {"K", 0x25},
    {"L", 0x26},   {"Z", 0x2C},   {"X", 0x2D},   {"C", 0x2E},   {"V", 0x2F},  {"B", 0x30},    {"N", 0x31},
    {"M", 0x32},   {"F1", 0x3B},  {"F2", 0x3C},  {"F3", 0x3D},  {"F4", 0x3E}, {"F5", 0x3F},   {"F6", 0x40},
    {"F7", 0x41},  {"F8", 0x42},  {"F9", 0x43},  {"F10", 0x44}, {"NOKEY", 0x80},
}};

// The program's entry: the arguments come from its command tail.
int CalcMain(machine::Machine& pc);
// Reads the options, acting at once on those that end the program; returns whether a "/KEY="
// option was taken, with the hot key and the message that names it.
bool CalcParseArgs(machine::Machine& pc, const std::vector<std::string>& args, uint16_t& mask, uint8_t& scan,
                   std::string& message);
void CalcShowHelp(machine::Machine& pc);
void CalcShowVersion(machine::Machine& pc);
// The program's heap top (its break) as an offset in its data segment.
uint16_t CalcHeapTop(machine::Machine& pc);

machine::ProgramInfo AbaxoProgram();

}  // namespace popcalc
