// platform/lksrun/lksrun.cpp: the executive's command line, its records, its int 60h service and
// its run loop.
#include "platform/lksrun/lksrun.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/lksrun/records.h"
#include "platform/machine/machine.h"
#include "platform/runtime/startup.h"
#include "platform/runtime/state.h"

namespace lksrun {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

namespace {

// Where the records sit in the executive's block.
constexpr uint16_t kSignatureAt = 0x0000;
constexpr uint16_t kParamsAt = 0x0020;
constexpr uint16_t kProgramAt = 0x0100;
constexpr uint16_t kParameterAt = 0x0200;
constexpr uint16_t kTitleAt = 0x0300;
constexpr uint16_t kBlockParas = 0x0040;

// Its own data, after the handler stubs and the run-time library's path at the start of its code segment.
constexpr uint16_t kImageParas = 0x0040;
constexpr uint16_t kExecBlockAt = 0x0180, kTailAt = 0x0190, kFcbAt = 0x0210, kFolderAt = 0x0230;

constexpr const char* kMenuFile = "LKSMENU.EXE";
constexpr const char* kHandOverTail = " /LKSI";
constexpr uint8_t kMonochrome = 1;
constexpr uint16_t kDirectoryAttr = 0x10;

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return s;
}

std::string Printable(const std::string& s) {
    std::string out;
    for (const char c : s) out.push_back(uint8_t(c) < 0x20 || uint8_t(c) == 0x7F ? '?' : c);
    return out;
}

// A name DOS can hold: up to eight characters, a dot and up to three, none that names may not have.
bool Is83Name(const std::string& name) {
    const auto nameChar = [](char c) {
        const uint8_t u = uint8_t(c);
        return u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
    };
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != std::string::npos && ext.empty())) return false;
    for (const char c : base + ext) {
        if (!nameChar(c)) return false;
    }
    return true;
}

// Text to standard output, a character at a time through DOS 02h.
void Say(Machine& pc, const std::string& text) {
    for (const char c : text) rt::Dos(pc, 0x0200, 0, 0, uint8_t(c));
}

std::optional<std::string> OptionError(const ExecutiveOptions& o) {
    if (o.displayType > 4) return "the display type must be 0 to 4";
    if (o.cgaColour > 15) return "the CGA colour must be 0 to 15";
    if (o.floppyCount && *o.floppyCount > 4) return "the floppy drive count must be 0 to 4";
    return std::nullopt;
}

bool ParseSmall(const std::string& text, uint8_t& value) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned v = unsigned(std::stoul(text));
    if (v > 255) return false;
    value = uint8_t(v);
    return true;
}

// One switch: "/NAME" or "/NAME:VALUE".
bool ParseSwitch(const std::string& word, ExecutiveOptions& o) {
    const size_t colon = word.find(':');
    const std::string name = Upper(word.substr(0, colon));
    if (colon == std::string::npos) {
        bool* flag = name == "/NOSOUND" ? &o.soundOff : name == "/NOMOUSE" ? &o.mouseOff
                   : name == "/TWODISK" ? &o.twoDiskIssue : nullptr;
        if (flag != nullptr) *flag = true;
        return flag != nullptr;
    }
    const std::string value = word.substr(colon + 1);
    if (name == "/ISSUE") {
        o.issueDir = value;
        return !value.empty();
    }
    if (name == "/FLOPPIES") {
        uint8_t n = 0;
        if (!ParseSmall(value, n)) return false;
        o.floppyCount = n;
        return true;
    }
    if (name != "/DISPLAY") return false;
    const size_t second = value.find(':');
    if (!ParseSmall(value.substr(0, second), o.displayType)) return false;
    return second == std::string::npos || ParseSmall(value.substr(second + 1), o.cgaColour);
}

class Executive {
public:
    Executive(Machine& pc, const ExecutiveOptions& options)
        : pc_(pc), options_(options), data_(pc.Current()->CodeSeg()) {}
    ~Executive();
    Executive(const Executive&) = delete;
    Executive& operator=(const Executive&) = delete;

    int Run();

private:
    std::optional<std::string> Open();
    std::optional<std::string> CurrentFolder(uint8_t drive);
    std::optional<std::string> FindIssueFolder();
    void LayOutRecords();
    void Service(Regs& r);
    uint8_t EquipmentFloppies();
    std::optional<std::string> RunMenu();
    std::optional<std::string> RunHandedOver(const std::string& name);
    std::optional<std::string> Refusal(const std::string& name);
    // Starts a program through EXEC; its exit code, or the DOS error with carry.
    Regs Start(const std::string& path, const std::string& tail);
    void EnterIssueFolder();
    void SetTextMode();
    void ClearBuffer(uint16_t at) { pc_.mem.Fill(machine::Memory::Lin(seg_, at), kBufferSize, 0); }
    std::string PathOf(const std::string& name) const { return Join(issueDir_, name); }
    static std::string Join(const std::string& folder, const std::string& name);
    bool IsFile(const std::string& path);
    std::string FolderOf(const std::string& name);
    int Stop(const std::string& why);
    void Close();

