// menu/tests/menu_support.cpp: the built issue, fixture content and the stand-in executive.
#include "menu/tests/menu_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "gfxkit/font.h"
#include "menu/menu.h"
#include "platform/devices/video.h"
#include "platform/dos/exe_header.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"
#include "tools/menu_block_writer.h"
#include "tools/png_io.h"

namespace menutest {

using machine::FarPtr;
using machine::Machine;

fs::path ContentDir() { return fs::path(LKS_SOURCE_DIR) / "content" / "menu"; }
fs::path BuiltIssue() { return fs::path(LKS_ISSUE_DIR); }

// Copies the top level only, without subfolders, and overwrites what is there. A fixture's
// LKSMENU.EXE must therefore be written after this call, or it would be replaced by the built one.
void CopyIssueFiles(const fs::path& to) {
    for (const auto& e : fs::directory_iterator(BuiltIssue()))
        if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
}

// Two random numbers in the name keep fixtures of tests running side by side apart. Without an
// edit the copy is left exactly as in the source tree.
FixtureContent::FixtureContent(const std::function<void(std::string&)>& edit) {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("lks-menu-content-" + std::to_string(rd()) + std::to_string(rd()));
    fs::copy(ContentDir(), dir_, fs::copy_options::recursive);
    if (!edit) return;
    std::ifstream in(dir_ / "issue.menu", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // The whole text is in memory before Write truncates the same file.
    std::string text = s.str();
    edit(text);
    Write("issue.menu", text);
}

FixtureContent::~FixtureContent() {
    std::error_code ec;
    // The error_code form does not throw for a file that cannot be removed, which matters in a
    // destructor.
    fs::remove_all(dir_, ec);
}

// Replaces the whole file and leaves its bytes as given, CR LF included. The subfolder must exist,
// since a stream does not create one.
void FixtureContent::Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc) << bytes;
}

// The block holds the size of the very file it is written into, so it is built twice: once to
// learn the length, then again with that length filled in. This works as long as the values of the
// sizes do not change the block's length.
tools::menublock::Content BuildFixture(const fs::path& contentDir, const fs::path& folder, const fs::path& sizes) {
    using namespace tools::menublock;
    Content c = ReadContent(contentDir);
    CheckContent(c);
    std::vector<std::string> warnings;
    // The menu's own size is not known yet and goes in as 0; the loop below puts the real one in.
    SizeCopyRows(c, sizes.empty() ? BuiltIssue() : sizes, 0, warnings);
    const auto header = dos::MakeExeHeader("LKSMENU");
    // The block follows the header directly, so the header's length is the place in the file the
    // block is built for.
    const uint32_t start = uint32_t(header.size());
    const uint32_t size = start + uint32_t(WriteBlock(c, start).size());
    // LKSMENU.EXE may be a row's main file or one of its further files, so both are looked at.
    for (CopyRow& row : c.copy) {
        if (row.main.name == "LKSMENU.EXE") row.main.size = size;
        for (CopyFile& f : row.files)
            if (f.name == "LKSMENU.EXE") f.size = size;
    }
    const std::vector<uint8_t> block = WriteBlock(c, start);
    std::ofstream out(folder / "LKSMENU.EXE", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    return c;
}

void Replace(std::string& s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    // ASSERT_NE leaves this function only: the string stays unchanged, the failure is recorded,
    // and the caller goes on.
    ASSERT_NE(at, std::string::npos) << "the fixture has no \"" << from << "\"";
    s.replace(at, from.size(), to);
}

namespace {

// The stand-in's records in its own heap: the signature block, the parameter block, three buffers.
constexpr uint16_t kParams = 0x20, kProgram = 0x40, kParameter = 0x140, kTitle = 0x240, kBytes = 0x340;

struct Starter {
    FarPtr records;
};

// The mask keeps the text at two digits, which with the closing zero fits the buffer of four.
std::string Hex2(unsigned v) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

// Plays the executive for one start of the menu: sets up the records, hooks int 60h, runs the
// menu, unhooks, and prints what the menu left in the records. It ends with 0 even if the menu
// failed, so tests read the menu's code from the printed line.
int StarterMain(Machine& pc) {
    const std::vector<std::string> args = rt::Params(pc);
    if (args.empty()) return 2;
    // A reference into the machine's state, so the assignment below is also what the interrupt
    // handler finds.
    FarPtr& r = pc.State<Starter>().records;
    r = rt::GetMem(pc, kBytes);
    // Cleared first, so an unpreset parameter block reads as zeros and the program name stays
    // empty unless the menu writes one.
    pc.mem.Fill(r.Linear(), kBytes, 0);
    pc.mem.WriteString(r, "Tarnwick");
    const uint16_t buffers[] = {kProgram, kParameter, kTitle};
    // Three far pointers of 4 bytes at offsets 9, 13 and 17 lead to the program, parameter and
    // title buffers, in that order.
    for (int i = 0; i < 3; ++i) pc.mem.SetFar(r.Linear() + 9 + 4 * uint32_t(i), r + buffers[i]);
    const FarPtr old = pc.GetVector(0x60);
    // AH = 0 answers with the parameter block in ES:BX, other values with the start of the
    // records. The old vector is kept above and put back once the menu has ended.
    pc.SetVector(0x60, pc.AddProgramHandler([&pc](machine::Regs& regs) {
        const FarPtr at = pc.State<Starter>().records;
        const FarPtr answer = regs.AH() == 0 ? at + kParams : at;
        regs.es = answer.seg;
        regs.bx = answer.off;
    }));
    rt::ChDir(pc, args[0]);
    // The result is dropped: a failed change of folder does not stop the run here.
    rt::IoResult(pc);
    size_t first = 1;
    if (args.size() > 1 && args[1].rfind("PRESET:", 0) == 0) {
        const std::string hex = args[1].substr(7);
        // Two digits make a byte: "1900" sets byte 0 to 19h and byte 1 to 0. A shorter preset
        // leaves the remaining bytes zero, an odd last digit is ignored, and more than ten bytes
        // are cut off.
        for (uint16_t i = 0; i < 10 && 2 * i + 1 < hex.size(); ++i)
            pc.mem.SetByte(r + uint16_t(kParams + i), uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16)));
        first = 2;
    }
    std::string tail;
    // Each parameter gets a blank in front, so "/E" becomes " /E"; with no parameters left the
    // tail is empty.
    for (size_t i = first; i < args.size(); ++i) tail += " " + args[i];
    const uint16_t error = rt::Exec(pc, "C:\\LKSMENU.EXE", tail);
    pc.SetVector(0x60, old);
    // A failed Exec is told apart from a menu that ran by adding 1000: error 2 prints as 1002,
    // while an exit code is masked to 0 to 255.
    std::string line = "exit " + std::to_string(error ? 1000 + error : rt::DosExitCode(pc) & 0xFF) + " block";
    for (uint16_t i = 0; i < 10; ++i) line += " " + Hex2(pc.mem.Byte(r + uint16_t(kParams + i)));
    line += " program " + pc.mem.ReadString(r + kProgram, 255);
    rt::WriteLn(pc, rt::Output(pc), line);
    return 0;
}

}  // namespace

