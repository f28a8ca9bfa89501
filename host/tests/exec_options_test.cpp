// The executive's options on the larkspire command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/options.h"

namespace {

struct Row {
    std::vector<std::string> args;
    bool ok;
    std::string settings;   // sound, mouse, two-disk, floppies, type, colour
};

std::string Settings(const lksrun::ExecutiveOptions& e) {
    return std::to_string(e.soundOff) + std::to_string(e.mouseOff) + std::to_string(e.twoDiskIssue) + " " +
           (e.floppyCount ? std::to_string(*e.floppyCount) : "bios") + " " + std::to_string(e.displayType) + ":" +
           std::to_string(e.cgaColour);
}

TEST(ExecOptions, ParsedIntoTheExecutivesSettings) {
    const Row rows[] = {
        {{}, true, "000 bios 0:10"},
        {{"--exec-nosound", "--exec-nomouse", "--exec-two-disk"}, true, "111 bios 0:10"},
        {{"--exec-floppies", "2", "--exec-display", "2:1"}, true, "000 2 2:1"},
        {{"--exec-display", "1"}, true, "000 bios 1:10"},
        {{"--exec-display", "2x"}, false, ""},
        {{"--exec-display", "2:"}, false, ""},
        {{"--exec-display", "0"}, false, ""},
        {{"--exec-display", "3:16"}, false, ""},
        {{"--exec-floppies", "5"}, false, ""},
        {{"--exec-floppies"}, false, ""},
        {{"--exec-sound"}, false, ""},
    };
    for (const Row& row : rows) {
        std::vector<std::string> argv = {"larkspire"};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        std::vector<char*> ptrs;
        for (auto& a : argv) ptrs.push_back(a.data());
        SCOPED_TRACE(testing::PrintToString(row.args));
        host::Options o;
        std::string error;
        EXPECT_EQ(host::ParseOptions(int(ptrs.size()), ptrs.data(), o, error), row.ok) << error;
        if (row.ok) {
            EXPECT_EQ(Settings(o.executive), row.settings);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}
}  // namespace