    Machine& pc_;
    const ExecutiveOptions& options_;
    uint16_t data_;            // its own data segment
    std::string issueDir_;     // canonical, "C:\" or "C:\ISSUE"
    uint16_t seg_ = 0;         // the records' block
    FarPtr saved60_{};
    bool hooked_ = false;
    FarPtr passed_{};          // what function 1 was handed; kept, never used
};

Executive::~Executive() {
    if (hooked_) pc_.SetVector(kExecutiveVector, saved60_);
}

// "C:\ISSUE": the current folder of a drive (1 = A:), as 47h gives it.
std::optional<std::string> Executive::CurrentFolder(uint8_t drive) {
    Regs r;
    r.ax = 0x4700;
    r.dx = drive;
    r.ds = data_;
    r.si = kFolderAt;
    pc_.Intr(0x21, r);
    if (r.Carry()) return std::nullopt;
    return std::string(1, char('A' + drive - 1)) + ":\\" + pc_.mem.ReadString(FarPtr{kFolderAt, data_}, 64);
}

// The folder as DOS names it, found by going there; the drive and folder that were current stay so.
std::optional<std::string> Executive::FindIssueFolder() {
    const std::string& dir = options_.issueDir;
    const uint8_t current = rt::Dos(pc_, 0x1900).AL();
    const uint8_t drive = dir.size() >= 2 && dir[1] == ':' ? uint8_t(Upper(dir.substr(0, 1))[0] - 'A') : current;
    rt::Dos(pc_, 0x0E00, 0, 0, drive);
    const std::optional<std::string> before = CurrentFolder(uint8_t(drive + 1));
    std::optional<std::string> found;
    if (before && !rt::DosPath(pc_, 0x3B00, dir).Carry()) found = CurrentFolder(uint8_t(drive + 1));
    if (before) rt::DosPath(pc_, 0x3B00, *before);
    rt::Dos(pc_, 0x0E00, 0, 0, current);
    if (!found) return "the issue folder " + Printable(dir) + " does not exist";
    issueDir_ = *found;
    return std::nullopt;
}

std::optional<std::string> Executive::Open() {
    if (const auto e = OptionError(options_)) return *e;
    if (auto e = FindIssueFolder()) return e;
    const Regs block = rt::Dos(pc_, 0x4800, kBlockParas);
    if (block.Carry()) return "not enough memory for the executive's records";
    seg_ = block.ax;
    LayOutRecords();
    saved60_ = pc_.GetVector(kExecutiveVector);
    pc_.SetVector(kExecutiveVector, pc_.AddProgramHandler([this](Regs& r) { Service(r); }));
    hooked_ = true;
    return std::nullopt;
}

// The floppy drives the BIOS equipment word counts.
uint8_t Executive::EquipmentFloppies() {
    Regs r;
    pc_.Intr(0x11, r);
    return (r.ax & 1) != 0 ? uint8_t(((r.ax >> 6) & 3) + 1) : 0;
}

void Executive::LayOutRecords() {
    auto& m = pc_.mem;
    m.Fill(machine::Memory::Lin(seg_, 0), uint32_t(kBlockParas) * 16, 0);
    for (uint16_t i = 0; i < kSignature.size(); ++i) m.SetByte(seg_, uint16_t(kSignatureAt + i), uint8_t(kSignature[i]));
    const std::array<uint16_t, 3> buffers = {kProgramAt, kParameterAt, kTitleAt};
    const std::array<uint16_t, 3> fields = {ExecSignatureBlock::programBuffer, ExecSignatureBlock::parameterBuffer,
                                            ExecSignatureBlock::titleBuffer};
    for (size_t i = 0; i < buffers.size(); ++i) {
        m.SetFar(machine::Memory::Lin(seg_, uint16_t(kSignatureAt + fields[i])), FarPtr{buffers[i], seg_});
    }
    const uint8_t type = options_.displayType;
    m.SetByte(seg_, kParamsAt + ExecParamBlock::display, type == 0 ? 0 : uint8_t(type | (options_.cgaColour << 4)));
    m.SetByte(seg_, kParamsAt + ExecParamBlock::flags,
              uint8_t((options_.soundOff ? FlagSoundOff : 0) | (options_.mouseOff ? FlagMouseOff : 0)));
    m.SetByte(seg_, kParamsAt + ExecParamBlock::floppyCount, options_.floppyCount.value_or(EquipmentFloppies()));
    m.SetByte(seg_, kParamsAt + ExecParamBlock::twoDiskIssue, options_.twoDiskIssue ? 1 : 0);
}

