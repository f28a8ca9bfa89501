// host/options.cpp: parsing the larkspire command line.
#include "host/options.h"

#include "host/host_keys.h"
#include "host/storage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>

namespace host {

namespace {
bool ParseClock(const std::string& s, platform::PcConfig& cfg) {
    if (s == "host") {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        cfg.year = uint16_t(tm.tm_year + 1900);
        cfg.month = uint8_t(tm.tm_mon + 1);
        cfg.day = uint8_t(tm.tm_mday);
        cfg.bootSeconds = uint32_t(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
        return true;
    }
    unsigned y, mo, d, h, mi, sec;
    char tail;
    if (std::sscanf(s.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 6) return false;
    if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59) return false;
    cfg.year = uint16_t(y);
    cfg.month = uint8_t(mo);
    cfg.day = uint8_t(d);
    cfg.bootSeconds = h * 3600 + mi * 60 + sec;
    return true;
}

// One or two decimal digits, at most max.
bool SmallNumber(const std::string& s, unsigned max, unsigned& out) {
    if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(uint8_t(c)); })) {
        return false;
    }
    out = unsigned(std::stoul(s));
    return out <= max;
}

// "--exec-display TYPE[:COLOUR]": the display type LKSRUN presets, 1-4, and the CGA background.
bool ParseExecDisplay(const std::string& s, lksrun::ExecutiveOptions& e) {
    const size_t colon = s.find(':');
    unsigned type = 0, colour = 10;
    if (!SmallNumber(s.substr(0, colon), 4, type) || type < 1) return false;
    if (colon != std::string::npos && !SmallNumber(s.substr(colon + 1), 15, colour)) return false;
    e.displayType = uint8_t(type);
    e.cgaColour = uint8_t(colour);
    return true;
}

bool ParseExecOption(const std::string& a, const std::function<bool(std::string&)>& value,
                     lksrun::ExecutiveOptions& e, std::string& error) {
    std::string v;
    if (a == "--exec-nosound") {
        e.soundOff = true;
    } else if (a == "--exec-nomouse") {
        e.mouseOff = true;
    } else if (a == "--exec-two-disk") {
        e.twoDiskIssue = true;
    } else if (a == "--exec-floppies") {
        if (!value(v)) return false;
        unsigned count = 0;
        if (!SmallNumber(v, 4, count)) {
            error = "--exec-floppies takes a count from 0 to 4";
            return false;
        }
        e.floppyCount = uint8_t(count);
    } else if (a == "--exec-display") {
        if (!value(v)) return false;
        if (!ParseExecDisplay(v, e)) {
            error = "--exec-display takes TYPE[:COLOUR]: 1 MDA, 2 CGA, 3 EGA, 4 VGA, colour 0-15";
            return false;
        }
    } else {
        error = "unknown option " + a;
        return false;
    }
    return true;
}
}  // namespace

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    int i = 1;
    auto value = [&](const std::string& name, std::string& into) {
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        into = argv[++i];
        return true;
    };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--script") {
            if (!value(a, out.script)) return false;
        } else if (a == "--clock") {
            if (!value(a, out.clock)) return false;
        } else if (a == "--issue") {
            if (!value(a, out.issueDir)) return false;
        } else if (a == "--adapter") {
            if (!value(a, out.adapter)) return false;
        } else if (a == "--no-mouse") {
            out.noMouse = true;
        } else if (a == "--screenshot") {
            if (!value(a, out.screenshot)) return false;
        } else if (a == "--textdump") {
            if (!value(a, out.textdump)) return false;
        } else if (a == "--sound-log") {
            if (!value(a, out.soundLog)) return false;
        } else if (a == "--printer") {
            if (!value(a, out.printer)) return false;
        } else if (a == "--drive") {
            std::string mapping;
            if (!value(a, mapping)) return false;
            if (mapping.size() < 3 || mapping[1] != '=' || !std::isalpha(uint8_t(mapping[0]))) {
                error = "--drive takes LETTER=FOLDER, as in --drive D=/tmp/disk";
                return false;
            }
            out.drives.emplace_back(char(std::toupper(uint8_t(mapping[0]))), mapping.substr(2));
        } else if (IsStorageOption(a)) {
            std::string v;
            if (!value(a, v) || !ParseStorageOption(a, v, out.storage, error)) return false;
        } else if (a.rfind("--exec-", 0) == 0) {
            if (!ParseExecOption(a, [&](std::string& into) { return value(a, into); }, out.executive, error)) {
                return false;
            }
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown option " + a;
            return false;
        } else if (a == "run") {
            if (i + 1 >= argc) {
                error = "run needs a program name";
                return false;
            }
            out.verb = Options::Verb::Run;
            out.program = argv[++i];
            for (++i; i < argc; ++i) out.args.emplace_back(argv[i]);
            break;
        } else if (a == "dos") {
            out.verb = Options::Verb::Dos;
        } else {
            error = "unknown command " + a;
            return false;
        }
    }
    return true;
}

