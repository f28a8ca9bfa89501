// platform/lksrun/lksrun.cpp: the executive's records, its int 60h service and its run loop.
#include "platform/lksrun/lksrun.h"

#include <array>

namespace lksrun {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

namespace {

// Where the records sit in the executive's own memory block.
constexpr uint16_t kSignatureAt = 0x0000;
constexpr uint16_t kParamsAt = 0x0020;
constexpr uint16_t kProgramAt = 0x0100;
constexpr uint16_t kParameterAt = 0x0200;
constexpr uint16_t kTitleAt = 0x0300;
constexpr uint16_t kBlockParas = 0x0040;

constexpr std::array<uint8_t, 9> kSignature = {'T', 'a', 'r', 'n', 'w', 'i', 'c', 'k', 0};
constexpr uint16_t kDisplay = 2, kFlags = 6, kFloppyCount = 8, kTwoDiskIssue = 9;
constexpr uint8_t kFlagSoundOff = 0x02, kFlagMouseOff = 0x04, kFlagParamPresent = 0x80;

constexpr const char* kMenuFile = "LKSMENU.EXE";
constexpr const char* kHandOverTail = " /LKSI";
constexpr uint8_t kMonochrome = 1;

std::string Printable(const std::string& s) {
    std::string out;
    for (const char c : s) out.push_back(uint8_t(c) < 0x20 || uint8_t(c) == 0x7F ? '?' : c);
    return out;
}

// The floppy drives the BIOS equipment word counts.
uint8_t EquipmentFloppies(machine::Memory& mem) {
    const uint16_t equipment = mem.Word(machine::kDataSeg, 0x0010);
    return (equipment & 1) != 0 ? uint8_t(((equipment >> 6) & 3) + 1) : 0;
}

std::optional<std::string> OptionError(const ExecutiveOptions& o) {
    if (o.displayType > 4) return "the display type must be 0 to 4";
    if (o.cgaColour > 15) return "the CGA colour must be 0 to 15";
    if (o.floppyCount && *o.floppyCount > 4) return "the floppy drive count must be 0 to 4";
    return std::nullopt;
}

class Executive {
public:
    Executive(Machine& pc, dos::Dos& dos, const machine::ProgramTable& programs, const ExecutiveOptions& options)
        : pc_(pc), dos_(dos), programs_(programs), options_(options) {}
    ~Executive();
    Executive(const Executive&) = delete;
    Executive& operator=(const Executive&) = delete;

    ExecutiveResult Run();

private:
    std::optional<std::string> Open();
    void LayOutRecords();
    void Service(Regs& r);
    std::optional<std::string> RunMenu();
    std::optional<std::string> RunHandedOver(const std::string& name);
    std::optional<std::string> Refusal(const std::string& name);
    void EnterIssueFolder();
    void SetTextMode();
    void ClearBuffer(uint16_t at) { pc_.mem.Fill(machine::Memory::Lin(seg_, at), kBufferSize, 0); }
    std::string PathOf(const std::string& name) const;
    ExecutiveResult Stop(const std::string& why);