machine::ProgramInfo StarterProgram() { return rt::Program("STARTER", StarterMain, 0x0400, 0x40, 0x60); }

namespace {
int FakeMain(Machine& pc) {
    std::string name = rt::ProgramPath(pc);
    name = name.substr(name.find_last_of('\\') + 1);
    name = name.substr(0, name.find('.'));
    rt::WriteLn(pc, rt::Output(pc), name + rt::CommandTail(pc).insert(0, " "));
    return 0;
}
}  // namespace

machine::ProgramInfo FakeProgram(const char* name) { return rt::Program(name, FakeMain, 0x0400, 0x40, 0x60); }

std::vector<machine::ProgramInfo> FakePrograms() {
    std::vector<machine::ProgramInfo> out = {menu::MenuProgram()};
    for (const char* name : {"NOTEWELL", "SLEEVIX2", "JTPL2", "KNOTWIN", "ABAXHELP", "JESTVIEW"}) out.push_back(FakeProgram(name));
    return out;
}

Shot ReadShot(const fs::path& png) {
    Shot s;
    std::string error;
    // Not an ASSERT, since that cannot be used in a function returning a value; the failure is
    // recorded and the shot is returned as far as it was filled.
    if (!tools::ReadRgbPng(png.string(), s.width, s.height, s.rgb, error)) ADD_FAILURE() << error;
    return s;
}

Shot ShotOf(const devices::Frame& frame) { return {frame.width, frame.height, frame.pixels}; }

uint32_t Colour(int index) { return devices::CgaRgb(index); }

// Compares both ways: a set bit must be ink and a clear one must not be, so a solid patch of ink
// does not pass as text. A cell reaching outside the picture is no match, and a text without
// drawable characters counts as found.
bool TextAt(const Shot& shot, gfxkit::BuiltinFont font, int x, int y, uint32_t ink, std::string_view text) {
    const gfxkit::FontRecord f = gfxkit::FontBuiltin(font);
    int pen = x;
    for (const char ch : text) {
        const uint8_t c = uint8_t(ch);
        // Characters the font lacks are skipped without moving the pen.
        if (c < f.firstChar || c > f.lastChar) continue;
        const uint8_t* glyph = f.bitmaps + size_t(c - f.firstChar) * f.rows * f.bytesPerRow;
        const int w = f.widths[c - f.firstChar];
        for (int r = 0; r < f.rows; ++r) {
            for (int col = 0; col < w; ++col) {
                // The highest bit is the leftmost pixel: column 10 is byte 1, mask 20h. Columns
                // beyond the stored bytes of a wide cell count as clear.
                const bool bit = col < f.bytesPerRow * 8 && (glyph[r * f.bytesPerRow + col / 8] & (0x80 >> (col % 8)));
                const int px = pen + col, py = y + r;
                if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return false;
                if (bit != (shot.At(px, py) == ink)) return false;
            }
        }
        pen += w;
    }
    return true;
}

