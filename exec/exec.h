// exec/exec.h: the executive interface: finds LKSRUN through int 60h and works its two records.
//
// The records belong to the executive and live in its memory; this unit keeps only their two
// far pointers, in the program's own state, and reads and writes single fields and bits of them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine/machine.h"

namespace exec {

constexpr uint8_t kExecVector = 0x60;

// ExecSignatureBlock: 21 bytes; the offsets of its fields.
struct ExecSignatureBlock {
    static constexpr uint16_t signature = 0;         // "Tarnwick", no length byte
    static constexpr uint16_t terminator = 8;        // 0
    static constexpr uint16_t programBuffer = 9;     // far pointers to zero-terminated buffers
    static constexpr uint16_t parameterBuffer = 13;
    static constexpr uint16_t titleBuffer = 17;
    static constexpr uint16_t size = 21;
};

// ExecParamBlock: 10 bytes; the offsets of its fields.
struct ExecParamBlock {
    static constexpr uint16_t submenuReturn = 0;     // word: bits 0-3 entry, bits 4-7 just-for-fun
    static constexpr uint16_t display = 2;           // bits 0-3 display type, bits 4-7 CGA background
    static constexpr uint16_t adIndex = 3;
    static constexpr uint16_t selection = 4;
    static constexpr uint16_t byte5 = 5;
    static constexpr uint16_t flags = 6;
    static constexpr uint16_t issueNumber = 7;
    static constexpr uint16_t floppyCount = 8;
    static constexpr uint16_t twoDiskIssue = 9;
    static constexpr uint16_t size = 10;
};

// Bits of ExecParamBlock.flags.
constexpr uint8_t FlagNoAds = 0x01;
constexpr uint8_t FlagSoundOff = 0x02;
constexpr uint8_t FlagMouseOff = 0x04;
constexpr uint8_t FlagDeptReturn = 0x08;
constexpr uint8_t FlagInitDone = 0x10;
constexpr uint8_t FlagAdReturn = 0x20;
constexpr uint8_t FlagWelcomeShown = 0x40;
constexpr uint8_t FlagParamPresent = 0x80;

// Longest texts the writers put into the executive's buffers, not counting the zero byte.
constexpr size_t kProgramNameMax = 12;
constexpr size_t kBufferTextMax = 254;

// Which program's copy of the unit attaches: each has its own first-start set-up, and the
// database and the rope game link the smaller front end.
enum class ExecVariant { Menu, MemoEditor, JacketPrinter, HelpViewer, Database, RopeGame };

// What the unit keeps between calls: nil until an attach succeeds.
struct ExecState {
    machine::FarPtr signatureBlock;
    machine::FarPtr paramBlock;
};

// Finds the executive and, on the first start under it, sets the parameter block up.
// argument: the menu's mode word (1-4), 0 for the memo editor and the help viewer.
// adapterClass: the menu's graphics toolkit adapter class (3 = EGA), ignored by the others.
bool ExecAttach(machine::Machine& pc, ExecVariant variant, uint16_t argument = 0, uint16_t adapterClass = 0);

// String buffers.
void ExecSetProgram(machine::Machine& pc, std::string_view name);
void ExecSetParameter(machine::Machine& pc, std::string_view text);
void ExecSetTitle(machine::Machine& pc, std::string_view text);
machine::FarPtr ExecGetTitleBuffer(machine::Machine& pc);

// Plain fields.
void ExecSetIssueNumber(machine::Machine& pc, uint8_t n);
uint16_t ExecGetIssueNumber(machine::Machine& pc);
void ExecSetSelection(machine::Machine& pc, uint8_t n);
uint16_t ExecGetSelection(machine::Machine& pc);
uint16_t ExecVideoMode(machine::Machine& pc);
uint16_t ExecGetBackColour(machine::Machine& pc);
void ExecSetBackColour(machine::Machine& pc, uint8_t colour);
void ExecSetAdIndex(machine::Machine& pc, uint8_t n);
uint16_t ExecGetAdIndex(machine::Machine& pc);
uint8_t ExecFloppyCount(machine::Machine& pc);
bool ExecTwoDiskIssue(machine::Machine& pc);
void ExecSetByte5(machine::Machine& pc);

// Flags.
void ExecSetWelcomeShown(machine::Machine& pc);
bool ExecWelcomePending(machine::Machine& pc);
void ExecSetAdReturn(machine::Machine& pc);
void ExecClearAdReturn(machine::Machine& pc);
bool ExecAdReturn(machine::Machine& pc);
void ExecSetInitialised(machine::Machine& pc);
bool ExecInitialised(machine::Machine& pc);
void ExecSetNoAds(machine::Machine& pc);
bool ExecAdsWanted(machine::Machine& pc);
bool ExecMouseAllowed(machine::Machine& pc);
bool ExecMouseBarred(machine::Machine& pc);
bool ExecSoundAllowed(machine::Machine& pc);

// The submenu to reopen when the menu restarts.
void ExecSetDeptReturn(machine::Machine& pc, uint16_t entry);
void ExecClearDeptReturn(machine::Machine& pc);
bool ExecDeptReturn(machine::Machine& pc);
uint16_t ExecGetSubEntry(machine::Machine& pc);
void ExecSetFunEntry(machine::Machine& pc, uint16_t entry);
void ExecClearFunEntry(machine::Machine& pc);
bool ExecFunReturn(machine::Machine& pc);

// Int 60h function 1: hands the executive a far pointer; nothing comes back.
void ExecPassPointer(machine::Machine& pc, machine::FarPtr p);

}  // namespace exec