    Machine& pc_;
    dos::Dos& dos_;
    const machine::ProgramTable& programs_;
    const ExecutiveOptions& options_;
    std::string issueDir_;     // canonical, "C:\" or "C:\ISSUE"
    uint16_t seg_ = 0;
    FarPtr saved60_{};
    bool hooked_ = false;
    FarPtr passed_{};          // what function 1 was handed; kept, never used
};

Executive::~Executive() {
    if (hooked_) pc_.SetVector(kExecutiveVector, saved60_);
    if (seg_ != 0) dos_.arena.Free(seg_);
}

std::optional<std::string> Executive::Open() {
    if (const auto e = OptionError(options_)) return *e;
    dos::Resolved dir;
    if (dos_.fs.Resolve(options_.issueDir, dir) != dos::kErrNone || !dir.exists || !dir.isDirectory) {
        return "the issue folder " + Printable(options_.issueDir) + " does not exist";
    }
    issueDir_ = dir.dosPath;
    uint16_t largest = 0;
    if (dos_.arena.Allocate(kBlockParas, dos_.processes.Current(), seg_, largest) != dos::kErrNone) {
        seg_ = 0;
        return "not enough memory for the executive's records";
    }
    LayOutRecords();
    saved60_ = pc_.GetVector(kExecutiveVector);
    pc_.SetVector(kExecutiveVector, pc_.AddPlatformService("LKSRUN int 60h", [this](Regs& r) { Service(r); }));
    hooked_ = true;
    return std::nullopt;
}

void Executive::LayOutRecords() {
    auto& m = pc_.mem;
    m.Fill(machine::Memory::Lin(seg_, 0), uint32_t(kBlockParas) * 16, 0);
    for (uint16_t i = 0; i < kSignature.size(); ++i) m.SetByte(seg_, uint16_t(kSignatureAt + i), kSignature[i]);
    const uint16_t buffers[] = {kProgramAt, kParameterAt, kTitleAt};
    for (uint16_t i = 0; i < 3; ++i) {
        m.SetFar(machine::Memory::Lin(seg_, uint16_t(kSignatureAt + 9 + 4 * i)), FarPtr{buffers[i], seg_});
    }
    const uint8_t type = options_.displayType;
    m.SetByte(seg_, kParamsAt + kDisplay, type == 0 ? 0 : uint8_t(type | (options_.cgaColour << 4)));
    m.SetByte(seg_, kParamsAt + kFlags,
              uint8_t((options_.soundOff ? kFlagSoundOff : 0) | (options_.mouseOff ? kFlagMouseOff : 0)));
    m.SetByte(seg_, kParamsAt + kFloppyCount, options_.floppyCount.value_or(EquipmentFloppies(m)));
    m.SetByte(seg_, kParamsAt + kTwoDiskIssue, options_.twoDiskIssue ? 1 : 0);
}

// Function 2 gives the signature block, 0 the parameter block; only AH is looked at.
void Executive::Service(Regs& r) {
    switch (r.AH()) {
    case 0:
        r.es = seg_;
        r.bx = kParamsAt;
        break;
    case 1:
        passed_ = r.EsBx();
        break;
    case 2:
        r.es = seg_;
        r.bx = kSignatureAt;
        break;
    default:
        break;
    }
}

std::string Executive::PathOf(const std::string& name) const {
    return issueDir_ + (issueDir_.back() == '\\' ? "" : "\\") + name;
}

// Every start finds the issue folder current, whatever the last program changed.
void Executive::EnterIssueFolder() {
    dos_.fs.currentDrive = issueDir_[0] - 'A';
    dos_.fs.ChangeDir(issueDir_);
}

// The menu leaves its graphics mode set, and text-mode programs never set one of their own.
void Executive::SetTextMode() {
    const uint8_t type = pc_.mem.Byte(seg_, kParamsAt + kDisplay) & 0x0F;
    Regs v;
    v.ax = type == kMonochrome ? 0x0007 : 0x0003;
    pc_.Intr(0x10, v);
}

ExecutiveResult Executive::Stop(const std::string& why) {
    const std::string text = "LKSRUN: " + why + "\r\n";
    for (const char c : text) {
        Regs r;
        r.SetAH(0x02);
        r.SetDL(uint8_t(c));
        pc_.Intr(0x21, r);
    }
    return ExecutiveResult{1, "LKSRUN: " + why};
}

// A menu that stopped before writing a name must not rerun the last program, so the buffer
// is emptied first; a menu that fails ends the run rather than being started again and again.
std::optional<std::string> Executive::RunMenu() {
    ClearBuffer(kProgramAt);
    EnterIssueFolder();
    const dos::ExecResult menu = dos_.Exec(PathOf(kMenuFile), "");
    if (menu.error != dos::kErrNone) {
        return std::string("cannot start ") + kMenuFile + ": " + dos::DosErrorText(menu.error);
    }
    if (menu.exitCode != 0) return std::string(kMenuFile) + " ended with exit code " + std::to_string(menu.exitCode);
    return std::nullopt;
}

// Only a bare 8.3 name of a registered program whose executable is in the issue folder.
std::optional<std::string> Executive::Refusal(const std::string& name) {
    const std::string shown = "\"" + Printable(name) + "\"";
    if (name.find_first_of("\\/:") != std::string::npos || !dos::IsValid83(name)) {
        return "refused " + shown + ": not a bare 8.3 file name";
    }
    const std::string upper = dos::Upper(name);
    const size_t dot = upper.find('.');
    if (dot == std::string::npos || upper.substr(dot) != ".EXE") return "refused " + shown + ": not an .EXE file";
    if (programs_.Find(upper.substr(0, dot)) == nullptr) return "refused " + shown + ": no such program in this issue";
    dos::Resolved file;
    if (dos_.fs.Resolve(PathOf(upper), file) != dos::kErrNone || !file.exists || file.isDirectory ||
        file.device != dos::DeviceKind::None) {
        return "refused " + shown + ": it is not in the issue folder " + issueDir_;
    }
    return std::nullopt;
}

// The parameter string is for the one program it was handed over with.
std::optional<std::string> Executive::RunHandedOver(const std::string& name) {
    if (auto why = Refusal(name)) return why;
    SetTextMode();
    EnterIssueFolder();
    const dos::ExecResult run = dos_.Exec(PathOf(dos::Upper(name)), kHandOverTail);
    const uint8_t flags = pc_.mem.Byte(seg_, kParamsAt + kFlags);
    pc_.mem.SetByte(seg_, kParamsAt + kFlags, uint8_t(flags & ~kFlagParamPresent));
    ClearBuffer(kParameterAt);
    if (run.error != dos::kErrNone) return "cannot start " + Printable(name) + ": " + dos::DosErrorText(run.error);
    return std::nullopt;
}

ExecutiveResult Executive::Run() {
    if (auto why = Open()) return Stop(*why);
    for (;;) {
        std::optional<std::string> why = RunMenu();
        if (!why) {
            const std::string name = pc_.mem.ReadString(FarPtr{kProgramAt, seg_}, kBufferSize - 1);
            if (name.empty()) return ExecutiveResult{};
            why = RunHandedOver(name);
        }
        if (why) {
            SetTextMode();   // the menu may have left graphics: the message must be readable
            return Stop(*why);
        }
    }
}

}  // namespace

ExecutiveResult RunExecutive(Machine& pc, dos::Dos& dos, const machine::ProgramTable& programs,
                             const ExecutiveOptions& options) {
    Executive executive(pc, dos, programs, options);
    return executive.Run();
}

}  // namespace lksrun
