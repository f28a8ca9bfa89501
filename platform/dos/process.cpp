// platform/dos/process.cpp: processes: the root process, EXEC, exit and keep-resident, and their
// functions of int 21h.
#include "platform/dos/process.h"

#include <unistd.h>

#include <fcntl.h>

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/exe_header.h"
#include "platform/dos/psp.h"

namespace dos {

using machine::FarPtr;
using machine::Memory;
using machine::Regs;

namespace {
constexpr uint16_t kRootPspParas = 0x20;
constexpr uint16_t kMasterEnvParas = 0x20;   // 512 bytes, as COMMAND.COM's default
constexpr uint32_t kMaxEnvironment = 0x8000;
constexpr uint16_t kMaxTail = 126;
constexpr uint8_t kExitAborted = 2, kExitResident = 3;

// Restores the interrupted InDOS count when a program that EXEC started returns or unwinds.
class InDosSuspend {
public:
    explicit InDosSuspend(Memory& m) : m_(m), saved_(m.Byte(kDosDataSeg, kInDosOff)) {
        m_.SetByte(kDosDataSeg, kInDosOff, 0);
    }
    ~InDosSuspend() { m_.SetByte(kDosDataSeg, kInDosOff, saved_); }
    InDosSuspend(const InDosSuspend&) = delete;
    InDosSuspend& operator=(const InDosSuspend&) = delete;

private:
    Memory& m_;
    uint8_t saved_;
};
}  // namespace

void Terminate(uint8_t code, machine::ExitKind kind, uint16_t keepParas) {
    throw machine::ProgramExit{code, kind, keepParas};
}

void Processes::SetUpRoot(const std::string& comspec) {
    auto& m = pc_.mem;
    uint16_t largest = 0, env = 0, psp = 0;
    arena_.Allocate(kMasterEnvParas, 0, env, largest);
    arena_.Allocate(kRootPspParas, 0, psp, largest);
    current_ = psp;
    arena_.SetOwner(env, psp, "COMMAND");
    arena_.SetOwner(psp, psp, "COMMAND");
    const std::string vars = "COMSPEC=" + comspec + std::string(1, '\0') + "PATH=C:\\" + std::string(1, '\0') +
                             "PROMPT=$P$G" + std::string(2, '\0');
    m.WriteBlock(Memory::Lin(env, 0), {reinterpret_cast<const uint8_t*>(vars.data()), vars.size()});

    m.SetWord(psp, 0, 0x20CD);
    m.SetWord(psp, kPspTopSeg, kArenaEnd);
    m.SetWord(psp, kPspParent, psp);
    m.SetWord(psp, kPspEnvironment, env);
    m.SetWord(psp, kPspHandleCount, kHandleCount);
    m.SetFar(Memory::Lin(psp, kPspHandlePtr), FarPtr{kPspHandles, psp});
    files_.table.SetUpStandardHandles(psp);
    dta_ = FarPtr{kPspTail, psp};
}

// A copy of the variables up to the double zero, then a count of 1 and the program's full path.
uint16_t Processes::BuildEnvironment(uint16_t source, const std::string& programPath, uint16_t owner) {
    auto& m = pc_.mem;
    std::vector<uint8_t> bytes;
    if (source != 0) {
        for (uint32_t i = 0; i + 1 < kMaxEnvironment; ++i) {
            const uint8_t c = m.Byte(source, uint16_t(i));
            bytes.push_back(c);
            if (c == 0 && (i == 0 || bytes[i - 1] == 0)) break;
        }
        if (bytes.size() == 1) bytes.push_back(0);
    } else {
        bytes = {0, 0};
    }
    bytes.push_back(1);
    bytes.push_back(0);
    bytes.insert(bytes.end(), programPath.begin(), programPath.end());
    bytes.push_back(0);
    uint16_t seg = 0, largest = 0;
    if (arena_.Allocate(uint16_t((bytes.size() + 15) / 16), current_, seg, largest) != kErrNone) return 0;
    m.WriteBlock(Memory::Lin(seg, 0), bytes);
    arena_.SetOwner(seg, owner, "");
    return seg;
}

DosError Processes::ReadProgram(const std::string& dosPath, Resolved& file, std::string& name,
                                const machine::ProgramInfo*& info) {
    if (const DosError e = storage_.Lookup(dosPath, file); e != kErrNone) return e;
    if (!file.exists || file.isDirectory || file.device != DeviceKind::None) return kErrFileNotFound;
    std::vector<uint8_t> head(kExeHeaderSize);
    const int fd = ::open(file.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kErrAccessDenied;
    const ssize_t n = ::read(fd, head.data(), head.size());
    ::close(fd);
    head.resize(n > 0 ? size_t(n) : 0);
    const auto named = ParseExeHeader(head);
    info = named ? pc_.registered.Find(*named) : nullptr;
    if (info == nullptr) return kErrBadFormat;
    name = *named;
    return kErrNone;
}

void Processes::BuildPsp(uint16_t psp, uint16_t size, uint16_t parent, uint16_t env, const std::vector<uint8_t>& tail,
                         FarPtr fcb1, FarPtr fcb2) {
    auto& m = pc_.mem;
    m.Fill(Memory::Lin(psp, 0), 0x100, 0);
    m.SetWord(psp, 0, 0x20CD);
    m.SetWord(psp, kPspTopSeg, uint16_t(psp + size));
    m.SetFar(Memory::Lin(psp, kPspTerminate), pc_.GetVector(0x22));
    m.SetFar(Memory::Lin(psp, kPspBreak), pc_.GetVector(0x23));
    m.SetFar(Memory::Lin(psp, kPspCritical), pc_.GetVector(0x24));
    m.SetWord(psp, kPspParent, parent);
    m.SetWord(psp, kPspEnvironment, env);
    m.SetWord(psp, kPspHandleCount, kHandleCount);
    m.SetFar(Memory::Lin(psp, kPspHandlePtr), FarPtr{kPspHandles, psp});
    m.SetWord(psp, 0x50, 0x21CD);
    m.SetByte(psp, 0x52, 0xCB);
    files_.table.Inherit(parent, psp);
    for (int i = 0; i < 16; ++i) {
        m.SetByte(psp, uint16_t(kPspFcb1 + i), fcb1.IsNil() ? 0 : m.Byte(fcb1 + uint16_t(i)));
        m.SetByte(psp, uint16_t(kPspFcb2 + i), fcb2.IsNil() ? 0 : m.Byte(fcb2 + uint16_t(i)));
    }
    const size_t len = std::min<size_t>(tail.size(), kMaxTail);
    m.SetByte(psp, kPspTail, uint8_t(len));
    for (size_t i = 0; i < len; ++i) m.SetByte(psp, uint16_t(kPspTail + 1 + i), tail[i]);
    m.SetByte(psp, uint16_t(kPspTail + 1 + len), 0x0D);
}

ExecResult Processes::Exec(const std::string& dosPath, uint16_t envSeg, const std::vector<uint8_t>& tail, FarPtr fcb1,
                           FarPtr fcb2) {
    auto& m = pc_.mem;
    Resolved file;
    std::string name;
    const machine::ProgramInfo* info = nullptr;
    if (const DosError e = ReadProgram(dosPath, file, name, info); e != kErrNone) return {e};
    const uint16_t parent = current_;
    const uint16_t env = BuildEnvironment(envSeg != 0 ? envSeg : m.Word(parent, kPspEnvironment), file.dosPath, parent);
    if (env == 0) return {kErrNoMemory};
    const uint32_t need = 0x10u + info->imageParas + info->heapMinParas;
    const uint16_t largest = arena_.LargestFree();
    if (largest < need) {
        arena_.Free(env);
        return {kErrNoMemory};
    }
    const uint16_t size = uint16_t(std::min<uint32_t>(largest, 0x10u + info->imageParas + info->heapMaxParas));
    uint16_t psp = 0, unused = 0;
    arena_.Allocate(size, current_, psp, unused);
    arena_.SetOwner(psp, psp, name);
    arena_.SetOwner(env, psp, "");
    BuildPsp(psp, size, parent, env, tail, fcb1, fcb2);
    return Run(*info, psp);
}

// The program runs as the current process with its PSP's tail as DTA; on its exit DOS restores
// the vectors the PSP saved, and frees what the program had unless it stays resident.
ExecResult Processes::Run(const machine::ProgramInfo& info, uint16_t psp) {
    auto& m = pc_.mem;
    const uint16_t parent = current_;
    const FarPtr savedDta = dta_;
    current_ = psp;
    dta_ = FarPtr{kPspTail, psp};
    machine::ProgramInstance* inst = pc_.CreateProgram(info, psp);
    machine::ProgramExit exit;
    {
        InDosSuspend suspend(m);
        exit = pc_.RunProgram(inst);
    }
    pc_.SetVector(0x22, m.Far(Memory::Lin(psp, kPspTerminate)));
    pc_.SetVector(0x23, m.Far(Memory::Lin(psp, kPspBreak)));
    pc_.SetVector(0x24, m.Far(Memory::Lin(psp, kPspCritical)));
    uint8_t type = storage_.TakeAbort() ? kExitAborted : 0;
    if (exit.kind == machine::ExitKind::Resident) {
        uint16_t ignored = 0;
        arena_.Resize(psp, std::max<uint16_t>(exit.keepParas, 6), ignored);
        inst->resident = true;
        type = kExitResident;
    } else {
        files_.CloseAll(psp);
        arena_.FreeOwnedBy(psp);
        pc_.ReleaseProgram(inst);
    }
    current_ = parent;
    dta_ = savedDta;
    lastReturn_ = uint16_t(exit.code | (type << 8));
    return ExecResult{kErrNone, exit.code, type};
}

uint16_t Processes::TakeReturnCode() {
    const uint16_t code = lastReturn_;
    lastReturn_ = 0;
    return code;
}

namespace {

// 00h, 4Ch: the program ends (00h with code 0).
void TerminateCall(Dos&, Regs& r) { Terminate(r.AH() == 0x00 ? 0 : r.AL(), machine::ExitKind::Normal, 0); }

// 31h: the program ends and keeps DX paragraphs of its block.
void KeepResident(Dos&, Regs& r) { Terminate(r.AL(), machine::ExitKind::Resident, r.dx); }

// 4B00h: the program at DS:DX with the parameter block at ES:BX (environment, tail, two FCBs).
void ExecCall(Dos& dos, Regs& r) {
    auto& m = dos.pc.mem;
    if (r.AL() != 0x00) {
        Finish(dos, r, kErrInvalidFunction);
        return;
    }
    const std::string path = m.ReadString(r.DsDx(), 127);
    const FarPtr block = r.EsBx();
    const uint16_t env = m.Word(block);
    const FarPtr tailPtr = m.Far(block.Linear() + 2);
    const uint8_t tailLen = std::min<uint8_t>(m.Byte(tailPtr), kMaxTail);
    std::vector<uint8_t> tail(tailLen);
    m.ReadBlock(tailPtr.Linear() + 1, tail);
    const ExecResult res = dos.processes.Exec(path, env, tail, m.Far(block.Linear() + 6), m.Far(block.Linear() + 10));
    Finish(dos, r, res.error);
}

// 4Dh: AL the last child's exit code, AH how it ended.
void ReturnCode(Dos& dos, Regs& r) {
    r.ax = dos.processes.TakeReturnCode();
    Finish(dos, r, kErrNone);
}

// 50h: BX becomes the current PSP; 51h, 62h: BX the current PSP.
void SetPsp(Dos& dos, Regs& r) { dos.processes.SetCurrent(r.bx); }
void GetPsp(Dos& dos, Regs& r) { r.bx = dos.processes.Current(); }

// 1Ah: DS:DX the new DTA; 2Fh: ES:BX the DTA.
void SetDta(Dos& dos, Regs& r) { dos.processes.SetDta(r.DsDx()); }

void GetDta(Dos& dos, Regs& r) {
    const FarPtr dta = dos.processes.Dta();
    r.es = dta.seg;
    r.bx = dta.off;
}

}  // namespace

void AddProcessServices(ServiceTable& t) {
    t[0x00] = TerminateCall;
    t[0x4C] = TerminateCall;
    t[0x31] = KeepResident;
    t[0x4B] = ExecCall;
    t[0x4D] = ReturnCode;
    t[0x50] = SetPsp;
    t[0x51] = GetPsp;
    t[0x62] = GetPsp;
    t[0x1A] = SetDta;
    t[0x2F] = GetDta;
}

}  // namespace dos
