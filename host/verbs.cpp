// host/verbs.cpp: screenshots, text dumps and the mouse from a script.
#include "host/verbs.h"

#include "host/capture.h"

namespace host {

namespace {
[[noreturn]] void Fail(const ScriptEvent& e, const std::string& why) {
    throw machine::RunStop{2, "script line " + std::to_string(e.line) + ": " + why};
}

int ButtonIndex(const ScriptEvent& e, const std::string& name) {
    if (name == "left") return 0;
    if (name == "right") return 1;
    Fail(e, "a mouse button is left or right, not '" + name + "'");
}

int Coordinate(const ScriptEvent& e, const std::string& s) {
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) {
        Fail(e, "'" + s + "' is not a pointer coordinate");
    }
    return std::stoi(s);
}
}  // namespace

void AddCaptureVerbs(VerbTable& verbs, platform::VirtualPc& vpc) {
    verbs["screenshot"] = {1, 1, "screenshot FILE.png   the screen as the monitor shows it, as a PNG",
                           [&vpc](const ScriptEvent& e) {
                               std::string error;
                               if (!WritePng(RenderScreen(vpc), e.args[0], error)) Fail(e, error);
                           }};
    verbs["textdump"] = {1, 2, "textdump FILE [attrs] the text screen as UTF-8 (attrs: with attributes and cursor)",
                         [&vpc](const ScriptEvent& e) {
                             if (e.args.size() == 2 && e.args[1] != "attrs") Fail(e, "textdump takes FILE [attrs]");
                             std::string error;
                             if (!WriteTextDump(vpc, e.args[0], e.args.size() == 2, error)) Fail(e, error);
                         }};
}

void AddMouseVerbs(VerbTable& verbs, platform::VirtualPc& vpc) {
    verbs["mouse"] = {2, 3, "mouse move X Y | mouse down|up|click left|right   the pointer (640 across) and its buttons;\n"
                      "                     click holds the button until the program has looked: down, wait, up hold it longer",
                      [&vpc](const ScriptEvent& e) {
                          const std::string& what = e.args[0];
                          if (what == "move") {
                              if (e.args.size() != 3) Fail(e, "mouse move takes X and Y");
                              vpc.mouse.MoveTo(Coordinate(e, e.args[1]), Coordinate(e, e.args[2]));
                              return;
                          }
                          if (e.args.size() != 2) Fail(e, "mouse " + what + " takes left or right");
                          const int b = ButtonIndex(e, e.args[1]);
                          if (what != "down" && what != "up") Fail(e, "unknown mouse action '" + what + "'");
                          vpc.mouse.Button(b, what == "down");
                      }};
}

}  // namespace host
