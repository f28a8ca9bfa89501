// exec/exec.cpp: the executive interface: attach, first-start set-up and the field accessors.
#include "exec/exec.h"

#include <algorithm>
#include <optional>

namespace exec {

using machine::FarPtr;
using machine::Machine;
using machine::MachineFault;
using machine::Regs;

namespace {

using lksrun::kFunParamBlock;
using lksrun::kFunPassPointer;
using lksrun::kFunSignature;
using lksrun::kSignature;
// Lets a program share the executive's records through calls to its interrupt. ExecAttach must
// succeed first: it checks the signature, asks for the parameter block and keeps both far pointers
// in the machine's ExecState. The accessors then work directly on machine memory and throw a
// MachineFault if there was no attach. Flags, single bytes and the submenu word lie in the
// parameter block, while texts go to buffers that the signature block points to.
constexpr uint8_t kCgaBackgroundDefault = 0xA0;   // background colour 10 in the high nibble
constexpr uint16_t kEntryMask = 0x000F;
constexpr uint16_t kFunMask = 0x00F0;
// Puts 1 in bits 4-7, so entry 3 of the just-for-fun submenu is stored as 0013h.
constexpr uint16_t kFunMark = 0x0010;

// These two differ in three ways: their calls clear AL, their signature must end in a zero byte,
// and attaching leaves the first-start fields alone.
bool IsSmallFrontEnd(ExecVariant v) { return v == ExecVariant::Database || v == ExecVariant::RopeGame; }

// One call of int 60h; the executive looks at AH alone, and only the small front end clears AL.
FarPtr CallExecutive(Machine& pc, uint8_t function, bool small, FarPtr esBx = {}) {
    Regs r;
    r.SetAH(function);
    if (small) r.SetAL(0);
    r.es = esBx.seg;
    r.bx = esBx.off;
    pc.Intr(kExecVector, r);
    // The answer comes back in ES:BX, the same pair that carries a pointer in. Calls that only ask
    // send it as nil.
    return r.EsBx();
}

// The full front end compares eight bytes; the small one a zero-terminated string.
bool SignatureMatches(machine::Memory& mem, FarPtr block, bool small) {
    for (uint16_t i = 0; i < kSignature.size(); ++i) {
        if (mem.Byte(block + i) != uint8_t(kSignature[i])) return false;
    }
    return !small || mem.Byte(block + ExecSignatureBlock::terminator) == 0;
}

// The display byte a first start writes over a 0, or nothing for the forms that leave it.
std::optional<uint8_t> FirstDisplay(ExecVariant v, uint16_t argument, uint16_t adapterClass) {
    // The low nibble of the result is what ExecVideoMode reads and the high nibble is the
    // background colour. For the menu, argument 2 gives A2h, mode 2 on colour 10; from argument 3
    // up the background is 0, and the mode is the argument for adapter class 3 and 4 for other
    // classes.
    switch (v) {
    case ExecVariant::Menu:
        if (argument < 3) return uint8_t(argument | kCgaBackgroundDefault);
        return uint8_t(adapterClass == 3 ? argument : 4);
    case ExecVariant::MemoEditor:
        // Argument 4 is folded into 3 here, while the help viewer below turns the same argument
        // into A4h.
        return uint8_t(argument == 3 || argument == 4 ? 3 : argument | kCgaBackgroundDefault);
    case ExecVariant::HelpViewer:
        return uint8_t(argument == 3 ? 3 : argument | kCgaBackgroundDefault);
    default:
        return std::nullopt;
    }
}

uint8_t FirstSelection(ExecVariant v) {
    return v == ExecVariant::MemoEditor || v == ExecVariant::HelpViewer ? 4 : 5;
}

// The member pointer picks which of the two stored addresses is wanted, so the nil check stands in
// one place for both blocks.
FarPtr Attached(Machine& pc, FarPtr ExecState::*which) {
    const FarPtr p = pc.State<ExecState>().*which;
    if (p.IsNil()) throw MachineFault{"the executive's records used before a successful attach"};
    return p;
}

FarPtr Params(Machine& pc) { return Attached(pc, &ExecState::paramBlock); }

uint8_t Field(Machine& pc, uint16_t at) { return pc.mem.Byte(Params(pc) + at); }
void SetField(Machine& pc, uint16_t at, uint8_t v) { pc.mem.SetByte(Params(pc) + at, v); }
uint16_t SubmenuReturn(Machine& pc) { return pc.mem.Word(Params(pc) + ExecParamBlock::submenuReturn); }
void SetSubmenuReturn(Machine& pc, uint16_t v) { pc.mem.SetWord(Params(pc) + ExecParamBlock::submenuReturn, v); }

bool FlagOn(Machine& pc, uint8_t bit) { return (Field(pc, ExecParamBlock::flags) & bit) != 0; }
void SetFlag(Machine& pc, uint8_t bit, bool on) {
    const uint8_t f = Field(pc, ExecParamBlock::flags);
    SetField(pc, ExecParamBlock::flags, uint8_t(on ? f | bit : f & ~bit));
}

// The init flag lets this run only once for as long as the executive's block keeps it, whichever
// full front end comes first. A later start therefore finds the selection and the advertisement
// index as the programs left them.
void FirstStartSetup(Machine& pc, ExecVariant v, uint16_t argument, uint16_t adapterClass) {
    if (FlagOn(pc, FlagInitDone)) return;
    SetFlag(pc, FlagInitDone, true);
    SetField(pc, ExecParamBlock::adIndex, 0);
    const std::optional<uint8_t> display = FirstDisplay(v, argument, adapterClass);
    // Only a display byte of 0 is filled in; a value already there stays.
    if (display && Field(pc, ExecParamBlock::display) == 0) SetField(pc, ExecParamBlock::display, *display);
    SetField(pc, ExecParamBlock::selection, FirstSelection(v));
}

// pointerField is the offset of a far pointer inside the signature block, not of the text itself;
// the buffer's address is read afresh on each call.
FarPtr BufferAt(Machine& pc, uint16_t pointerField) {
    const FarPtr block = Attached(pc, &ExecState::signatureBlock);
    return pc.mem.Far((block + pointerField).Linear());
}

// Writes at most max characters and always the zero byte, so a long text can never run past
// the executive's buffer.
void WriteBuffer(Machine& pc, uint16_t pointerField, std::string_view text, size_t max) {
    const FarPtr buffer = BufferAt(pc, pointerField);
    // A nil pointer would send the text to 0000:0000, over the interrupt table.
    if (buffer.IsNil()) throw MachineFault{"the executive gave no buffer for a text"};
    pc.mem.WriteString(buffer, text.substr(0, std::min(text.size(), max)));
}

}  // namespace

bool ExecAttach(Machine& pc, ExecVariant variant, uint16_t argument, uint16_t adapterClass) {
    // With no handler on the vector there is nothing to call, so this test has to come before the
    // first interrupt.
    if (pc.GetVector(kExecVector).IsNil()) return false;
    const bool small = IsSmallFrontEnd(variant);
    const FarPtr signature = CallExecutive(pc, kFunSignature, small);
    // The parameter block is asked for only once the signature fits, since another program could
    // be answering on this vector. On any failure the stored state is left untouched.
    if (!SignatureMatches(pc.mem, signature, small)) return false;
    const FarPtr params = CallExecutive(pc, kFunParamBlock, small);
    // A block at 0000:0000 would be the interrupt table: no executive worth attaching to.
    if (params.IsNil()) return false;
    // Stored before the set-up, which already reaches the block through the ordinary accessors.
    pc.State<ExecState>() = ExecState{signature, params};
    if (!small) FirstStartSetup(pc, variant, argument, adapterClass);
    return true;
}

void ExecSetProgram(Machine& pc, std::string_view name) {
    WriteBuffer(pc, ExecSignatureBlock::programBuffer, name, kProgramNameMax);
}

void ExecSetParameter(Machine& pc, std::string_view text) {
    // The flag is set for an empty text too, so an empty parameter still counts as present.
    SetFlag(pc, FlagParamPresent, true);
    WriteBuffer(pc, ExecSignatureBlock::parameterBuffer, text, kBufferTextMax);
}

void ExecSetTitle(Machine& pc, std::string_view text) {
    WriteBuffer(pc, ExecSignatureBlock::titleBuffer, text, kBufferTextMax);
}

FarPtr ExecGetTitleBuffer(Machine& pc) { return BufferAt(pc, ExecSignatureBlock::titleBuffer); }

void ExecSetIssueNumber(Machine& pc, uint8_t n) { SetField(pc, ExecParamBlock::issueNumber, n); }
uint16_t ExecGetIssueNumber(Machine& pc) { return Field(pc, ExecParamBlock::issueNumber); }
void ExecSetSelection(Machine& pc, uint8_t n) { SetField(pc, ExecParamBlock::selection, n); }
uint16_t ExecGetSelection(Machine& pc) { return Field(pc, ExecParamBlock::selection); }
uint16_t ExecVideoMode(Machine& pc) { return Field(pc, ExecParamBlock::display) & 0x0F; }
uint16_t ExecGetBackColour(Machine& pc) { return Field(pc, ExecParamBlock::display) >> 4; }

void ExecSetBackColour(Machine& pc, uint8_t colour) {
    const uint8_t type = Field(pc, ExecParamBlock::display) & 0x0F;
    // The cast to a byte keeps only the low four bits of the colour: 1Ch is stored as Ch. The mode
    // in the low nibble is written back unchanged.
    SetField(pc, ExecParamBlock::display, uint8_t((colour << 4) | type));
}

void ExecSetAdIndex(Machine& pc, uint8_t n) { SetField(pc, ExecParamBlock::adIndex, n); }
uint16_t ExecGetAdIndex(Machine& pc) { return Field(pc, ExecParamBlock::adIndex); }
uint8_t ExecFloppyCount(Machine& pc) { return Field(pc, ExecParamBlock::floppyCount); }
bool ExecTwoDiskIssue(Machine& pc) { return Field(pc, ExecParamBlock::twoDiskIssue) == 1; }
void ExecSetByte5(Machine& pc) { SetField(pc, ExecParamBlock::byte5, 1); }

void ExecSetWelcomeShown(Machine& pc) { SetFlag(pc, FlagWelcomeShown, true); }
// The flag records that the welcome was shown, so pending is its opposite. The ads, mouse and
// sound queries below turn their flags round in the same way.
bool ExecWelcomePending(Machine& pc) { return !FlagOn(pc, FlagWelcomeShown); }
void ExecSetAdReturn(Machine& pc) { SetFlag(pc, FlagAdReturn, true); }
void ExecClearAdReturn(Machine& pc) { SetFlag(pc, FlagAdReturn, false); }
bool ExecAdReturn(Machine& pc) { return FlagOn(pc, FlagAdReturn); }
void ExecSetInitialised(Machine& pc) { SetFlag(pc, FlagInitDone, true); }
bool ExecInitialised(Machine& pc) { return FlagOn(pc, FlagInitDone); }
void ExecSetNoAds(Machine& pc) { SetFlag(pc, FlagNoAds, true); }
bool ExecAdsWanted(Machine& pc) { return !FlagOn(pc, FlagNoAds); }
bool ExecMouseAllowed(Machine& pc) { return !FlagOn(pc, FlagMouseOff); }
bool ExecMouseBarred(Machine& pc) { return FlagOn(pc, FlagMouseOff); }
bool ExecSoundAllowed(Machine& pc) { return !FlagOn(pc, FlagSoundOff); }

// The menu reopens the departments submenu on the flag, at the entry in bits 0-3.
void ExecSetDeptReturn(Machine& pc, uint16_t entry) {
    SetFlag(pc, FlagDeptReturn, true);
    // Writes the whole word, so the just-for-fun mark in bits 4-7 is cleared as well: entry 5
    // leaves 0005h, and ExecFunReturn is then false.
    SetSubmenuReturn(pc, entry & kEntryMask);
}

void ExecClearDeptReturn(Machine& pc) {
    SetFlag(pc, FlagDeptReturn, false);
    // Drops the entry but keeps bits 4-7, so a just-for-fun mark survives.
    SetSubmenuReturn(pc, SubmenuReturn(pc) & kFunMask);
}

bool ExecDeptReturn(Machine& pc) { return FlagOn(pc, FlagDeptReturn); }
// Both submenus keep their entry in the same four bits, so this gives whichever was set last, and
// entries run from 0 to 15.
uint16_t ExecGetSubEntry(Machine& pc) { return SubmenuReturn(pc) & kEntryMask; }

// The menu reopens the just-for-fun submenu when bits 4-7 are non-zero, at the entry in bits 0-3.
void ExecSetFunEntry(Machine& pc, uint16_t entry) { SetSubmenuReturn(pc, kFunMark | (entry & kEntryMask)); }
// Only the mark goes; the entry in bits 0-3 stays and ExecGetSubEntry still returns it.
void ExecClearFunEntry(Machine& pc) { SetSubmenuReturn(pc, SubmenuReturn(pc) & kEntryMask); }
bool ExecFunReturn(Machine& pc) { return (SubmenuReturn(pc) & kFunMask) != 0; }

void ExecPassPointer(Machine& pc, FarPtr p) {
    // Called only for its check: it throws if nothing is attached, before the interrupt is raised.
    Attached(pc, &ExecState::signatureBlock);
    // Clears AL whatever the variant, as the small front ends do; the pointer travels in ES:BX and
    // the answer is not used.
    CallExecutive(pc, kFunPassPointer, true, p);
}

}  // namespace exec
