// menu/tests/menu_support.h: what the menu's tests share: the built issue, fixture blocks built
// from edited content, and a small stand-in executive that starts the menu with a command line.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/support.h"
#include "gfxkit/builtin_fonts.h"
#include "platform/devices/frame.h"
#include "platform/machine/program.h"
#include "tools/menu_content.h"

namespace menutest {

namespace fs = std::filesystem;

fs::path ContentDir();
fs::path BuiltIssue();

// Copies the built issue (LKSMENU.EXE with its block, the articles, the programs' files) into a folder.
void CopyIssueFiles(const fs::path& to);

// A copy of content/menu in a fresh folder, with issue.menu edited by the callback.
class FixtureContent {
public:
    explicit FixtureContent(const std::function<void(std::string& issueMenu)>& edit = {});
    ~FixtureContent();
    FixtureContent(const FixtureContent&) = delete;
    FixtureContent& operator=(const FixtureContent&) = delete;
    const fs::path& Dir() const { return dir_; }
    void Write(const std::string& relative, const std::string& bytes) const;

private:
    fs::path dir_;
};

// Writes LKSMENU.EXE for the content into folder, the copy sizes taken from sizes (the built issue
// unless given); the content after sizing.
tools::menublock::Content BuildFixture(const fs::path& contentDir, const fs::path& folder, const fs::path& sizes = {});

// Replaces the first occurrence of from by to; fails the test when from is not there.
void Replace(std::string& s, const std::string& from, const std::string& to);

// The stand-in executive STARTER: "FOLDER [PRESET:20 HEX DIGITS] [TAIL...]" hooks int 60h with the
// executive's records (the parameter block preset, or all zero),
// changes to FOLDER, runs C:\LKSMENU.EXE with the tail and writes "exit N block XX XX ... program
// NAME" to standard output. Its records start with FlagInitDone clear, as at an executive's start.
machine::ProgramInfo StarterProgram();

// A stand-in for one of the issue's programs: it says "NAME TAIL" on standard output and ends.
machine::ProgramInfo FakeProgram(const char* name);

// ---- what the screen shows ----

struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};
Shot ReadShot(const fs::path& png);
// A rendered picture of the screen as a shot.
Shot ShotOf(const devices::Frame& frame);
// The monitor's colour of an EGA colour index (the default palette).
uint32_t Colour(int index);

// Whether the text is drawn at x, y in the font: every pixel of every glyph cell is ink exactly
// where the glyph has a set bit.
bool TextAt(const Shot& shot, gfxkit::BuiltinFont font, int x, int y, uint32_t ink, std::string_view text);
// Where the text is drawn anywhere on the screen (x, y), or -1, -1.
std::pair<int, int> FindText(const Shot& shot, gfxkit::BuiltinFont font, uint32_t ink, std::string_view text);
// The pixels of a rectangle that have the colour.
int CountColour(const Shot& shot, int x1, int y1, int x2, int y2, uint32_t colour);

// Holds a shot against the picture pinned under menu/tests/screens, or the folder given
// (LKS_PIN_SCREENS=1 pins it anew).
void ExpectPinned(const Shot& shot, const std::string& name);
void ExpectPinned(const Shot& shot, const std::string& name, const fs::path& folder);

// The issue as a reader runs it: LKSRUN, the built menu and articles, and stand-ins for the programs
// the menu hands over; screenshots go to a folder of their own.
class MenuMachine {
public:
    explicit MenuMachine(std::vector<machine::ProgramInfo> extra = {}, platform::PcConfig config = {});
    // With LKS_KEEP_SHOTS=DIR the shots are kept there, to look at them.
    ~MenuMachine();
    MenuMachine(const MenuMachine&) = delete;
    MenuMachine& operator=(const MenuMachine&) = delete;
    e2e::TestMachine& M() { return m_; }
    platform::VirtualPc& Pc() { return m_.Pc(); }
    // The path a script's "screenshot" writes the named shot to, and the shot read back.
    std::string ShotPath(const std::string& name) const;
    Shot Read(const std::string& name) const;
    int RunIssue(const std::string& script, const lksrun::ExecutiveOptions& options = {});
    int Run(const std::string& name, const std::vector<std::string>& args, const std::string& script);

private:
    std::string Expand(const std::string& script) const;
    e2e::TempDir shots_;
    e2e::TestMachine m_;
};

// Programs that stand in for the issue's own under the menu.
std::vector<machine::ProgramInfo> FakePrograms();

}  // namespace menutest
