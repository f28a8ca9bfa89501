// platform/shell/shell.cpp: the DOS prompt: its line, its internal commands, running programs, and
// its critical-error handler.
#include "platform/shell/shell.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/runtime/startup.h"
#include "platform/runtime/state.h"

namespace shell {

namespace {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

// The prompt's own memory block: its line, a path, the DTA, EXEC's block, the tail, the FCBs, a buffer.
constexpr uint16_t kBlockParas = 0x50;
// Offsets into the block at seg_, which must not overlap. Each path has 64 bytes, the tail needs
// 128 and the two FCBs 32. The buffer ends at 0x300 + 0x200 = 0x500, exactly the 0x50 paragraphs
// allocated, so enlarging any area means raising kBlockParas too.
constexpr uint16_t kLine = 0x000, kPath = 0x100, kPath2 = 0x140, kDta = 0x180, kExecBlock = 0x1C0, kTail = 0x200,
                   kFcb = 0x290, kBuffer = 0x300, kBufferSize = 0x200;
// DOS counts the closing CR in this limit, so a typed line has at most 126 characters and its tail
// fits the 126 bytes that EXEC's block keeps.
constexpr uint8_t kMaxLine = 127;
constexpr uint8_t kCtrlZ = 0x1A;

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return s;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The words of the message COMMAND.COM shows for each critical error code.
std::string CriticalText(uint8_t code) {
    // Indexed by the critical error code that DOS passes in the low byte of DI, so the order of
    // the texts is fixed.
    static constexpr std::array<const char*, 16> kTexts = {
        "Write protect error", "Invalid unit error", "Not ready", "Bad command error", "Data error",
        "Invalid request error", "Seek error", "Non-DOS disk error", "Sector not found error",
        "Printer out of paper error", "Write fault error", "Read fault error", "General failure",
        "Sharing violation", "Lock violation", "Invalid disk change"};
    return code < kTexts.size() ? kTexts[code] : "Critical error";
}

void Put(Machine& pc, const std::string& text) {
    for (char c : text) {
        Regs r;
        r.SetAH(0x02);
        r.SetDL(uint8_t(c));
        pc.Intr(0x21, r);
    }
}

// "Not ready reading drive A", then "Abort, Retry, Fail?" until one of the answers allowed. The
// prompt does not end itself: an Abort of its own command fails the call instead.
void AskAboutCriticalError(Machine& pc, Regs& r) {
    // DOS describes the error in the registers: AH bit 7 tells a device from a drive, bit 0 a
    // write from a read, and bits 5, 4 and 3 allow Ignore, Retry and Fail. AH = 19h therefore
    // gives "writing drive" and "Abort, Retry, Fail?".
    const bool device = (r.AH() & 0x80) != 0;
    std::string where;
    if (device) {
        // BP:SI points at the device driver's header, whose name field is 8 bytes at offset 10,
        // padded with blanks that Trim removes.
        for (uint16_t i = 0; i < 8; ++i) where.push_back(char(pc.mem.Byte(FarPtr{uint16_t(r.si + 10 + i), r.bp})));
        where = "device " + Trim(where);
    } else {
        where = std::string("drive ") + char('A' + r.AL());
    }
    const bool ignore = (r.AH() & 0x20) != 0, retry = (r.AH() & 0x10) != 0, fail = (r.AH() & 0x08) != 0;
    const std::string question = std::string("Abort") + (retry ? ", Retry" : "") + (ignore ? ", Ignore" : "") +
                                 (fail ? ", Fail" : "") + "?";
    Put(pc, "\r\n" + CriticalText(uint8_t(r.di)) + ((r.AH() & 1) ? " writing " : " reading ") + where + "\r\n" + question);
    for (;;) {
        Regs k;
        // Function 08h reads a key without echo, so a key that is not among the answers leaves no
        // trace on the screen; an accepted one is printed below.
        k.SetAH(0x08);
        pc.Intr(0x21, k);
        const char c = Upper(std::string(1, char(k.AL())))[0];
        int answer = -1;
        // The numbers are the ones DOS expects back in AL: 0 ignore, 1 retry, 2 abort, 3 fail.
        // Abort needs no permission bit, so the loop can be left whatever AH allows.
        if (c == 'A') answer = 2;
        if (c == 'R' && retry) answer = 1;
        if (c == 'I' && ignore) answer = 0;
        if (c == 'F' && fail) answer = 3;
        if (answer < 0) continue;
        Put(pc, std::string(1, c) + "\r\n");
        Regs p;
        p.SetAH(0x62);
        pc.Intr(0x21, p);
        // Function 62h names the process DOS is working for. When that is the current program
        // itself, Abort becomes Fail and the DOS call returns with an error.
        if (answer == 2 && p.bx == pc.Current()->Psp()) answer = 3;
        r.SetAL(uint8_t(answer));
        return;
    }
}

// Holds the prompt's resources for one run: the memory block that all its DOS calls point into,
// and the critical-error vector it replaced. It cannot be copied, because a second object would
// free the same block and restore the vector again.
class Prompt {
public:
    explicit Prompt(Machine& pc);
    ~Prompt();
    Prompt(const Prompt&) = delete;
    Prompt& operator=(const Prompt&) = delete;
    int Run();

private:
    Regs Dos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
    Regs DosPath(uint16_t ax, const std::string& path, uint16_t cx = 0);
    void Print(const std::string& text) { Put(pc_, text); }
    std::string ReadLine();
    std::string DirectoryOf(int drive);
    std::string DtaName() { return pc_.mem.ReadString(FarPtr{uint16_t(kDta + 0x1E), seg_}, 12); }
    bool Execute(const std::string& line);
    void Dir(const std::string& arg);
    std::string DirPattern(const std::string& arg);
    bool DirVolume(int drive);
    std::string DirShown(int drive, const std::string& pattern);
    void DirLine(uint32_t& files, uint32_t& bytes);
    void ChangeDir(const std::string& arg);
    void Type(const std::string& arg);
    void Cls();
    // Goes through DosPath and so overwrites the text at kPath; a failed call, such as for a name
    // that does not exist, counts as "no directory".
    bool IsDirectory(const std::string& path) {
        const Regs a = DosPath(0x4300, path);
        return !a.Carry() && (a.cx & 0x10) != 0;
    }
    void RunProgram(const std::string& name, const std::string& tail);
    std::vector<std::string> SearchPath();