// Function 2 gives the signature block, 0 the parameter block; only AH is looked at.
void Executive::Service(Regs& r) {
    switch (r.AH()) {
    case kFunParamBlock:
        r.es = seg_;
        r.bx = kParamsAt;
        break;
    case kFunPassPointer:
        passed_ = r.EsBx();
        break;
    case kFunSignature:
        r.es = seg_;
        r.bx = kSignatureAt;
        break;
    default:
        break;
    }
}

std::string Executive::Join(const std::string& folder, const std::string& name) {
    return folder + (folder.back() == '\\' ? "" : "\\") + name;
}

bool Executive::IsFile(const std::string& path) {
    const Regs attr = rt::DosPath(pc_, 0x4300, path);
    return !attr.Carry() && (attr.cx & kDirectoryAttr) == 0;
}

// The folder that holds a program: the issue folder, or, for an issue on two disks read from a
// floppy, the root of the other floppy drive, where its second disk is; empty when neither has it.
std::string Executive::FolderOf(const std::string& name) {
    if (IsFile(PathOf(name))) return issueDir_;
    const char drive = issueDir_[0];
    const uint8_t floppies = pc_.mem.Byte(seg_, kParamsAt + ExecParamBlock::floppyCount);
    if (!options_.twoDiskIssue || floppies < 2 || (drive != 'A' && drive != 'B')) return {};
    const std::string other = std::string(1, drive == 'A' ? 'B' : 'A') + ":\\";
    return IsFile(other + name) ? other : std::string();
}

// Every start finds the issue folder current, whatever the last program changed.
void Executive::EnterIssueFolder() {
    rt::Dos(pc_, 0x0E00, 0, 0, uint16_t(issueDir_[0] - 'A'));
    rt::DosPath(pc_, 0x3B00, issueDir_);
}

// The menu leaves its graphics mode set, and text-mode programs never set one of their own.
void Executive::SetTextMode() {
    const uint8_t type = pc_.mem.Byte(seg_, kParamsAt + ExecParamBlock::display) & 0x0F;
    Regs v;
    v.ax = type == kMonochrome ? 0x0007 : 0x0003;
    pc_.Intr(0x10, v);
}

int Executive::Stop(const std::string& why) {
    Say(pc_, "LKSRUN: " + why + "\r\n");
    return 1;
}

// EXEC 4B00h with this program's environment, the tail and blank FCBs.
Regs Executive::Start(const std::string& path, const std::string& tail) {
    rt::LayOutExecBlock(pc_, FarPtr{kExecBlockAt, data_}, FarPtr{kTailAt, data_}, FarPtr{kFcbAt, data_}, tail);
    const FarPtr name = rt::PutPath(pc_, path);
    const Regs x = rt::Dos(pc_, Regs{.ax = 0x4B00, .bx = kExecBlockAt, .dx = name.off, .ds = name.seg, .es = data_});
    if (x.Carry()) return x;
    Regs code = rt::Dos(pc_, 0x4D00);
    code.SetCarry(false);
    return code;
}

// A menu that stopped before writing a name must not rerun the last program, so the buffer
// is emptied first; a menu that fails ends the run rather than being started again and again.
std::optional<std::string> Executive::RunMenu() {
    ClearBuffer(kProgramAt);
    EnterIssueFolder();
    const Regs menu = Start(PathOf(kMenuFile), "");
    if (menu.Carry()) return std::string("cannot start ") + kMenuFile + ": " + rt::ExecErrorText(menu.ax);
    if (menu.AL() != 0) return std::string(kMenuFile) + " ended with exit code " + std::to_string(menu.AL());
    return std::nullopt;
}

// Only a bare 8.3 name of a registered program whose executable is in the issue folder.
std::optional<std::string> Executive::Refusal(const std::string& name) {
    const std::string shown = "\"" + Printable(name) + "\"";
    if (name.find_first_of("\\/:") != std::string::npos || !Is83Name(name)) {
        return "refused " + shown + ": not a bare 8.3 file name";
    }
    const std::string upper = Upper(name);
    const size_t dot = upper.find('.');
    if (dot == std::string::npos || upper.substr(dot) != ".EXE") return "refused " + shown + ": not an .EXE file";
    if (pc_.registered.Find(upper.substr(0, dot)) == nullptr) return "refused " + shown + ": no such program in this issue";
    if (FolderOf(upper).empty()) return "refused " + shown + ": it is not in the issue folder " + issueDir_;
    return std::nullopt;
}

