// The layering rule: the programs, their libraries and the run-time library reach DOS, the BIOS
// and the devices only as a program of the time did, never through the virtual PC's headers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the virtual PC and the build; every other top-level folder is the system's.
const std::set<std::string> kOutside = {"platform", "host", "tools", "e2e", "bench", "content", "cmake",
                                        "scripts",  ".git", ".ci"};
// The parts of the virtual PC that programs link or that run as programs themselves.
const std::vector<std::string> kLinkedPlatform = {"platform/runtime", "platform/bgi", "platform/lksrun",
                                                  "platform/shell"};

std::vector<fs::path> CheckedFolders(const fs::path& root) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory() && !kOutside.count(name) && name.rfind("build", 0) != 0) out.push_back(e.path());
    }
    for (const auto& p : kLinkedPlatform) {
        if (fs::exists(root / p)) out.push_back(root / p);
    }
    return out;
}

// Sources of the folder itself: its tests and benchmarks may use the whole machine.
bool IsChecked(const fs::path& file, const fs::path& folder) {
    const std::string ext = file.extension().string();
    if (ext != ".h" && ext != ".cpp") return false;
    for (const auto& part : fs::relative(file, folder)) {
        if (part == "tests" || part == "bench") return false;
    }
    return true;
}

std::vector<std::string> Violations(const fs::path& root) {
    static const std::regex kInternal(R"(#\s*include\s*"platform/(dos|bios|devices)/)");
    std::vector<std::string> out;
    for (const fs::path& folder : CheckedFolders(root)) {
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            if (!e.is_regular_file() || !IsChecked(e.path(), folder)) continue;
            std::ifstream in(e.path());
            int n = 0;
            for (std::string line; std::getline(in, line);) {
                ++n;
                if (std::regex_search(line, kInternal)) {
                    out.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(n) + ": " + line);
                }
            }
        }
    }
    return out;
}

TEST(IncludeRule, ProgramsAndTheirLibrariesUseNoPlatformInternals) {
    const auto found = Violations(LKS_SOURCE_DIR);
    std::string listed;
    for (const auto& v : found) listed += v + "\n";
    EXPECT_TRUE(found.empty()) << listed;
}

TEST(IncludeRule, CatchesAProgramThatIncludesAPlatformInternal) {
    // A tree with one offending program file, one allowed test and the virtual PC itself.
    const fs::path root = fs::temp_directory_path() / ("lks-include-" + std::to_string(::getpid()));
    fs::create_directories(root / "someprog/tests");
    fs::create_directories(root / "platform/dos");
    std::ofstream(root / "someprog/main.cpp") << "#include \"platform/runtime/files.h\"\n#include \"platform/dos/dos.h\"\n";
    std::ofstream(root / "someprog/tests/t.cpp") << "#include \"platform/bios/bios.h\"\n";
    std::ofstream(root / "platform/dos/x.cpp") << "#include \"platform/devices/video.h\"\n";
    const auto found = Violations(root);
    fs::remove_all(root);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "someprog/main.cpp:2: #include \"platform/dos/dos.h\"");
}

}  // namespace
