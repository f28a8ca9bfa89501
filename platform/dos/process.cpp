// platform/dos/process.cpp: processes: the root process, EXEC, exit and keep-resident.
#include <unistd.h>

#include <fcntl.h>

#include "platform/dos/dos.h"
#include "platform/dos/exe_header.h"

namespace dos {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

namespace {
constexpr uint16_t kRootPspParas = 0x20;
constexpr uint16_t kMasterEnvParas = 0x20;   // 512 bytes, as COMMAND.COM's default
constexpr uint32_t kMaxEnvironment = 0x8000;

// Restores the interrupted InDOS count when a program that EXEC started returns or unwinds.
class InDosSuspend {
public:
    InDosSuspend(machine::Memory& m) : m_(m), saved_(m.Byte(kDosDataSeg, kInDosOff)) {
        m_.SetByte(kDosDataSeg, kInDosOff, 0);
    }
    ~InDosSuspend() { m_.SetByte(kDosDataSeg, kInDosOff, saved_); }
    InDosSuspend(const InDosSuspend&) = delete;
    InDosSuspend& operator=(const InDosSuspend&) = delete;

private:
    machine::Memory& m_;
    uint8_t saved_;
};
}  // namespace

void Dos::Install(const std::string& comspec) {
    auto& m = pc_.mem;
    InstallVectors();
    m.SetByte(uint16_t(kFirstMcb), 0, 'Z');
    m.SetWord(uint16_t(kFirstMcb), 1, 0);
    m.SetWord(uint16_t(kFirstMcb), 3, uint16_t(kArenaEnd - kFirstMcb - 1));

    // The standard devices: AUX, CON and PRN, as the first three entries of the file table.
    for (DeviceKind k : {DeviceKind::Aux, DeviceKind::Con, DeviceKind::Prn}) {
        auto f = std::make_shared<OpenFile>();
        f->device = k;
        f->mode = 2;
        fs.table.push_back(f);
    }
    uint16_t largest = 0, env = 0, psp = 0;
    Allocate(kMasterEnvParas, env, largest);
    Allocate(kRootPspParas, psp, largest);
    rootPsp_ = psp;
    currentPsp_ = psp;
    SetOwner(env, psp, "COMMAND");
    SetOwner(psp, psp, "COMMAND");
    std::string vars = "COMSPEC=" + comspec + std::string(1, '\0') + "PATH=C:\\" + std::string(1, '\0') +
                       "PROMPT=$P$G" + std::string(2, '\0');
    m.WriteBlock(machine::Memory::Lin(env, 0), {reinterpret_cast<const uint8_t*>(vars.data()), vars.size()});

    m.SetWord(psp, 0, 0x20CD);
    m.SetWord(psp, kPspTopSeg, kArenaEnd);
    m.SetWord(psp, kPspParent, psp);
    m.SetWord(psp, kPspEnvironment, env);
    m.SetWord(psp, kPspHandleCount, kHandleCount);
    m.SetFar(machine::Memory::Lin(psp, kPspHandlePtr), FarPtr{kPspHandles, psp});
    const uint8_t standard[kHandleCount] = {1, 1, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < kHandleCount; ++i) m.SetByte(psp, uint16_t(kPspHandles + i), standard[i]);
    fs.table[1]->references = 3;
    fs.table[0]->references = 1;
    fs.table[2]->references = 1;
    dta_ = FarPtr{kPspTail, psp};
}

uint16_t Dos::BuildEnvironment(uint16_t source, const std::string& programPath, uint16_t owner) {
    auto& m = pc_.mem;
    std::vector<uint8_t> bytes;
    if (source != 0) {
        // The variables up to the double zero.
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
    if (Allocate(uint16_t((bytes.size() + 15) / 16), seg, largest) != kErrNone) return 0;
    m.WriteBlock(machine::Memory::Lin(seg, 0), bytes);
    SetOwner(seg, owner, "");
    return seg;
}

ExecResult Dos::Exec(const std::string& dosPath, const std::string& tail) {
    std::vector<uint8_t> t(tail.begin(), tail.end());
    return Load(dosPath, 0, t, FarPtr{}, FarPtr{});
}

ExecResult Dos::Load(const std::string& dosPath, uint16_t envSeg, const std::vector<uint8_t>& tail, FarPtr fcb1,
                     FarPtr fcb2) {
    auto& m = pc_.mem;
    Resolved file;
    if (const DosError e = Lookup(dosPath, file); e != kErrNone) return {e};
    if (!file.exists || file.isDirectory || file.device != DeviceKind::None) return {kErrFileNotFound};
    std::vector<uint8_t> head(kExeHeaderSize);
    {
        const int fd = ::open(file.hostPath.c_str(), O_RDONLY);
        if (fd < 0) return {kErrAccessDenied};
        const ssize_t n = ::read(fd, head.data(), head.size());
        ::close(fd);
        head.resize(n > 0 ? size_t(n) : 0);
    }
    const auto name = ParseExeHeader(head);
    const machine::ProgramInfo* info = name ? programs_.Find(*name) : nullptr;
    if (info == nullptr) return {kErrBadFormat};

    const uint16_t parent = currentPsp_;
    const uint16_t env = BuildEnvironment(envSeg != 0 ? envSeg : m.Word(parent, kPspEnvironment), file.dosPath, parent);
    if (env == 0) return {kErrNoMemory};
    const uint32_t need = 0x10u + info->imageParas + info->heapMinParas;
    const uint16_t largest = LargestFree();
    if (largest < need) {
        Free(env);
        return {kErrNoMemory};
    }
    const uint16_t size = uint16_t(std::min<uint32_t>(largest, 0x10u + info->imageParas + info->heapMaxParas));
    uint16_t psp = 0, unused = 0;
    Allocate(size, psp, unused);
    const std::string mcbName = *name;
    SetOwner(psp, psp, mcbName);
    SetOwner(env, psp, "");

    // The PSP.
    m.Fill(machine::Memory::Lin(psp, 0), 0x100, 0);
    m.SetWord(psp, 0, 0x20CD);
    m.SetWord(psp, kPspTopSeg, uint16_t(psp + size));
    m.SetFar(machine::Memory::Lin(psp, kPspTerminate), pc_.GetVector(0x22));
    m.SetFar(machine::Memory::Lin(psp, kPspBreak), pc_.GetVector(0x23));
    m.SetFar(machine::Memory::Lin(psp, kPspCritical), pc_.GetVector(0x24));
    m.SetWord(psp, kPspParent, parent);
    m.SetWord(psp, kPspEnvironment, env);
    m.SetWord(psp, kPspHandleCount, kHandleCount);
    m.SetFar(machine::Memory::Lin(psp, kPspHandlePtr), FarPtr{kPspHandles, psp});
    m.SetWord(psp, 0x50, 0x21CD);
    m.SetByte(psp, 0x52, 0xCB);
    // Handles are inherited unless opened with the no-inherit bit.
    const FarPtr parentJft = m.Far(machine::Memory::Lin(parent, kPspHandlePtr));
    for (int h = 0; h < kHandleCount; ++h) {
        uint8_t sft = m.Byte(parentJft + uint16_t(h));
        if (sft < fs.table.size() && fs.table[sft] && !(fs.table[sft]->mode & 0x80)) {
            ++fs.table[sft]->references;
        } else {
            sft = 0xFF;
        }
        m.SetByte(psp, uint16_t(kPspHandles + h), sft);
    }
    for (int i = 0; i < 16; ++i) {
        m.SetByte(psp, uint16_t(0x5C + i), fcb1.IsNil() ? 0 : m.Byte(fcb1 + uint16_t(i)));
        m.SetByte(psp, uint16_t(0x6C + i), fcb2.IsNil() ? 0 : m.Byte(fcb2 + uint16_t(i)));
    }
    const size_t len = std::min<size_t>(tail.size(), 126);
    m.SetByte(psp, kPspTail, uint8_t(len));
    for (size_t i = 0; i < len; ++i) m.SetByte(psp, uint16_t(kPspTail + 1 + i), tail[i]);
    m.SetByte(psp, uint16_t(kPspTail + 1 + len), 0x0D);

    const FarPtr savedDta = dta_;
    currentPsp_ = psp;
    dta_ = FarPtr{kPspTail, psp};
    machine::ProgramInstance* inst = pc_.CreateProgram(*info, psp);

    machine::ProgramExit exit;
    {
        InDosSuspend suspend(m);
        exit = pc_.RunProgram(inst);
    }
    // What DOS does on every exit: the vectors the PSP saved come back.
    pc_.SetVector(0x22, m.Far(machine::Memory::Lin(psp, kPspTerminate)));
    pc_.SetVector(0x23, m.Far(machine::Memory::Lin(psp, kPspBreak)));
    pc_.SetVector(0x24, m.Far(machine::Memory::Lin(psp, kPspCritical)));
    uint8_t type = abortRequested_ ? 2 : 0;
    abortRequested_ = false;
    if (exit.kind == machine::ExitKind::Resident) {
        uint16_t ignored = 0;
        Resize(psp, std::max<uint16_t>(exit.keepParas, 6), ignored);
        inst->resident = true;
        type = 3;
    } else {
        CloseAllHandles(psp);
        FreeOwnedBy(psp);
        pc_.ReleaseProgram(inst);
    }
    currentPsp_ = parent;
    dta_ = savedDta;
    lastReturn_ = uint16_t(exit.code | (type << 8));
    return ExecResult{kErrNone, exit.code, type};
}

void Dos::Terminate(uint8_t code, machine::ExitKind kind, uint16_t keepParas) {
    throw machine::ProgramExit{code, kind, keepParas};
}

bool Dos::ProcessService(Regs& r) {
    auto& m = pc_.mem;
    switch (r.AH()) {
    case 0x00:
        Terminate(0, machine::ExitKind::Normal, 0);
    case 0x31:
        Terminate(r.AL(), machine::ExitKind::Resident, r.dx);
    case 0x4C:
        Terminate(r.AL(), machine::ExitKind::Normal, 0);
    case 0x4B: {
        if (r.AL() != 0x00) {
            Fail(r, kErrInvalidFunction);
            return true;
        }
        const std::string path = m.ReadString(r.DsDx(), 127);
        const FarPtr block = r.EsBx();
        const uint16_t env = m.Word(block);
        const FarPtr tailPtr = m.Far(block.Linear() + 2);
        const uint8_t tailLen = std::min<uint8_t>(m.Byte(tailPtr), 126);
        std::vector<uint8_t> tail(tailLen);
        m.ReadBlock(tailPtr.Linear() + 1, tail);
        const ExecResult res = Load(path, env, tail, m.Far(block.Linear() + 6), m.Far(block.Linear() + 10));
        if (res.error != kErrNone) {
            Fail(r, res.error);
        } else {
            Ok(r);
        }
        return true;
    }
    case 0x4D:
        r.ax = lastReturn_;
        lastReturn_ = 0;
        Ok(r);
        return true;
    case 0x50:
        currentPsp_ = r.bx;
        return true;
    case 0x51:
    case 0x62:
        r.bx = currentPsp_;
        return true;
    default:
        return false;
    }
}

}  // namespace dos
