// exec/exec.h: the executive interface: finds LKSRUN through int 60h and works its two records.
//
// The records belong to the executive and live in its memory; this unit keeps only their two
// far pointers, in the program's own state, and reads and writes single fields and bits of them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lksrun/records.h"
#include "platform/machine/machine.h"

namespace exec {

constexpr uint8_t kExecVector = lksrun::kExecutiveVector;

// The records as the executive lays them out.
using lksrun::ExecParamBlock;
using lksrun::ExecSignatureBlock;
using lksrun::FlagAdReturn;
using lksrun::FlagDeptReturn;
using lksrun::FlagInitDone;
using lksrun::FlagMouseOff;
using lksrun::FlagNoAds;
using lksrun::FlagParamPresent;
using lksrun::FlagSoundOff;
using lksrun::FlagWelcomeShown;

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