bool MakeConfig(const Options& o, platform::PcConfig& cfg, std::string& error) {
    const std::string clock = o.clock.empty() ? (o.headless ? "1993-05-07 09:00:00" : "host") : o.clock;
    if (!ParseClock(clock, cfg)) {
        error = "--clock takes \"YYYY-MM-DD HH:MM:SS\" (1980-2099) or host";
        return false;
    }
    if (!o.issueDir.empty()) cfg.issueDir = o.issueDir;
    if (!o.adapter.empty() && !devices::ParseAdapter(o.adapter, cfg.adapter)) {
        error = "--adapter takes mda, cga, mcga, ega or vga";
        return false;
    }
    cfg.mouse = !o.noMouse;
    cfg.drives = o.drives;
    cfg.storage = o.storage;
    std::vector<char> fixed = {'C'};
    for (const auto& d : o.drives) fixed.push_back(d.first);
    if (!platform::CheckStorage(cfg.storage, fixed, error)) return false;
    return true;
}

std::string Usage() {
    return "usage: larkspire [OPTIONS]                  start the issue under its executive\n"
           "       larkspire [OPTIONS] run NAME [ARGS]  run NAME.EXE from drive C: with a command line\n"
           "       larkspire [OPTIONS] dos              open a DOS prompt\n"
           "\n"
           "options:\n"
           "  --issue DIR          the folder that is drive C: (default: the built issue folder)\n"
           "  --drive X=DIR        map another drive letter onto a folder\n"
           "  --adapter NAME       the display adapter: mda, cga, mcga, ega or vga (default vga)\n"
           "  --no-mouse           no mouse driver: int 33h stays at 0000:0000\n"
           "  --screenshot FILE    at the end of the run, the screen as a PNG picture\n"
           "  --textdump FILE      at the end of the run, the text screen as UTF-8 with attributes\n"
           "  --sound-log FILE     at the end of the run, every tone the speaker sounded\n"
           "  --headless           run with no window; time passes only as the program polls and waits\n"
           "  --script FILE        the timeline of keys and captures for a headless run (below)\n"
           "  --clock WHEN         \"YYYY-MM-DD HH:MM:SS\" or host (default: 1993-05-07 09:00:00\n"
           "                       headless, the host's local time in the window)\n"
           "  --exec-nosound       LKSRUN tells the programs to keep their sound off\n"
           "  --exec-nomouse       LKSRUN tells the programs not to use the mouse\n"
           "  --exec-floppies N    the floppy drive count LKSRUN reports, 0-4 (default: the BIOS's)\n"
           "  --exec-two-disk      LKSRUN reports an issue spread over two disks\n"
           "  --exec-display T[:C] LKSRUN presets the display type T (1 MDA, 2 CGA, 3 EGA, 4 VGA)\n"
           "                       and the menu's CGA background colour C (0-15, default 10);\n"
           "                       without it the menu chooses\n" +
           StorageUsage() +
           "  --help               this text\n"
           "\n" +
           WindowHelp() +
           "Exit status: the program's exit code; 124 when the script is spent and the program waits\n"
           "for input; 125 when the virtual PC faults; 127 when the program cannot be started;\n"
           "2 for a wrong command line or script; 3 when there is no display for the window. Under the\n"
           "executive: 0 when the menu quits, 1 when LKSRUN stops the issue (the menu failed, or it\n"
           "refused the program the menu named).\n";
}

}  // namespace host
