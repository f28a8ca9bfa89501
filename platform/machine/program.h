// platform/machine/program.h: a running (or resident) program: its identity and per-run state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace machine {

class Machine;

// A program's entry: called once per load with the program current; its result is the exit code.
using ProgramMain = int (*)(Machine& pc);
// The start-up code a program is linked with: it runs main and returns its exit code.
using ProgramStartup = int (*)(Machine& pc, ProgramMain main);

// What a program declares about itself, as its linker and memory directive would.
struct ProgramInfo {
    const char* name = "";          // 8.3 base name, upper case ("JESTVIEW")
    ProgramMain main = nullptr;
    uint16_t imageParas = 0x1000;   // code, data and stack: paragraphs after the PSP
    uint16_t heapMinParas = 0;      // the load fails when less than this is free after the image
    uint16_t heapMaxParas = 0xFFFF; // the heap takes at most this much of what is free
    ProgramStartup startup = nullptr; // none: main is entered directly
    const char* extension = "EXE";  // the executable's extension: EXE, or COM for a small one
};

// "JESTVIEW.EXE": the file name a program's executable has on the disk.
std::string ExecutableName(const ProgramInfo& info);

// The registered programs: what an executable's header may name.
class ProgramTable {
public:
    void Add(const ProgramInfo& info) { programs_.push_back(info); }
    // The program of that name (case-blind), or null.
    const ProgramInfo* Find(const std::string& name) const;
    const std::vector<ProgramInfo>& All() const { return programs_; }

private:
    std::vector<ProgramInfo> programs_;
};

// How a program left: DOS 4Ch (or returning from main) or 31h (keep resident).
enum class ExitKind { Normal, Resident };

// Thrown by DOS 4Ch/31h to unwind the program's host stack back to its EXEC.
struct ProgramExit {
    uint8_t code = 0;
    ExitKind kind = ExitKind::Normal;
    uint16_t keepParas = 0;
};

// One load of a program. Every module of the system keeps its mutable state here, so a fresh
// load starts clean and a resident copy keeps its own while another copy runs.
class ProgramInstance {
public:
    ProgramInstance(const ProgramInfo& info, uint16_t psp) : info_(info), psp_(psp) {}

    const ProgramInfo& Info() const { return info_; }
    uint16_t Psp() const { return psp_; }
    uint16_t CodeSeg() const { return uint16_t(psp_ + 0x10); }
    bool resident = false;
    uint16_t nextHandlerSlot = 0;

    template <class T>
    T& State() {
        auto it = states_.find(std::type_index(typeid(T)));
        if (it == states_.end()) {
            it = states_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        }
        return *static_cast<T*>(it->second.get());
    }

private:
    ProgramInfo info_;
    uint16_t psp_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace machine
