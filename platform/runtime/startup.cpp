// platform/runtime/startup.cpp: start-up, the taken vectors, EXEC and keep-resident.
#include "platform/runtime/startup.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/state.h"

namespace rt {

namespace {

// Runs a program under code that takes the divide vector first and gives it back afterwards, and
// starts child programs through DOS function 4B00h. TakeVectors stores the old and the new handler
// in RuntimeState, and SwapVectors, TakenVectors and RestoreVectors all work from those two
// addresses and the two flags beside them. Exec does not swap the vectors itself, so a caller who
// wants the child to see the saved one calls SwapVectors before and after it. Exec builds its
// arguments in the scratch area, while LayOutExecBlock takes addresses from its caller; both
// finish in PutExecBlock.
constexpr uint8_t kDivideVector = 0x00;
constexpr uint16_t kPspFcb1 = 0x5C, kPspFcb2 = 0x6C;
constexpr size_t kTailMax = 126;
constexpr uint16_t kFcbSize = 0x10;

void TakeVectors(Machine& pc) {
    RuntimeState& s = State(pc);
    s.savedDivide = pc.GetVector(kDivideVector);
    s.ownDivide = pc.AddProgramHandler([&pc](Regs&) { RunError(pc, kDivideByZero); });
    pc.SetVector(kDivideVector, s.ownDivide);
    s.vectorsTaken = true;
    s.vectorsSwapped = false;
}

// The block with the parent's environment, the tail (its length, the bytes, CR) and the FCBs.
void PutExecBlock(Machine& pc, FarPtr block, FarPtr tailAt, std::string_view tail, FarPtr fcb1, FarPtr fcb2) {
    // The length byte, 126 characters and the CR make 128 bytes, which is just the room between
    // kSecondPathOff and kDataOff where Exec puts the tail. A longer tail is cut without an error.
    const std::string_view kept = tail.substr(0, std::min(tail.size(), kTailMax));
    pc.mem.SetByte(tailAt, uint8_t(kept.size()));
    pc.mem.WriteString(tailAt + 1, kept);
    pc.mem.SetByte(tailAt + uint16_t(1 + kept.size()), 0x0D);
    pc.mem.SetWord(block, 0);
    pc.mem.SetFar(block.Linear() + 2, tailAt);
    pc.mem.SetFar(block.Linear() + 6, fcb1);
    pc.mem.SetFar(block.Linear() + 10, fcb2);
}

}  // namespace

int Startup(Machine& pc, machine::ProgramMain main) {
    TakeVectors(pc);
    int code = 0;
    try {
        code = main(pc);
    } catch (const machine::ProgramExit& e) {
        // A Resident exit keeps the handler installed, because the memory it belongs to stays in
        // place. The exception is passed on either way, since it carries the exit code and kind to
        // the caller.
        if (e.kind == machine::ExitKind::Normal) RestoreVectors(pc);
        throw;
    }
    RestoreVectors(pc);
    return code;
}

machine::ProgramInfo Program(const char* name, machine::ProgramMain main, uint16_t imageParas, uint16_t heapMinParas,
                             uint16_t heapMaxParas) {
    machine::ProgramInfo info;
    info.name = name;
    info.main = main;
    info.imageParas = imageParas;
    info.heapMinParas = heapMinParas;
    info.heapMaxParas = heapMaxParas;
    info.startup = Startup;
    return info;
}

std::vector<TakenVector> TakenVectors(Machine& pc) {
    const RuntimeState& s = State(pc);
    if (!s.vectorsTaken) return {};
    // Gives whichever of the two addresses is not installed by the last take or swap: the saved
    // one normally, the library's own between two SwapVectors calls.
    return {TakenVector{kDivideVector, s.vectorsSwapped ? s.ownDivide : s.savedDivide}};
}

void SwapVectors(Machine& pc) {
    RuntimeState& s = State(pc);
    if (!s.vectorsTaken) return;
    s.vectorsSwapped = !s.vectorsSwapped;
    pc.SetVector(kDivideVector, s.vectorsSwapped ? s.savedDivide : s.ownDivide);
}

void RestoreVectors(Machine& pc) {
    RuntimeState& s = State(pc);
    if (!s.vectorsTaken) return;
    // Only a vector that still leads to the library's handler is put back; one that a child or a
    // resident program hooked since stays theirs.
    if (pc.GetVector(kDivideVector) == s.ownDivide) pc.SetVector(kDivideVector, s.savedDivide);
    s.vectorsTaken = false;
    s.vectorsSwapped = false;
}

uint16_t Exec(Machine& pc, std::string_view path, std::string_view tail) {
    const FarPtr name = PutPath(pc, path);
    // Without a room argument Scratch requires the whole area up to kScratchEnd, so a program that
    // calls Exec needs an image of at least 0x100 paragraphs.
    const FarPtr tailAt = Scratch(pc, kSecondPathOff);
    const uint16_t psp = pc.Current()->Psp();
    const FarPtr block = Scratch(pc, kDataOff);
    PutExecBlock(pc, block, tailAt, tail, FarPtr{kPspFcb1, psp}, FarPtr{kPspFcb2, psp});
    Regs r;
    r.ax = 0x4B00;
    r.ds = name.seg;
    r.dx = name.off;
    r.es = block.seg;
    r.bx = block.off;
    r = Dos(pc, r);
    return r.Carry() ? r.ax : 0;
}

void LayOutExecBlock(Machine& pc, FarPtr block, FarPtr tailAt, FarPtr fcbs, std::string_view tail) {
    for (uint16_t i = 0; i < 2 * kFcbSize; ++i) {
        const uint16_t at = i % kFcbSize;
        pc.mem.SetByte(fcbs + i, at >= 1 && at <= 11 ? ' ' : 0);   // no drive, a blank name
    }
    PutExecBlock(pc, block, tailAt, tail, fcbs, fcbs + kFcbSize);
}

std::string ExecErrorText(uint16_t error) {
    switch (error) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 5: return "access denied";
    case 8: return "not enough memory";
    case 11: return "not a program of this issue";
    default: return "DOS error " + std::to_string(error);
    }
}

uint16_t DosExitCode(Machine& pc) { return Dos(pc, 0x4D00).ax; }

void Keep(Machine& pc, uint8_t code, uint16_t paragraphs) {
    // The exit code shares AX with the function number: code 5 gives 3105h. The throw after it
    // tells Startup that the exit is Resident, so the vector is left alone.
    Dos(pc, uint16_t(0x3100 | code), 0, 0, paragraphs);
    throw machine::ProgramExit{code, machine::ExitKind::Resident, paragraphs};
}

}  // namespace rt
