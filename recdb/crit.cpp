// recdb/crit.cpp: the critical-error handler, the check and the error screens.
#include "recdb/crit.h"

#include <algorithm>

#include "platform/runtime/heap.h"
#include "recdb/console.h"
#include "recdb/input.h"
#include "recdb/output.h"
#include "recdb/screens.h"
#include "recdb/settings.h"
#include "recdb/stream.h"

namespace recdb {

namespace {

using machine::Machine;
using machine::Regs;

// Disk errors are recorded at one moment and shown at another. DbCritInstall points the DOS
// critical-error vector at DbCritHandler, which stores a code and lets the DOS call finish; after
// the call the program runs DbCritCheck, which takes the code and shows its screen. The error
// screens share one pattern: save the cells beneath, draw, beep, wait for a key and put the cells
// back. DbSaveScreen and DbRestoreScreen do the same for the whole screen with a stack of heap
// blocks.
constexpr uint8_t kCritVector = 0x24;
constexpr uint8_t kAnswerIgnore = 0;
constexpr uint16_t kExtTooManyFiles = 4, kExtAccessDenied = 5;

DbCritState& Crit(Machine& pc) { return pc.State<DbCritState>(); }

// Every error screen fits in this area, which is saved before and put back after.
struct Area {
    int left, top, right, bottom;
};
constexpr Area kErrorArea{24, 5, 55, 15};

int ScreenForCode(Machine& pc, uint16_t code) {
    switch (code) {
    case kCritWriteProtect: return kWriteProtected;
    case kCritUnknownUnit: return kBadDrive;
    case kCritNotReady: return kNotReady;
    case kCritCrc: return kDataError;
    case kCritSeek: return kSeekError;
    case kCritUnknownMedia: return kUnknownMedia;
    case kCritSectorNotFound: return kSectorNotFound;
    case kCritOutOfPaper:
    case kCritWriteFault:
    case kCritReadFault: return kWriteFault;
    case kCritGeneralFailure: return kGeneralFailure;
    default: break;
    }
    // Codes without a screen of their own, such as 4 and 6, are judged by the extended error,
    // which this call also clears. Code 4 with extended error 5 shows the access-denied screen.
    const uint16_t ext = DbCritTakeExtError(pc);
    return ext == kExtTooManyFiles ? kNoHandles : ext == kExtAccessDenied ? kAccessDenied : kUnknownError;
}

int ScreenForErrno(uint16_t errNo) {
    switch (errNo) {
    case kErrNoPath: return kBadPath;
    case kErrTooManyFiles: return kNoHandles;
    case kErrAccess: return kAccessDenied;
    case kErrBadDrive: return kBadDrive;
    default: return kUnknownError;
    }
}

// Screen 22 serves the read fault as well, with its row changed to "Device Read Fault!".
void ReadFaultOverlay(Machine& pc) { ConPutString(pc, 39, 11, "Read Fault!", 0x7B); }

void WaitAndRestore(Machine& pc, const Area& a, const std::vector<uint8_t>& saved) {
    DbReadKey(pc);
    ConPutText(pc, a.left, a.top, a.right, a.bottom, saved);
}

// Turns the speaker on at a frequency through PIT channel 2, or off.
void Speaker(Machine& pc, unsigned hertz) {
    if (hertz == 0) {
        pc.Out8(0x61, uint8_t(pc.In8(0x61) & ~0x03));
        return;
    }
    // The divisor must fit 16 bits, so frequencies below 19 Hz are out of range. At the usual PIT
    // clock of 1,193,182 Hz, 440 Hz gives 2711, or 0A97h.
    const auto divisor = uint16_t(machine::kPitHz / hertz);
    // B6h selects channel 2 as a square wave and makes it expect the low byte of the divisor, then
    // the high one. The two writes to port 42h must keep that order.
    pc.Out8(0x43, 0xB6);
    pc.Out8(0x42, uint8_t(divisor));
    pc.Out8(0x42, uint8_t(divisor >> 8));
    // Bits 0 and 1 open the timer gate and connect the speaker; the other bits of the port belong
    // to other hardware and are kept.
    pc.Out8(0x61, uint8_t(pc.In8(0x61) | 0x03));
}

// A stack of saved screens, the newest at the back. Each block belongs to this list until
// DbRestoreScreen frees it.
struct SavedScreens {
    std::vector<machine::FarPtr> blocks;
};

// 80 x 25 cells of two bytes make 4000 bytes; the block is a little larger, and the same size must
// be given when it is freed.
constexpr uint32_t kScreenBlock = 4096, kScreenBytes = 4000;

}  // namespace

void DbCritHandler(Machine& pc, Regs& r) {
    DbCritState& s = Crit(pc);
    // DOS numbers these errors from 0, for write protection, so 1 is added to keep 0 free for
    // nothing pending. A drive that is not ready arrives as 2 and is stored as 3.
    s.code = uint16_t((r.di & 0x00FF) + 1);
    pc.Sti();
    Regs e;
    // Function 59h is among the few DOS calls allowed inside a critical-error handler. It has to
    // be asked here, while the error is still the current one.
    e.ax = 0x5900;
    e.bx = 0;
    pc.Intr(0x21, e);
    s.extendedError = e.ax;
    // Ignore makes DOS carry on with the interrupted call and return to the program, so the stored
    // code is what tells the program that the step failed.
    r.SetAL(kAnswerIgnore);
}

void DbCritInstall(Machine& pc) {
    Regs get;
    // DOS returns the old vector in ES:BX. It is read before function 25h replaces it.
    get.ax = uint16_t(0x3500 | kCritVector);
    pc.Intr(0x21, get);
    Crit(pc).previous = machine::FarPtr{get.bx, get.es};
    // The handler keeps a reference to the machine, which must therefore outlive it.
    const machine::FarPtr handler = pc.AddProgramHandler([&pc](Regs& r) { DbCritHandler(pc, r); });
    Regs set;
    set.ax = uint16_t(0x2500 | kCritVector);
    set.ds = handler.seg;
    set.dx = handler.off;
    pc.Intr(0x21, set);
}

// Reading clears the code, so one error is reported once and a second call gets 0.
uint16_t DbCritTakeCode(Machine& pc) {
    DbCritState& s = Crit(pc);
    const uint16_t code = s.code;
    s.code = 0;
    return code;
}

uint16_t DbCritTakeExtError(Machine& pc) {
    DbCritState& s = Crit(pc);
    const uint16_t ext = s.extendedError;
    s.extendedError = 0;
    return ext;
}

bool DbCritCheck(Machine& pc) {
    const uint16_t code = DbCritTakeCode(pc);
    if (code == 0) return false;
    DbCritShowScreen(pc, code);
    return true;
}

void DbCritDrop(Machine& pc) {
    DbCritTakeCode(pc);
    DbCritTakeExtError(pc);
}

void DbCritShowScreen(Machine& pc, uint16_t code) {
    const auto saved = ConGetText(pc, kErrorArea.left, kErrorArea.top, kErrorArea.right, kErrorArea.bottom);
    DbPutScreen(pc, ScreenForCode(pc, code));
    // The overlay changes text within the screen just drawn, so it must follow DbPutScreen.
    if (code == kCritReadFault) ReadFaultOverlay(pc);
    DbBeep(pc);
    WaitAndRestore(pc, kErrorArea, saved);
}

void DbErrShowErrno(Machine& pc, uint16_t errNo) {
    const auto saved = ConGetText(pc, kErrorArea.left, kErrorArea.top, kErrorArea.right, kErrorArea.bottom);
    DbBeep(pc);
    DbPutScreen(pc, ScreenForErrno(errNo));
    WaitAndRestore(pc, kErrorArea, saved);
}

void DbShowDiskFull(Machine& pc) {
    constexpr Area kArea{29, 7, 52, 11};
    DbBeep(pc);
    const auto saved = ConGetText(pc, kArea.left, kArea.top, kArea.right, kArea.bottom);
    DbPutScreen(pc, kDiskFull);
    WaitAndRestore(pc, kArea, saved);
}

void RecReportOpenFailure(Machine& pc, std::string_view path) {
    // A pending critical error has its own screen, and then the output line is left out, so one
    // failure gives one report.
    if (DbCritCheck(pc)) return;
    const std::string line = "Couldn't open " + std::string(path) + " : " + ErrorText(ErrNo(pc)) + ".";
    DbOutputLine(pc, line, 26);
}

uint16_t DbMsgBox(Machine& pc, std::string_view first, std::string_view second, std::string_view third) {
    constexpr Area kArea{24, 8, 56, 13};
    const auto saved = ConGetText(pc, kArea.left, kArea.top, kArea.right, kArea.bottom);
    DbPutScreenAt(pc, kMessageFrame, kArea.left, kArea.top);
    const ConView view = ConSaveView(pc);
    ConWindow(pc, 26, 9, 55, 12);
    ConTextAttr(pc, uint8_t(Db(pc).boxColour));
    // The window has four rows, three for the texts and one for the prompt. With scrolling off,
    // text that wraps cannot push the upper rows out.
    ConSetScroll(pc, false);
    for (const std::string_view text : {first, second, third}) {
        // Centred on the 28 columns from the window's left edge.
        const int field = (28 - int(text.size())) / 2 + int(text.size());
        // This comes to (28 - length) / 2: a text of 10 characters gets 9 blanks. Texts longer
        // than 28 would give a negative number, which is taken as 0 below.
        const int pad = field - int(text.size());
        ConWrite(pc, std::string(size_t(pad > 0 ? pad : 0), ' ') + std::string(text) + "\r\n");
    }
    ConWrite(pc, "        Press a Key");
    DbBeep(pc);
    const uint16_t key = DbReadKey(pc);
    ConRestoreView(pc, view);
    // The saved view does not carry the scroll flag, so it is switched on here, whatever it was
    // before.
    ConSetScroll(pc, true);
    ConPutText(pc, kArea.left, kArea.top, kArea.right, kArea.bottom, saved);
    return key;
}

void DbBeep(Machine& pc) {
    Speaker(pc, 440);
    pc.Delay(50'000'000);
    Speaker(pc, 880);
    pc.Delay(50'000'000);
    Speaker(pc, 0);
}

void DbSaveScreen(Machine& pc) {
    const machine::FarPtr block = rt::GetMem(pc, kScreenBlock);
    const auto cells = ConGetText(pc, 1, 1, 80, 25);
    pc.mem.WriteBlock(block.Linear(), std::span(cells.data(), std::min<size_t>(cells.size(), kScreenBytes)));
    pc.State<SavedScreens>().blocks.push_back(block);
}

void DbRestoreScreen(Machine& pc) {
    auto& blocks = pc.State<SavedScreens>().blocks;
    // A restore without a matching save does nothing.
    if (blocks.empty()) return;
    const machine::FarPtr block = blocks.back();
    blocks.pop_back();
    std::vector<uint8_t> cells(kScreenBytes);
    pc.mem.ReadBlock(block.Linear(), cells);
    ConPutText(pc, 1, 1, 80, 25, cells);
    rt::FreeMem(pc, block, kScreenBlock);
}

}  // namespace recdb