// Scans row by row, so the topmost match wins, then the leftmost.
std::pair<int, int> FindText(const Shot& shot, gfxkit::BuiltinFont font, uint32_t ink, std::string_view text) {
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (TextAt(shot, font, x, y, ink, text)) return {x, y};
    return {-1, -1};
}

// Both corners are included, and the rectangle must lie inside the shot, as At does not check.
int CountColour(const Shot& shot, int x1, int y1, int x2, int y2, uint32_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += shot.At(x, y) == colour;
    return n;
}

void ExpectPinned(const Shot& shot, const std::string& name) {
    ExpectPinned(shot, name, fs::path(LKS_SOURCE_DIR) / "menu" / "tests" / "screens");
}

void ExpectPinned(const Shot& shot, const std::string& name, const fs::path& folder) {
    const fs::path pinned = folder / (name + ".png");
    // Pinning does not skip the comparison: the file just written is read back and held against
    // the shot.
    if (std::getenv("LKS_PIN_SCREENS") != nullptr) {
        tools::IndexedPicture p{shot.width, shot.height, {}};
        std::vector<uint32_t> palette;
        for (const uint32_t c : shot.rgb) {
            auto it = std::find(palette.begin(), palette.end(), c);
            // push_back may move the palette's storage, so the iterator is taken anew before the
            // index is computed from it.
            if (it == palette.end()) palette.push_back(c), it = palette.end() - 1;
            p.pixels.push_back(uint8_t(it - palette.begin()));
        }
        // The palette is padded to 2 or 16 entries; a shot to be pinned may therefore have at most
        // 16 colours.
        palette.resize(palette.size() <= 2 ? 2 : 16, 0);
        std::string error;
        fs::create_directories(pinned.parent_path());
        ASSERT_TRUE(tools::WriteIndexedPng(pinned.string(), p, palette, error)) << error;
    }
    const Shot want = ReadShot(pinned);
    // Both sizes are asserted before the loop, which uses one index for the two pictures.
    ASSERT_EQ(want.width, shot.width) << name;
    ASSERT_EQ(want.height, shot.height) << name;
    int wrong = 0;
    for (size_t i = 0; i < want.rgb.size(); ++i) wrong += want.rgb[i] != shot.rgb[i];
    EXPECT_EQ(wrong, 0) << name << ": pixels that differ from the pinned picture";
}

MenuMachine::MenuMachine(std::vector<machine::ProgramInfo> extra, platform::PcConfig config)
    : m_([&] {
          std::vector<machine::ProgramInfo> all = FakePrograms();
          for (const auto& p : extra) {
              const auto same = std::find_if(all.begin(), all.end(), [&](const auto& a) { return std::string(a.name) == p.name; });
              if (same != all.end()) *same = p;
              else all.push_back(p);
          }
          return all;
      }(), config) {
    CopyIssueFiles(m_.IssueDir());
}

// The copying is done in the body, while shots_ and its folder still exist. Errors go into ec and
// are dropped, so a destructor does not throw over a shot it could not keep.
MenuMachine::~MenuMachine() {
    const char* keep = std::getenv("LKS_KEEP_SHOTS");
    if (keep == nullptr) return;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(shots_.Path(), ec))
        fs::copy_file(e.path(), fs::path(keep) / e.path().filename(), fs::copy_options::overwrite_existing, ec);
}

std::string MenuMachine::ShotPath(const std::string& name) const { return (shots_.Path() / (name + ".png")).string(); }
Shot MenuMachine::Read(const std::string& name) const { return ReadShot(ShotPath(name)); }

int MenuMachine::RunIssue(const std::string& script, const lksrun::ExecutiveOptions& options) {
    return m_.RunIssue(options, Expand(script));
}

int MenuMachine::Run(const std::string& name, const std::vector<std::string>& args, const std::string& script) {
    return m_.Run(name, args, Expand(script));
}

std::string MenuMachine::Expand(const std::string& script) const {
    std::string text = script;
    // "shot NAME" in a test's script stands for a screenshot into the shots folder.
    for (size_t at = 0; (at = text.find("shot ", at)) != std::string::npos;) {
        // Only a "shot " at the start of a line is replaced. This passes over the one inside
        // "screenshot ", where the letter before it is an n.
        if (at > 0 && text[at - 1] != '\n') {
            at += 5;
            continue;
        }
        // A last line without a line feed works too: end is then npos, and substr and replace stop
        // at the end of the text.
        const size_t end = text.find('\n', at);
        const std::string name = text.substr(at + 5, end - at - 5);
        const std::string line = "screenshot " + ShotPath(name);
        text.replace(at, end - at, line);
        // Continues behind the inserted line, as the path in it could itself contain "shot ".
        at += line.size();
    }
    return text;
}

}  // namespace menutest
