// The registered programs against the issue folder the build laid out: every one has its
// executable, under a valid 8.3 name that matches what the program declares, and no two share one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "platform/dos/exe_header.h"
#include "platform/dos/filesystem.h"
#include "registry/programs.h"

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Registry, EveryProgramHasItsExecutableUnderItsOwn83Name) {
    const auto registered = registry::Registered();
    ASSERT_FALSE(registered.empty());
    std::set<std::string> names, files;
    for (const registry::Registration& r : registered) {
        const machine::ProgramInfo info = r.entry();
        const std::string file = r.executable;
        SCOPED_TRACE(file);
        EXPECT_TRUE(dos::IsValid83(file));
        EXPECT_EQ(file, dos::Upper(file));
        EXPECT_EQ(file, machine::ExecutableName(info)) << "the line and the program name it differently";
        EXPECT_NE(info.main, nullptr);
        EXPECT_TRUE(names.insert(dos::Upper(info.name)).second) << "two programs are named " << info.name;
        EXPECT_TRUE(files.insert(file).second);
        const auto bytes = FileBytes(std::filesystem::path(LKS_ISSUE_DIR) / file);
        const auto named = dos::ParseExeHeader(bytes);
        ASSERT_TRUE(named.has_value()) << "no executable for " << file << " in the issue folder";
        EXPECT_EQ(*named, info.name);
    }
    EXPECT_EQ(registry::IssuePrograms().All().size(), registered.size());
}

}  // namespace
