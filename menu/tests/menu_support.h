// menu/tests/menu_support.h: what the menu's tests share: the built issue, fixture blocks built
// from edited content, and a small stand-in executive that starts the menu with a command line.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/program.h"
#include "tools/menu_content.h"

namespace menutest {

namespace fs = std::filesystem;

fs::path ContentDir();
fs::path BuiltIssue();

// Copies LKSMENU.EXE and the articles of the built issue into a folder.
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

// Writes LKSMENU.EXE for the content into folder (copy sizes from the built issue); the content
// after sizing.
tools::menublock::Content BuildFixture(const fs::path& contentDir, const fs::path& folder);

// Replaces the first occurrence of from by to; fails the test when from is not there.
void Replace(std::string& s, const std::string& from, const std::string& to);

// The stand-in executive STARTER: "FOLDER [TAIL...]" hooks int 60h with the executive's records,
// changes to FOLDER, runs C:\LKSMENU.EXE with the tail and writes "exit N block XX XX ... program
// NAME" to standard output. Its records start with FlagInitDone clear, as at an executive's start.
machine::ProgramInfo StarterProgram();

}  // namespace menutest
