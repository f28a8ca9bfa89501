// host/script.cpp: parsing the script format.
#include "host/script.h"

#include <cctype>
#include <sstream>

#include "host/keys.h"
#include "platform/machine/machine.h"

namespace host {

namespace {

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool ParseWait(const std::string& amount, uint64_t& pit) {
    size_t digits = 0;
    while (digits < amount.size() && std::isdigit(uint8_t(amount[digits]))) ++digits;
    if (digits == 0 || digits > 9) return false;
    const uint64_t n = std::stoull(amount.substr(0, digits));
    const std::string unit = amount.substr(digits);
    if (unit == "ms") pit = machine::PitFromMs(n);
    else if (unit == "s") pit = machine::PitFromMs(n * 1000);
    else if (unit == "ticks" || unit == "tick" || unit == "t") pit = n * machine::kTicksPerIrq0;
    else return false;
    return true;
}

// The text after "type": quotes are optional; \n is Enter, \t Tab, \\ and \" themselves. Any other
// backslash is typed as it stands, so a DOS path needs no doubling: type dir c:\games\n
std::string UnescapeText(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] != '\\' || (next != 'n' && next != 't' && next != '\\' && next != '"')) {
            out.push_back(text[i]);
            continue;
        }
        out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        ++i;
    }
    return out;
}

}  // namespace

bool ParseScript(const std::string& text, const VerbTable& verbs, Script& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(line) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const auto words = Words(raw);
        if (words.empty() || words[0][0] == '#') continue;
        ScriptEvent e;
        e.line = line;
        e.verb = words[0];
        e.args.assign(words.begin() + 1, words.end());
        const size_t nargs = e.args.size();
        if (e.verb == "key") {
            if (nargs != 1) return fail("key takes one key or chord, as in 'key ctrl+alt+f10'");
            e.scans = ChordBytes(e.args[0]);
            if (e.scans.empty()) return fail("unknown key '" + e.args[0] + "'");
            e.kind = ScriptKind::Keys;
            e.paced = true;
        } else if (e.verb == "down" || e.verb == "up") {
            if (nargs != 1) return fail(e.verb + " takes one key name");
            const auto k = KeyByName(e.args[0]);
            if (!k) return fail("unknown key '" + e.args[0] + "'");
            e.scans = e.verb == "down" ? MakeBytes(*k) : BreakBytes(*k);
            e.kind = ScriptKind::Keys;
            e.paced = true;
        } else if (e.verb == "scan") {
            if (nargs == 0) return fail("scan takes hexadecimal bytes, as in 'scan 1C 9C'");
            for (const auto& b : e.args) {
                if (b.size() > 2 || b.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                    return fail("'" + b + "' is not a hexadecimal byte");
                }
                e.scans.push_back(uint8_t(std::stoul(b, nullptr, 16)));
            }
            e.kind = ScriptKind::Keys;
        } else if (e.verb == "type") {
            const size_t at = raw.find("type") + 4;
            std::string body = raw.substr(at);
            while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.erase(body.begin());
            for (char c : UnescapeText(body)) {
                ScriptEvent k = e;
                k.kind = ScriptKind::Keys;
                k.verb = "key";
                k.scans = CharBytes(c);
                if (k.scans.empty()) return fail("cannot type that character");
                k.paced = true;
                out.events.push_back(std::move(k));
            }
            continue;
        } else if (e.verb == "wait") {
            if (nargs != 1 || !ParseWait(e.args[0], e.delay)) return fail("wait takes a time such as 500ms, 2s or 18ticks");
            e.kind = ScriptKind::Wait;
        } else if (e.verb == "mouse" && nargs == 2 && e.args[0] == "click") {
            // A click holds the button until the program has looked at the mouse once, so a program
            // that polls the button state sees it down before it comes up.
            ScriptEvent down = e, look = e, up = e;
            down.args[0] = "down";
            look.kind = ScriptKind::Idle;
            look.verb = "idle";
            look.args = {};
            up.args[0] = "up";
            for (ScriptEvent* step : {&down, &look, &up}) out.events.push_back(std::move(*step));
            continue;
        } else if (e.verb == "idle") {
            if (nargs != 0) return fail("idle takes nothing");
            e.kind = ScriptKind::Idle;
        } else {
            const auto v = verbs.find(e.verb);
            if (v == verbs.end()) return fail("unknown command '" + e.verb + "'");
            if (int(nargs) < v->second.minArgs || int(nargs) > v->second.maxArgs) {
                return fail("usage: " + v->second.usage);
            }
        }
        out.events.push_back(std::move(e));
    }
    return true;
}

std::string ScriptHelp(const VerbTable& verbs) {
    std::string s =
        "A script is a timeline, one command a line ('#' starts a comment):\n"
        "  key CHORD          press and release a key: key f1, key shift+tab, key ctrl+alt+f10, key a\n"
        "  down KEY, up KEY   hold a key down or let it go: down lshift ... up lshift\n"
        "  type TEXT          type the rest of the line (quotes optional; \\n is Enter, \\t Tab, \\\\ and \\\"\n"
        "                     themselves; any other backslash is typed as it stands)\n"
        "  scan HH HH ...     send raw scan code bytes (set 1), as in scan e0 48 e0 c8\n"
        "  wait TIME          let virtual time pass: 500ms, 2s, 18ticks\n"
        "  idle               the next command waits until the program waits for input\n"
        "Waits count from the command before them, idle or not, and run side by side with an idle:\n"
        "'idle' then 'wait 1s' goes on when both the program has waited and 1 s has passed since the\n"
        "last command. A program that looks for input while it works may satisfy an idle early: give it\n"
        "a wait as well.\n";
    for (const auto& [name, v] : verbs) s += "  " + v.usage + "\n";
    s += "key, type, down and up wait until the program has taken the keys before them. Key names:\n"
         "  letters, digits and punctuation as themselves (a shifted one, as * or ?, with Shift held;\n"
         "  a letter is its key: shift+a for A); f1-f12, esc, tab, enter, space, backspace,\n"
         "  up, down, left, right, home, end, pgup, pgdn, ins, del (the grey keys), kp0-kp9, kp., kp+,\n"
         "  kp-, kp*, kp/, kpenter, lshift, rshift, lctrl, rctrl, lalt, ralt (shift, ctrl, alt are the\n"
         "  left ones), capslock, numlock, scrolllock, prtsc.\n"
         "When the script is spent and the program waits for input, the run ends with status 124.\n";
    return s;
}

}  // namespace host