    Machine& pc_;
    uint16_t seg_ = 0;
    FarPtr oldCritical_;
};

// The block has to come first, since Dos puts seg_ into DS and the DTA address is meaningless
// without it. If DOS has no memory, seg_ stays 0 and Run ends at once. The handler captures the
// machine and not this object, so it does not depend on the Prompt's address.
Prompt::Prompt(Machine& pc) : pc_(pc) {
    const Regs a = Dos(0x4800, kBlockParas);
    seg_ = a.Carry() ? 0 : a.ax;
    Dos(0x1A00, 0, 0, kDta);
    oldCritical_ = pc_.GetVector(0x24);
    pc_.SetVector(0x24, pc_.AddProgramHandler([&pc](Regs& r) { AskAboutCriticalError(pc, r); }));
}

// Also runs when an exception unwinds through CommandMain, so the old critical-error handler comes
// back and the block is freed on that way out too.
Prompt::~Prompt() {
    pc_.SetVector(0x24, oldCritical_);
    if (seg_ != 0) {
        Regs r;
        r.ax = 0x4900;
        r.es = seg_;
        pc_.Intr(0x21, r);
    }
}

// DS and ES both point at the prompt's block, so callers pass plain offsets such as kDta or
// kBuffer in DX, and kExecBlock in BX for EXEC.
Regs Prompt::Dos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    return rt::Dos(pc_, Regs{.ax = ax, .bx = bx, .cx = cx, .dx = dx, .ds = seg_, .es = seg_});
}

Regs Prompt::DosPath(uint16_t ax, const std::string& path, uint16_t cx) {
    // 63 characters and the closing zero fill the 64 bytes up to kPath2; a longer path is cut.
    // Each call replaces the path of the last one.
    pc_.mem.WriteString(FarPtr{kPath, seg_}, path.substr(0, 63));
    return Dos(ax, 0, cx, kPath);
}

std::string Prompt::ReadLine() {
    // Function 0Ah takes the size of the buffer in its first byte, returns the count without the
    // CR in the second and puts the text from the third on. DOS echoes the CR of the Enter key,
    // and the line feed is added here.
    pc_.mem.SetByte(seg_, kLine, kMaxLine);
    Dos(0x0A00, 0, 0, kLine);
    Print("\n");
    const uint8_t n = pc_.mem.Byte(seg_, kLine + 1);
    std::string line;
    for (uint8_t i = 0; i < n; ++i) line.push_back(char(pc_.mem.Byte(seg_, uint16_t(kLine + 2 + i))));
    return line;
}

// "A:\SUB", as $P shows it.
std::string Prompt::DirectoryOf(int drive) {
    // Built by hand because function 47h wants its buffer in DS:SI and Dos has no argument for SI.
    // The drive is numbered from 1 here, as 0 would mean the current one.
    const Regs r = [&] {
        Regs q;
        q.ax = 0x4700;
        q.dx = uint16_t(drive + 1);
        q.ds = seg_;
        q.si = kPath2;
        pc_.Intr(0x21, q);
        return q;
    }();
    if (r.Carry()) return "";
    // DOS returns the directory without drive or leading backslash, so the root comes back as an
    // empty text and shows as "A:\". An empty result from this method thus means failure, not the
    // root.
    return std::string(1, char('A' + drive)) + ":\\" + pc_.mem.ReadString(FarPtr{kPath2, seg_}, 64);
}

int Prompt::Run() {
    if (seg_ == 0) return 0;
    for (;;) {
        Print("\r\n" + DirectoryOf(Dos(0x1900).AL()) + ">");
        if (!Execute(ReadLine())) return 0;
    }
}

bool Prompt::Execute(const std::string& typed) {
    const std::string line = Trim(typed);
    if (line.empty()) return true;
    // A slash ends the word as a blank does: "PROG/X" runs PROG with the tail "/X". The rest keeps
    // its leading blank, which a program finds in its command tail.
    const size_t end = line.find_first_of(" \t/");
    const std::string word = line.substr(0, end);
    std::string rest = end == std::string::npos ? "" : line.substr(end);
    const std::string up = Upper(word);
    if (up.size() == 2 && up[1] == ':' && Trim(rest).empty()) {
        const int drive = up[0] - 'A';
        // The result of the selection is checked by asking for the current drive again. For "B:"
        // the number is 1, and any other answer means that the drive was not accepted. A character
        // that is no letter gives a number that fails the same test.
        Dos(0x0E00, 0, 0, uint16_t(drive));
        if (Dos(0x1900).AL() != drive) Print("Invalid drive specification\r\n");
        return true;
    }
    // "CD..", "CD\", "DIR\SUB": the command needs no blank before a path.
    std::string command = up;
    for (const std::string name : {"CHDIR", "CD", "DIR"}) {
        if (up.size() > name.size() && up.compare(0, name.size(), name) == 0 &&
            (up[name.size()] == '.' || up[name.size()] == '\\')) {
            command = name;
            // The path is taken from the word as typed, not from its upper-case copy: "cd\Sub"
            // leaves the command CD and the argument "\Sub".
            rest = word.substr(name.size()) + rest;
            break;
        }
    }
    const std::string arg = Trim(rest);
    if (command == "EXIT") return false;
    if (command == "DIR") Dir(arg);
    else if (command == "CD" || command == "CHDIR") ChangeDir(arg);
    else if (command == "TYPE") Type(arg);
    else if (command == "CLS") Cls();
    else if (command == "VER") {
        const Regs v = Dos(0x3000);
        char b[40];
        // DOS returns the major version in AL and the minor in AH: AX = 1E03h prints as 3.30.
        std::snprintf(b, sizeof b, "\r\nDOS Version %u.%02u\r\n", v.AL(), v.AH());
        Print(b);
    } else {
        RunProgram(word, rest);
    }
    return true;
}

// Formats the entry that the last search call left in the DTA, so it must run before the next 4Eh
// or 4Fh. Directories count as files but add nothing to the bytes.
void Prompt::DirLine(uint32_t& files, uint32_t& bytes) {
    auto& m = pc_.mem;
    const std::string name = DtaName();
    const uint8_t attr = m.Byte(seg_, uint16_t(kDta + 0x15));
    const uint16_t time = m.Word(seg_, uint16_t(kDta + 0x16)), date = m.Word(seg_, uint16_t(kDta + 0x18));
    const uint32_t size = m.Dword(seg_, uint16_t(kDta + 0x1A));
    // "." and ".." are names in themselves and are not split at the dot into name and extension.
    const size_t dot = name == "." || name == ".." ? std::string::npos : name.find('.');
    const std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    // DOS packs hour, minute and half seconds into 5, 6 and 5 bits, and year since 1980, month and
    // day into 7, 4 and 5. Time 68A0h is 13:05 and prints as " 1:05p"; date 16C7h prints as
    // 06-07-91.
    const unsigned hour = time >> 11, minute = (time >> 5) & 63;
    char line[80];
    char sizeField[16];
    if (attr & 0x10) {
        std::snprintf(sizeField, sizeof sizeField, " <DIR>    ");
    } else {
        std::snprintf(sizeField, sizeof sizeField, "%10u", size);
        bytes += size;
    }
    std::snprintf(line, sizeof line, "%-8s %-3s%s %02u-%02u-%02u  %2u:%02u%c\r\n", base.c_str(), ext.c_str(), sizeField,
                  (date >> 5) & 15, date & 31, (1980 + (date >> 9)) % 100, hour % 12 == 0 ? 12 : hour % 12, minute,
                  hour < 12 ? 'a' : 'p');
    Print(line);
    ++files;
}

// What DIR searches for: "A:" and "SUB\" mean all of them, a directory its entries, a name
// without extension every extension.
std::string Prompt::DirPattern(const std::string& arg) {
    std::string pattern = arg.empty() ? "*.*" : arg;
    const char last = pattern.back();
    // The search for a dot looks at the last part alone: "A.B\FOO" has none in its name and
    // becomes "A.B\FOO.*".
    const size_t cut = pattern.find_last_of(":\\");
    const std::string name = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    if (last == ':' || last == '\\') return pattern + "*.*";
    // Wildcards are tested first, so the disk is asked about the attributes only for a plain name.
    if (pattern.find_first_of("*?") == std::string::npos && IsDirectory(pattern)) return pattern + "\\*.*";
    if (name.find('.') == std::string::npos) return pattern + ".*";
    return pattern;
}

// " Volume in drive A is LARK 07"; false when the drive failed and its error was answered.
bool Prompt::DirVolume(int drive) {
    const std::string letter(1, char('A' + drive));
    const Regs v = DosPath(0x4E00, letter + ":\\*.*", 0x08);
    if (!v.Carry()) {
        std::string label = DtaName();
        // DOS keeps the 11 characters of a label as a file name with a dot after the eighth: "TEST
        // DIS.K 1" is shown as "TEST DISK 1".
        if (label.size() > 8 && label[8] == '.') label.erase(8, 1);
        Print("\r\n Volume in drive " + letter + " is " + label + "\r\n");
        return true;
    }
    // Errors 18 (no more files) and 2 (file not found) only mean that there is no label, and the
    // listing goes on.
    if (v.ax != 18 && v.ax != 2) return false;
    Print("\r\n Volume in drive " + letter + " has no label\r\n");
    return true;
}

// "A:\SUB": the directory a pattern lists, from the drive's current one when it is relative.
std::string Prompt::DirShown(int drive, const std::string& pattern) {
    const size_t cut = pattern.find_last_of(":\\");
    std::string dirPart = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
    // Only the directory part matters here. "A:SUB\*.TXT" leaves "SUB\", which is relative, so it
    // is appended to the drive's current directory; "\SUB\*.*" starts again from "A:\".
    if (dirPart.size() >= 2 && dirPart[1] == ':') dirPart = dirPart.substr(2);
    const bool absolute = !dirPart.empty() && dirPart[0] == '\\';
    std::string shown = absolute ? std::string(1, char('A' + drive)) + ":\\" : DirectoryOf(drive);
    if (absolute) dirPart = dirPart.substr(1);
    if (dirPart.empty()) return shown;
    if (shown.back() != '\\') shown += '\\';
    shown += Upper(dirPart);
    // The closing backslash is dropped except in the root: "A:\" has 3 characters and keeps it.
    if (shown.size() > 3 && shown.back() == '\\') shown.pop_back();
    return shown;
}

void Prompt::Dir(const std::string& arg) {
    const std::string pattern = DirPattern(arg);
    const int drive = pattern.size() >= 2 && pattern[1] == ':' ? Upper(pattern.substr(0, 1))[0] - 'A' : Dos(0x1900).AL();
    // The label search uses the same path and DTA as the file search, so it has to be finished
    // before the pattern is searched for.
    if (!DirVolume(drive)) return;
    Print(" Directory of " + DirShown(drive, pattern) + "\r\n\r\n");
    uint32_t files = 0, bytes = 0;
    Regs f = DosPath(0x4E00, pattern, 0x10);
    if (f.Carry()) {
        Print(f.ax == 3 ? "Path not found\r\n" : "File not found\r\n");
        return;
    }
    // Function 4Fh continues from the search state in the DTA, so nothing inside the loop may
    // start another search or reuse that area.
    for (; !f.Carry(); f = Dos(0x4F00)) DirLine(files, bytes);
    const Regs s = Dos(0x3600, 0, 0, uint16_t(drive + 1));
    char summary[96];
    // Sectors per cluster times free clusters times bytes per sector: 2 * 100 * 512 gives 102400.
    // AX = FFFFh reports an invalid drive, and 0 is shown.
    const unsigned long freeBytes = s.ax == 0xFFFF ? 0 : (unsigned long)s.ax * s.bx * s.cx;
    std::snprintf(summary, sizeof summary, "%9u file(s)%12u bytes\r\n%21lu bytes free\r\n", files, bytes, freeBytes);
    Print(summary);
}

void Prompt::ChangeDir(const std::string& arg) {
    // Without a path the command shows a directory instead of changing it: the current drive's, or
    // for "B:" that of drive B, which does not become current.
    if (arg.empty() || (arg.size() == 2 && arg[1] == ':')) {
        const int drive = arg.empty() ? Dos(0x1900).AL() : Upper(arg)[0] - 'A';
        const std::string dir = DirectoryOf(drive);
        Print(dir.empty() ? "Invalid drive specification\r\n" : dir + "\r\n");
        return;
    }
    if (DosPath(0x3B00, arg).Carry()) Print("Invalid directory\r\n");
}

void Prompt::Type(const std::string& arg) {
    if (arg.empty()) {
        Print("Required parameter missing\r\n");
        return;
    }
    const Regs o = DosPath(0x3D00, arg);
    if (o.Carry()) {
        Print(o.ax == 3 ? "Path not found\r\n" : o.ax == 5 ? "Access denied\r\n" : "File not found - " + Upper(arg) + "\r\n");
        return;
    }
    for (;;) {
        const Regs r = Dos(0x3F00, o.ax, kBufferSize, kBuffer);
        if (r.Carry() || r.ax == 0) break;
        uint16_t n = 0;
        while (n < r.ax && pc_.mem.Byte(seg_, uint16_t(kBuffer + n)) != kCtrlZ) ++n;
        // Handle 1 is standard output. A read error or the end of the file leaves the loop above,
        // so the handle is closed below in either case.
        Dos(0x4000, 1, n, kBuffer);
        if (n < r.ax) break;
    }
    Dos(0x3E00, o.ax);
}

// Setting the current video mode again clears the screen. Bit 7 is masked off because in a mode
// request it asks the BIOS to keep the contents.
void Prompt::Cls() {
    Regs r;
    r.SetAH(0x0F);
    pc_.Intr(0x10, r);
    Regs s;
    s.SetAH(0x00);
    s.SetAL(uint8_t(r.AL() & 0x7F));
    pc_.Intr(0x10, s);
}

// The directories of PATH, from the prompt's environment.
std::vector<std::string> Prompt::SearchPath() {
    auto& m = pc_.mem;
    // Word 2Ch of the PSP holds the segment of the environment, a row of zero-terminated strings
    // that ends with an empty one. A segment of 0 gives an empty list.
    const uint16_t env = m.Word(Dos(0x6200).bx, 0x2C);
    std::vector<std::string> dirs;
    for (uint16_t at = 0; env != 0 && at < 0x7FFF && m.Byte(env, at) != 0;) {
        const std::string var = m.ReadString(FarPtr{at, env}, 255);
        at = uint16_t(at + var.size() + 1);
        if (Upper(var.substr(0, 5)) != "PATH=") continue;
        std::string list = var.substr(5);
        for (size_t i = 0; i <= list.size();) {
            const size_t j = list.find(';', i);
            const std::string d = list.substr(i, j == std::string::npos ? std::string::npos : j - i);
            // Each entry gets a closing backslash so that RunProgram can put the name straight
            // behind it: "A:\;B:\BIN" gives "A:\" and "B:\BIN\". Empty entries are skipped.
            if (!d.empty()) dirs.push_back(d.back() == '\\' ? d : d + "\\");
            if (j == std::string::npos) break;
            i = j + 1;
        }
    }
    return dirs;
}

// Builds the full list of names first and starts the first one that exists. With B:\BIN in PATH,
// "FOO" is tried as FOO.COM, FOO.EXE, B:\BIN\FOO.COM and B:\BIN\FOO.EXE. A name with a drive or
// directory is not looked up in PATH.
void Prompt::RunProgram(const std::string& name, const std::string& tail) {
    std::vector<std::string> candidates;
    const bool hasExt = name.find('.', name.find_last_of(":\\") == std::string::npos ? 0 : name.find_last_of(":\\")) !=
                        std::string::npos;
    std::vector<std::string> places = {""};
    if (name.find_first_of(":\\") == std::string::npos) {
        for (const auto& d : SearchPath()) places.push_back(d);
    }
    for (const auto& place : places) {
        if (hasExt) {
            candidates.push_back(place + name);
        } else {
            candidates.push_back(place + name + ".COM");
            candidates.push_back(place + name + ".EXE");
        }
    }
    for (const std::string& c : candidates) {
        if (DosPath(0x4E00, c, 0x00).Carry()) continue;
        rt::LayOutExecBlock(pc_, FarPtr{kExecBlock, seg_}, FarPtr{kTail, seg_}, FarPtr{kFcb, seg_}, tail);
        pc_.mem.WriteString(FarPtr{kPath, seg_}, c.substr(0, 63));
        const Regs x = Dos(0x4B00, kExecBlock, 0, kPath);
        if (x.Carry()) Print(x.ax == 8 ? "Not enough memory\r\n" : x.ax == 11 ? "Error in EXE file\r\n" : "Bad command or file name\r\n");
        // A file that was found ends the search even when EXEC refuses it, so a later candidate is
        // not started in its place.
        return;
    }
    Print("Bad command or file name\r\n");
}

}  // namespace

namespace {

int CommandMain(Machine& pc) {
    // A local object, so that its destructor undoes the set-up before the program's end reaches
    // the caller.
    Prompt prompt(pc);
    return prompt.Run();
}

}  // namespace

machine::ProgramInfo CommandProgram() {
    machine::ProgramInfo info;
    info.name = "COMMAND";
    info.main = CommandMain;
    // 256 bytes of image are too few for the run-time library's scratch area, so the prompt must
    // not call rt::DosPath or rt::Exec; it passes addresses in its own block instead.
    info.imageParas = 0x0010;
    info.heapMaxParas = 0;   // what the prompt starts takes the rest of memory
    info.extension = "COM";
    return info;
}

}  // namespace shell
