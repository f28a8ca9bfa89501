// popcalc/calc_main.cpp: ABAXO's main program: the options, the messages and the exit codes.
#include "popcalc/calc_main.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/cmdline.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"
#include "popcalc/calc_window.h"
#include "popcalc/tsr_kernel.h"

namespace popcalc {

using machine::Machine;

namespace {

constexpr uint16_t kExtraBytes = 2048;      // room kept above the heap for the pop-up's stack
// RSHIFT is bit 0x01 and LSHIFT bit 0x02, so a mask holding both bits leaves no room for a key
// part.
constexpr uint16_t kBothShifts = 0x03;
constexpr uint16_t kDefaultMask = 0x06;     // left Shift + Ctrl
constexpr size_t kOptionRoom = 79;          // what the option buffer holds
constexpr size_t kMaxTokens = 20;
constexpr size_t kMessageRoom = 80;

constexpr std::string_view kBanner = "ABAXO Pop-Up Calculator  (C) 1993 Larkspire Magazine";

constexpr std::string_view kHelp[] = {
    "",
    "Syntax: ABAXO </H> </?> </V> </R> </KEY=xxx>",
    "Typing ABAXO without options installs the <LSHIFT><CTRL> hotkey.",
    "",
    "Options: Only the first entered option will be accepted.",
    "H or ? - Calls this help text.",
    "     V - Displays version and author information.",
    "     N - Runs the calculator without making it resident.",
    "     R - Removes the calculator from memory if it is resident. NOTE: You",
    "         must remove TSR's in the same order you install them.",
    "  KEY= - Change the hot key combination.",
    "\t NOTE: The hotkey is composed of two parts: one or more of the",
    "\t following keys--right shift (RSHIFT), left shift (LSHIFT),",
    "\t Alt (ALT) or Ctrl (CTRL); plus any single letter, number or",
    "\t function key(F1-F10). You MUST include the first part when",
    "\t you alter the hotkey, but the second part is optional. If you",
    "\t use RSHIFT+LSHIFT in the first part of the hotkey, you cannot",
    "\t specify a second part. If you do not specify the first part",
    "\t of the hotkey, LSHIFT+CTRL will be used by default. For",
    "\t example, to change the hotkey to Ctrl/Alt/F10, you'd type",
    "\t \"ABAXO /KEY=CTRL+ALT+F10\". Use plus signs and no spaces",
    "\t between specified keys. Also, you can change the hotkey AFTER",
    "\t Abaxo has been installed in memory, so if you forget your",
    "\t hotkey, just make a new one!",
};

constexpr std::string_view kVersion[] = {
    "1.00 [QA7]",
    "Written for Larkspire by its programming desk.",
    "Larkspire, the magazine on disk: one issue a month.",
    "",
    "Type ABAXO /? for help.",
    "",
};

void Say(Machine& pc, std::string_view line) { rt::WriteLn(pc, rt::Output(pc), line); }

// The lambda takes an unsigned char because toupper is undefined for negative values, which a
// plain char above 127 can be.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// What the "/KEY=" options have built so far.
struct HotKey {
    uint16_t mask = 0;
    uint8_t scan = kNoKeyPart;
    // Set by an option that starts with "/KEY=", even if none of its tokens is known.
    bool keyGiven = false;
    bool keyNamed = false;          // a key keyword was taken: later "/KEY=" options are passed over
    std::string keyName;
    std::string message = "Press ";
};

// Modifiers are looked up before keys. A token found in neither table changes nothing.
void TakeToken(HotKey& k, std::string_view token) {
    for (const ShiftName& s : kShiftNames) {
        if (token != s.name) continue;
        // Aliases share a bit, so "LSHIFT+LEFTSHIFT" puts the name into the message once.
        if ((k.mask & s.mask) == 0) {
            k.message += "<" + std::string(s.display) + ">";
            k.mask = uint16_t(k.mask | s.mask);
        }
        return;
    }
    for (const KeyName& key : kKeyNames) {
        if (token != key.name) continue;
        // Within one option the last key wins: "/KEY=A+B" ends with the make code of B. Modifiers
        // add up instead.
        k.scan = uint8_t(key.scan);
        k.keyName = key.name;
        k.keyNamed = true;
        return;
    }
}

// Splits the option at its plus signs and hands each piece to TakeToken. "/KEY=CTRL+ALT+F10" gives
// mask 0x04 | 0x08 = 0x0C, scan 0x44 and the message "Press <CTRL><ALT>"; the key's name is added
// by CalcParseArgs once the rules on combinations have been applied. Modifiers carry over between
// options, so "/KEY=CTRL /KEY=F5" has the same effect as "/KEY=CTRL+F5".
void TakeKeyOption(HotKey& k, const std::string& option) {
    constexpr std::string_view kPrefix = "/KEY=";
    if (option.rfind(kPrefix, 0) != 0 || k.keyNamed) return;
    k.keyGiven = true;
    std::string_view rest = std::string_view(option).substr(kPrefix.size());
    for (size_t n = 0; n < kMaxTokens; ++n) {
        const size_t plus = rest.find('+');
        TakeToken(k, rest.substr(0, plus));
        // The last token has no plus after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed, and the same token would be taken again until the limit.
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
}

[[noreturn]] void Illegal(Machine& pc, bool withHint) {
    Say(pc, "Illegal command line parameters");
    if (withHint) Say(pc, "Type ABAXO /? for help.");
    rt::Halt(pc, 1);
}

[[noreturn]] void Remove(Machine& pc) {
    if (!TsrIsInstalled(pc, kMultiplexId)) {
        Say(pc, "Abaxo is not installed.");
    } else if (TsrVectorsOwned(pc)) {
        TsrUninstall(pc);
        Say(pc, "Abaxo is now uninstalled.");
    } else {
        Say(pc, "Abaxo cannot be uninstalled.");
        Say(pc, "TSR's must be uninstalled in the opposite order in which they are installed.");
    }
    rt::Halt(pc, 1);
}

// The options that end the program as soon as they are met.
void TakeOption(Machine& pc, HotKey& k, const std::string& option) {
    if (option.empty() || option[0] != '/') Illegal(pc, false);
    // The second character alone selects the option, so "/HELP" works as "/H". A lone "/" becomes
    // a zero character and falls to the default case.
    switch (option.size() > 1 ? option[1] : '\0') {
    case '?':
    case 'H':
        CalcShowHelp(pc);
        rt::Halt(pc, 0);
    case 'V':
        CalcShowVersion(pc);
        rt::Halt(pc, 0);
    case 'N':
        CalcPopup(pc);
        rt::Halt(pc, 0);
    case 'R':
        // No break is needed here or after the Halt calls above, since Remove is declared
        // noreturn.
        Remove(pc);
    case 'K':
        TakeKeyOption(k, option);
        return;
    default:
        Illegal(pc, true);
    }
}

}  // namespace

// The results describe the whole command line, so the hot key and its message are settled after
// the last argument.
bool CalcParseArgs(Machine& pc, const std::vector<std::string>& args, uint16_t& mask, uint8_t& scan,
                   std::string& message) {
    HotKey k;
    // Arguments run in order and each acts at once: in "/KEY=ALT /H" the hot key is built, then
    // the help ends the program and the key is never used.
    for (const std::string& arg : args) TakeOption(pc, k, Upper(arg.substr(0, kOptionRoom)));
    // This has to come before the key's name joins the message; otherwise the message would name a
    // key that is not part of the hot key.
    if ((k.mask & kBothShifts) == kBothShifts) k.scan = kNoKeyPart;
    // With "/KEY=F10" the mask is still 0, so it becomes 0x06 and the message reads "Press
    // <LeftShift><CTRL><F10> to activate the calculator."
    if (k.mask == 0) {
        k.mask = kDefaultMask;
        k.message += "<LeftShift><CTRL>";
    }
    if (k.scan != kNoKeyPart) k.message += "<" + k.keyName + ">";
    k.message += " to activate the calculator.";
    mask = k.mask;
    scan = k.scan;
    message = k.message.substr(0, kMessageRoom);
    return k.keyGiven;
}

void CalcShowHelp(Machine& pc) {
    for (std::string_view line : kHelp) Say(pc, line);
}

void CalcShowVersion(Machine& pc) {
    for (std::string_view line : kVersion) Say(pc, line);
}

uint16_t CalcHeapTop(Machine& pc) { return rt::HeapBreak(pc).off; }

int CalcMain(Machine& pc) {
    // The kernel's routines and the pop-up routine first, at the same places in every copy.
    TsrInit(pc);
    // Obtained before the arguments are read, because "/N" and "/R" can end the program inside
    // CalcParseArgs.
    const machine::FarPtr popup = TsrRoutine(pc, CalcPopup);
    Say(pc, "");
    Say(pc, kBanner);
    uint16_t mask = 0;
    uint8_t scan = kNoKeyPart;
    std::string message;
    const bool keyGiven = CalcParseArgs(pc, rt::Params(pc), mask, scan, message);
    if (!TsrIsInstalled(pc, kMultiplexId)) {
        Say(pc, "Abaxo is now installed. ");
        Say(pc, message);
        TsrSetHotKey(pc, mask, scan);
        TsrInstall(pc, popup.off, kExtraBytes);
    }
    if (keyGiven) {
        Say(pc, "New hotkey installed");
        Say(pc, message);
        // The setter receives two words, the mask first and the scan code second.
        const std::array<uint16_t, 2> hotKey{mask, scan};
        TsrSetFarTarget(pc, TsrHotKeySetter(pc))(pc, hotKey);
        return 0;
    }
    Say(pc, "Abaxo is already installed.");
    Say(pc, "Type ABAXO /R to uninstall.");
    return 0;
}

machine::ProgramInfo AbaxoProgram() {
    // Code and data, then 2,560 bytes for the heap's top and the pop-up's stack; all of it stays.
    return rt::Program("ABAXO", CalcMain, 0x110, 0xA0, 0xA0);
}

}  // namespace popcalc
