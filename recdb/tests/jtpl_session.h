// JTPL2 run the way a reader uses it: a data file laid out, a script of keys, and afterwards the
// files, the screens the script dumped on the way, and the printer's bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/support.h"
#include "host/capture.h"
#include "recdb/shell.h"

namespace recdb_test {

namespace fs = std::filesystem;

// Records as the database writes them: each followed by CR LF.
inline std::string Lines(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& r : records) out += r + "\r\n";
    return out;
}

inline std::string ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A script line that types text as it stands (quoted, so leading blanks count).
inline std::string Type(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return "type \"" + escaped + "\"\n";
}

inline std::string Key(const std::string& chord) { return "key " + chord + "\n"; }

// The script that leaves the program: Esc, Y at the quit prompt, a key to end the last pause.
constexpr const char* kQuit = "key esc\nkey y\nkey space\n";
// Keys that close what a command left waiting (a box, a pause) and type harmless blanks after.
constexpr const char* kSettle = "key space\nkey space\nkey space\n";
// The hit lines' separator, character FFh, as the screen dumps show it.
constexpr const char* kGap = "\u00a0";

class Session {
public:
    explicit Session(platform::PcConfig config = {}, std::vector<machine::ProgramInfo> others = {})
        : m_(WithJtpl2(std::move(others)), config) {}

    e2e::TestMachine& Machine() { return m_; }
    platform::VirtualPc& Pc() { return m_.Pc(); }
    fs::path Issue(const std::string& name) const { return m_.IssueDir() / name; }

    void Data(const std::string& bytes, const std::string& name = "JTPL.DAT") { m_.Dir().Write(name, bytes); }
    std::string File(const std::string& name = "JTPL.DAT") const { return ReadHostFile(Issue(name)); }
    bool Exists(const std::string& name) const { return fs::exists(Issue(name)); }

    // Script lines that dump the screen into file n once the program waits again (with each
    // row's attributes after it, and the cursor, when attrs is set).
    std::string Dump(int n, bool attrs = false) const {
        const fs::path p = m_.IssueDir() / ("dump" + std::to_string(n) + ".txt");
        return "idle\ntextdump " + p.string() + (attrs ? " attrs" : "") + "\n";
    }
    // The screen of the n-th dump, one string a row.
    std::vector<std::string> Screen(int n) const {
        std::vector<std::string> rows;
        std::ifstream in(m_.IssueDir() / ("dump" + std::to_string(n) + ".txt"));
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        return rows;
    }
    // The dump's row (from 1), or empty.
    std::string Row(int dump, int row) const {
        const auto rows = Screen(dump);
        return row >= 1 && size_t(row) <= rows.size() ? rows[size_t(row) - 1] : std::string();
    }
    std::string ScreenText(int dump) const {
        std::string all;
        for (const std::string& r : Screen(dump)) all += r + "\n";
        return all;
    }

    // Runs JTPL2 past its title screen with the script; returns the exit status.
    int Run(const std::string& script, const std::vector<std::string>& args = {}) {
        return m_.Run("JTPL2", args, "idle\nkey space\n" + script);
    }
    std::string Message() const { return m_.Message(); }
    std::string Printed() { return std::string(Pc().printer.Printed().begin(), Pc().printer.Printed().end()); }

private:
    static std::vector<machine::ProgramInfo> WithJtpl2(std::vector<machine::ProgramInfo> others) {
        others.push_back(recdb::Jtpl2Program());
        return others;
    }
    e2e::TestMachine m_;
};

// Contains, for screens in UTF-8.
inline bool Shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

}  // namespace recdb_test
