// menu/tests/menu_support.cpp: the built issue, fixture content and the stand-in executive.
#include "menu/tests/menu_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/dos/exe_header.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"
#include "tools/menu_block_writer.h"

namespace menutest {

using machine::FarPtr;
using machine::Machine;

fs::path ContentDir() { return fs::path(LKS_SOURCE_DIR) / "content" / "menu"; }
fs::path BuiltIssue() { return fs::path(LKS_ISSUE_DIR); }

void CopyIssueFiles(const fs::path& to) {
    for (const auto& e : fs::directory_iterator(BuiltIssue())) {
        const std::string name = e.path().filename().string();
        if (name == "LKSMENU.EXE" || e.path().extension() == ".TXT")
            fs::copy_file(e.path(), to / name, fs::copy_options::overwrite_existing);
    }
}

FixtureContent::FixtureContent(const std::function<void(std::string&)>& edit) {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("lks-menu-content-" + std::to_string(rd()) + std::to_string(rd()));
    fs::copy(ContentDir(), dir_, fs::copy_options::recursive);
    if (!edit) return;
    std::ifstream in(dir_ / "issue.menu", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    edit(text);
    Write("issue.menu", text);
}

FixtureContent::~FixtureContent() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void FixtureContent::Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc) << bytes;
}

tools::menublock::Content BuildFixture(const fs::path& contentDir, const fs::path& folder) {
    using namespace tools::menublock;
    Content c = ReadContent(contentDir);
    CheckContent(c);
    std::vector<std::string> warnings;
    SizeCopyRows(c, BuiltIssue(), 0, warnings);
    const auto header = dos::MakeExeHeader("LKSMENU");
    const uint32_t start = uint32_t(header.size());
    const uint32_t size = start + uint32_t(WriteBlock(c, start).size());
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
    ASSERT_NE(at, std::string::npos) << "the fixture has no \"" << from << "\"";
    s.replace(at, from.size(), to);
}

namespace {

// The stand-in's records in its own heap: the signature block, the parameter block, three buffers.
constexpr uint16_t kParams = 0x20, kProgram = 0x40, kParameter = 0x140, kTitle = 0x240, kBytes = 0x340;

struct Starter {
    FarPtr records;
};

std::string Hex2(unsigned v) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

int StarterMain(Machine& pc) {
    const std::vector<std::string> args = rt::Params(pc);
    if (args.empty()) return 2;
    FarPtr& r = pc.State<Starter>().records;
    r = rt::GetMem(pc, kBytes);
    pc.mem.Fill(r.Linear(), kBytes, 0);
    pc.mem.WriteString(r, "Tarnwick");
    const uint16_t buffers[] = {kProgram, kParameter, kTitle};
    for (int i = 0; i < 3; ++i) pc.mem.SetFar(r.Linear() + 9 + 4 * uint32_t(i), r + buffers[i]);
    const FarPtr old = pc.GetVector(0x60);
    pc.SetVector(0x60, pc.AddProgramHandler([&pc](machine::Regs& regs) {
        const FarPtr at = pc.State<Starter>().records;
        const FarPtr answer = regs.AH() == 0 ? at + kParams : at;
        regs.es = answer.seg;
        regs.bx = answer.off;
    }));
    rt::ChDir(pc, args[0]);
    rt::IoResult(pc);
    std::string tail;
    for (size_t i = 1; i < args.size(); ++i) tail += " " + args[i];
    const uint16_t error = rt::Exec(pc, "C:\\LKSMENU.EXE", tail);
    pc.SetVector(0x60, old);
    std::string line = "exit " + std::to_string(error ? 1000 + error : rt::DosExitCode(pc) & 0xFF) + " block";
    for (uint16_t i = 0; i < 10; ++i) line += " " + Hex2(pc.mem.Byte(r + uint16_t(kParams + i)));
    line += " program " + pc.mem.ReadString(r + kProgram, 255);
    rt::WriteLn(pc, rt::Output(pc), line);
    return 0;
}

}  // namespace

machine::ProgramInfo StarterProgram() { return rt::Program("STARTER", StarterMain, 0x0400, 0x40, 0x60); }

}  // namespace menutest