// The parameter string is for the one program it was handed over with.
std::optional<std::string> Executive::RunHandedOver(const std::string& name) {
    if (auto why = Refusal(name)) return why;
    SetTextMode();
    EnterIssueFolder();
    const std::string upper = Upper(name);
    const Regs run = Start(Join(FolderOf(upper), upper), kHandOverTail);
    const uint8_t flags = pc_.mem.Byte(seg_, kParamsAt + ExecParamBlock::flags);
    pc_.mem.SetByte(seg_, kParamsAt + ExecParamBlock::flags, uint8_t(flags & ~FlagParamPresent));
    ClearBuffer(kParameterAt);
    if (run.Carry()) return "cannot start " + Printable(name) + ": " + rt::ExecErrorText(run.ax);
    return std::nullopt;
}

// The records' block goes back, and int 60h to what it was.
void Executive::Close() {
    if (hooked_) pc_.SetVector(kExecutiveVector, saved60_);
    hooked_ = false;
    Regs r;
    r.ax = 0x4900;
    r.es = seg_;
    pc_.Intr(0x21, r);
    seg_ = 0;
}

int Executive::Run() {
    if (auto why = Open()) return Stop(*why);
    for (;;) {
        std::optional<std::string> why = RunMenu();
        if (!why) {
            const std::string name = pc_.mem.ReadString(FarPtr{kProgramAt, seg_}, kBufferSize - 1);
            if (name.empty()) {
                Close();
                return 0;
            }
            why = RunHandedOver(name);
        }
        if (why) {
            SetTextMode();   // the menu may have left graphics: the message must be readable
            const int status = Stop(*why);
            Close();
            return status;
        }
    }
}

// The command tail at PSP:80h, as DOS left it.
std::string OwnTail(Machine& pc) {
    Regs p;
    p.ax = 0x6200;
    pc.Intr(0x21, p);
    const uint8_t n = std::min<uint8_t>(pc.mem.Byte(p.bx, 0x80), 126);
    std::string tail;
    for (uint8_t i = 0; i < n; ++i) tail.push_back(char(pc.mem.Byte(p.bx, uint16_t(0x81 + i))));
    return tail;
}

int LksrunMain(Machine& pc) {
    ExecutiveOptions options;
    std::string error;
    if (!ParseCommandTail(OwnTail(pc), options, error)) {
        Say(pc, "LKSRUN: " + error + "\r\n");
        return 1;
    }
    Executive executive(pc, options);
    return executive.Run();
}

}  // namespace

std::string CommandTail(const ExecutiveOptions& o) {
    std::string tail;
    if (o.issueDir != ExecutiveOptions{}.issueDir) tail += " /ISSUE:" + o.issueDir;
    if (o.soundOff) tail += " /NOSOUND";
    if (o.mouseOff) tail += " /NOMOUSE";
    if (o.floppyCount) tail += " /FLOPPIES:" + std::to_string(*o.floppyCount);
    if (o.twoDiskIssue) tail += " /TWODISK";
    if (o.displayType != 0) tail += " /DISPLAY:" + std::to_string(o.displayType) + ":" + std::to_string(o.cgaColour);
    return tail;
}

bool ParseCommandTail(const std::string& tail, ExecutiveOptions& options, std::string& error) {
    options = ExecutiveOptions{};
    size_t i = 0;
    while (i < tail.size()) {
        if (tail[i] == ' ' || tail[i] == '\t') {
            ++i;
            continue;
        }
        const size_t end = tail.find_first_of(" \t", i);
        const std::string word = tail.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (!ParseSwitch(word, options)) {
            error = "unknown switch " + Printable(word) +
                    " (/ISSUE:DIR /NOSOUND /NOMOUSE /FLOPPIES:N /TWODISK /DISPLAY:T[:C])";
            return false;
        }
        i = end == std::string::npos ? tail.size() : end;
    }
    return true;
}

machine::ProgramInfo LksrunProgram() {
    machine::ProgramInfo info;
    info.name = "LKSRUN";
    info.main = LksrunMain;
    info.imageParas = kImageParas;
    info.heapMaxParas = 0;   // the menu and the programs take the rest of memory
    return info;
}

}  // namespace lksrun
