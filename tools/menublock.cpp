// tools/menublock.cpp: builds the menu's data block from content/menu and appends it to
// LKSMENU.EXE in the issue folder; reads a built LKSMENU.EXE back with the menu's own loaders.
//
//   menublock build  CONTENT_DIR ISSUE_DIR    write LKSMENU.EXE (when it changed), then verify it
//   menublock verify CONTENT_DIR ISSUE_DIR    only verify
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/dos/exe_header.h"
#include "tools/menu_block_writer.h"
#include "tools/menu_check.h"
#include "tools/menu_content.h"

namespace {

namespace fs = std::filesystem;
using namespace tools::menublock;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void SetMenuSize(Content& c, uint32_t size) {
    for (CopyRow& row : c.copy) {
        if (row.main.name == "LKSMENU.EXE") row.main.size = size;
        for (CopyFile& f : row.files)
            if (f.name == "LKSMENU.EXE") f.size = size;
    }
}

// The executable: its header, then the block laid out for the place right behind it.
Bytes Executable(Content& c) {
    const auto header = dos::MakeExeHeader("LKSMENU");
    const uint32_t blockStart = uint32_t(header.size());
    // The block's length does not depend on the sizes it lists, so one pass finds the file's own.
    SetMenuSize(c, 0);
    const uint32_t total = blockStart + uint32_t(WriteBlock(c, blockStart).size());
    SetMenuSize(c, total);
    Bytes exe(header.begin(), header.end());
    const Bytes block = WriteBlock(c, blockStart);
    exe.insert(exe.end(), block.begin(), block.end());
    return exe;
}

bool WriteIfChanged(const fs::path& path, const Bytes& bytes) {
    if (fs::exists(path) && ReadBytes(path) == bytes) return true;
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

int Verify(const Content& c, const fs::path& issueDir) {
    const std::vector<std::string> problems = VerifyBuilt(c, issueDir);
    for (const std::string& p : problems) std::cerr << "menublock: LKSMENU.EXE does not hold its content: " << p << "\n";
    return problems.empty() ? 0 : 1;
}

int Run(const std::string& verb, const fs::path& contentDir, const fs::path& issueDir) {
    Content c = ReadContent(contentDir);
    CheckContent(c);
    std::vector<std::string> warnings;
    const fs::path exe = issueDir / "LKSMENU.EXE";
    if (verb == "build") {
        SizeCopyRows(c, issueDir, 0, warnings);
        const Bytes bytes = Executable(c);
        for (const std::string& w : warnings) std::cerr << "menublock: " << w << "\n";
        if (!WriteIfChanged(exe, bytes)) {
            std::cerr << "menublock: cannot write " << exe.string() << "\n";
            return 1;
        }
    } else {
        std::error_code ec;
        const auto size = fs::file_size(exe, ec);
        if (ec) {
            std::cerr << "menublock: there is no " << exe.string() << "\n";
            return 1;
        }
        SizeCopyRows(c, issueDir, uint32_t(size), warnings);
    }
    return Verify(c, issueDir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[1]) != "build" && std::string(argv[1]) != "verify")) {
        std::cerr << "usage: menublock build|verify CONTENT_DIR ISSUE_DIR\n";
        return 2;
    }
    try {
        return Run(argv[1], argv[2], argv[3]);
    } catch (const ContentError& e) {
        std::cerr << "menublock: " << e.what() << "\n";
        return 1;
    }
}
